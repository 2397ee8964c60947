#include "qvadmin/reports/CQuarrelReportModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/reports/ReportTreeItems.h"
#include "qvadmin/views/ReportFolderMerge.h"

using QVFC::LIdent;

namespace {

bool Unmanaged(const QVDB::SCaseEntry& entry) { return (entry.m_nState & 2) != 0; }

int UserImage(const QVDB::SUserEntryEx& user) { return user.m_cState == 'I' ? 8 : 7; }

CEntity UserEntity(const QVDB::SUserEntryEx& user)
{
    return CEntity(CEntity::eUser, user.m_ident, user.m_strDisplayName.c_str());
}

} // namespace

void CQuarrelReportModel::Clear()
{
    if (m_root)
        m_tree.DeleteItem(m_root);
    m_root = 0;
    for (Item& folder : m_folders)
        folder = 0;
    for (auto& idents : m_itemIdent)
        idents.clear();
    m_shownCases.clear();
    m_shownUsers.clear();
}

CQuarrelReportModel::Item CQuarrelReportModel::EnsureFolder(Folder folder, bool& created)
{
    created = false;
    if (!m_folders[folder]) {
        m_folders[folder] = m_tree.AddItem(m_root, kFolderText[folder], kFolderImage[folder], CEntity());
        created = true;
    }
    return m_folders[folder];
}

void CQuarrelReportModel::Merge(SQuarrelReportData& loaded, bool showInactive)
{
    if (loaded.entry.m_ident.IsEmpty()) {
        CXLogPPWarn("Invalid quarrel id");
        Clear();
        m_shownGroup = QVDB::SQuarrelEntry();
        return;
    }
    const QVDB::SQuarrelEntry& entry = loaded.entry;
    if (!(entry.m_ident == m_shownGroup.m_ident))
        Clear();
    if (!(entry.m_ident == m_shownGroup.m_ident) || entry.m_strName != m_shownGroup.m_strName) {
        m_shownGroup = entry;
        if (m_pDoc)
            m_pDoc->QueueQuarrelRefresh(entry.m_ident);
    }
    const bool newRoot = !m_root;
    if (m_root)
        m_tree.SetItem(m_root, m_shownGroup.m_strName, kGroupImage, CEntity(m_shownGroup));
    else
        m_root = m_tree.AddItem(0, m_shownGroup.m_strName, kGroupImage, CEntity(m_shownGroup));

    MergeCases(loaded.cases);
    MergeUsers(loaded.users, showInactive);

    if (newRoot)
        m_tree.Expand(m_root);
    if (m_pDoc)
        m_pDoc->PostRefreshQueues();
}

void CQuarrelReportModel::MergeCases(CAdminDoc::CaseMultimap& loaded)
{
    bool created = false;
    const Item folder = EnsureFolder(eCases, created);
    TReportFolderRules<QVDB::SCaseEntry> rules;
    rules.same = SameReportCase;
    rules.text = [](const auto& entry) { return entry.m_strName; };
    rules.image = [](const auto&) { return kCaseImage; };
    rules.entity = [](const auto& entry) { return CEntity(entry); };
    // A case that is or became unmanaged stays out of the group's tree.
    rules.leftOut = Unmanaged;
    rules.queueRefresh = [this](const LIdent& id) {
        if (m_pDoc)
            m_pDoc->QueueCaseRefresh(id);
    };
    MergeReportFolder(m_tree, folder, created, loaded, m_shownCases, m_itemIdent[eCases], rules);
}

void CQuarrelReportModel::MergeUsers(CAdminDoc::UserMultimap& loaded, bool showInactive)
{
    bool created = false;
    const Item folder = EnsureFolder(eUsers, created);
    TReportFolderRules<QVDB::SUserEntryEx> rules;
    rules.same = SameReportUser;
    rules.text = [](const auto& user) { return user.m_strDisplayName; };
    rules.image = UserImage;
    rules.entity = UserEntity;
    rules.leftOut = [showInactive](const auto& user) { return user.m_cState == 'I' && !showInactive; };
    rules.queueRefresh = [this](const LIdent& id) {
        if (m_pDoc)
            m_pDoc->QueueUserRefresh(id);
    };
    MergeReportFolder(m_tree, folder, created, loaded, m_shownUsers, m_itemIdent[eUsers], rules);
}

