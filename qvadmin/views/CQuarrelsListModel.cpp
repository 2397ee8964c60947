/*
 * Feeds the groups list from the cached entries and turns selected rows into a menu or a command.
 * A hint goes to SharedHint first, and only what that leaves is handled as a group hint. Selected
 * rows become entities keyed by identifier, which AddToShown and DeleteQuarrels hand to the
 * command interface. Which menu and which add command apply depends on the kind of entity shown.
 */
#include "qvadmin/views/CQuarrelsListModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/NaturalCompare.h"

CQuarrelsListModel::CQuarrelsListModel(CAdminDoc* doc)
    : TListViewModel(doc, "QuarrelListSortColumn", "QuarrelListSortAscending")
{
}

void CQuarrelsListModel::SortKey(const QVDB::SQuarrelEntry& entry, std::string& key) const
{
    // For another column the key is left as it came, so the name has no say in the order.
    if (m_nSortColumn == 0)
        NaturalSortKey(entry.m_strName.c_str(), true, key);
}

SListUpdate CQuarrelsListModel::OnUpdate(long hint, const void* object, const CEntity& shown)
{
    SListUpdate update;
    auto* entry = static_cast<QVDB::SQuarrelEntry*>(const_cast<void*>(object));
    if (SharedHint(hint, update))
        return update;
    switch (hint) {
    case eHintGroupsLoaded:
        // The cache's order stands until the first change or column click.
        FillRows(&CAdminDoc::m_mapQuarrels, update);
        break;
    case eHintGroupChanged:
        if (!m_pDoc || !entry)
            break;
        CXLogPPInfoF("Quarrel %s Changed", entry->m_strName.c_str());
        Resort(update);
        break;
    case eHintGroupAdded:
        // The order of the tests matters: TakeInBulk is called only with a document and an entry,
        // and an entry it takes is neither logged nor shown on its own here.
        if (!m_pDoc || !entry || TakeInBulk(entry))
            break;
        CXLogPPInfoF("Quarrel %s Added", entry->m_strName.c_str());
        ShowAdded(entry, update);
        break;
    case eHintGroupRemoved:
        if (!m_pDoc || !entry)
            break;
        CXLogPPInfoF("Quarrel %s Removed", entry->m_strName.c_str());
        RemoveEntryInBulk(entry, CEntity::eQuarrel, shown, update);
        break;
    case eHintGroupSelected:
        SelectHinted(object, update);
        break;
    default:
        break;
    }
    return update;
}

CEntitySelection CQuarrelsListModel::Selection(const std::vector<int>& selectedRows) const
{
    CEntitySelection selection;
    for (const QVDB::SQuarrelEntry* entry : SelectedEntries(selectedRows))
        selection.emplace(entry->m_ident, CEntity(*entry));
    return selection;
}

SContextMenu CQuarrelsListModel::ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown) const
{
    SContextMenu menu;
    if (selectedRows.empty())
        return menu;
    const bool several = selectedRows.size() > 1;
    // Works on menu.popup in place, so it has to be called after the popup is assigned; a later
    // assignment would bring the removed commands back.
    auto without = [&menu](std::initializer_list<unsigned> ids) {
        for (unsigned id : ids)
            RemoveMenuCommand(&menu.popup, nullptr, id);
    };
    if (shown.m_nType == CEntity::eUser) {
        menu.popup = AdminContextMenu(245);
        without({ListCmd::GroupAddToCase});
        if (several)
            without({ListCmd::GroupEdit, ListCmd::GroupActiveView});
    } else if (shown.m_nType == CEntity::eCase) {
        const QVDB::SCaseEntry* theCase = m_pDoc ? m_pDoc->GetCaseEntry(shown.m_id) : nullptr;
        // The 2 is the bit the cases list calls kUnmanaged, and a case not found counts as
        // managed. Two groups on an unmanaged case get menu 246; on a managed one they get 245
        // without GroupAddToUser, GroupEdit and GroupActiveView. A single group on an unmanaged
        // case gets 245 without either add command.
        const bool unmanaged = theCase && (theCase->m_nState & 2);
        if (several && unmanaged)
            menu.popup = AdminContextMenu(246);
        else {
            menu.popup = AdminContextMenu(245);
            without({ListCmd::GroupAddToUser});
            if (several)
                without({ListCmd::GroupEdit, ListCmd::GroupActiveView});
            if (unmanaged)
                without({ListCmd::GroupAddToCase});
        }
    } else if (!several) {
        menu.popup = AdminContextMenu(245);
        without({ListCmd::GroupAddToUser, ListCmd::GroupAddToCase});
    } else
        menu.popup = AdminContextMenu(246);
    return menu;
}

bool CQuarrelsListModel::AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                                    IAdminListCommands& commands)
{
    CEntitySelection selection = Selection(selectedRows);
    // Command and shown kind have to match; otherwise nothing is run and AddedToShown gets false.
    const bool ok = command == ListCmd::GroupAddToCase && shown.m_nType == CEntity::eCase
                        ? commands.AddCaseQuarrels(shown.m_id, selection, true)
                    : command == ListCmd::GroupAddToUser && shown.m_nType == CEntity::eUser
                        ? commands.AddUserQuarrels(shown.m_id, selection)
                        : false;
    return AddedToShown(ok);
}

bool CQuarrelsListModel::DeleteQuarrels(const std::vector<int>& selectedRows, IAdminListCommands& commands)
{
    // The question is literal text, so 0 stands where the cases list passes the help id of its
    // string. A refusal returns before the selection is built.
    if (!ConfirmDelete("Are you sure you wish to delete the selected group(s)?", 0))
        return false;
    CEntitySelection selection = Selection(selectedRows);
    return commands.DeleteQuarrels(selection);
}
