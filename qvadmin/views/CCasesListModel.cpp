/*
 * Turns the document's case entries into list rows and carries out what the person does to them.
 * Texts, check images, sorting and clicks go by column number, and FlagOfColumn decides which
 * columns stand for a flag. The rows point at cached entries, so a flag change is stored in the
 * repository first and copied to the entry after, and the views hear of it through the document's
 * hints. The commands take row indices, turn them into entries or entities, and return false early
 * when a service, document or case they need is missing.
 */
#include "qvadmin/views/CCasesListModel.h"

#include "qvadmin/users/CUserTrackingOpts.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/base/NaturalCompare.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::TPtr;

CCasesListModel::CCasesListModel(CAdminDoc* doc)
    : TListViewModel(doc, "CaseListSortColumn", "CaseListSortAscending")
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
    m_bAllowCopyColumn = key.ReadInt("AllowNewCaseFromSecureCase", 0) != 0;
    // A column's position here is its eCol number. Allow Copy comes last, at 5, so leaving it out
    // shifts no other column.
    m_columns = {{"Case Name", 140}, {"Location", 180}, {"Client-Matter", 90}, {"Version Lock", 70},
                 {"Case Comments", 100}};
    if (m_bAllowCopyColumn)
        m_columns.push_back({"Allow Copy", 50});
}

// The reference points into the entry, so it is good only as long as the entry is. Flag columns
// and unknown numbers share one static empty string, which outlives the call.
const std::string& CCasesListModel::CellText(const QVDB::SCaseEntry& entry, int column)
{
    static const std::string none;
    switch (column) {
    case eColName: return entry.m_strName;
    case eColLocation: return entry.m_strLocation;
    case eColClientMatter: return entry.m_strClientRef;
    case eColComments: return entry.m_strComment;
    default: return none;
    }
}

// Without the setting, Allow Copy counts as not shown: it gets 0 and through that neither a check
// image nor a click.
int CCasesListModel::FlagOfColumn(int column) const
{
    if (column == eColVersionLock)
        return kVersionLock;
    if (column == eColAllowCopy && m_bAllowCopyColumn)
        return kAllowCopy;
    return 0;
}

// With m_nState 18 (16 + 2) the version-lock cell gives 0 and the allow-copy cell, when shown,
// gives 1.
int CCasesListModel::CellImage(const QVDB::SCaseEntry& entry, int column) const
{
    const int flag = FlagOfColumn(column);
    if (!flag)
        return -1;
    return (entry.m_nState & flag) ? 0 : 1;
}

void CCasesListModel::SortKey(const QVDB::SCaseEntry& entry, std::string& key) const
{
    switch (m_nSortColumn) {
    case eColName:
    case eColLocation:
    case eColClientMatter:
    case eColComments:
        NaturalSortKey(CellText(entry, m_nSortColumn).c_str(), true, key);
        break;
    case eColVersionLock:
    case eColAllowCopy: {
        // The flag leads in the column's direction (ascending: without it first); the keys
        // themselves always run ascending, so that equal flags keep the names ascending.
        const int flag = m_nSortColumn == eColVersionLock ? kVersionLock : kAllowCopy;
        const bool set = (entry.m_nState & flag) != 0;
        // Ascending, a set flag gives 1 and an unset one 0, so unset rows lead; descending, set
        // gives 0 and unset 1, so set rows lead. The byte stands before the name and so outweighs
        // it.
        key.push_back(set == m_bSortAscending ? '\1' : '\0');
        NaturalSortKey(entry.m_strName.c_str(), true, key);
        break;
    }
    default:
        break;
    }
}

// The flag columns have the direction in their key already; reversing them as well would undo it
// and run the names backwards.
bool CCasesListModel::SortReversed() const
{
    return !m_bSortAscending && m_nSortColumn != eColVersionLock && m_nSortColumn != eColAllowCopy;
}

SListUpdate CCasesListModel::OnUpdate(long hint, const void* object, const CEntity& shown)
{
    SListUpdate update;
    // The cast is made before the hint is known, so the object may be something other than a case.
    // Only the branches for case hints may read through this pointer.
    auto* entry = static_cast<QVDB::SCaseEntry*>(const_cast<void*>(object));
    if (SharedHint(hint, update))
        return update;
    switch (hint) {
    case eHintCasesLoaded:
        FillRows(&CAdminDoc::m_mapCases, update);
        Sort();
        // After Sort the front row is the first in the chosen order, and its entity goes into the
        // update as the one to show. An empty list asks for nothing.
        if (!m_rows.empty()) {
            update.show = true;
            update.m_show = CEntity(*m_rows.front());
        }
        break;
    case eHintCaseChanged:
        if (!entry)
            break;
        CXLogPPDebug("void __thiscall CCasesListView::OnCaseChanged(struct QVDB::SCaseEntry *)");
        if (m_pDoc)
            CXLogPPInfoF("Case %s Changed", entry->m_strName.c_str());
        Resort(update);
        break;
    case eHintCaseAdded:
        if (!entry)
            break;
        CXLogPPDebug("void __thiscall CCasesListView::OnCaseAdded(struct QVDB::SCaseEntry *)");
        if (m_pDoc)
            CXLogPPInfoF("Case %s Added", entry->m_strName.c_str());
        if (!TakeInBulk(entry))
            ShowAdded(entry, update);
        break;
    case eHintCaseRemoved:
        if (!entry)
            break;
        CXLogPPDebug("void __thiscall CCasesListView::OnCaseRemoved(struct QVDB::SCaseEntry *)");
        if (m_pDoc)
            CXLogPPInfoF("Case%s Removed", entry->m_strName.c_str());
        RemoveEntryInBulk(entry, CEntity::eCase, shown, update);
        break;
    case eHintCaseSelected:
        SelectHinted(object, update);
        break;
    default:
        break;
    }
    return update;
}

