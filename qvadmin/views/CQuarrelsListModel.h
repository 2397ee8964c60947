#pragma once
// The groups list without the window: one row per cached group in the cache's order until the
// first change sorts them, one column, the hints, the selection and the context menus.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/views/TListViewModel.h"

class CQuarrelsListModel : public TListViewModel<QVDB::SQuarrelEntry> {
public:
    explicit CQuarrelsListModel(CAdminDoc* doc);

    static constexpr int kRowImage = 14;
    int Compare(const QVDB::SQuarrelEntry& a, const QVDB::SQuarrelEntry& b) const override;
    // Hints 9-12, 22 and 26; 10 to 12 only with a document.
    SListUpdate OnUpdate(long hint, const void* object, const CEntity& shown);
    CEntitySelection Selection(const std::vector<int>& selectedRows) const;
    // Menu 245 or 246 for the selection and the shown entity.
    SContextMenu ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown) const;
};
