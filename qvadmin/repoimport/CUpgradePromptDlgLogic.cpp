#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"

#include "qvadmin/document/IAdminWindows.h"

int CUpgradeImportUI::PromptCase(bool open, const std::string& message)
{
    IAdminWindows* ui = GetAdminWindows();
    if (!ui)
        return CUpgradePromptDlgLogic::kStop;
    CUpgradePromptDlgLogic prompt(open, message);
    return CUpgradePromptDlgLogic::Answer(ui->DoModal(prompt));
}

void CUpgradeImportUI::ShowResults(ProcInfoMgmt::IProcessInformationMgr& results, const std::string& title)
{
    if (IAdminWindows* port = GetAdminWindows())
        port->ShowProcessInformation(results, title);
}
