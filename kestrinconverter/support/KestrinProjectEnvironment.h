#pragma once
// The converter's project entries: the process's project manager over the converter's own
// registry key, and the key itself.
#include "kestrindb/core/CNetProjectMgr.h"

namespace KestrinConv {

// Below HKEY_CURRENT_USER; its "Projects" subkey holds one entry per project.
constexpr const char* kConverterRegistryRoot = "Software\\Quorvane\\Talmer Quorvane\\KestrinConverter";

// The process's manager, made on the first call with the converter's root: a manager made
// before (by the program hosting the converter) is the one answered, whatever its root.
CNetProjectMgr* GetNetProjectMgr();

} // namespace KestrinConv
