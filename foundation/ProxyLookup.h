#pragma once
// Moved to fileutil/ProxyLookup.h; this forward goes once every includer names the new place.
#include "fileutil/ProxyLookup.h"
