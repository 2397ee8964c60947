#pragma once
// The context menus of the case, user and group lists and of the user report, as tables (the
// first popup of each menu resource), their command ids, and the dialogs their Edit commands
// open.
#include "qvadmin/document/CEntity.h"
#include "qvadmin/base/CMenuModel.h"

#include <set>
#include <string>
#include <vector>

namespace ListCmd {
enum : unsigned {
    // cases list (menu 190)
    CaseAddToGroup = 32839,
    CaseAddToUser = 32833,
    CaseEdit = 32790,
    CaseActiveView = 32789,
    CasePrintPermissions = 32946,
    CaseUserTracking = 32966,
    CaseCopy = 32955,
    CaseMove = 32902,
    CaseDelete = 32788,
    CaseUpgrade = 32954,
    CaseUpdateIndex = 32952,
    CaseRebuildIndex = 32953,
    // groups list (menus 245, 246)
    GroupAddToUser = 32837,
    GroupAddToCase = 32836,
    GroupEdit = 32793,
    GroupActiveView = 32792,
    GroupDelete = 32791,
    GroupCopy = 32876,
    // users list (menu 163)
    UserAddToGroup = 32835,
    UserAddToCase = 32834,
    UserEdit = 32794,
    UserActiveView = 32772,
    UserTypePlaceholder = 60000,
    UserTypeFirst = 60001,
    UserTracking = 32967,
    UserActivate = 32812,
    UserDeactivate = 32811,
    UserDelete = 32786,
    // user report (menus 230, 242, 243, 144, 195, 199, 247)
    ReportTypePlaceholder = 60050,
    ReportTypeFirst = 60051,
    ReportRemove = 32900,
    ReportCaseEdit = 32859,
    ReportCaseReport = 32860,
    ReportRemoveFromCase = 32862,
    ReportForceOpen = 32863,
    ReportForceClose = 32864,
    ReportMarkOnline = 32865,
    ReportMarkOffline = 32866,
    ReportGroupEdit = 32867,
    ReportGroupReport = 32868,
    ReportRemoveFromGroups = 32869,
    ReportUserEdit = 32870,
    ReportPrint = 32908,
};
}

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
// 243, 144, 195, 199, 247); empty for any other.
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
