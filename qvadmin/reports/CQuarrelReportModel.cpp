/*
 * Keeps a tree of one group's users and cases in step with successive loads and answers tips,
 * drops, removals, menus and edits for its items. LoadQuarrelReport reads the data through the
 * document, and Merge writes it into the tree and remembers the group and both sets. Later calls
 * resolve items through EntityOf or the writer's Locate, then look in that remembered state or
 * hand the group's identifier on.
 */
#include "qvadmin/reports/CQuarrelReportModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/views/ReportTreeItems.h"

using QVFC::LIdent;

namespace {

// Tests one bit, so state 3 counts as unmanaged and state 1 does not.
bool Unmanaged(const QVDB::SCaseEntry& entry) { return (entry.m_nState & 2) != 0; }

int UserImage(const QVDB::SUserEntryEx& user) { return user.m_cState == 'I' ? 8 : 7; }

} // namespace

// Tree and remembered sets are emptied together; m_shownGroup stays, because Merge compares
// against it afterwards.
void CQuarrelReportModel::Clear()
{
    m_writer.Clear();
    m_shownCases.clear();
    m_shownUsers.clear();
}

void CQuarrelReportModel::Merge(SQuarrelReportData& loaded, bool showInactive)
{
    // An empty identifier means the window has no group. The remembered group is reset too, so the
    // same group loaded later is treated as new.
    if (loaded.entry.m_ident.IsEmpty()) {
        CXLogPPWarn("Invalid quarrel id");
        Clear();
        m_shownGroup = QVDB::SQuarrelEntry();
        return;
    }
    const QVDB::SQuarrelEntry& entry = loaded.entry;
    if (!(entry.m_ident == m_shownGroup.m_ident))
        Clear();
    // Only identifier and name are compared. A change in another field neither replaces
    // m_shownGroup nor queues a refresh.
    if (!(entry.m_ident == m_shownGroup.m_ident) || entry.m_strName != m_shownGroup.m_strName) {
        m_shownGroup = entry;
        if (m_pDoc)
            m_pDoc->QueueQuarrelRefresh(entry.m_ident);
    }
    const bool newRoot = m_writer.WriteRoot(m_shownGroup.m_strName, kGroupImage, CEntity(m_shownGroup));

    MergeCases(loaded.cases);
    MergeUsers(loaded.users, showInactive);

    // The root is expanded only when newly written, so reloading keeps it collapsed if the user
    // closed it.
    if (newRoot)
        m_tree.Expand(Root());
    if (m_pDoc)
        m_pDoc->PostRefreshQueues();
}

void CQuarrelReportModel::MergeCases(CAdminDoc::CaseMultimap& loaded)
{
    TReportFolderRules<QVDB::SCaseEntry> rules = CaseFolderRules(m_pDoc);
    rules.image = [](const auto&) { return kCaseImage; };
    // A case that is or became unmanaged stays out of the group's tree.
    rules.leftOut = Unmanaged;
    // The shared rules are completed with this tree's image and filter before the merge runs with
    // them.
    m_writer.MergeFolder(eCases, loaded, m_shownCases, rules);
}

void CQuarrelReportModel::MergeUsers(CAdminDoc::UserMultimap& loaded, bool showInactive)
{
    TReportFolderRules<QVDB::SUserEntryEx> rules = UserFolderRules(m_pDoc, showInactive);
    rules.image = UserImage;
    m_writer.MergeFolder(eUsers, loaded, m_shownUsers, rules);
}

CEntity CQuarrelReportModel::EntityOf(Item item) const
{
    if (item && item == Root())
        return CEntity(m_shownGroup);
    return m_writer.EntityOf(item);
}

std::string CQuarrelReportModel::ToolTip(Item item) const
{
    int folder;
    LIdent id;
    // The folder is set only when Locate succeeds, so nothing may read it before this test.
    if (!m_writer.Locate(item, folder, id))
        return {};
    if (folder == eCases) {
        auto it = m_shownCases.find(id);
        if (it == m_shownCases.end())
            return {};
        return reporttree::CaseTip(it->second);
    }
    // With cases dealt with above, the users' folder is the only one left.
    auto it = m_shownUsers.find(id);
    if (it == m_shownUsers.end())
        return {};
    return reporttree::UserTip(it->second);
}

bool CQuarrelReportModel::Drop(CEntitySelection& dropped, Item target, IAdminListCommands& commands)
{
    bool reload = false;
    if (ShowsGroup() && target && target == FolderItem(eUsers))
        reload = commands.AddQuarrelUsers(m_shownGroup.m_ident, dropped, true);
    else if (ShowsGroup() && target && target == FolderItem(eCases))
        reload = commands.AddQuarrelCases(m_shownGroup.m_ident, dropped);
    // Emptied even when the target was neither folder and nothing was added.
    dropped.clear();
    return reload;
}

bool CQuarrelReportModel::Remove(const std::vector<Item>& selected, const RemoveFn& removeUsers,
                                 const RemoveFn& removeCases) const
{
    if (!ShowsGroup())
        return false;
    CEntitySelection users, cases;
    // Sorting by entity type is enough here, since users and cases each have a single folder. The
    // root is a group entity and falls through, so selecting it removes nothing.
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
    // Calling first and combining afterwards makes the cases go even when the users already
    // reported a change.
    if (!cases.empty() && removeCases)
        changed = removeCases(m_shownGroup.m_ident, cases) || changed;
    return changed;
}

CEntity CQuarrelReportModel::SingleEntity(const std::vector<Item>& selected) const
{
    return reporttree::FirstEntity(selected, [this](Item item) { return EntityOf(item); });
}

bool CQuarrelReportModel::Edit(const std::vector<Item>& selected)
{
    const CEntity entity = SingleEntity(selected);
    if (!m_pDoc || entity.m_nType == CEntity::eNone)
        return false;
    return OpenEntityDialog(*m_pDoc, entity);
}

SContextMenu CQuarrelReportModel::ContextMenu(const std::vector<Item>& selected) const
{
    SContextMenu menu;
    if (!ShowsGroup())
        return menu;
    // Folders have no entity and are not counted, so a case selected together with a folder still
    // gets the menu for one case.
    int count = 0;
    for (Item item : selected)
        if (EntityOf(item).m_nType != CEntity::eNone)
            ++count;
    // This is the first entity, which is the only one when the count is 1. A count of 0 or of
    // several ends in menu 229.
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
    // Reported as success with an emptied identifier, so that Merge clears the tree of a window
    // that no longer shows a group.
    if (entity.m_nType != CEntity::eQuarrel) {
        data.entry.m_ident = LIdent();
        return true;
    }
    return doc.LoadQR(entity.m_id, keepLoading, data.entry, data.cases, data.users);
}
