/*
 * Maintains the client table and the key and value rows of the repository options. Clients are
 * read and copied like other repository rows, and a client of a fixed id can be created or renamed
 * to a built-in name. Options are handled in two ways: the session time-out goes through an open
 * query set, while the directory domain and its SID are deleted and inserted by direct statements.
 * Those inserts do not look for an existing row, so the old rows have to be cleared first.
 */
#include "repositorydb/schema/RepClientQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositorySchema.h"

#include <cstdlib>

namespace RS = RepositorySchema;
namespace Keys = RepositoryOptionKeys;

CRepClientQuerySet::CRepClientQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    // Depends on the ids from CL_ID to CL_TYPE being consecutive.
    for (int32_t field = RS::CL_ID; field <= RS::CL_TYPE; ++field)
        AddField(RS::QVCLIENT, field);
}

bool CRepClientQuerySet::LoadCurrentRecord()
{
    m_nId = GetFieldLong(RS::QVCLIENT, RS::CL_ID);
    m_strDescription = GetFieldString(RS::QVCLIENT, RS::CL_DESC);
    m_nType = GetFieldLong(RS::QVCLIENT, RS::CL_TYPE);
    return true;
}

bool CRepClientQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVCLIENT, m_nId);
}

bool CRepClientQuerySet::SetDataToRecordset()
{
    // The id goes into the record only when the flag is set, which SetId does; otherwise the
    // column is not touched.
    if (m_bWriteIdentity)
        SetFieldLong(m_nId, RS::QVCLIENT, RS::CL_ID);
    SetFieldString(m_strDescription, RS::QVCLIENT, RS::CL_DESC);
    SetFieldLong(m_nType, RS::QVCLIENT, RS::CL_TYPE);
    return true;
}

void CRepClientQuerySet::AssignRow(const CRepClientQuerySet& other)
{
    m_nId = other.m_nId;
    m_strDescription = other.m_strDescription;
    m_nType = other.m_nType;
}

// Choosing an id also turns on writing it; setting m_nId alone would leave the chosen id out of
// the new record. The table's automatic numbering has to be suspended for the insert, as
// EnsureClient does.
void CRepClientQuerySet::SetId(int32_t clientId)
{
    m_nId = clientId;
    m_bWriteIdentity = true;
}

int32_t CRepClientQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    return CopyRepositoryRows<CRepClientQuerySetById>(*this, destination, preserveIds, RS::QVCLIENT,
                                                      {"Failure to query client table in source database.",
                                                       "Failure to open client table in destination database.",
                                                       "Failure to write client table in destination database.",
                                                       "RepClientQuerySets"});
}

CRepClientQuerySetById::CRepClientQuerySetById(IRepositoryDB* database, int32_t clientId)
    : CRepClientQuerySet(database)
{
    // EnsureClient depends on this: when the row is missing, nothing is loaded and this is the id
    // the new row gets.
    m_nId = clientId;
    CDataRestriction byId(RS::QVCLIENT, RS::CL_ID, clientId);
    AddModifier(&byId);
}

