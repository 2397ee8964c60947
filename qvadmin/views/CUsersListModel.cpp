/*
 * Turns cached user entries into list cells, sort keys, tool tips and a context menu, and carries
 * out the commands chosen from that menu. Update hints from the document keep the rows in step
 * with its user cache; the rows are pointers into that cache, so row numbers become entries
 * through SelectedEntries, which drops numbers out of range. Building the context menu also stores
 * the role names that a later user type command indexes, so the menu must come before that
 * command. Role changes go through the command interface first, then into the cached entry, and
 * reach the views as hints.
 */
#include "qvadmin/views/CUsersListModel.h"

#include "qvadmin/users/CUserTrackingOpts.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/base/NaturalCompare.h"
#include "repositorydb/model/QvdbException.h"

#include <cstdio>

using QVFC::TPtr;

// The two strings name the settings values in which this list's sort column and direction are
// kept; when they are absent the base class starts with column 0, ascending.
CUsersListModel::CUsersListModel(CAdminDoc* doc)
    : TListViewModel(doc, "UserListSortColumn", "UserListSortAscending")
{
}

const std::vector<CUsersListModel::SColumn>& CUsersListModel::Columns()
{
    // The position here is the column number that CellText switches on and SortKey accepts, so a
    // column added or moved here must change in both.
    static const std::vector<SColumn> columns{{"Username", 90}, {"First Name", 90}, {"Last Name", 100},
                                              {"User Type", 90}};
    return columns;
}

const std::string& CUsersListModel::CellText(const QVDB::SUserEntryEx& entry, int column)
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    switch (column) {
    case 0: return entry.m_strUserName;
    case 1: return entry.m_strFirstName;
    case 2: return entry.m_strLastName;
    case 3: return entry.m_strRoleName;
    default: return none;
    }
}

std::string CUsersListModel::ToolTip(const QVDB::SUserEntryEx* entry)
{
    if (!entry)
        return {};
    // Any state other than 'I' reads as active, the same test RowImage and IsShown use.
    const std::string state = entry->m_cState == 'I' ? "Inactive" : "Active";
    return "Username: " + std::string(entry->m_strUserName) + "\nFirst Name: " + std::string(entry->m_strFirstName) +
           "\nLast Name: " + std::string(entry->m_strLastName) + "\nRole: " + std::string(entry->m_strRoleName) +
           "\nState: " + state;
}

bool CUsersListModel::IsShown(const QVDB::SUserEntryEx& entry) const
{
    // Without a document there is no setting to ask, so inactive users stay hidden.
    return entry.m_cState != 'I' || (m_pDoc && m_pDoc->m_bShowInactiveUsers);
}

void CUsersListModel::SortKey(const QVDB::SUserEntryEx& entry, std::string& key) const
{
    // For a column outside 0 to 3 the key stays empty; all keys are then equal and the stable sort
    // leaves the rows in their order.
    if (m_nSortColumn >= 0 && m_nSortColumn <= 3)
        NaturalSortKey(CellText(entry, m_nSortColumn).c_str(), true, key);
}

SListUpdate CUsersListModel::OnUpdate(long hint, const void* object, const CEntity& shown)
{
    SListUpdate update;
    // What object points to depends on the hint: a cached user entry for the changed, added and
    // removed hints, but a CEntity for the selection hint. The cast pointer may therefore be used
    // only in the first three cases.
    auto* entry = static_cast<QVDB::SUserEntryEx*>(const_cast<void*>(object));
    if (SharedHint(hint, update))
        return update;
    switch (hint) {
    case eHintUsersLoaded:
        FillRows(&CAdminDoc::m_mapUsers, update);
        break;
    case eHintUserChanged:
        if (!m_pDoc || !entry)
            break;
        CXLogPPInfoF("User %s Changed", entry->m_strUserName.c_str());
        // Rows are found by pointer, so the hint has to carry the cached entry itself and not a
        // copy. An entry that became inactive while inactive users are hidden loses its row here.
        if (Find(entry) >= 0) {
            if (IsShown(*entry))
                CXLogPPInfoF(RowImage(*entry) == 8 ? "User %s is now deactivated." : "User %s is now activated.",
                             entry->m_strUserName.c_str());
            else
                Remove(entry);
        }
        // A hidden user that becomes active gets its row at the next load.
        Resort(update);
        break;
    case eHintUserAdded:
        // During a bulk change TakeInBulk puts a shown entry in the rows without sorting; the sort
        // follows once, when the bulk change ends.
        if (!entry || TakeInBulk(entry))
            break;
        CXLogPPInfoF("User %s Added", entry->m_strUserName.c_str());
        ShowAdded(entry, update);
        break;
    case eHintUserRemoved:
        if (!entry)
            break;
        // The entry is still read here and in RemoveEntryInBulk, so the hint must be sent before
        // the entry is destroyed.
        CXLogPPInfoF("User %s Removed", entry->m_strUserName.c_str());
        RemoveEntryInBulk(entry, CEntity::eUser, shown, update);
        break;
    case eHintUserSelected:
        SelectHinted(object, update);
        break;
    default:
        break;
    }
    return update;
}

