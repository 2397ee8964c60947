#pragma once
// Moved to kestrindb/KestrinDBUpgradeCallBacks.h; this forward goes once every includer names the new place.
#include "kestrindb/KestrinDBUpgradeCallBacks.h"
