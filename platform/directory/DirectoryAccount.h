#pragma once
// Moved to directory/DirectoryAccount.h; this forward goes once every includer names the new place.
#include "directory/DirectoryAccount.h"