CEntitySelection CUsersListModel::Selection(const std::vector<int>& selectedRows) const
{
    // Keyed by identifier, so a row selected twice gives one entity.
    CEntitySelection selection;
    for (const QVDB::SUserEntryEx* entry : SelectedEntries(selectedRows))
        selection.emplace(entry->m_ident, CEntity(CEntity::eUser, entry->m_ident, entry->m_strUserName.c_str()));
    return selection;
}

SContextMenu CUsersListModel::ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown,
                                          bool userTracking, bool hosted)
{
    SContextMenu menu;
    const std::vector<QVDB::SUserEntryEx*> selected = SelectedEntries(selectedRows);
    if (selected.empty())
        return menu;
    bool ownRow = false, anyActive = false, anyInactive = false;
    for (const QVDB::SUserEntryEx* user : selected) {
        if (m_pDoc && user->m_ident == m_pDoc->m_adminUserId)
            ownRow = true;
        (RowImage(*user) == 8 ? anyInactive : anyActive) = true;
        // Leaving early can miss the administrator's own row, which does no harm: ownRow counts
        // only when a single user is selected, and one user can't set both flags.
        if (anyActive && anyInactive)
            break;
    }
    // With several users selected no role is passed as the current one, even if they all share it.
    const std::string currentRole = selected.size() == 1 ? std::string(selected.front()->m_strRoleName) : "";

    menu.popup = AdminContextMenu(163);
    CMenuPopup& popup = menu.popup;
    if (!userTracking) {
        // The report and the separator in front of it.
        for (size_t i = 0; i < popup.size(); ++i)
            if (popup[i].kind == CMenuItem::Kind::Command && popup[i].id == ListCmd::UserTracking) {
                // The later item goes first so that the index of the one before it still holds:
                // with the report at 5, item 5 is erased and then item 4.
                popup.erase(popup.begin() + static_cast<long>(i));
                if (i > 0)
                    popup.erase(popup.begin() + static_cast<long>(i - 1));
                break;
            }
    }
    if (!anyInactive)
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserActivate);
    if (!anyActive)
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserDeactivate);
    // This assigns the whole greyed set, so it has to stay ahead of the insert for the tracking
    // report further down.
    if (ownRow && selected.size() == 1)
        menu.greyed = {ListCmd::UserActivate, ListCmd::UserDeactivate, ListCmd::UserDelete};
    // At most one of the two join commands survives: adding to a case only while a case is shown
    // whose state lacks bit 2, adding to a group only while a group is shown.
    if (shown.m_nType == CEntity::eCase) {
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserAddToGroup);
        const QVDB::SCaseEntry* theCase = m_pDoc ? m_pDoc->GetCaseEntry(shown.m_id) : nullptr;
        if (theCase && (theCase->m_nState & 2))
            RemoveMenuCommand(&popup, nullptr, ListCmd::UserAddToCase);
    } else {
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserAddToCase);
        if (shown.m_nType != CEntity::eQuarrel)
            RemoveMenuCommand(&popup, nullptr, ListCmd::UserAddToGroup);
    }
    if (selected.size() > 1) {
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserEdit);
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserActiveView);
    }
    if (hosted)
        RemoveMenuCommand(&popup, nullptr, ListCmd::UserDelete);
    if (!GetReportServices())
        menu.greyed.insert(ListCmd::UserTracking);

    // The submenu's commands are offsets into this vector, so its order must not change between
    // showing the menu and SetUserType.
    m_roleNames.clear();
    if (m_pDoc)
        for (const auto& [key, role] : m_pDoc->m_mapRoles)
            m_roleNames.push_back(role.m_strName);
    FillPlaceholder(menu, ListCmd::UserTypePlaceholder, ListCmd::UserTypeFirst, m_roleNames, currentRole);
    return menu;
}

std::vector<QVFC::LIdent> CUsersListModel::UserTrackingUsers(const std::vector<int>& selectedRows) const
{
    std::vector<QVFC::LIdent> users;
    for (const QVDB::SUserEntryEx* entry : SelectedEntries(selectedRows))
        users.push_back(entry->m_ident);
    if (users.empty())
        CXLogPPWarn("No selected users.\tvoid __thiscall CUsersListView::OnUserTrackingReport(void)");
    return users;
}

