/*
 * Keeps a tree of one case's relations in step with successive loads, and turns selections in that
 * tree into menus and document commands. LoadCaseReport fills the data through the document, Merge
 * writes it into the tree and remembers what it showed, and the tips, menus and commands answer
 * from that remembered state. Remove, the force and mark commands and SetUserType sort the
 * selected items with CollectSelection first, while Edit takes the first item that has an entity.
 * SetUserType depends on an earlier ContextMenu call, because its command number is an index into
 * the names that call stored.
 */
#include "qvadmin/reports/CCaseReportModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/AdminServices.h"
#include "fileutil/progress/IUIServices.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/views/ReportTreeItems.h"
#include "qvadmin/users/CUserDlgLogic.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using QVFC::LIdent;

// Inactive wins over the folder: a user in state 'I' under Open Users gets 8, not 10.
int CCaseReportModel::UserImage(Folder folder, const QVDB::SUserEntryEx& user)
{
    if (user.m_cState == 'I')
        return 8;
    return folder == eOffline ? 12 : folder == eOpen ? 10 : 7;
}

// The remembered sets go together with the tree items, since ToolTip and ContextMenu look users up
// in them. m_shownCase is left alone on purpose: Merge still compares identifiers after this call.
void CCaseReportModel::Clear()
{
    m_writer.Clear();
    m_shownGroups.clear();
    for (auto& shown : m_shownUsers)
        shown.clear();
}

void CCaseReportModel::Merge(SCaseReportData& loaded, bool showInactive)
{
    // LoadCaseReport uses an empty identifier for "no case". Resetting m_shownCase makes ShowsCase
    // false and lets a later load of the same case count as new.
    if (loaded.entry.m_ident.IsEmpty()) {
        CXLogPPInfo("Invalid case id");
        Clear();
        m_shownCase = QVDB::SCaseEntry();
        return;
    }
    const QVDB::SCaseEntry& entry = loaded.entry;
    if (!(entry.m_ident == m_shownCase.m_ident)) {
        CXLogPPInfo("Clearing tree");
        Clear();
    }
    // m_shownCase still holds the previous case here, even after Clear, so a new case is
    // recognised a second time and stored. A reload with the same details queues no case refresh.
    if (!(entry.m_ident == m_shownCase.m_ident) || !SameReportCase(entry, m_shownCase)) {
        CXLogPPInfo("Case details changed");
        m_shownCase = entry;
        if (m_pDoc)
            m_pDoc->QueueCaseRefresh(entry.m_ident);
    }
    // Unmanaged is bit value 2 alone, as everywhere else.
    const bool unmanaged = Unmanaged();
    // Unmanaged reads m_shownCase, so it had to wait for the assignment above. State 3 gives 3 & 2
    // = 2 and image 1; state 1 gives 0 and image 15.
    const bool newRoot = m_writer.WriteRoot(m_shownCase.m_strName, unmanaged ? 1 : 15, CEntity(m_shownCase));

    MergeGroups(loaded.groups, unmanaged);
    MergeUsers(eUsers, loaded.users, m_shownUsers[0], unmanaged, showInactive);
    // Only Groups and Users can turn into a placeholder. Offline and open users are listed one by
    // one for an unmanaged case too.
    MergeUsers(eOffline, loaded.offlineUsers, m_shownUsers[1], false, showInactive);
    MergeUsers(eOpen, loaded.openUsers, m_shownUsers[2], false, showInactive);

    bool created = false;
    const Item categories = m_writer.EnsureFolder(eCategories, created);
    // Categories are plain strings with an empty entity, so there is no identifier to merge by;
    // the folder is emptied and filled again on each load.
    for (Item child : m_tree.Children(categories))
        m_tree.DeleteItem(child);
    for (const QVFC::LString& category : loaded.categories)
        m_tree.AddItem(categories, category, 22, CEntity());
    m_tree.Expand(categories);

    // Only a newly written root is expanded, so a reload does not reopen one the user has
    // collapsed.
    if (newRoot)
        m_tree.Expand(Root());
    if (m_pDoc)
        m_pDoc->PostRefreshQueues();
}