// Makes the row of this set's id carry the built-in name of the given index. An existing row is
// renamed, a missing one is added under exactly this id, so repeated calls do not add a second
// row.
bool CRepClientQuerySetById::EnsureClient(int nClientNameIndex)
{
    const char* name = RepositoryDefaults::ClientName(nClientNameIndex);
    // An index without a name is refused before the database is touched.
    if (!name) {
        CXLogPPErrorF("CRepClientQuerySetById::EnsureClient - no client name of index %d", nClientNameIndex);
        return false;
    }
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "CRepClientQuerySetById::EnsureClient - failed to open recordset");
        return false;
    }
    if (MoveFirst()) {
        // MoveFirst has loaded the row, so only the name differs when it is written back and the
        // type keeps its stored value.
        m_strDescription = name;
        if (!Update()) {
            CXLOG_REPORT(CXLOG_ERROR, "CRepClientQuerySetById::EnsureClient - failed to update recordset");
            return false;
        }
        return true;
    }
    Close();
    // The new row must get m_nId and not the next generated number. The suspender has to live
    // until the insert is done; being declared before the inserting set, it is also destroyed
    // after it.
    CAutoNumberSuspender suspender(true, GetRepositoryDB(), RS::QVCLIENT);
    if (!suspender.IsOk()) {
        CXLOG_REPORT(CXLOG_ERROR, "CRepClientQuerySet::SaveSpecificRecordAsNew failed - Unable to switch autonumber");
        return false;
    }
    // A plain set without the id restriction does the insert. Its type is not assigned here and
    // keeps its initial value.
    CRepClientQuerySet added(GetRepositoryDB());
    if (!added.OpenForInsert()) {
        CXLOG_REPORT(CXLOG_ERROR, "CRepClientQuerySetById::EnsureClient - failed to open new recordset");
        return false;
    }
    added.SetId(m_nId);
    added.m_strDescription = name;
    if (!added.AddNew()) {
        CXLogPPErrorF("CRepClientQuerySet::SaveSpecificRecordAsNew failed - nClientNameIndex = %d", nClientNameIndex);
        return false;
    }
    return true;
}

CRepOptionsQuerySet::CRepOptionsQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVREPOPTIONS, RS::RO_KEY);
    AddField(RS::QVREPOPTIONS, RS::RO_VALUE);
}

bool CRepOptionsQuerySet::LoadCurrentRecord()
{
    m_strKey = GetFieldString(RS::QVREPOPTIONS, RS::RO_KEY);
    m_strValue = GetFieldString(RS::QVREPOPTIONS, RS::RO_VALUE);
    return true;
}

bool CRepOptionsQuerySet::SetDataToRecordset()
{
    SetFieldString(m_strKey, RS::QVREPOPTIONS, RS::RO_KEY);
    SetFieldString(m_strValue, RS::QVREPOPTIONS, RS::RO_VALUE);
    return true;
}

CSessionTimeoutOptionQuerySet::CSessionTimeoutOptionQuerySet(IRepositoryDB* database) : CRepOptionsQuerySet(database)
{
    CDataRestriction byKey(RS::QVREPOPTIONS, RS::RO_KEY, Keys::kSessionTimeout, false);
    AddModifier(&byKey);
}

int CSessionTimeoutOptionQuerySet::GetSessionTimeout()
{
    // The default serves only when the set cannot be opened or the row is missing. A stored text
    // of 90 gives 90, and text that does not start with a number gives 0, not the default.
    if (Open(false) && MoveFirst())
        return std::atoi(m_strValue.GetString());
    return Keys::kDefaultSessionTimeout;
}

bool CSessionTimeoutOptionQuerySet::SetSessionTimeout(int seconds)
{
    if (!Open(false))
        return false;
    // Must come before the two assignments below: moving to the row loads its stored key and value
    // into the members and would overwrite the new ones. The answer also selects between changing
    // the row and adding it.
    const bool exists = MoveFirst();
    m_strKey = Keys::kSessionTimeout;
    m_strValue.Format("%d", seconds);
    return exists ? Update() : AddNew();
}

CActiveDirectoryOptionQuerySet::CActiveDirectoryOptionQuerySet(IRepositoryDB* database) : CRepOptionsQuerySet(database)
{
}

bool CActiveDirectoryOptionQuerySet::HasAuthDomain()
{
    // The restriction is added for this one question and removed again below, so a second call
    // does not stack another on top and the object stays usable for other work.
    CDataRestriction byKey(RS::QVREPOPTIONS, RS::RO_KEY, Keys::kAuthDomain, false);
    AddModifier(&byKey);
    // The answer is kept before closing, and the clean-up runs whether or not the set could be
    // opened.
    const bool found = Open(false) && MoveFirst();
    Close();
    ClearModifiers();
    return found;
}

