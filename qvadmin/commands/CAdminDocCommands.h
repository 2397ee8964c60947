#pragma once
// The commands of the open-repository menu that act on the document's content, as one table:
// command id, handler, enabling rule and check state. The main frame routes menu commands of
// the active repository window here and asks Update before a menu opens.
class CAdminDoc;

struct SAdminCommandState {
    bool enabled = true;
    bool checkable = false; // the item shows a check mark
    bool checked = false;
};

namespace AdminDocCommands {

// The ids of the table, in its order.
enum : unsigned {
    kCmdNewCase = 32803,
    kCmdNewGroup = 32805,
    kCmdNewUser = 32804,
    kCmdInactiveUsers = 32883,
    kCmdImportCase = 32814,
    kCmdBatchImport = 32914,
    kCmdDefaultOptions = 32904,
    kCmdPrintCase = 32906,   // no menu item; does nothing
    kCmdPrintUser = 32907,   // no menu item; does nothing
    kCmdUpdateQvsFiles = 32924,
    kCmdChangeOwnership = 32918,
    kCmdUpdateSearchIndex = 32952,
    kCmdRebuildSearchIndex = 32953,
    kCmdUpgradeCase = 32954,
    kCmdCopyCase = 32955,
    kCmdExportCase = 32956,
    kCmdRevokeAccess = 32958,
    kCmdCasePermissions = 32961,
    kCmdOfflineUsers = 32962,
    kCmdAudit = 32963,
    kCmdUserTracking = 32965,
};

// Whether the id is one of the document's commands.
bool Handles(unsigned id);
// Runs the command on the document; false when the id is not one of its commands.
bool Execute(CAdminDoc& doc, unsigned id);
// The item's state; an id that is not the document's answers disabled.
SAdminCommandState Update(CAdminDoc& doc, unsigned id);

} // namespace AdminDocCommands