// For an unmanaged case both sets are emptied: the load counts as used up, and if the case becomes
// managed again the next merge starts from no remembered groups.
void CCaseReportModel::MergeGroups(CAdminDoc::QuarrelMultimap& loaded, bool unmanaged)
{
    CXLogPPInfoF("%d Quarrels", static_cast<int>(loaded.size()));
    if (unmanaged) {
        m_writer.Placeholder(eGroups, kAllGroups, 14);
        m_shownGroups.clear();
        loaded.clear();
        return;
    }
    TReportFolderRules<QVDB::SQuarrelEntry> rules = GroupFolderRules(m_pDoc);
    rules.image = [](const auto&) { return 14; };
    rules.removedLog = "Quarrel Removed";
    m_writer.MergeFolder(eGroups, loaded, m_shownGroups, rules);
}

// Serves three folders. The caller must pair the folder with its own slot of m_shownUsers, which
// is folder - eUsers, because ToolTip and ContextMenu index the array that way.
void CCaseReportModel::MergeUsers(Folder folder, CAdminDoc::UserMultimap& loaded, CAdminDoc::UserMultimap& shown,
                                  bool placeholder, bool showInactive)
{
    if (placeholder) {
        m_writer.Placeholder(folder, kAllUsers, 7);
        shown.clear();
        loaded.clear();
        return;
    }
    TReportFolderRules<QVDB::SUserEntryEx> rules = UserFolderRules(m_pDoc, showInactive);
    // The image depends on the folder as well as the user, so the shared rules cannot supply it;
    // the folder is captured by value.
    rules.image = [folder](const auto& user) { return UserImage(folder, user); };
    rules.removedLog = "User Removed";
    m_writer.MergeFolder(folder, loaded, shown, rules);
}

CEntity CCaseReportModel::EntityOf(Item item) const
{
    // Testing the item first keeps a zero item from matching a root that is itself zero while the
    // tree is empty.
    if (item && item == Root())
        return CEntity(m_shownCase);
    return m_writer.EntityOf(item);
}

std::string CCaseReportModel::ToolTip(Item item) const
{
    if (item && item == Root())
        return reporttree::CaseTip(m_shownCase);
    int folder;
    LIdent id;
    // Groups must be turned away before the index below is formed: eGroups - eUsers is -1. When
    // Locate fails, folder is not read.
    if (!m_writer.Locate(item, folder, id) || folder == eGroups)
        return {};
    const auto& shown = m_shownUsers[folder - eUsers];
    auto it = shown.find(id);
    if (it == shown.end())
        return {};
    return reporttree::UserTip(it->second);
}

// The target decides what is added, not the kind of the dropped entities. A drop anywhere else
// adds nothing and returns false, yet still empties the selection.
bool CCaseReportModel::Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands)
{
    bool reload = false;
    if (ShowsCase() && target && target == FolderItem(eGroups))
        reload = commands.AddCaseQuarrels(m_shownCase.m_ident, dropped, true);
    else if (ShowsCase() && target && target == FolderItem(eUsers))
        reload = commands.AddCaseUsers(m_shownCase.m_ident, dropped, true);
    dropped.clear();
    return reload;
}

bool CCaseReportModel::Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers,
                              const RemoveFn& removeGroups) const
{
    if (!ShowsCase())
        return false;
    const SSelection selection = CollectSelection(selected);
    const CEntitySelection &users = selection.users, &groups = selection.groups;
    bool changed = false;
    if (!users.empty() && removeUsers)
        changed = removeUsers(m_shownCase.m_ident, users);
    // The call stands before "|| changed" so that the groups are removed even when removing users
    // already reported a change; the other order would skip it.
    if (!groups.empty() && removeGroups)
        changed = removeGroups(m_shownCase.m_ident, groups) || changed;
    return changed;
}

