#pragma once
// The path map's table as configured in the registry store.
#include "platform/win/PathMap.h"

#include <string>
#include <vector>

// Replaces the map's table by the string values of the key "Software\Quorvane\Talmer Admin\PathMap"
// under HKEY_LOCAL_MACHINE, then under HKEY_CURRENT_USER (the user's entries win): value name a
// drive or a share, data the POSIX folder. Entries that are no valid mapping are skipped and
// described in rejected. Returns the number of mappings in the table.
int LoadPathMapFromRegistry(PathMap& map, std::vector<std::string>* rejected = nullptr);
