#pragma once
// The groups list without the window: one row per cached group in the cache's order until the
// first change sorts them, one column, the hints, the selection and the context menus.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/TListViewModel.h"

class CQuarrelsListModel : public TListViewModel<QVDB::SQuarrelEntry> {
public:
    explicit CQuarrelsListModel(CAdminDoc* doc);

    static constexpr int kRowImage = 14;
    // By name, naturally and case-blind; no other column sorts.
    void SortKey(const QVDB::SQuarrelEntry& entry, std::string& key) const override;
    // Hints 9-12, 22 and 26; 10 to 12 only with a document.
    SListUpdate OnUpdate(long hint, const void* object, const CEntity& shown);
    CEntitySelection Selection(const std::vector<int>& selectedRows) const;
    // Menu 245 or 246 for the selection and the shown entity.
    SContextMenu ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown) const;
    // "Add to Case" / "Add to User": the selected groups join the case or user the report
    // shows; the views hear hint 25 when they did. False for another command or another kind
    // shown.
    bool AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                    IAdminListCommands& commands);
    // "Delete": asks through the UI services and on Yes hands the selected groups to the
    // document. False on No or without UI services.
    bool DeleteQuarrels(const std::vector<int>& selectedRows, IAdminListCommands& commands);
};
