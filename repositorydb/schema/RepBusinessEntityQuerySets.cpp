/*
 * Moves business entity rows between the database and the members of a set, and copies them into
 * another repository database. One ordered list of member pointers drives loading, writing and
 * assigning, so the three cannot disagree about which column a text belongs to. The constructor
 * registers the columns first; loading then fills the members from the current record, and writing
 * puts them back. The by-id set is the same set narrowed to one row.
 */
#include "repositorydb/schema/RepBusinessEntityQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "repositorydb/schema/RepositorySchema.h"

#include <array>

namespace RS = RepositorySchema;

namespace {
// The text columns BE_NAME to BE_TYPE, in field order, as members of a set.
std::array<CString CBusinessEntityQuerySet::*, 11> TextMembers()
{
    using S = CBusinessEntityQuerySet;
    // The position here is the column: the first entry goes to BE_NAME (1) and the eleventh to 11,
    // one before BE_BILLABLE (12). Swapping or inserting an entry shifts every text after it into
    // a neighbouring column.
    return {&S::m_strName,  &S::m_strAddress1, &S::m_strAddress2, &S::m_strSuburb,
            &S::m_strCity,  &S::m_strPostcode, &S::m_strCountry,  &S::m_strPhone,
            &S::m_strFax,   &S::m_strDisplayName, &S::m_strType};
}
// The columns of the table by field id; BE_NAME to BE_TYPE are the text members above.
enum : int32_t { BE_UID = 0, BE_NAME = 1, BE_BILLABLE = 12, BE_QVC_BEUID = 13 };
} // namespace

CBusinessEntityQuerySet::CBusinessEntityQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = BE_UID; field <= BE_QVC_BEUID; ++field)
        AddField(RS::QVBUSINESSENTITY, field);
}

bool CBusinessEntityQuerySet::LoadCurrentRecord()
{
    const int32_t t = RS::QVBUSINESSENTITY;
    m_nId = GetFieldLong(t, BE_UID);
    int32_t field = BE_NAME;
    for (auto member : TextMembers())
        this->*member = GetFieldString(t, field++);
    m_bBillable = GetFieldBool(t, BE_BILLABLE);
    m_strQvcId = GetFieldString(t, BE_QVC_BEUID);
    return true;
}

bool CBusinessEntityQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVBUSINESSENTITY, m_nId);
}

bool CBusinessEntityQuerySet::SetDataToRecordset()
{
    const int32_t t = RS::QVBUSINESSENTITY;
    // The id column is written only on request; otherwise it is left out of the record and the
    // other columns are written alone.
    if (m_bWriteIdentity && !SetFieldLong(m_nId, t, BE_UID))
        return false;
    int32_t field = BE_NAME;
    for (auto member : TextMembers())
        if (!SetFieldString(this->*member, t, field++))
            return false;
    return SetFieldBool(m_bBillable, t, BE_BILLABLE) && SetFieldString(m_strQvcId, t, BE_QVC_BEUID);
}

// Copies the column values only. m_bWriteIdentity stays as the receiving set has it, so assigning
// a row does not change whether its id will be written.
void CBusinessEntityQuerySet::AssignRow(const CBusinessEntityQuerySet& other)
{
    m_nId = other.m_nId;
    for (auto member : TextMembers())
        this->*member = other.*member;
    m_bBillable = other.m_bBillable;
    m_strQvcId = other.m_strQvcId;
}

int32_t CBusinessEntityQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds, unsigned long* firstId)
{
    const SRepositoryCopyTexts texts = {"Failure to query business table in source database.",
                                        "Failure to open business table in destination database.",
                                        "Failure to write business table in destination database.",
                                        "BusinessEntityQuerySets"};
    // Cleared before any row is read, so an empty or unreadable source leaves 0 and not the
    // caller's old value.
    if (firstId)
        *firstId = 0;
    bool first = true;
    return CopyRowsByKey<CBusinessEntityQuerySetById>(*this, destination, preserveIds, RS::QVBUSINESSENTITY, texts,
                                                      [&](const CBusinessEntityQuerySet& row) {
                                                          // Only the first call may store the id; a source
                                                          // with ids 5, 6 and 9 leaves 5 in *firstId.
                                                          if (first && firstId)
                                                              *firstId = static_cast<unsigned long>(row.m_nId);
                                                          first = false;
                                                          return row.m_nId;
                                                      });
}

CBusinessEntityQuerySetById::CBusinessEntityQuerySetById(IRepositoryDB* database, int32_t businessId)
    : CBusinessEntityQuerySet(database)
{
    // Set before anything is opened, so the id is known even when no row matches.
    m_nId = businessId;
    CDataRestriction byId(RS::QVBUSINESSENTITY, BE_UID, businessId);
    AddModifier(&byId);
}