// Runs one statement, with the plain call when there are no parameters and the binding call
// otherwise. The caller passes its own position as where, so the log points to the failing step
// and not to this helper. A missing connection also ends in the log and false, with an empty error
// text.
bool CActiveDirectoryOptionQuerySet::Run(const std::string& sql, const char* where,
                                         const std::vector<_variant_t>& params)
{
    std::string error;
    if (GetDatabase() &&
        (params.empty() ? GetDatabase()->ExecuteNoRecords(sql, &error)
                        : GetDatabase()->ExecuteNoRecords(sql, params, &error)))
        return true;
    CXLogPPErrorF("%s\t%s", error.c_str(), where);
    return false;
}

bool CActiveDirectoryOptionQuerySet::ClearActiveDirectoryOptions()
{
    const CString table = GetTableName(RS::QVREPOPTIONS), key = GetFieldName(RS::QVREPOPTIONS, RS::RO_KEY);
    CString first, second;
    // Only schema names and fixed option keys go into the text, so nothing has to be bound.
    // Deleting a key that has no row is no error in SQL, which lets a first set-up pass through
    // here too.
    first.Format("DELETE FROM %s WHERE %s = '%s';", table.GetString(), key.GetString(), Keys::kAuthDomain);
    second.Format("DELETE FROM %s WHERE %s = '%s'", table.GetString(), key.GetString(), Keys::kAuthDomainSid);
    // The second delete runs only if the first succeeded.
    return Run(first.str(), CXLOG_WHERE.c_str()) && Run(second.str(), CXLOG_WHERE.c_str());
}

namespace {
// The value comes from the directory: it is bound, never written into the statement.
CString InsertOption(CActiveDirectoryOptionQuerySet& set)
{
    CString sql;
    // The first question mark is the key and the second the value; both callers list their
    // parameters in that order.
    sql.Format("INSERT INTO %s ( %s, %s ) VALUES (?, ?);", set.GetTableName(RS::QVREPOPTIONS).GetString(),
               set.GetFieldName(RS::QVREPOPTIONS, RS::RO_KEY).GetString(),
               set.GetFieldName(RS::QVREPOPTIONS, RS::RO_VALUE).GetString());
    return sql;
}
} // namespace

// Adds a row without replacing one, so the key must have been cleared before. A null domain is
// stored as an empty text.
bool CActiveDirectoryOptionQuerySet::SetActiveDirectoryDomain(const char* domain)
{
    return Run(InsertOption(*this).str(), CXLOG_WHERE.c_str(),
               {_variant_t(Keys::kAuthDomain), _variant_t(domain ? domain : "")});
}

bool CActiveDirectoryOptionQuerySet::SetActiveDirectoryDomainSid(const char* domainSid)
{
    return Run(InsertOption(*this).str(), CXLOG_WHERE.c_str(),
               {_variant_t(Keys::kAuthDomainSid), _variant_t(domainSid ? domainSid : "")});
}

// Clearing comes first, since later it would delete the rows just added. Each step adds 1 when it
// succeeds, and all three are tried whatever the others gave: if only the domain insert fails, the
// log shows 1, 1, 2 and the result is false. Only 3 counts as success.
bool CActiveDirectoryOptionQuerySet::SetActiveDirectoryOptions(const char* domain, const char* domainSid)
{
    int sum = ClearActiveDirectoryOptions() ? 1 : 0;
    CXLogPPInfoF("SetActiveDirectoryOptions a = %d", sum);
    sum += SetActiveDirectoryDomain(domain) ? 1 : 0;
    CXLogPPInfoF("SetActiveDirectoryOptions b = %d", sum);
    sum += SetActiveDirectoryDomainSid(domainSid) ? 1 : 0;
    CXLogPPInfoF("SetActiveDirectoryOptions c = %d", sum);
    return sum == 3;
}
