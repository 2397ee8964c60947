#include "qvadmin/repoimport/CUpgradeOptsDlg.h"

#include "fileutil/CMsgBoxPrompt.h"
#include "qvadmin/repoimport/CUpgradeTargetFolder.h"
#include "qvadmin/repoimport/CaseDestPath.h"
#include "qvadmin/base/RepositoryDialogSupport.h"

using namespace RepositoryDialogs;

CRepositoryUpgradeOptsDlg::CRepositoryUpgradeOptsDlg() : m_strUpgradeDir(ReadCaseDestPath("", 0)) {}

void CRepositoryUpgradeOptsDlg::OnBrowse()
{
    std::string folder = m_strUpgradeDir;
    if (BrowseForFolder(folder, kBrowseTitle, false))
        m_strUpgradeDir = folder;
}

CRepositoryUpgradeOptsDlg::Outcome CRepositoryUpgradeOptsDlg::OnOK()
{
    if (m_strUpgradeDir.empty()) {
        Show("You must provide an upgrade directory.", kErrorIcon);
        return Outcome::StayOpen;
    }
    m_strUpgradeDir = UpgradeTargetFolder::WithFinalSeparator(m_strUpgradeDir);
    if (!UpgradeTargetFolder::IsAccepted(UpgradeTargetFolder::CreateFolder(m_strUpgradeDir))) {
        Show("Unable to access the selected directory. Please select another location.", kErrorIcon);
        return Outcome::StayOpen;
    }
    if (!UpgradeTargetFolder::IsNetworkPath(m_strUpgradeDir) && !UpgradeTargetFolder::AcceptLocalFolder())
        return Outcome::FocusFolder;
    WriteCaseDestPath(m_strUpgradeDir, 0);
    return Outcome::CloseOk;
}
