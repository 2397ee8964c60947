#include "qvadmin/repoimport/CUpgradePromptDlg.h"

#include "qvadmin/document/IAdminUIPort.h"

int CUpgradeImportUI::PromptCase(bool open, const std::string& message)
{
    IAdminDocUI* ui = GetAdminDocUI();
    if (!ui)
        return CUpgradePromptDlg::kStop;
    CUpgradePromptDlg prompt(open, message);
    return CUpgradePromptDlg::Answer(ui->DoModal(prompt));
}

void CUpgradeImportUI::ShowResults(ProcInfoMgmt::IProcessInformationMgr& results, const std::string& title)
{
    if (IAdminUIPort* port = GetAdminUIPort())
        port->ShowProcessInformation(results, title);
}
