#pragma once
// How the older-project import reports a problem: the title and detail go to the log, then as a
// detailed entry (type 1 error, 2 warning, other values information) to the caller's result
// list when there is one. Texts for the person never go to a message box or the Admin document.
#include <string>

namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

void CaptureUserMsg(ProcInfoMgmt::IProcessInformationMgr* results, const std::string& title,
                    const std::string& detail, int type, const char* source = "CQVProjectConverter");
