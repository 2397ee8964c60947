/*
 * Answers one relationship check by querying a single table with two equality conditions and
 * asking whether there is a first row.
 */
#include "CorvantisDB/keys/CCXFKValidationQuerySet.h"

#include "platform/devkitcx/CCXLogger.h"

namespace CXDBForeignKey {

bool CCXFKValidationQuerySet::RelationshipExists(const SForeignKeyCheck& check)
{
    // CheckKeys runs its whole list through one set, so whatever the previous check added is
    // cleared first.
    ClearFieldsAndTables();
    ClearModifiers();
    AddField(check.m_nTableId, check.m_nFieldA);
    const CDataRestriction a(check.m_nTableId, check.m_nFieldA, check.m_nValueA, rkEquals);
    const CDataRestriction b(check.m_nTableId, check.m_nFieldB, check.m_nValueB, rkEquals);
    AddModifier(&a);
    AddModifier(&b);
    if (!Open(false)) {
        CXLogPPError("Failed to open recordset");
        return false;
    }
    const bool exists = MoveFirst();
    Close();
    return exists;
}

} // namespace CXDBForeignKey
