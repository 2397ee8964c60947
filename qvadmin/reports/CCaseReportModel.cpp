#include "qvadmin/reports/CCaseReportModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/reports/ReportTreeItems.h"

#include <cstdio>

using QVFC::LIdent;

namespace {

bool SameUser(const QVDB::SUserEntryEx& a, const QVDB::SUserEntryEx& b)
{
    return a.m_strDisplayName == b.m_strDisplayName && a.m_cState == b.m_cState && a.m_strRoleName == b.m_strRoleName;
}

} // namespace

int CCaseReportModel::UserImage(Folder folder, const QVDB::SUserEntryEx& user)
{
    if (user.m_cState == 'I')
        return 8;
    return folder == eOffline ? 12 : folder == eOpen ? 10 : 7;
}

void CCaseReportModel::Clear()
{
    if (m_root)
        m_tree.DeleteItem(m_root);
    m_root = 0;
    for (Item& folder : m_folders)
        folder = 0;
    m_itemIdent.clear();
    m_shownGroups.clear();
    for (auto& shown : m_shownUsers)
        shown.clear();
}

CCaseReportModel::Item CCaseReportModel::EnsureFolder(Folder folder, bool& created)
{
    created = false;
    if (!m_folders[folder]) {
        m_folders[folder] = m_tree.AddItem(m_root, kFolderText[folder], kFolderImage[folder], CEntity());
        created = true;
    }
    return m_folders[folder];
}

void CCaseReportModel::Merge(SCaseReportData& loaded, bool showInactive)
{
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
    if (!(entry.m_ident == m_shownCase.m_ident) || entry.m_strName != m_shownCase.m_strName ||
        entry.m_strLocation != m_shownCase.m_strLocation || entry.m_strClientRef != m_shownCase.m_strClientRef ||
        entry.m_nState != m_shownCase.m_nState) {
        CXLogPPInfo("Case details changed");
        m_shownCase = entry;
        if (m_pDoc)
            m_pDoc->QueueCaseRefresh(entry.m_ident);
    }
    // Unmanaged is bit value 2 alone, as everywhere else.
    const bool unmanaged = (m_shownCase.m_nState & 2) != 0;
    const int image = unmanaged ? 1 : 15;
    const CEntity caseEntity(m_shownCase);
    const bool newRoot = !m_root;
    if (m_root)
        m_tree.SetItem(m_root, m_shownCase.m_strName, image, caseEntity);
    else
        m_root = m_tree.AddItem(0, m_shownCase.m_strName, image, caseEntity);

    MergeGroups(loaded.groups, unmanaged);
    MergeUsers(eUsers, loaded.users, m_shownUsers[0], unmanaged, showInactive);
    MergeUsers(eOffline, loaded.offlineUsers, m_shownUsers[1], false, showInactive);
    MergeUsers(eOpen, loaded.openUsers, m_shownUsers[2], false, showInactive);

    bool created = false;
    const Item categories = EnsureFolder(eCategories, created);
    for (Item child : m_tree.Children(categories))
        m_tree.DeleteItem(child);
    for (const QVFC::LString& category : loaded.categories)
        m_tree.AddItem(categories, category, 22, CEntity());
    m_tree.Expand(categories);

    if (newRoot)
        m_tree.Expand(m_root);
    if (m_pDoc)
        m_pDoc->PostRefreshQueues();
}

