/*
 * Turns one problem report into a title line at information level and a detail line at a level
 * chosen by type, plus an optional result entry.
 */
#include "legacyimport/qvfiles/CaptureUserMsg.h"

#include "fileutil/progress/ProcessInformationMgr.h"
#include "platform/devkitcx/CCXLogger.h"

void CaptureUserMsg(ProcInfoMgmt::IProcessInformationMgr* results, const std::string& title,
                    const std::string& detail, int type, const char* source)
{
    CXLogPPInfo(title.c_str());
    const char* from = source ? source : "";
    // Type 0 is logged as an error too, while the entry keeps the caller's number.
    if (type == 0 || type == 1)
        CXLogPPErrorF("%s::CaptureUserMsg: %s", from, detail.c_str());
    else if (type == 2)
        CXLogPPWarnF("%s::CaptureUserMsg: %s", from, detail.c_str());
    else
        CXLogPPInfoF("%s::CaptureUserMsg: %s", from, detail.c_str());
    if (results) {
        ProcInfoMgmt::CDetailedProcessInformation entry(title, static_cast<uint32_t>(type), detail);
        results->Add(&entry);
    }
}