CEntity CCaseReportModel::SingleEntity(const std::vector<Item>& selected) const
{
    return reporttree::FirstEntity(selected, [this](Item item) { return EntityOf(item); });
}

// Sorts by folder and not by entity type, because a member, an offline user and an open user are
// all user entities but take different commands.
CCaseReportModel::SSelection CCaseReportModel::CollectSelection(const std::vector<Item>& selected) const
{
    SSelection selection;
    for (Item item : selected) {
        CEntitySelection* target = nullptr;
        if (item && item == Root()) {
            target = &selection.cases;
        } else {
            int folder;
            LIdent id;
            if (!m_writer.Locate(item, folder, id))
                continue; // folders, placeholders, categories
            switch (folder) {
            case eGroups: target = &selection.groups; break;
            case eUsers: target = &selection.users; break;
            case eOffline: target = &selection.offlineUsers; break;
            case eOpen: target = &selection.openUsers; break;
            default: continue;
            }
        }
        const CEntity entity = EntityOf(item);
        if (entity.m_nType == CEntity::eNone)
            continue;
        target->emplace(entity.m_id, entity);
        // The count goes up per item, not per person: one user selected under both Users and Open
        // Users gives a count of 2 and so the menu for several items. The old value 0 marks the
        // first item.
        if (!selection.count++)
            selection.first = item;
    }
    return selection;
}

void CCaseReportModel::FillUserTypes(SContextMenu& menu, const std::string& checked)
{
    // Position n in this list answers to command CaseReportTypeFirst + n, so the order must stay
    // as it is until SetUserType has read it. Without a document the list is empty.
    m_typeNames.clear();
    if (m_pDoc)
        for (const auto& [key, role] : m_pDoc->m_mapRoles)
            m_typeNames.push_back(role.m_strName);
    FillPlaceholder(menu, ListCmd::CaseReportTypeAnchor, ListCmd::CaseReportTypeFirst, m_typeNames, checked);
    // Without user types the popup would open on nothing.
    if (CMenuPopup* types = FindSubPopup(menu.popup, "Set user type"); types && types->empty())
        RemoveSubPopup(menu.popup, "Set user type");
}

