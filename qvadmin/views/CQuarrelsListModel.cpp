#include "qvadmin/views/CQuarrelsListModel.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/NaturalCompare.h"

CQuarrelsListModel::CQuarrelsListModel(CAdminDoc* doc)
    : TListViewModel(doc, "QuarrelListSortColumn", "QuarrelListSortAscending")
{
}

void CQuarrelsListModel::SortKey(const QVDB::SQuarrelEntry& entry, std::string& key) const
{
    if (m_nSortColumn == 0)
        NaturalSortKey(entry.m_strName.c_str(), true, key);
}

SListUpdate CQuarrelsListModel::OnUpdate(long hint, const void* object, const CEntity& shown)
{
    SListUpdate update;
    auto* entry = static_cast<QVDB::SQuarrelEntry*>(const_cast<void*>(object));
    if (BulkHint(hint, update))
        return update;
    switch (hint) {
    case eHintGroupsLoaded:
        // The cache's order stands until the first change or column click.
        m_rows.clear();
        if (m_pDoc)
            for (auto& [id, cached] : m_pDoc->m_mapQuarrels)
                m_rows.push_back(&cached);
        update.rowsChanged = true;
        break;
    case eHintGroupChanged:
        if (!m_pDoc || !entry)
            break;
        CXLogPPInfoF("Quarrel %s Changed", entry->m_strName.c_str());
        if (DeferInBulk())
            break;
        Sort();
        update.rowsChanged = true;
        break;
    case eHintGroupAdded:
        if (!m_pDoc || !entry)
            break;
        if (TakeInBulk(entry))
            break;
        CXLogPPInfoF("Quarrel %s Added", entry->m_strName.c_str());
        InsertTop(entry);
        Sort();
        update.rowsChanged = true;
        break;
    case eHintGroupRemoved:
        if (!m_pDoc || !entry)
            break;
        CXLogPPInfoF("Quarrel %s Removed", entry->m_strName.c_str());
        RemoveEntryInBulk(entry, CEntity::eQuarrel, shown, update);
        break;
    case eHintListsChanged:
        if (DeferInBulk())
            break;
        Sort();
        update.rowsChanged = true;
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
    for (int row : selectedRows)
        if (row >= 0 && row < static_cast<int>(m_rows.size()))
            selection.emplace(m_rows[row]->m_ident, CEntity(*m_rows[row]));
    return selection;
}

SContextMenu CQuarrelsListModel::ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown) const
{
    SContextMenu menu;
    if (selectedRows.empty())
        return menu;
    const bool several = selectedRows.size() > 1;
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
    const bool ok = command == ListCmd::GroupAddToCase && shown.m_nType == CEntity::eCase
                        ? commands.AddCaseQuarrels(shown.m_id, selection, true)
                    : command == ListCmd::GroupAddToUser && shown.m_nType == CEntity::eUser
                        ? commands.AddUserQuarrels(shown.m_id, selection)
                        : false;
    if (ok && GetDocument())
        GetDocument()->UpdateAllViews(nullptr, eHintBulkChangeEnded);
    return ok;
}

bool CQuarrelsListModel::DeleteQuarrels(const std::vector<int>& selectedRows, IAdminListCommands& commands)
{
    IUIServices* ui = GetUIServices();
    if (!ui || ui->MessageBox("Are you sure you wish to delete the selected group(s)?", XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2,
                              0) != XID_YES)
        return false;
    CEntitySelection selection = Selection(selectedRows);
    return commands.DeleteQuarrels(selection);
}