void CCaseReportModel::MergeGroups(CAdminDoc::QuarrelMultimap& loaded, bool unmanaged)
{
    CXLogPPInfoF("%d Quarrels", static_cast<int>(loaded.size()));
    bool created = false, sort = false;
    const Item folder = EnsureFolder(eGroups, created);
    bool expand = created;
    if (unmanaged) {
        for (Item child : m_tree.Children(folder)) {
            m_itemIdent.erase(child);
            m_tree.DeleteItem(child);
        }
        m_shownGroups.clear();
        m_tree.AddItem(folder, kAllGroups, 14, CEntity());
        loaded.clear();
        if (expand)
            m_tree.Expand(folder);
        return;
    }
    const std::vector<Item> children = m_tree.Children(folder);
    for (Item child : children) {
        auto known = m_itemIdent.find(child);
        if (known == m_itemIdent.end()) {
            m_tree.DeleteItem(child); // a placeholder
            continue;
        }
        const LIdent id = known->second.second;
        auto inLoaded = loaded.find(id);
        if (inLoaded == loaded.end()) {
            CXLogPPInfo("Quarrel Removed");
            m_shownGroups.erase(id);
            m_itemIdent.erase(known);
            m_tree.DeleteItem(child);
            continue;
        }
        auto inShown = m_shownGroups.find(id);
        if (inShown != m_shownGroups.end() && inShown->second.m_strName != inLoaded->second.m_strName) {
            inShown->second = inLoaded->second;
            m_tree.SetItem(child, inShown->second.m_strName, 14, CEntity(inShown->second));
            if (m_pDoc)
                m_pDoc->QueueQuarrelRefresh(id);
            sort = true;
        }
        loaded.erase(id);
    }
    if (m_tree.Children(folder).empty())
        expand = true;
    for (auto& [id, group] : loaded) {
        m_shownGroups.emplace(id, group);
        m_itemIdent[m_tree.AddItem(folder, group.m_strName, 14, CEntity(group))] = {eGroups, id};
        sort = true;
    }
    loaded.clear();
    if (expand)
        m_tree.Expand(folder);
    if (sort)
        m_tree.SortChildren(folder);
}

void CCaseReportModel::MergeUsers(Folder folder, CAdminDoc::UserMultimap& loaded, CAdminDoc::UserMultimap& shown,
                                  bool placeholder, bool showInactive)
{
    bool created = false, sort = false;
    const Item item = EnsureFolder(folder, created);
    bool expand = created;
    auto entity = [](const QVDB::SUserEntryEx& user) {
        return CEntity(CEntity::eUser, user.m_ident, user.m_strDisplayName.c_str());
    };
    if (placeholder) {
        for (Item child : m_tree.Children(item)) {
            m_itemIdent.erase(child);
            m_tree.DeleteItem(child);
        }
        shown.clear();
        m_tree.AddItem(item, kAllUsers, 7, CEntity());
        loaded.clear();
        if (expand)
            m_tree.Expand(item);
        return;
    }
    const std::vector<Item> children = m_tree.Children(item);
    for (Item child : children) {
        auto known = m_itemIdent.find(child);
        if (known == m_itemIdent.end()) {
            m_tree.DeleteItem(child);
            continue;
        }
        const LIdent id = known->second.second;
        auto inLoaded = loaded.find(id);
        if (inLoaded == loaded.end()) {
            CXLogPPInfo("User Removed");
            shown.erase(id);
            m_itemIdent.erase(known);
            m_tree.DeleteItem(child);
            continue;
        }
        auto inShown = shown.find(id);
        if (inShown != shown.end()) {
            if (inLoaded->second.m_cState == 'I' && !showInactive) {
                shown.erase(inShown);
                m_itemIdent.erase(known);
                m_tree.DeleteItem(child);
            } else if (!SameUser(inShown->second, inLoaded->second)) {
                inShown->second = inLoaded->second;
                m_tree.SetItem(child, inShown->second.m_strDisplayName, UserImage(folder, inShown->second),
                               entity(inShown->second));
                if (m_pDoc)
                    m_pDoc->QueueUserRefresh(id);
                sort = true;
            }
        }
        loaded.erase(id);
    }
    if (m_tree.Children(item).empty())
        expand = true;
    for (auto& [id, user] : loaded) {
        if (user.m_cState == 'I' && !showInactive)
            continue;
        shown.emplace(id, user);
        m_itemIdent[m_tree.AddItem(item, user.m_strDisplayName, UserImage(folder, user), entity(user))] = {folder, id};
        sort = true;
    }
    loaded.clear();
    if (expand)
        m_tree.Expand(item);
    if (sort)
        m_tree.SortChildren(item);
}

