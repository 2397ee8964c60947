#pragma once
// Moved to directory/DirectoryEscape.h; this forward goes once every includer names the new place.
#include "directory/DirectoryEscape.h"
