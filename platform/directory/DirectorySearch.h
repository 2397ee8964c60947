#pragma once
// Moved to directory/DirectorySearch.h; this forward goes once every includer names the new place.
#include "directory/DirectorySearch.h"
