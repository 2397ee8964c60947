#include "qvadmin/commands/CAdminContextMenus.h"

#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CQuarrelDlgLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "repositorydb/model/MachineIdentity.h"

namespace {
using C = CMenuItem;
using namespace ListCmd;

// Builds the commands for a case in a user's report. Both uses below take only the items, so the
// "Case" title does not appear there. With roles, the "Set user type" popup comes third, before
// the separator.
CMenuItem ReportCasePopup(bool withRoles)
{
    std::vector<CMenuItem> items{C::Command(ReportCaseEdit, "Edit"), C::Command(ReportCaseReport, "Report")};
    if (withRoles)
        items.push_back(C::Popup("Set user type", {C::Command(ReportTypePlaceholder, "User type")}));
    items.push_back(C::Separator());
    items.push_back(C::Command(ReportRemoveFromCase, "Remove active user from case"));
    items.push_back(C::Command(ReportForceOpen, "Force case open for this user"));
    items.push_back(C::Command(ReportForceClose, "Force case close for this user"));
    items.push_back(C::Command(ReportMarkOnline, "Mark this case online in the repository"));
    items.push_back(C::Command(ReportMarkOffline, "Mark this case offline in the repository"));
    return C::Popup("Case", std::move(items));
}
} // namespace

// True means that a dialog was opened, not that anything was changed: the dialogs' own results are
// dropped. False means that the service or window port is absent, or that the entity is of a type
// without a dialog here.
bool OpenEntityDialog(CAdminDoc& doc, const CEntity& entity)
{
    switch (entity.m_nType) {
    case CEntity::eCase: {
        ICaseManagementServices* management = GetCaseManagementServices();
        if (!management)
            return false;
        // Needed for the call only; what the dialog may leave in it is not used.
        SCaseDialogFields fields;
        management->ShowCaseDialog(doc, &entity, 61542, fields);
        return true;
    }
    case CEntity::eUser: {
        IAdminWindows* ui = GetAdminWindows();
        if (!ui)
            return false;
        CUserDlgLogic dialog(doc, &entity.m_id, nullptr);
        ui->DoModal(dialog);
        return true;
    }
    case CEntity::eQuarrel: {
        IAdminWindows* ui = GetAdminWindows();
        if (!ui)
            return false;
        CQuarrelDlgLogic dialog(doc, &entity);
        ui->DoModal(dialog);
        return true;
    }
    default:
        return false;
    }
}

// Any value but 0 counts as on, and the setting is read anew at each call. AdminContextMenu does
// not ask for it: menus 190 and 163 contain their tracking command either way.
bool IsUserTrackingEnabled()
{
    return ReadUserRegistryInt(CAdminDoc::kSettingsKey, "EnableUserTracking", 0) != 0;
}