// Looks the case up by its identifier, changes the one bit, stores it and repeats the change on
// the cached entry. The other bits of both words stay: 2 with 16 switched on becomes 18, and
// switched off again 2. A missing document, factory or case, a refused Store and a repository
// exception all give false with the cached entry untouched.
bool CCasesListModel::SetState(QVDB::SCaseEntry& entry, int32_t flag, bool on)
{
    try {
        TPtr<QVDB::ICaseFactory> factory = m_pDoc ? m_pDoc->GetCaseFactory() : TPtr<QVDB::ICaseFactory>();
        if (!factory)
            return false;
        TPtr<QVDB::ICase> theCase = factory->FindByUID(entry.m_ident);
        if (!theCase)
            return false;
        if (on)
            theCase->GetState() |= flag;
        else
            theCase->GetState() &= ~flag;
        // The cache follows only what was stored, so the list never shows a flag the
        // repository does not hold.
        if (!theCase->Store())
            return false;
        if (on)
            entry.m_nState |= flag;
        else
            entry.m_nState &= ~flag;
        return true;
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s\tvoid __thiscall CCasesListView::SetState(struct QVDB::SCaseEntry *,int,bool)", QVDB::ExceptionLogText(e).c_str());
        return false;
    }
}

bool CCasesListModel::ClickCell(int row, int column, const std::vector<int>& selectedRows)
{
    const int flag = FlagOfColumn(column);
    if (!flag || row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    // Taken before the loop, so that the rows all get the same value even when they differ. With
    // rows 2 and 5 selected and only 2 flagged, a click on 2 clears both and a click on 5 sets
    // both; a click on row 7 changes row 7 alone.
    const bool on = (m_rows[row]->m_nState & flag) == 0;
    const bool inSelection = std::find(selectedRows.begin(), selectedRows.end(), row) != selectedRows.end();
    for (QVDB::SCaseEntry* entry : SelectedEntries(inSelection ? selectedRows : std::vector<int>{row}))
        SetState(*entry, flag, on);
    if (m_pDoc)
        m_pDoc->UpdateAllViews(nullptr, eHintListsChanged);
    return true;
}

CEntitySelection CCasesListModel::Selection(const std::vector<int>& selectedRows, bool managedOnly) const
{
    CEntitySelection selection;
    for (const QVDB::SCaseEntry* entry : SelectedEntries(selectedRows))
        if (!managedOnly || !(entry->m_nState & kUnmanaged))
            selection.emplace(entry->m_ident, CEntity(*entry));
    return selection;
}

SContextMenu CCasesListModel::ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown,
                                          bool userTracking, bool hosted) const
{
    SContextMenu menu;
    if (selectedRows.empty())
        return menu;
    // One unmanaged case among the selected ones is enough to take away the command that adds them
    // to the shown user or group.
    bool allManaged = true;
    for (const QVDB::SCaseEntry* entry : SelectedEntries(selectedRows))
        if (entry->m_nState & kUnmanaged)
            allManaged = false;
    menu.popup = AdminContextMenu(190);
    CMenuPopup& popup = menu.popup;
    if (!userTracking)
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseUserTracking);
    if (shown.m_nType == CEntity::eUser) {
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToGroup);
        if (!allManaged)
            RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToUser);
    } else if (shown.m_nType == CEntity::eQuarrel) {
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToUser);
        if (!allManaged)
            RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToGroup);
    } else {
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToGroup);
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseAddToUser);
    }
    if (selectedRows.size() > 1)
        for (unsigned id : {ListCmd::CaseEdit, ListCmd::CaseActiveView, ListCmd::CasePrintPermissions, ListCmd::CaseMove})
            RemoveMenuCommand(&popup, nullptr, id);
    // The loop has to end after the insertion: the separator moves the copy command to i + 1,
    // where it would be found again and get another one each time round. A copy command that heads
    // the menu gets none.
    for (size_t i = 0; i < popup.size(); ++i)
        if (popup[i].kind == CMenuItem::Kind::Command && popup[i].id == ListCmd::CaseCopy) {
            if (i > 0)
                popup.insert(popup.begin() + static_cast<long>(i), CMenuItem::Separator());
            break;
        }
    // Taking the copy command out can leave the separator just added with nothing behind it, hence
    // the tidying.
    if (hosted) {
        RemoveMenuCommand(&popup, nullptr, ListCmd::CaseCopy);
        TidyMenuSeparators(&popup);
    }
    if (!GetCaseManagementServices())
        menu.greyed.insert({ListCmd::CaseEdit, ListCmd::CaseDelete, ListCmd::CaseMove});
    if (!GetReportServices())
        menu.greyed.insert({ListCmd::CasePrintPermissions, ListCmd::CaseUserTracking});
    return menu;
}

