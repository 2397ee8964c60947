#pragma once
// The context menus of the case, user and group lists and of the user and group reports, as tables (the
// first popup of each menu resource; their command ids are ListCmd, AdminIds.h), and the
// dialogs their Edit commands open.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CMenuModel.h"
#include "qvadmin/document/CEntity.h"

#include <set>
#include <string>
#include <vector>

// A context menu as a list decided it: the items, and which commands are greyed or checked.
struct SContextMenu {
    CMenuPopup popup;
    std::set<unsigned> greyed;
    std::set<unsigned> checked;
    bool Empty() const { return popup.empty(); }
    bool Has(unsigned id) const { return MenuHasCommand(popup, id); }
};

class CAdminDoc;

// Opens the dialog of the entity: a case's properties (through case management, caption 61542),
// a user's dialog or a group's. False for anything else, or for a case without case management.
bool OpenEntityDialog(CAdminDoc& doc, const CEntity& entity);

// Whether user tracking is on: "EnableUserTracking" under the program's settings key is not 0.
bool IsUserTrackingEnabled();

// The first popup of the context menu with that resource number (190, 245, 246, 163, 230, 242,
// 243, 144, 195, 199, 247, the case report's 192, 194, 228, 202, 240, 241, 227 and the group
// report's 193, 197, 198, 229); empty for any other.
CMenuPopup AdminContextMenu(unsigned id);

// The sub-popup with that text among the popup's own items; null when none.
CMenuPopup* FindSubPopup(CMenuPopup& popup, const char* text);
// The command with that id anywhere in the popup; null when none.
CMenuItem* FindMenuCommand(CMenuPopup& popup, unsigned id);
// Inserts command items in front of the placeholder (in the popup or a sub-popup), numbered
// from first, then removes the placeholder; the one whose text equals checked is checked.
void FillPlaceholder(SContextMenu& menu, unsigned placeholder, unsigned first, const std::vector<std::string>& texts,
                     const std::string& checked);
// Removes the sub-popup with that text; false when none.
bool RemoveSubPopup(CMenuPopup& popup, const char* text);
