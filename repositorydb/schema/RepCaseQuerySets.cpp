/*
 * Reads, writes and copies the rows of the case table, and changes a case's state under a lock.
 * The general set carries all columns as members, and its by-id form narrows it to one case. The
 * locking set is separate and carries only id and state: its Open first claims the row by an
 * update and then reads it, and the state is then read and written directly in the current record.
 * That order matters, and the claim, the read and the write belong in one transaction.
 */
#include "repositorydb/schema/RepCaseQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

CRepCaseQuerySet::CRepCaseQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    // Relies on the field ids running without a gap from C_UID to C_CATALOG; a column added after
    // C_CATALOG is not selected until this bound moves.
    for (int32_t field = RS::C_UID; field <= RS::C_CATALOG; ++field)
        AddField(RS::QVCASE, field);
    // Until a row is loaded or a caller sets them, the four dates are marked invalid, so a date
    // nobody entered can be told from a real one.
    for (COleDateTime* date : {&m_estStart, &m_estEnd, &m_actStart, &m_actEnd})
        date->SetStatus(COleDateTime::invalid);
}

bool CRepCaseQuerySet::LoadCurrentRecord()
{
    const int32_t t = RS::QVCASE;
    m_nId = GetFieldLong(t, RS::C_UID);
    m_nBusinessEntityId = GetFieldLong(t, RS::C_BEUID);
    m_strNumber = GetFieldString(t, RS::C_NUMBER);
    m_strName = GetFieldString(t, RS::C_NAME);
    m_estStart = ReadDate(t, RS::C_ESTSTART);
    m_estEnd = ReadDate(t, RS::C_ESTEND);
    m_actStart = ReadDate(t, RS::C_ACTSTART);
    m_actEnd = ReadDate(t, RS::C_ACTEND);
    m_strCountry = GetFieldString(t, RS::C_COUNTRY);
    m_strCity = GetFieldString(t, RS::C_CITY);
    m_strCourtType = GetFieldString(t, RS::C_COURTTYPE);
    m_strCourtName = GetFieldString(t, RS::C_COURTNAME);
    m_strLocation = GetFieldString(t, RS::C_LOCATION);
    m_strClientRef = GetFieldString(t, RS::C_CLIENTREF);
    m_strComment = GetFieldString(t, RS::C_COMMENT);
    m_nState = GetFieldLong(t, RS::C_STATE);
    m_nRepositoryUserId = GetFieldLong(t, RS::C_RUID);
    m_strCatalog = GetFieldString(t, RS::C_CATALOG);
    return true;
}

bool CRepCaseQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVCASE, m_nId);
}

bool CRepCaseQuerySet::SetDataToRecordset()
{
    const int32_t t = RS::QVCASE;
    // The chain ends at the first failure: if C_NAME cannot be set, C_BEUID and C_NUMBER are
    // already in the record while the dates and all later columns are untouched. A caller that
    // gets false should therefore not save the record.
    const bool written =
        SetFieldLong(m_nBusinessEntityId, t, RS::C_BEUID) && SetFieldString(m_strNumber, t, RS::C_NUMBER) &&
        SetFieldString(m_strName, t, RS::C_NAME) && SetFieldDate(m_estStart, t, RS::C_ESTSTART) &&
        SetFieldDate(m_estEnd, t, RS::C_ESTEND) && SetFieldDate(m_actStart, t, RS::C_ACTSTART) &&
        SetFieldDate(m_actEnd, t, RS::C_ACTEND) && SetFieldString(m_strCountry, t, RS::C_COUNTRY) &&
        SetFieldString(m_strCity, t, RS::C_CITY) && SetFieldString(m_strCourtType, t, RS::C_COURTTYPE) &&
        SetFieldString(m_strCourtName, t, RS::C_COURTNAME) && SetFieldString(m_strLocation, t, RS::C_LOCATION) &&
        SetFieldString(m_strClientRef, t, RS::C_CLIENTREF) && SetFieldString(m_strComment, t, RS::C_COMMENT) &&
        SetFieldLong(m_nState, t, RS::C_STATE) && SetFieldLong(m_nRepositoryUserId, t, RS::C_RUID) &&
        SetFieldString(m_strCatalog, t, RS::C_CATALOG);
    if (!written)
        return false;
    // The id is written last and only when m_bWriteIdentity is set. Without the flag the column is
    // left alone, and success means that all other columns were set.
    return m_bWriteIdentity ? SetFieldLong(m_nId, t, RS::C_UID) : true;
}

