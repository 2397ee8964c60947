#include "qvadmin/commands/CAdminDocCommands.h"

#include "platform/qvdb/QvdbException.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IWordIndexEngine.h"


using namespace AdminDocCommands;

namespace {

// What a command needs besides the selection: the subsystems that carry it out.
enum ENeeds : unsigned {
    eNothing = 0,
    eCaseManagement = 1,
    eReports = 2,
    eIndexBuild = 4,   // a word-index engine and repository management's index build
    eBusinessAdmin = 8, // the logged-in administrator administers the business
};

// How many cases of the cases list (the active tab) the command wants.
enum ESelection { eAny, eAtLeastOne, eExactlyOne };

struct SCommandRow {
    unsigned id;
    void (CAdminDoc::*handler)();
    ESelection selection;
    unsigned needs;
    bool checkable;
};

const SCommandRow kRows[] = {
    {kCmdNewCase, &CAdminDoc::OnAddCase, eAny, eCaseManagement, false},
    {kCmdNewGroup, &CAdminDoc::OnAddQuarrel, eAny, eNothing, false},
    {kCmdNewUser, &CAdminDoc::OnAddUser, eAny, eNothing, false},
    {kCmdInactiveUsers, &CAdminDoc::OnInactiveUsers, eAny, eNothing, true},
    {kCmdImportCase, &CAdminDoc::OnImportCase, eAny, eCaseManagement, false},
    {kCmdBatchImport, &CAdminDoc::OnBatchImport, eAny, eCaseManagement, false},
    {kCmdDefaultOptions, &CAdminDoc::OnDefaultOptions, eAny, eNothing, false},
    {kCmdPrintCase, nullptr, eAny, eNothing, false},
    {kCmdPrintUser, nullptr, eAny, eNothing, false},
    // Case management writes a settings file of the old format anew.
    {kCmdUpdateQvsFiles, &CAdminDoc::OnUpdateQVSFiles, eAny, eCaseManagement, false},
    {kCmdChangeOwnership, &CAdminDoc::OnChangeOwnership, eExactlyOne, eCaseManagement | eBusinessAdmin, false},
    {kCmdUpdateSearchIndex, &CAdminDoc::OnUpdateSearchIndex, eAtLeastOne, eIndexBuild, false},
    {kCmdRebuildSearchIndex, &CAdminDoc::OnRebuildSearchIndex, eAtLeastOne, eIndexBuild, false},
    {kCmdUpgradeCase, &CAdminDoc::OnUpgradeCase, eAtLeastOne, eCaseManagement, false},
    {kCmdCopyCase, &CAdminDoc::OnCopyCase, eAtLeastOne, eCaseManagement, false},
    {kCmdExportCase, &CAdminDoc::OnExportCase, eExactlyOne, eCaseManagement, false},
    {kCmdRevokeAccess, &CAdminDoc::OnRevokeAccess, eAtLeastOne, eNothing, false},
    {kCmdCasePermissions, &CAdminDoc::OnCasePermissions, eExactlyOne, eReports, false},
    {kCmdOfflineUsers, &CAdminDoc::OnOfflineUsers, eAny, eReports, false},
    {kCmdAudit, &CAdminDoc::OnAudit, eAny, eReports, false},
    {kCmdUserTracking, &CAdminDoc::OnUserTracking, eAny, eReports, false},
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
