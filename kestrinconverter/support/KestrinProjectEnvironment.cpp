/*
 * Binds the project manager lookup to the converter's own registry root.
 */
#include "kestrinconverter/support/KestrinProjectEnvironment.h"

namespace KestrinConv {

CNetProjectMgr* GetNetProjectMgr() { return CNetProjectMgr::GetInstance(kConverterRegistryRoot); }

} // namespace KestrinConv