bool CCasesListModel::EditCase(int row)
{
    ICaseManagementServices* management = GetCaseManagementServices();
    if (!management || !m_pDoc || row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    // Copies: the dialog and the fetch below may change the cache.
    const QVDB::SCaseEntry before = *m_rows[row];
    const CEntity entity(before);
    SCaseDialogFields fields;
    fields.m_strName = before.m_strName;
    fields.m_strComments = before.m_strComment;
    fields.m_strClientMatter = before.m_strClientRef;
    // The field is the inverse of the flag: state 18 contains 2 and gives 0, state 16 gives 1.
    fields.m_nManaged = (before.m_nState & kUnmanaged) ? 0 : 1;
    management->ShowCaseDialog(*m_pDoc, &entity, AdminIds::kStrAddNewCase, fields);
    // The row number may no longer fit after the dialog, so the case is found again by its
    // identifier. A case that is gone or whose flag word is unchanged ends the edit here, still
    // with true because the dialog was shown.
    try {
        TPtr<QVDB::ICase> theCase = m_pDoc->GetCase(before.m_ident);
        QVDB::SCaseEntry* entry = m_pDoc->GetCaseEntry(before.m_ident);
        if (!theCase || !entry || entry->m_nState == before.m_nState)
            return true;
        m_pDoc->UpdateAllViews(nullptr, eHintCaseMergeEnded, entry);
        std::vector<QVDB::SQuarrelEntry> groups;
        std::vector<QVDB::SUserEntry> users;
        theCase->GetQuarrels(groups);
        theCase->GetUsers(users, 0);
        if (groups.empty() && users.empty())
            return true;
        const unsigned message = (entry->m_nState & kUnmanaged) ? AdminIds::kStrNowUnmanaged : AdminIds::kStrNowManaged;
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(AdminString(message), XMB_OK | XMB_ICONINFORMATION, AdminIds::HelpIdOfString(message));
    } catch (const QVDB::Exception& e) {
        m_pDoc->OnRepositoryException(e);
    }
    return true;
}

std::string CCasesListModel::DeleteQuestion(const std::vector<std::string>& names)
{
    // What goes cannot be brought back: the question says which cases and all that goes with them.
    return AdminString(AdminIds::kStrDeleteCases) + "\n\n" + ListedNames(names) + "\n\n" +
           CaseContentsRemoved(names.size(), false);
}

bool CCasesListModel::DeleteCases(const std::vector<int>& selectedRows, IAdminListCommands& commands)
{
    if (!GetCaseManagementServices())
        return false;
    // The false keeps unmanaged cases in, so they are deleted like the others. The names below
    // come from the rows, not from this selection, which is keyed by identifier.
    CEntitySelection cases = Selection(selectedRows, false);
    if (cases.empty())
        return false;
    std::vector<std::string> names;
    for (const QVDB::SCaseEntry* entry : SelectedEntries(selectedRows))
        names.emplace_back(entry->m_strName.c_str());
    if (!ConfirmDelete(DeleteQuestion(names), AdminIds::HelpIdOfString(AdminIds::kStrDeleteCases)))
        return false;
    return commands.DeleteCases(cases);
}

std::vector<QVFC::LIdent> CCasesListModel::UserTrackingCases(const std::vector<int>& selectedRows) const
{
    std::vector<QVFC::LIdent> cases;
    for (const QVDB::SCaseEntry* entry : SelectedEntries(selectedRows))
        cases.push_back(entry->m_ident);
    if (cases.empty())
        CXLogPPWarn("No selected cases.\tvoid __thiscall CCasesListView::OnCaseUserTrackingReport(void)");
    return cases;
}

bool CCasesListModel::AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                                 IAdminListCommands& commands)
{
    // Unmanaged cases drop out here too, even if the command did not come from the context menu,
    // which hides it for them. A command that does not fit the shown kind runs nothing and passes
    // false to AddedToShown.
    CEntitySelection selection = Selection(selectedRows, true);
    const bool ok = command == ListCmd::CaseAddToGroup && shown.m_nType == CEntity::eQuarrel
                        ? commands.AddQuarrelCases(shown.m_id, selection)
                    : command == ListCmd::CaseAddToUser && shown.m_nType == CEntity::eUser
                        ? commands.AddUserCases(shown.m_id, selection)
                        : false;
    return AddedToShown(ok);
}

bool CCasesListModel::ShowUserTracking(const std::vector<int>& selectedRows)
{
    // An empty list stands for all cases in RunUserTrackingReport, so a missing selection has to
    // stop here. The empty user list in the call below does ask for all users.
    const std::vector<QVFC::LIdent> selected = UserTrackingCases(selectedRows);
    if (selected.empty() || !GetDocument())
        return false;
    return RunUserTrackingReport(*GetDocument(), selected, {});
}