// The ids are fixed numbers that callers pass in, and an unknown one gives an empty popup. Menus
// with a "Set user type" popup hold a single placeholder command in it, which FillPlaceholder must
// replace before the menu is of use.
CMenuPopup AdminContextMenu(unsigned id)
{
    switch (id) {
    case 190:
        return {C::Command(CaseAddToGroup, "Add to active group"),
                C::Command(CaseAddToUser, "Add to active user"),
                C::Command(CaseEdit, "Edit"),
                C::Command(CaseActiveView, "Active View"),
                C::Command(CasePrintPermissions, "Print Permissions"),
                C::Command(CaseUserTracking, "User Tracking Report..."),
                C::Command(CaseCopy, "Copy"),
                C::Command(CaseMove, "Move"),
                C::Command(CaseDelete, "Delete"),
                C::Command(CaseUpgrade, "Upgrade..."),
                C::Separator(),
                C::Command(CaseUpdateIndex, "Update Search Index..."),
                C::Command(CaseRebuildIndex, "Rebuild Search Index...")};
    case 245:
        return {C::Command(GroupAddToUser, "Add to active user"), C::Command(GroupAddToCase, "Add to active case"),
                C::Command(GroupEdit, "Edit"),                    C::Command(GroupActiveView, "Active View"),
                C::Separator(),                                   C::Command(GroupDelete, "Delete"),
                C::Command(GroupCopy, "Create Copy")};
    case 246:
        return {C::Command(GroupDelete, "Delete"), C::Command(GroupCopy, "Create Copy")};
    case 163:
        return {C::Command(UserAddToGroup, "Add to active group"),
                C::Command(UserAddToCase, "Add to active case"),
                C::Command(UserEdit, "Edit"),
                C::Command(UserActiveView, "Active View"),
                C::Popup("Set user type", {C::Command(UserTypePlaceholder, "User type")}),
                C::Separator(),
                C::Command(UserTracking, "User Tracking Report..."),
                C::Separator(),
                C::Command(UserActivate, "Activate"),
                C::Command(UserDeactivate, "Deactivate"),
                C::Command(UserDelete, "Delete")};
    case 230:
        return {C::Popup("Set user type", {C::Command(ReportTypePlaceholder, "User type")}),
                C::Command(ReportRemove, "Remove"), C::Command(ReportForceOpen, "Force case open for this user"),
                C::Command(ReportForceClose, "Force case close for this user")};
    case 247:
        return {C::Command(ReportRemoveFromGroups, "Remove active user from groups")};
    case 242:
        // Only the items are returned, so these commands form the top level of the menu and not a
        // popup inside it.
        return ReportCasePopup(true).items;
    case 243:
    case 144:
        return ReportCasePopup(false).items;
    case 195:
        return {C::Command(ReportUserEdit, "Edit"), C::Command(ReportPrint, "&Print")};
    case 199:
        return {C::Command(ReportGroupEdit, "Edit"), C::Command(ReportGroupReport, "Report"), C::Separator(),
                C::Command(ReportRemoveFromGroups, "Remove active user from group")};
    case 192:
        return {C::Command(CaseReportCaseEdit, "Edit"), C::Command(CaseReportPrintPermissions, "&Print Permissions")};
    case 194:
        return {C::Command(CaseReportGroupEdit, "Edit"), C::Command(CaseReportGroupReport, "Report"), C::Separator(),
                C::Command(CaseReportGroupRemove, "Remove from active case")};
    case 228:
        return {C::Command(CaseReportRemove, "Remove from active case")};
    case 202:
        return {C::Command(CaseReportUserEdit, "Edit"),
                C::Command(CaseReportUserReport, "Report"),
                C::Command(CaseReportForceClose, "Force close this case"),
                C::Command(CaseReportForceOpen, "Force open this case"),
                C::Command(CaseReportMarkOffline, "Mark this user offline in the repository"),
                C::Command(CaseReportMarkOnline, "Mark this user online in the repository")};
    case 240:
    case 241: {
        std::vector<CMenuItem> items{C::Command(CaseReportUserEdit, "Edit"), C::Command(CaseReportUserReport, "Report")};
        // The two menus differ only in this popup: 240 can set the user type, 241 cannot.
        if (id == 240)
            items.push_back(C::Popup("Set user type", {C::Command(CaseReportTypeAnchor, "Anchor")}));
        items.push_back(C::Command(CaseReportUserRemove, "Remove from active case"));
        items.push_back(C::Command(CaseReportForceClose, "Force close this case"));
        items.push_back(C::Command(CaseReportForceOpen, "Force open this case"));
        items.push_back(C::Command(CaseReportMarkOffline, "Mark this user offline in the repository"));
        items.push_back(C::Command(CaseReportMarkOnline, "Mark this user online in the repository"));
        return items;
    }
    case 227:
        return {C::Popup("Set user type", {C::Command(CaseReportTypeAnchor, "Anchor")}),
                C::Command(CaseReportRemove, "Remove from active case"),
                C::Command(CaseReportForceClose, "Force close this case"),
                C::Command(CaseReportForceOpen, "Force open this case")};
    case 193:
        return {C::Command(GroupReportCaseEdit, "Edit"), C::Command(GroupReportCaseReport, "Report"), C::Separator(),
                C::Command(GroupReportCaseRemove, "Remove from active group")};
    case 197:
        return {C::Command(GroupReportUserEdit, "Edit"), C::Command(GroupReportUserReport, "Report"), C::Separator(),
                C::Command(GroupReportUserRemove, "Remove from active group")};
    case 198:
        return {C::Command(GroupReportGroupEdit, "Edit")};
    case 229:
        return {C::Command(GroupReportRemove, "Remove from active group")};
    default:
        return {};
    }
}

