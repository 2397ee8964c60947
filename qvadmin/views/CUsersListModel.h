#pragma once
// The users list without the window: one row per shown cached user (inactive users only while
// the document shows them) in the cache's order until the first change sorts them, four
// columns, the hints, the tool tip, the context menu with its "Set user type" submenu, and the
// giving of one user type to the selected users.
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/document/IAdminListCommands.h"
#include "qvadmin/views/TListViewModel.h"

#include <string>
#include <vector>

class CUsersListModel : public TListViewModel<QVDB::SUserEntryEx> {
public:
    struct SColumn {
        const char* header;
        int width;
    };
    explicit CUsersListModel(CAdminDoc* doc);

    static const std::vector<SColumn>& Columns();
    static int RowImage(const QVDB::SUserEntryEx& entry) { return entry.m_cState == 'I' ? 8 : 7; }
    // The entry's own text (empty for other columns): the sort compares without copying.
    static const std::string& CellText(const QVDB::SUserEntryEx& entry, int column);
    static std::string ToolTip(const QVDB::SUserEntryEx* entry);
    // An inactive user only while the document shows inactive users.
    bool IsShown(const QVDB::SUserEntryEx& entry) const override;

    // The sort column's text, naturally and case-blind; another column sorts nothing.
    void SortKey(const QVDB::SUserEntryEx& entry, std::string& key) const override;
    // Hints 5-8, 22 and 25.
    SListUpdate OnUpdate(long hint, const void* object, const CEntity& shown);
    CEntitySelection Selection(const std::vector<int>& selectedRows) const;

    // Menu 163; rebuilds the role names the commands from 60001 name. The user-tracking report
    // is greyed while no reports are installed.
    SContextMenu ContextMenu(const std::vector<int>& selectedRows, const CEntity& shown, bool userTracking,
                             bool hosted);
    // The identifiers of the selected users for the user-tracking report; none logs a warning.
    std::vector<QVFC::LIdent> UserTrackingUsers(const std::vector<int>& selectedRows) const;
    // The user-tracking command: the report's options with the selected users ticked, then the
    // report (RunUserTrackingReport); false when no user is selected or nothing ran.
    bool ShowUserTracking(const std::vector<int>& selectedRows);
    const std::vector<std::string>& RoleNames() const { return m_roleNames; }
    // Command 60001 + k: gives role k to the selected users whose role differs; a role without
    // TM-AOM also takes "Power Editor" and the rights it implies from them. False when the
    // command names no role.
    bool SetUserType(unsigned command, const std::vector<int>& selectedRows, IAdminListCommands& commands);
    // "Add to Case" / "Add to Group": the selected users join the case or group the report
    // shows; the views hear hint 25 when they did. False for another command or another kind
    // shown.
    bool AddToShown(unsigned command, const std::vector<int>& selectedRows, const CEntity& shown,
                    IAdminListCommands& commands);
    // "Delete": asks through the UI services and on Yes hands the selected users to the
    // document. False on No or without UI services.
    bool DeleteUsers(const std::vector<int>& selectedRows, IAdminListCommands& commands);

private:
    std::vector<std::string> m_roleNames;
};
