/*
 * Opens the word-index queries in two modes and registers the fields of each set. The constructors
 * fix the column order by their AddField calls, and the getters and setters then reach a field by
 * table and field id through Number and SetNumber.
 */
#include "wordindex/tables/WordIndexTableSets.h"

namespace qvdbwi {

bool CWordIndexTableSet::OpenReadOnly(const std::string& sql)
{
    return Open(sql.c_str(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
}

bool CWordIndexTableSet::OpenUpdatable(const std::string& sql)
{
    // The setters of the sets need this mode; OpenReadOnly locks for reading only.
    return Open(sql.c_str(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText);
}

uint32_t CWordIndexTableSet::Number(int32_t tableId, int32_t fieldId)
{
    // The layer delivers signed values, so a stored -1 is returned as 4294967295.
    return static_cast<uint32_t>(GetFieldLong(tableId, fieldId));
}

bool CWordIndexTableSet::SetNumber(uint32_t value, int32_t tableId, int32_t fieldId)
{
    return SetFieldLong(static_cast<long>(value), tableId, fieldId);
}

CDocumentsTableSet::CDocumentsTableSet(CCorvantisDB* database) : CWordIndexTableSet(database)
{
    // eCharacterStatus is not registered, so the SQL text for this set selects five columns
    // without it.
    for (int32_t field : {eWIDocId, eLocalId, eType, eStatus, eName})
        AddField(kWIDocuments, field);
}

CDocumentsLocalIdTableSet::CDocumentsLocalIdTableSet(CCorvantisDB* database) : CWordIndexTableSet(database)
{
    // Type is the second column here although its field id is 2: the order of the calls counts,
    // not the ids.
    AddField(kWIDocuments, eLocalId);
    AddField(kWIDocuments, eType);
}

CBuildInfoTableSet::CBuildInfoTableSet(CCorvantisDB* database) : CWordIndexTableSet(database)
{
    for (int32_t field : {eBuildId, eBuildStatus, eWordWheelBuildId})
        AddField(kWIBuildInfo, field);
}

CVersioningTableSet::CVersioningTableSet(CCorvantisDB* database) : CWordIndexTableSet(database)
{
    AddField(kWIVersion, eVersion);
    AddField(kWIVersion, eMinor);
}

} // namespace qvdbwi
