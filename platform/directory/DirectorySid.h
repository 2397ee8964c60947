#pragma once
// Moved to directory/DirectorySid.h; this forward goes once every includer names the new place.
#include "directory/DirectorySid.h"
