#pragma once
// Moved to directory/DirectoryError.h; this forward goes once every includer names the new place.
#include "directory/DirectoryError.h"
