#include "qvadmin/repoimport/CRepositoryUpgradeOptsDlgLogic.h"

#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/files/XMessageBox.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/repoimport/CUpgradeTargetFolder.h"
#include "qvadmin/repoimport/CaseDestPath.h"

using namespace RepositoryDialogs;

CRepositoryUpgradeOptsDlgLogic::CRepositoryUpgradeOptsDlgLogic() : m_strUpgradeDir(ReadCaseDestPath("", 0)) {}

void CRepositoryUpgradeOptsDlgLogic::OnBrowse()
{
    std::string folder = m_strUpgradeDir;
    if (BrowseForFolder(folder, kBrowseTitle, false))
        m_strUpgradeDir = folder;
}

CRepositoryUpgradeOptsDlgLogic::Outcome CRepositoryUpgradeOptsDlgLogic::OnOK()
{
    if (m_strUpgradeDir.empty()) {
        Show("You must provide an upgrade directory.", XMB_ICONERROR);
        return Outcome::StayOpen;
    }
    m_strUpgradeDir = UpgradeTargetFolder::WithFinalSeparator(m_strUpgradeDir);
    if (!UpgradeTargetFolder::IsAccepted(UpgradeTargetFolder::CreateFolder(m_strUpgradeDir))) {
        Show("Unable to access the selected directory. Please select another location.", XMB_ICONERROR);
        return Outcome::StayOpen;
    }
    if (AskAboutFolderOffShare(m_strUpgradeDir) != XID_YES)
        return Outcome::FocusFolder;
    WriteCaseDestPath(m_strUpgradeDir, 0);
    return Outcome::CloseOk;
}