// Every column member must be listed here, or it silently keeps the receiver's old value.
// m_bWriteIdentity is left out on purpose of the list: it says how a set writes, not what the row
// holds.
void CRepCaseQuerySet::AssignRow(const CRepCaseQuerySet& o)
{
    m_nId = o.m_nId;
    m_nBusinessEntityId = o.m_nBusinessEntityId;
    m_strNumber = o.m_strNumber;
    m_strName = o.m_strName;
    m_estStart = o.m_estStart;
    m_estEnd = o.m_estEnd;
    m_actStart = o.m_actStart;
    m_actEnd = o.m_actEnd;
    m_strCountry = o.m_strCountry;
    m_strCity = o.m_strCity;
    m_strCourtType = o.m_strCourtType;
    m_strCourtName = o.m_strCourtName;
    m_strLocation = o.m_strLocation;
    m_strClientRef = o.m_strClientRef;
    m_strComment = o.m_strComment;
    m_nState = o.m_nState;
    m_nRepositoryUserId = o.m_nRepositoryUserId;
    m_strCatalog = o.m_strCatalog;
}

int32_t CRepCaseQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    return CopyRepositoryRows<CRepCaseQuerySetById>(*this, destination, preserveIds, RS::QVCASE,
                                                    {"Failure to query case table in source database.",
                                                     "Failure to open case table in destination database.",
                                                     "Failure to write case table in destination database.",
                                                     "RepCaseQuerySets"});
}

CRepCaseQuerySetById::CRepCaseQuerySetById(IRepositoryDB* database, int32_t caseId) : CRepCaseQuerySet(database)
{
    // Makes the id available before the set is opened, and also when the case does not exist.
    m_nId = caseId;
    CDataRestriction byId(RS::QVCASE, RS::C_UID, caseId);
    AddModifier(&byId);
}

// Selects just the two columns the lock and the state change need. LoadCurrentRecord has no
// members to fill here, so the values stay in the record.
CRepPessimisticCaseQuerySet::CRepPessimisticCaseQuerySet(IRepositoryDB* database, int32_t caseId)
    : CRepositoryQuerySet(database), m_nCaseId(caseId)
{
    AddField(RS::QVCASE, RS::C_UID);
    AddField(RS::QVCASE, RS::C_STATE);
    CDataRestriction byId(RS::QVCASE, RS::C_UID, caseId);
    AddModifier(&byId);
}

bool CRepPessimisticCaseQuerySet::Open(bool useWriter)
{
    // The row is claimed before it is read: writing it unchanged takes the engine's write lock
    // on it (PostgreSQL the row's lock, SQLite the database's write lock), which the
    // connection keeps until its transaction ends, and the read then sees the latest state.
    CCorvantisDB* db = GetDatabase();
    if (!db)
        return false;
    // Table and field names come from the schema and are joined into the text, while the case id
    // is bound. For case 7 the statement sets the state column to itself where the id is ?, with 7
    // as the parameter.
    const std::string table = db->GetTableName(RS::QVCASE), state = db->GetFieldName(RS::QVCASE, RS::C_STATE);
    const std::string claim = "UPDATE " + table + " SET " + state + " = " + state + " WHERE " +
                              db->GetFieldName(RS::QVCASE, RS::C_UID) + " = ?";
    std::string error;
    // Without the claim the set is not opened at all, so a caller never works on a state that
    // another connection could still change.
    if (!db->ExecuteNoRecords(claim, {_variant_t(m_nCaseId)}, &error)) {
        CXLogPPErrorF("Failed to lock case %d: %s", static_cast<int>(m_nCaseId), error.c_str());
        return false;
    }
    return CRepositoryQuerySet::Open(useWriter);
}

// Reads the current record and not a member, so the set must be open and on its row.
long CRepPessimisticCaseQuerySet::GetState()
{
    return GetFieldLong(RS::QVCASE, RS::C_STATE);
}

// The save is skipped when the field cannot be set. The new state becomes final with the caller's
// transaction, the same one that holds the row since Open.
bool CRepPessimisticCaseQuerySet::SetState(long state)
{
    if (!SetFieldLong(state, RS::QVCASE, RS::C_STATE))
        return false;
    return SaveCurrentRecordset();
}
