/*
 * Replaces the GUID and the user columns while a case's rows are cloned, and leaves other fields
 * alone. Both handlers answer true only once they have written the value themselves; false means
 * either not their field or a failed write, and just the failure is logged.
 */
#include "kestrindb/content/CGuidAndUserSubFieldHandler.h"

#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;

namespace {
struct SUserField {
    int tableId;
    int field;
};
// Plain column numbers, so a column moved in the schema must be followed here, or the user id
// lands in another field.
constexpr SUserField kUserFields[] = {
    {KS::ANNOTATION, 1}, {KS::KEYFACT, 5},           {KS::AUTOTAG, 2},     {KS::OUTLINE, 9},
    {KS::TRANSCRIPTSUMMARY, 8}, {KS::TVRITEMNOTE, 7}, {KS::DESIGNATION, 2}, {KS::NAVIGATIONCATEGORYORDER, 1},
};
} // namespace

bool CGuidAndUserSubFieldHandler::IsUserField(int tableId, int field)
{
    for (const SUserField& f : kUserFields)
        if (f.tableId == tableId && f.field == field)
            return true;
    return false;
}

bool CGuidAndUserSubFieldHandler::HandleStringField(CCXCloneTableQuerySet* set, int field)
{
    if (!set || set->GetTableId() != KS::CASEINFO || field != KS::CA_GUID)
        return false;
    const std::string guid = NewGuidString();
    if (!guid.empty() && set->SetFieldString(CString(guid), KS::CASEINFO, KS::CA_GUID))
        return true;
    // Reached when no GUID could be made as well as when the set refused it.
    CXLogPPErrorF("CGuidAndUserSubFieldHandler:: Unable to save string in field %d of table %d.", field,
                  static_cast<int>(KS::CASEINFO));
    return false;
}

bool CGuidAndUserSubFieldHandler::HandleNumberField(CCXCloneTableQuerySet* set, int field)
{
    if (!set || !IsUserField(set->GetTableId(), field))
        return false;
    if (set->SetFieldLong(m_nUserId, set->GetTableId(), field))
        return true;
    CXLogPPErrorF("CGuidAndUserSubFieldHandler:: Unable to save number in field %d of table %d.", field,
                  set->GetTableId());
    return false;
}
