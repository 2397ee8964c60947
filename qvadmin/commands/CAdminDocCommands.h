#pragma once
// The commands of the open-repository menu that act on the document's content, as one table:
// command id, handler, enabling rule and check state. The main frame routes menu commands of
// the active repository window here and asks Update before a menu opens. The ids are AdminCmd's
// (AdminIds.h).
#include "qvadmin/base/AdminIds.h"

class CAdminDoc;

struct SAdminCommandState {
    bool enabled = true;
    bool checkable = false; // the item shows a check mark
    bool checked = false;
};

namespace AdminDocCommands {

// Whether the id is one of the document's commands.
bool Handles(unsigned id);
// Runs the command on the document; false when the id is not one of its commands.
bool Execute(CAdminDoc& doc, unsigned id);
// The item's state; an id that is not the document's answers disabled.
SAdminCommandState Update(CAdminDoc& doc, unsigned id);

} // namespace AdminDocCommands
