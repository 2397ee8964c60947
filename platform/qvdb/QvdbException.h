#pragma once
// Moved to repositorydb/QvdbException.h; this forward goes once every includer names the new place.
#include "repositorydb/QvdbException.h"
