/*
 * Drives the main frame's status window, the current document and the offered commands, acting on
 * the window only through IMainFrameWindow. Load steps arrive in OnLoadStatus, whose closing steps
 * start the timer that later leads to OnHideTimer. Document messages arrive in OnLoadDone, which
 * checks the address with the window before using the document. Menu pruning and command states
 * are static and depend on their arguments, the installed services and, through
 * SMenuPruning::Current, the user's settings.
 */
#include "qvadmin/shell/CMainFrameLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "repositorydb/model/MachineIdentity.h"

SMenuPruning SMenuPruning::Current()
{
    SMenuPruning pruning;
    // A missing value reads as 0 and leaves its flag false; any non-zero number sets it.
    pruning.revokeCaseAccess = ReadUserRegistryInt(CAdminDoc::kSettingsKey, "RevokeCaseAccess", 0) != 0;
    pruning.updateQvs = ReadUserRegistryInt(CAdminDoc::kSettingsKey, "UpdateQVS", 0) != 0;
    pruning.userTracking = ReadUserRegistryInt(CAdminDoc::kSettingsKey, "EnableUserTracking", 0) != 0;
    pruning.hosted = IsHostedSolution();
    return pruning;
}

int CMainFrameLogic::OnLoadStatus(unsigned stringId)
{
    switch (stringId) {
    case AdminIds::kStrLoadDone:
        m_window.StartHideTimer(kHideDelayMs);
        break;
    case AdminIds::kStrByeBye:
        // The closing document stops being current at once, not when the status window disappears
        // a second later.
        m_pCurrentDoc = nullptr;
        m_window.StartHideTimer(kHideDelayMs);
        break;
    default:
        m_window.SetStatusText(AdminString(stringId));
        break;
    }
    return 1;
}

void CMainFrameLogic::OnHideTimer()
{
    m_window.StopHideTimer();
    m_window.ShowStatusWindow(false);
}

int CMainFrameLogic::OnLoadDone(uintptr_t wParam, CAdminDoc* doc)
{
    m_pCurrentDoc = doc;
    // Relies on kDocRunRefreshQueues being the highest known value: 3 is turned away here, so the
    // default case below is reached by 2 alone.
    if (wParam > AdminIds::kDocRunRefreshQueues)
        return 0;
    // Posted messages name the document by address: one that closed meanwhile is gone.
    if (!doc || !m_window.HasDocument(doc)) {
        m_pCurrentDoc = nullptr;
        return 1;
    }
    switch (wParam) {
    case AdminIds::kDocMerge:
        m_window.MergeDocument(*doc);
        break;
    case AdminIds::kDocLostConnection: {
        // Without UI services the message is left out, but the document is closed all the same.
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(AdminString(AdminIds::kStrConnectionLost), XMB_OK, AdminIds::kStrConnectionLost);
        m_window.CloseDocument(*doc);
        m_pCurrentDoc = nullptr;
        break;
    }
    default:
        doc->RunRefreshQueues();
        break;
    }
    return 1;
}

void CMainFrameLogic::OnDocumentClosed(const CAdminDoc* doc)
{
    // Compares addresses only, so closing another document leaves the current one in place.
    if (m_pCurrentDoc == doc)
        m_pCurrentDoc = nullptr;
}

void CMainFrameLogic::PrunePopup(CMenuPopup& popup, int index, const SMenuPruning& pruning)
{
    if (index == kCasePopup) {
        // Goes from this popup whatever the settings say, while revoking access stays if its
        // setting is on.
        RemoveMenuCommand(&popup, nullptr, AdminCmd::ExportCase);
        if (!pruning.revokeCaseAccess)
            RemoveMenuCommand(&popup, nullptr, AdminCmd::RevokeAccess);
    }
    if (!pruning.updateQvs)
        RemoveMenuCommand(&popup, nullptr, AdminCmd::UpdateQvsFiles);
    if (index == kReportPopup && !pruning.userTracking)
        RemoveMenuCommand(&popup, nullptr, AdminCmd::ReportUserTracking);
    if (pruning.hosted) {
        // UpdateQvsFiles is named here too because its own setting may have kept it above; a
        // hosted installation overrides that.
        for (unsigned id : {AdminCmd::ManageRepositories, AdminCmd::InstallSqlServerRepository, AdminCmd::ExportUserList,
                            AdminCmd::ImportList, AdminCmd::ImportCase, AdminCmd::BatchImport, AdminCmd::ImportRepository8,
                            AdminCmd::ImportRepository910, AdminCmd::UpdateQvsFiles, AdminCmd::CloseRepository,
                            AdminCmd::NewUser, AdminCmd::DeleteUser, AdminCmd::CopyCase})
            RemoveMenuCommand(&popup, nullptr, id);
        // Taking out so many commands can leave separators with nothing between them.
        TidyMenuSeparators(&popup);
    }
}

bool CMainFrameLogic::ShowsToolButton(unsigned command, const SMenuPruning& pruning)
{
    return !(pruning.hosted && command == AdminCmd::NewUser);
}

bool CMainFrameLogic::IsCommandEnabled(unsigned command, bool progressBusy)
{
    if (progressBusy)
        return false;
    switch (command) {
    case AdminCmd::ManageRepositories:
    case AdminCmd::InstallSqlServerRepository:
    case AdminCmd::ImportRepository8:
    case AdminCmd::ChangeRepositoryName:
        return GetRepositoryManagementServices() != nullptr;
    case AdminCmd::ImportRepository910:
        return GetRepositoryManagementServices() != nullptr && CanImportVersion9or10();
    case AdminCmd::ExportCaseList:
    case AdminCmd::RepositoryReport:
        return GetReportServices() != nullptr;
    default:
        return true;
    }
}
