#include "setupactions/SetupActions.h"

#include "setupactions/CLicenseGate.h"
#include "setupactions/SetupLog.h"

extern "C" {

UINT CheckLicenseViewed(MSIHANDLE install)
{
    SetInstallHandle(install);
    CNoEulaWindowProbe probe;
    return CLicenseGate(probe).Check();
}

} // extern "C"