// Picks a ready-made menu by number and then takes out what does not fit. The rules overlap, so
// one command may be removed twice, as CaseReportMarkOffline is for an item under Open Users.
SContextMenu CCaseReportModel::ContextMenu(const std::vector<Item>& selected)
{
    using namespace ListCmd;
    SContextMenu menu;
    // Forgetting the old names first means that a menu without user types leaves SetUserType
    // nothing to accept.
    m_typeNames.clear();
    if (!ShowsCase())
        return menu;
    const SSelection selection = CollectSelection(selected);
    auto remove = [&menu](unsigned id) { RemoveMenuCommand(&menu.popup, nullptr, id); };
    if (selection.count == 1) {
        const CEntity entity = EntityOf(selection.first);
        if (entity.m_nType == CEntity::eCase)
            menu.popup = AdminContextMenu(192);
        else if (entity.m_nType == CEntity::eQuarrel)
            menu.popup = AdminContextMenu(194);
        else if (entity.m_nType == CEntity::eUser) {
            int folder = eUsers;
            LIdent id;
            // The selection keeps the item but not its folder, and the entity alone cannot tell a
            // member from an offline or open item.
            m_writer.Locate(selection.first, folder, id);
            const std::string role = m_pDoc ? m_pDoc->GetRoleName(m_shownCase.m_ident, entity.m_id) : std::string();
            // An empty role is tested first, so it decides the menu even for an open user or an
            // unmanaged case. Having no document leads here as well.
            if (role.empty()) {
                menu.popup = AdminContextMenu(202); // the user reaches the case through a group only
            } else if (folder == eOpen || Unmanaged()) {
                menu.popup = AdminContextMenu(241);
                if (Unmanaged())
                    remove(CaseReportUserEdit);
            } else {
                menu.popup = AdminContextMenu(240);
                FillUserTypes(menu, role);
            }
            if (folder != eUsers)
                remove(CaseReportUserRemove); // only members are taken out of the case
            // What counts is whether the user is in the open set, not which item was clicked: a
            // member who also has the case open loses force open and keeps force close.
            if (m_shownUsers[eOpen - eUsers].count(entity.m_id)) {
                remove(CaseReportMarkOffline);
                remove(CaseReportForceOpen);
            } else {
                remove(CaseReportForceClose);
            }
            // The same test against the offline set leaves at most one of the two mark commands. A
            // member who is neither open nor offline keeps mark offline.
            if (m_shownUsers[eOffline - eUsers].count(entity.m_id))
                remove(CaseReportMarkOffline);
            else
                remove(CaseReportMarkOnline);
            // Now the clicked folder narrows it further: an open item keeps no mark command, an
            // offline item no force command.
            if (folder == eOpen) {
                remove(CaseReportMarkOffline);
                remove(CaseReportMarkOnline);
            } else if (folder == eOffline) {
                remove(CaseReportForceClose);
                remove(CaseReportForceOpen);
            }
        }
    } else if (selection.count > 1) {
        if (!selection.HasUsers()) {
            if (!selection.groups.empty())
                menu.popup = AdminContextMenu(228);
        } else {
            menu.popup = AdminContextMenu(227);
            // Remove acts only on items of the Users folder and on groups, so with offline or open
            // users alone the command goes.
            if (selection.users.empty())
                remove(CaseReportRemove);
            if (Unmanaged())
                RemoveSubPopup(menu.popup, "Set user type");
            else
                FillUserTypes(menu, "");
            remove(CaseReportForceClose);
            remove(CaseReportForceOpen);
        }
    }
    if (!GetCaseManagementServices())
        menu.greyed.insert(CaseReportCaseEdit);
    // Has to come after the removals, which can leave separators with nothing between them.
    TidyMenuSeparators(&menu.popup);
    return menu;
}

// Makes one document call per non-empty set, and a change reported by one set does not stop the
// calls for the next. A user present in two sets is passed twice.
bool CCaseReportModel::Force(ForceFn force, std::initializer_list<const CEntitySelection*> sets) const
{
    if (!m_pDoc || !ShowsCase())
        return false;
    bool changed = false;
    for (const CEntitySelection* set : sets)
        if (!set->empty())
            changed = (m_pDoc->*force)(m_shownCase.m_ident, *set) || changed;
    return changed;
}

bool CCaseReportModel::ForceClose(const std::vector<Item>& selected)
{
    CXLogPPDebug("CCaseReportView::OnForceClose");
    const SSelection s = CollectSelection(selected);
    return Force(&CAdminDoc::ForceUsersClose, {&s.users, &s.openUsers, &s.offlineUsers});
}

// Items under Open Users are not passed on, so a selection of those alone makes no document call
// and returns false.
bool CCaseReportModel::ForceOpen(const std::vector<Item>& selected)
{
    const SSelection s = CollectSelection(selected);
    return Force(&CAdminDoc::ForceUsersOpen, {&s.users, &s.offlineUsers});
}

// Offline items are left out here in the same way.
bool CCaseReportModel::MarkOffline(const std::vector<Item>& selected)
{
    const SSelection s = CollectSelection(selected);
    return Force(&CAdminDoc::ForceUsersOffline, {&s.users, &s.openUsers});
}

bool CCaseReportModel::MarkOnline(const std::vector<Item>& selected)
{
    const SSelection s = CollectSelection(selected);
    return Force(&CAdminDoc::ForceUsersOnline, {&s.users, &s.openUsers, &s.offlineUsers});
}