bool CUsersListModel::SetUserType(unsigned command, const std::vector<int>& selectedRows,
                                  IAdminListCommands& commands)
{
    // The lower bound is tested first because the subtraction is unsigned and would wrap. With
    // three role names, first command + 2 is the last one accepted and first command + 3 is
    // refused.
    if (!m_pDoc || command < ListCmd::UserTypeFirst || command - ListCmd::UserTypeFirst >= m_roleNames.size())
        return false;
    const std::string roleName = m_roleNames[command - ListCmd::UserTypeFirst];
    const QVDB::SRoleEntry* role = nullptr;
    // The role is looked up again by name, so one that has left the map since the menu was built
    // ends the command with false.
    for (const auto& [key, entry] : m_pDoc->m_mapRoles)
        if (entry.m_strName == roleName) {
            role = &entry;
            break;
        }
    if (!role)
        return false;
    const int roleNumber = role->m_nId;
    CXLogPPDebugF("Users' role changing to %s", roleName.c_str());

    // Copies: the hints below may rebuild the rows.
    std::vector<QVDB::SUserEntryEx> users;
    for (const QVDB::SUserEntryEx* entry : SelectedEntries(selectedRows))
        users.push_back(*entry);

    std::unique_ptr<IProgressWindow> progress;
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Setting user types ...");
        progress->SetRange(0, static_cast<int>(users.size()));
        progress->SetStatus("");
    }
    int number = 0;
    for (const QVDB::SUserEntryEx& user : users) {
        // Counted before the skips below, so the bar reaches its full range even when some users
        // need no change.
        ++number;
        if (progress) {
            progress->SetPos(number);
            progress->SetStatus(user.m_strUserName);
        }
        CXLogPPDebugF("Giving role %s to user %s", roleName.c_str(), user.m_strUserName.c_str());
        if (user.m_strRoleName == roleName)
            continue;
        QVDB::SUserEntryEx* cached = m_pDoc->GetUserEntry(user.m_ident);
        // The cached role name is set only after the command succeeded; a failure leaves the entry
        // alone, sends no hint and moves on to the next user.
        if (!cached || !commands.SetUserRole(user.m_ident, roleNumber))
            continue;
        cached->m_strRoleName = roleName;
        // An exception here ends only this user's permission step: it is reported to the document,
        // and the hint and the remaining users still follow.
        try {
            TPtr<QVDB::IRoleFactory> roles = m_pDoc->GetRoleFactory();
            TPtr<QVDB::IRole> theRole = roles ? roles->FindByUID(roleNumber) : TPtr<QVDB::IRole>();
            if (theRole && !theRole->HasPermission("TM", "AOM")) {
                TPtr<QVDB::IUser> theUser = m_pDoc->GetUser(user.m_ident);
                // Fetched again so that a pointer obtained before the calls above isn't relied on.
                cached = m_pDoc->GetUserEntry(user.m_ident);
                if (theUser && cached) {
                    std::vector<QVDB::SPermissionEntry> perms, kept;
                    theUser->GetBusinessPerms(m_pDoc->m_businessId, perms);
                    // Keeps a permission only if bit 1 of its state is set and it isn't TM/PED:
                    // state 3 stays, state 2 goes.
                    for (const QVDB::SPermissionEntry& perm : perms)
                        if (!(perm.m_strServiceId == "TM" && perm.m_strPermissionId == "PED") && (perm.m_nState & 1))
                            kept.push_back(perm);
                    m_pDoc->UpdateUser(*cached, nullptr, roleNumber, kept);
                }
            }
        } catch (const QVDB::Exception& e) {
            m_pDoc->OnRepositoryException(e);
        }
        // The hint needs the entry as the cache holds it now, because OnUpdate matches rows by
        // address; a user gone from the cache gets no hint.
        if ((cached = m_pDoc->GetUserEntry(user.m_ident)))
            m_pDoc->UpdateAllViews(nullptr, eHintUserChanged, cached);
    }
    return true;
}

bool CUsersListModel::AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                                 IAdminListCommands& commands)
{
    CEntitySelection selection = Selection(selectedRows);
    const bool ok = command == ListCmd::UserAddToCase && shown.m_nType == CEntity::eCase
                        ? commands.AddCaseUsers(shown.m_id, selection, true)
                    : command == ListCmd::UserAddToGroup && shown.m_nType == CEntity::eQuarrel
                        ? commands.AddQuarrelUsers(shown.m_id, selection, true)
                        : false;
    // A command that doesn't fit the kind shown arrives here as false, so no hint is sent.
    return AddedToShown(ok);
}

bool CUsersListModel::DeleteUsers(const std::vector<int>& selectedRows, IAdminListCommands& commands)
{
    if (!ConfirmDelete("Are you sure you wish to delete the selected user(s)?", 0))
        return false;
    CEntitySelection selection = Selection(selectedRows);
    return commands.DeleteUsers(selection);
}

bool CUsersListModel::ShowUserTracking(const std::vector<int>& selectedRows)
{
    const std::vector<QVFC::LIdent> selected = UserTrackingUsers(selectedRows);
    // An empty selection has already been logged by UserTrackingUsers.
    if (selected.empty() || !GetDocument())
        return false;
    return RunUserTrackingReport(*GetDocument(), {}, selected);
}
