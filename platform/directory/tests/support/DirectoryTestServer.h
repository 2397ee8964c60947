#pragma once
// Moved to directory/tests/support/DirectoryTestServer.h; this forward goes once every includer names the new place.
#include "directory/tests/support/DirectoryTestServer.h"