// Looks at the top level only and compares the whole text, including letter case and any "&". The
// pointer leads into the popup's own storage, so adding or removing items in that popup can make
// it invalid.
CMenuPopup* FindSubPopup(CMenuPopup& popup, const char* text)
{
    for (CMenuItem& item : popup)
        if (item.kind == CMenuItem::Kind::Popup && item.text == text)
            return &item.items;
    return nullptr;
}

bool RemoveSubPopup(CMenuPopup& popup, const char* text)
{
    for (auto it = popup.begin(); it != popup.end(); ++it)
        if (it->kind == CMenuItem::Kind::Popup && it->text == text) {
            // Erasing makes the iterator invalid, so the function returns at once and a second
            // popup of the same text would stay. Neighbouring separators are not touched, and
            // pointers taken earlier from this popup may no longer hold.
            popup.erase(it);
            return true;
        }
    return false;
}

// Searches depth first in menu order, so of two commands with the same id the earlier one is
// found, even when it lies in a nested popup. The pointer is good until the popup that holds the
// command changes.
CMenuItem* FindMenuCommand(CMenuPopup& popup, unsigned id)
{
    for (CMenuItem& item : popup) {
        if (item.kind == CMenuItem::Kind::Command && item.id == id)
            return &item;
        if (item.kind == CMenuItem::Kind::Popup)
            if (CMenuItem* found = FindMenuCommand(item.items, id))
                return found;
    }
    return nullptr;
}

namespace {
// Replaces the first placeholder found, depth first, and returns true so that the outer levels
// stop too. The menu is passed along beside the popup because the check marks of every level go
// into the one set at its root. With first 500, texts "A" and "B" and checked "B", the commands
// get ids 500 and 501, and 501 is marked.
bool FillIn(CMenuPopup& popup, SContextMenu& menu, unsigned placeholder, unsigned first,
            const std::vector<std::string>& texts, const std::string& checked)
{
    for (size_t i = 0; i < popup.size(); ++i) {
        CMenuItem& item = popup[i];
        if (item.kind == CMenuItem::Kind::Popup) {
            if (FillIn(item.items, menu, placeholder, first, texts, checked))
                return true;
            continue;
        }
        if (item.kind != CMenuItem::Kind::Command || item.id != placeholder)
            continue;
        std::vector<CMenuItem> roles;
        for (size_t k = 0; k < texts.size(); ++k) {
            const unsigned id = first + static_cast<unsigned>(k);
            roles.push_back(CMenuItem::Command(id, texts[k]));
            // An empty checked text marks nothing, even if one of the texts is empty. Equal texts
            // would all be marked.
            if (!checked.empty() && texts[k] == checked)
                menu.checked.insert(id);
        }
        // The reference item ends with this erase, so the new commands are built before it. Index
        // i remains the right place to insert, also when the placeholder was the last item. With
        // no texts the placeholder simply disappears.
        popup.erase(popup.begin() + static_cast<long>(i));
        popup.insert(popup.begin() + static_cast<long>(i), roles.begin(), roles.end());
        return true;
    }
    return false;
}
} // namespace

// The ids from first upwards, one for each text, must not clash with other commands in the menu. A
// menu without the placeholder stays as it is, and the caller is not told. Marks already in
// menu.checked are kept.
void FillPlaceholder(SContextMenu& menu, unsigned placeholder, unsigned first, const std::vector<std::string>& texts,
                     const std::string& checked)
{
    FillIn(menu.popup, menu, placeholder, first, texts, checked);
}