CEntity CCaseReportModel::EntityOf(Item item) const
{
    if (item && item == m_root)
        return CEntity(m_shownCase);
    auto known = m_itemIdent.find(item);
    if (known == m_itemIdent.end())
        return {};
    const auto& [folder, id] = known->second;
    if (folder == eGroups) {
        auto it = m_shownGroups.find(id);
        return it == m_shownGroups.end() ? CEntity() : CEntity(it->second);
    }
    const auto& shown = m_shownUsers[folder - eUsers];
    auto it = shown.find(id);
    return it == shown.end() ? CEntity()
                             : CEntity(CEntity::eUser, it->second.m_ident, it->second.m_strDisplayName.c_str());
}

std::string CCaseReportModel::ToolTip(Item item) const
{
    if (item && item == m_root)
        return reporttree::CaseTip(m_shownCase);
    auto known = m_itemIdent.find(item);
    if (known == m_itemIdent.end() || known->second.first == eGroups)
        return {};
    const auto& shown = m_shownUsers[known->second.first - eUsers];
    auto it = shown.find(known->second.second);
    if (it == shown.end())
        return {};
    return reporttree::UserTip(it->second);
}

bool CCaseReportModel::Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands)
{
    bool reload = false;
    if (ShowsCase() && target && target == m_folders[eGroups])
        reload = commands.AddCaseQuarrels(m_shownCase.m_ident, dropped, true);
    else if (ShowsCase() && target && target == m_folders[eUsers])
        reload = commands.AddCaseUsers(m_shownCase.m_ident, dropped, true);
    dropped.clear();
    return reload;
}

bool CCaseReportModel::Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers,
                              const RemoveFn& removeGroups) const
{
    if (!ShowsCase())
        return false;
    CEntitySelection users, groups;
    for (Item item : selected) {
        auto known = m_itemIdent.find(item);
        if (known == m_itemIdent.end())
            continue;
        const CEntity entity = EntityOf(item);
        if (known->second.first == eUsers)
            users.emplace(entity.m_id, entity);
        else if (known->second.first == eGroups)
            groups.emplace(entity.m_id, entity);
    }
    bool changed = false;
    if (!users.empty() && removeUsers)
        changed = removeUsers(m_shownCase.m_ident, users);
    if (!groups.empty() && removeGroups)
        changed = removeGroups(m_shownCase.m_ident, groups) || changed;
    return changed;
}

CEntity CCaseReportModel::SingleEntity(const std::vector<Item>& selected) const
{
    return reporttree::FirstEntity(selected, [this](Item item) { return EntityOf(item); });
}

SContextMenu CCaseReportModel::ContextMenu(const std::vector<Item>& selected) const
{
    SContextMenu menu;
    if (!ShowsCase())
        return menu;
    int count = 0, groups = 0, users = 0;
    for (Item item : selected) {
        if (item == m_root) {
            ++count;
            continue;
        }
        auto known = m_itemIdent.find(item);
        if (known == m_itemIdent.end())
            continue;
        ++count;
        ++(known->second.first == eGroups ? groups : users);
    }
    const CEntity entity = SingleEntity(selected);
    if (count == 1 && entity.m_nType == CEntity::eCase)
        menu.popup = AdminContextMenu(192);
    else if (count == 1 && entity.m_nType == CEntity::eQuarrel)
        menu.popup = AdminContextMenu(194);
    else if (count > 1 && users == 0 && groups > 0)
        menu.popup = AdminContextMenu(228);
    if (!GetCaseManagementServices())
        menu.greyed.insert(ListCmd::CaseReportCaseEdit);
    return menu;
}

bool LoadCaseReport(CAdminDoc& doc, const CEntity& entity, SCaseReportData& data)
{
    if (entity.m_nType != CEntity::eCase) {
        data.entry.m_ident = LIdent();
        return true;
    }
    return doc.LoadCR(entity.m_id, true, data.entry, data.groups, data.users, data.offlineUsers, data.openUsers,
                      data.categories);
}
