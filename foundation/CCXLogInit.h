#pragma once
// Moved to fileutil/CCXLogInit.h; this forward goes once every includer names the new place.
#include "fileutil/CCXLogInit.h"
