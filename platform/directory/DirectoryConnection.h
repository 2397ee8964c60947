#pragma once
// Moved to directory/DirectoryConnection.h; this forward goes once every includer names the new place.
#include "directory/DirectoryConnection.h"
