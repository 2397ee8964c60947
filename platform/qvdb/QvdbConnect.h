#pragma once
// Moved to repositorydb/QvdbConnect.h; this forward goes once every includer names the new place.
#include "repositorydb/QvdbConnect.h"
