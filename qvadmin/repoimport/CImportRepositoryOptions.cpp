/*
 * Takes the target folder and the open-case mode through a fixed chain of checks when the wizard
 * finishes, stopping at the first that fails. The folder goes from the page to the options, is
 * validated there and comes back before it is created, tested for writing and confirmed.
 */
#include "qvadmin/repoimport/CImportRepositoryOptions.h"

#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/repoimport/CUpgradeTargetFolder.h"
#include "qvadmin/repoimport/CaseDestPath.h"

using namespace RepositoryDialogs;

CRepositoryImportOptionsPage::CRepositoryImportOptionsPage() : m_strTargetDir(ReadCaseDestPath("", 0))
{
    m_options.m_strTargetDir = m_strTargetDir;
}

void CRepositoryImportOptionsPage::OnBrowse()
{
    std::string folder = m_strTargetDir;
    if (BrowseForFolder(folder, kBrowseTitle, false))
        m_strTargetDir = UpgradeTargetFolder::WithFinalSeparator(folder);
}

CRepositoryImportOptionsPage::Outcome CRepositoryImportOptionsPage::OnWizardFinish()
{
    m_options.m_nOpenCaseMode = m_nMode;
    m_options.m_strTargetDir = m_strTargetDir;
    if (m_strTargetDir.empty()) {
        Show("You must provide an upgrade directory.", XMB_ICONERROR);
        return Outcome::Stay;
    }
    if (!m_options.ValidateTargetDir()) {
        Show("You must provide an upgrade directory.", XMB_ICONERROR);
        return Outcome::Stay;
    }
    // Validation works on the copy in the options, so the page takes that text back before using
    // the folder; both then hold the same path.
    m_strTargetDir = m_options.m_strTargetDir;
    const unsigned result = UpgradeTargetFolder::CreateFolder(m_strTargetDir);
    if (!UpgradeTargetFolder::IsAccepted(result)) {
        CXLogPPWarnF("Failed to access directory(%u): %s%s", result, m_strTargetDir.c_str(), CXLOG_WHERE.c_str());
        Show("Unable to access the selected directory. Please select another location.", XMB_ICONERROR);
        return Outcome::Stay;
    }
    if (!XFileSys::IsFolderWritable(m_strTargetDir.c_str())) {
        CMsgBoxPrompt(61600, 0).Show();
        return Outcome::Stay;
    }
    if (AskAboutFolderOffShare(m_strTargetDir) != XID_YES)
        return Outcome::FocusFolder;
    // Written last, so a folder that failed a check does not become the one the constructor reads
    // next time.
    WriteCaseDestPath(m_strTargetDir, 0);
    return Outcome::Finish;
}
