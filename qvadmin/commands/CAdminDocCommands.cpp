#include "qvadmin/commands/CAdminDocCommands.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/document/IWordIndexEngine.h"
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"
#include "qvadmin/users/CQuarrelDlgLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/users/CUserTrackingOpts.h"
#include "repositorydb/model/QvdbException.h"


using namespace AdminDocCommands;

namespace {

// What a command needs besides the selection: the subsystems that carry it out.
enum ENeeds : unsigned {
    eNothing = 0,
    eCaseManagement = 1,
    eReports = 2,
    eIndexBuild = 4,   // a word-index engine and repository management's index build
    eBusinessAdmin = 8, // the logged-in administrator administers the business
    eImportWizard = 16, // case management's import-case wizard
};

// How many cases of the cases list (the active tab) the command wants.
enum ESelection { eAny, eAtLeastOne, eExactlyOne };

struct SCommandRow {
    unsigned id;
    void (CAdminDoc::*handler)();
    ESelection selection;
    unsigned needs;
    bool checkable;
    // In place of a handler: a command that opens a dialog of the users area on the document
    // (their logic includes the document, so the document does not include it).
    void (*dialog)(CAdminDoc& doc) = nullptr;
};

int ShowModal(IAdminDialogLogic& logic)
{
    IAdminWindows* ui = GetAdminWindows();
    return ui ? ui->DoModal(logic) : AdminIds::kIdCancel;
}

void OnAddUser(CAdminDoc& doc)
{
    CXLogPPDebug("void CAdminDoc::OnAddUser()");
    CUserDlgLogic logic(doc, nullptr, nullptr);
    ShowModal(logic);
    doc.PostCloseIfRequested();
}

void OnAddQuarrel(CAdminDoc& doc)
{
    CXLogPPDebug("void CAdminDoc::OnAddQuarrel()");
    CQuarrelDlgLogic logic(doc, nullptr);
    ShowModal(logic);
    doc.PostCloseIfRequested();
}

void OnDefaultOptions(CAdminDoc& doc)
{
    CXLogPPDebug("void CAdminDoc::OnDefaultOptions()");
    // The views' refresh settings live with the repository window, when it keeps them.
    auto* refresh = dynamic_cast<IRefreshSettingsHost*>(doc.GetChildFrame());
    CDefaultOptionsDlgLogic logic(&doc, refresh, SystemDomainInfo(), IsHostedSolution());
    ShowModal(logic);
}

void OnUserTracking(CAdminDoc& doc)
{
    CXLogPPDebug("void CAdminDoc::OnUserTracking()");
    RunUserTrackingReport(doc, {}, {});
}

const SCommandRow kRows[] = {
    {AdminCmd::NewCase, &CAdminDoc::OnAddCase, eAny, eCaseManagement, false},
    {AdminCmd::NewGroup, nullptr, eAny, eNothing, false, &OnAddQuarrel},
    {AdminCmd::NewUser, nullptr, eAny, eNothing, false, &OnAddUser},
    {AdminCmd::InactiveUsers, &CAdminDoc::OnInactiveUsers, eAny, eNothing, true},
    {AdminCmd::ImportCase, &CAdminDoc::OnImportCase, eAny, eCaseManagement | eImportWizard, false},
    {AdminCmd::BatchImport, &CAdminDoc::OnBatchImport, eAny, eCaseManagement | eImportWizard, false},
    {AdminCmd::DefaultOptions, nullptr, eAny, eNothing, false, &OnDefaultOptions},
    {AdminCmd::PrintCase, nullptr, eAny, eNothing, false},
    {AdminCmd::PrintUser, nullptr, eAny, eNothing, false},
    // Case management writes a settings file of the old format anew.
    {AdminCmd::UpdateQvsFiles, &CAdminDoc::OnUpdateQVSFiles, eAny, eCaseManagement, false},
    {AdminCmd::ChangeOwnership, &CAdminDoc::OnChangeOwnership, eExactlyOne, eCaseManagement | eBusinessAdmin, false},
    {AdminCmd::UpdateSearchIndex, &CAdminDoc::OnUpdateSearchIndex, eAtLeastOne, eIndexBuild, false},
    {AdminCmd::RebuildSearchIndex, &CAdminDoc::OnRebuildSearchIndex, eAtLeastOne, eIndexBuild, false},
    {AdminCmd::UpgradeCase, &CAdminDoc::OnUpgradeCase, eAtLeastOne, eCaseManagement, false},
    {AdminCmd::CopyCase, &CAdminDoc::OnCopyCase, eAtLeastOne, eCaseManagement, false},
    {AdminCmd::ExportCase, &CAdminDoc::OnExportCase, eExactlyOne, eCaseManagement, false},
    {AdminCmd::RevokeAccess, &CAdminDoc::OnRevokeAccess, eAtLeastOne, eNothing, false},
    {AdminCmd::ReportCasePermissions, &CAdminDoc::OnCasePermissions, eExactlyOne, eReports, false},
    {AdminCmd::ReportOfflineUsers, &CAdminDoc::OnOfflineUsers, eAny, eReports, false},
    {AdminCmd::ReportAudit, &CAdminDoc::OnAudit, eAny, eReports, false},
    {AdminCmd::ReportUserTracking, nullptr, eAny, eReports, false, &OnUserTracking},
};

const SCommandRow* FindRow(unsigned id)
{
    for (const SCommandRow& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool SelectionAllows(CAdminDoc& doc, ESelection wanted)
{
    if (wanted == eAny)
        return true;
    // -1: the cases list is not the active tab, and the item is greyed.
    const int count = doc.GetSelectedCaseCount();
    return wanted == eAtLeastOne ? count >= 1 : count == 1;
}

bool NeedsMet(CAdminDoc& doc, unsigned needs)
{
    if ((needs & eCaseManagement) && !GetCaseManagementServices())
        return false;
    if ((needs & eImportWizard) && !(GetCaseManagementServices() && GetCaseManagementServices()->HasImportCaseWizard()))
        return false;
    if ((needs & eReports) && !GetReportServices())
        return false;
    if ((needs & eIndexBuild) && (!GetWordIndexEngine() || !GetRepositoryManagementServices()))
        return false;
    if (needs & eBusinessAdmin) {
        // Asked of the repository each time the menu opens; a failure greys the item and must
        // not reach the window toolkit.
        try {
            return doc.IsAdminUser(doc.m_adminUserId);
        } catch (const QVDB::Exception& e) {
            doc.OnRepositoryException(e);
            return false;
        }
    }
    return true;
}

} // namespace

namespace AdminDocCommands {

bool Handles(unsigned id)
{
    return FindRow(id) != nullptr;
}

bool Execute(CAdminDoc& doc, unsigned id)
{
    const SCommandRow* row = FindRow(id);
    if (!row)
        return false;
    // The menu may be left open while the state changes: a command that is greyed now does
    // nothing, as a greyed item would.
    if (!Update(doc, id).enabled)
        return true;
    if (row->handler)
        (doc.*row->handler)();
    else if (row->dialog)
        row->dialog(doc);
    return true;
}

SAdminCommandState Update(CAdminDoc& doc, unsigned id)
{
    const SCommandRow* row = FindRow(id);
    if (!row)
        return SAdminCommandState{false, false, false};
    SAdminCommandState state;
    // The cheap tests first: the administrator test asks the repository.
    state.enabled = SelectionAllows(doc, row->selection) && NeedsMet(doc, row->needs);
    state.checkable = row->checkable;
    state.checked = row->checkable && doc.m_bShowInactiveUsers;
    return state;
}

} // namespace AdminDocCommands
