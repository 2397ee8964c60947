/*
 * Dispatches commands by number through one lookup, so a number without a row is treated alike
 * throughout: not handled, not executed, and given a state of three false values.
 */
#include "qvadmin/CAdminDocCommands.h"

#include "qvadmin/CAdminDoc.h"

namespace {

struct SCommandRow {
    unsigned id;
    // Called without a null check, so a row must have a handler; update may be null, which gives
    // the default state.
    void (*handler)(CAdminDoc&);
    SAdminCommandState (*update)(CAdminDoc&);
};

// Filled as the document's commands are built.
const SCommandRow* FindRow(unsigned)
{
    return nullptr;
}

} // namespace

namespace AdminDocCommands {

bool Handles(unsigned id)
{
    return FindRow(id) != nullptr;
}

bool Execute(CAdminDoc& doc, unsigned id)
{
    const SCommandRow* row = FindRow(id);
    if (!row)
        return false;
    row->handler(doc);
    return true;
}

SAdminCommandState Update(CAdminDoc& doc, unsigned id)
{
    const SCommandRow* row = FindRow(id);
    if (!row)
        return SAdminCommandState{false, false, false};
    return row->update ? row->update(doc) : SAdminCommandState{};
}

} // namespace AdminDocCommands