bool CQuarrelReportModel::Locate(Item item, Folder& folder, LIdent& id) const
{
    for (int f = 0; f < eFolders; ++f)
        if (auto known = m_itemIdent[f].find(item); known != m_itemIdent[f].end()) {
            folder = static_cast<Folder>(f);
            id = known->second;
            return true;
        }
    return false;
}

CEntity CQuarrelReportModel::EntityOf(Item item) const
{
    if (item && item == m_root)
        return CEntity(m_shownGroup);
    Folder folder;
    LIdent id;
    if (!Locate(item, folder, id))
        return {};
    if (folder == eCases) {
        auto it = m_shownCases.find(id);
        return it == m_shownCases.end() ? CEntity() : CEntity(it->second);
    }
    auto it = m_shownUsers.find(id);
    return it == m_shownUsers.end() ? CEntity() : UserEntity(it->second);
}

std::string CQuarrelReportModel::ToolTip(Item item) const
{
    Folder folder;
    LIdent id;
    if (!Locate(item, folder, id))
        return {};
    if (folder == eCases) {
        auto it = m_shownCases.find(id);
        if (it == m_shownCases.end())
            return {};
        return reporttree::CaseTip(it->second);
    }
    auto it = m_shownUsers.find(id);
    if (it == m_shownUsers.end())
        return {};
    return reporttree::UserTip(it->second);
}

bool CQuarrelReportModel::Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands)
{
    bool reload = false;
    if (ShowsGroup() && target && target == m_folders[eUsers])
        reload = commands.AddQuarrelUsers(m_shownGroup.m_ident, dropped, true);
    else if (ShowsGroup() && target && target == m_folders[eCases])
        reload = commands.AddQuarrelCases(m_shownGroup.m_ident, dropped);
    dropped.clear();
    return reload;
}

bool CQuarrelReportModel::Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers,
                                 const RemoveFn& removeCases) const
{
    if (!ShowsGroup())
        return false;
    CEntitySelection users, cases;
    for (Item item : selected) {
        const CEntity entity = EntityOf(item);
        if (entity.m_nType == CEntity::eUser)
            users.emplace(entity.m_id, entity);
        else if (entity.m_nType == CEntity::eCase)
            cases.emplace(entity.m_id, entity);
    }
    bool changed = false;
    if (!users.empty() && removeUsers)
        changed = removeUsers(m_shownGroup.m_ident, users);
    if (!cases.empty() && removeCases)
        changed = removeCases(m_shownGroup.m_ident, cases) || changed;
    return changed;
}

CEntity CQuarrelReportModel::SingleEntity(const std::vector<Item>& selected) const
{
    return reporttree::FirstEntity(selected, [this](Item item) { return EntityOf(item); });
}

SContextMenu CQuarrelReportModel::ContextMenu(const std::vector<Item>& selected) const
{
    SContextMenu menu;
    if (!ShowsGroup())
        return menu;
    int count = 0;
    for (Item item : selected)
        if (EntityOf(item).m_nType != CEntity::eNone)
            ++count;
    const CEntity entity = SingleEntity(selected);
    if (count == 1 && entity.m_nType == CEntity::eCase)
        menu.popup = AdminContextMenu(193);
    else if (count == 1 && entity.m_nType == CEntity::eUser)
        menu.popup = AdminContextMenu(197);
    else if (count == 1 && entity.m_nType == CEntity::eQuarrel)
        menu.popup = AdminContextMenu(198);
    else
        menu.popup = AdminContextMenu(229);
    if (!GetCaseManagementServices())
        menu.greyed.insert(ListCmd::GroupReportCaseEdit);
    return menu;
}

bool LoadQuarrelReport(CAdminDoc& doc, const CEntity& entity, const std::atomic<bool>& keepLoading,
                       SQuarrelReportData& data)
{
    if (entity.m_nType != CEntity::eQuarrel) {
        data.entry.m_ident = LIdent();
        return true;
    }
    return doc.LoadQR(entity.m_id, keepLoading, data.entry, data.cases, data.users);
}