bool CCaseReportModel::SetUserType(unsigned command, const std::vector<Item>& selected)
{
    // The lower bound is tested before the subtraction, which is unsigned and would wrap to a huge
    // number. With three names, offsets 0 to 2 pass and 3 is refused.
    if (!m_pDoc || !ShowsCase() || command < ListCmd::CaseReportTypeFirst ||
        command - ListCmd::CaseReportTypeFirst >= m_typeNames.size())
        return false;
    // The identifier is looked up by name at this point, so a role that has gone since the menu
    // was built gives a negative number and ends the command.
    const int role = m_pDoc->GetRoleIdByName(m_typeNames[command - ListCmd::CaseReportTypeFirst]);
    if (role < 0)
        return false;
    // Every selected user once, from whichever folder: an offline or open user item stands for
    // the same user of the case.
    const SSelection selection = CollectSelection(selected);
    // A vector with a linear search keeps the order: members, then offline, then open users. Its
    // size is also the progress range, so duplicates must be out before that is set.
    std::vector<QVFC::LIdent> users;
    for (const CEntitySelection* set : {&selection.users, &selection.offlineUsers, &selection.openUsers})
        for (const auto& [id, entity] : *set)
            if (std::find(users.begin(), users.end(), id) == users.end())
                users.push_back(id);
    std::unique_ptr<IProgressWindow> progress;
    // The window is optional; without it the loop runs the same but cannot be cancelled.
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Setting user types ...");
        progress->SetRange(0, static_cast<int>(users.size()));
        progress->SetStatus("");
    }
    int position = 0;
    for (const QVFC::LIdent& user : users) {
        // Cancelling stops before the next user. Those already done keep the new type, and the
        // result is still true so that the report is loaded again.
        if (progress && progress->IsCancelled())
            break;
        if (progress)
            progress->SetPos(++position);
        m_pDoc->SetCaseUserRole(m_shownCase.m_ident, user, role, nullptr);
        QVDB::SUserEntryEx* entry = m_pDoc->GetUserEntry(user);
        if (progress)
            progress->SetStatus(entry ? entry->m_strDisplayName : std::string());
        // A user the document has no entry for still had the role call above, but the views are
        // not told.
        if (entry)
            m_pDoc->UpdateAllViews(nullptr, eHintUserChanged, entry);
    }
    return true;
}

bool CCaseReportModel::Edit(const std::vector<Item>& selected)
{
    const CEntity entity = SingleEntity(selected);
    if (!m_pDoc || entity.m_nType == CEntity::eNone)
        return false;
    // Groups and the case at the root share the general dialog; only users need the case passed
    // along.
    if (entity.m_nType != CEntity::eUser)
        return OpenEntityDialog(*m_pDoc, entity);
    IAdminWindows* windows = GetAdminWindows();
    if (!windows)
        return false;
    const std::string role = m_pDoc->GetRoleName(m_shownCase.m_ident, entity.m_id);
    CXLogPPInfoF("Click on user with rolename '%s'", role.c_str());
    // Within the case only when the user has a user type there; through a group, the user's own.
    CUserDlgLogic dialog(*m_pDoc, &entity.m_id, role.empty() ? nullptr : &m_shownCase.m_ident);
    if (windows->DoModal(dialog) == AdminIds::kIdOk) {
        // The refresh comes before the lookup so that the views get the entry as it stands
        // afterwards. Cancelling the dialog skips both, yet the method returns true because a
        // dialog was opened.
        m_pDoc->RefreshUser(entity.m_id);
        if (QVDB::SUserEntryEx* entry = m_pDoc->GetUserEntry(entity.m_id))
            m_pDoc->UpdateAllViews(nullptr, eHintUserChanged, entry);
    }
    return true;
}

// An entity that is not a case is a successful load with an emptied identifier, which makes Merge
// empty the tree. The other fields are left as they are, and Merge does not read them then.
bool LoadCaseReport(CAdminDoc& doc, const CEntity& entity, SCaseReportData& data)
{
    if (entity.m_nType != CEntity::eCase) {
        data.entry.m_ident = LIdent();
        return true;
    }
    return doc.LoadCR(entity.m_id, true, data.entry, data.groups, data.users, data.offlineUsers, data.openUsers,
                      data.categories);
}
