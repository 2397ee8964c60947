/*
 * Keeps the leases users hold on cases, and decides who gets one. The query sets read and write
 * lease rows by case, by user or by age, with all ages measured against the server's clock. The
 * taking of a lease does not go through these sets: it runs its own statements in one transaction,
 * claiming the case row, checking that the case exists, reading the time, looking for a lease that
 * still holds, and only then writing the user's row. Changing that order would let two users win
 * the same case.
 */
#include "repositorydb/schema/RepCaseUserQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/connection/ServerClock.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

int64_t GetSQLServerTime(CCorvantisDB* database)
{
    // With no connection there is no server to ask, so the local clock stands in.
    if (!database)
        return static_cast<int64_t>(std::time(nullptr));
    return ServerEpochSecondsOrLocal(*database);
}

CRepCaseUserQuerySet::CRepCaseUserQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::CU_CUID; field <= RS::CU_STATE; ++field)
        AddField(RS::QVCASEUSER, field);
}

bool CRepCaseUserQuerySet::LoadCurrentRecord()
{
    m_nCaseId = GetFieldLong(RS::QVCASEUSER, RS::CU_CUID);
    m_nUserId = GetFieldLong(RS::QVCASEUSER, RS::CU_UUID);
    m_nDate = GetFieldInt64(RS::QVCASEUSER, RS::CU_DATE);
    m_nState = GetFieldLong(RS::QVCASEUSER, RS::CU_STATE);
    return true;
}

bool CRepCaseUserQuerySet::SetDate()
{
    return SetFieldInt64(m_nDate, RS::QVCASEUSER, RS::CU_DATE);
}

// There is no identity switch as in the sets of other tables: case id and user id together name
// the row, so both are written each time.
bool CRepCaseUserQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nCaseId, RS::QVCASEUSER, RS::CU_CUID) && SetFieldLong(m_nUserId, RS::QVCASEUSER, RS::CU_UUID) &&
           SetDate() && SetFieldLong(m_nState, RS::QVCASEUSER, RS::CU_STATE);
}

// Changes the member only; the row keeps its old date until the set is saved.
int64_t CRepCaseUserQuerySet::SetDateToServerTime()
{
    m_nDate = GetSQLServerTime(GetRepositoryDB());
    return m_nDate;
}

CRepCaseUserQuerySetByCase::CRepCaseUserQuerySetByCase(IRepositoryDB* database, int32_t caseId)
    : CRepCaseUserQuerySet(database)
{
    CDataRestriction byCase(RS::QVCASEUSER, RS::CU_CUID, caseId);
    AddModifier(&byCase);
}

// The base constructor has already restricted the set to the case; this adds the user to it.
CRepCaseUserQuerySetByCaseAndUser::CRepCaseUserQuerySetByCaseAndUser(IRepositoryDB* database, int32_t caseId,
                                                                     int32_t userId)
    : CRepCaseUserQuerySetByCase(database, caseId)
{
    CDataRestriction byUser(RS::QVCASEUSER, RS::CU_UUID, userId);
    AddModifier(&byUser);
}

// The limit is worked out once, at construction. With a server time of 1000 and a time-out of 30
// it is 970: a lease dated 969 is selected, one dated 970 is not. A set that is kept and opened
// again still uses the old limit, so make a new one for each check.
CRepCaseUserQuerySetByTimeOut::CRepCaseUserQuerySetByTimeOut(IRepositoryDB* database, int32_t timeoutSeconds)
    : CRepCaseUserQuerySet(database), m_nLimit(GetSQLServerTime(database) - timeoutSeconds)
{
    CDataRestriction expired = CDataRestriction::Number64(RS::QVCASEUSER, RS::CU_DATE, m_nLimit, rkLess);
    AddModifier(&expired);
}

// Both ids are kept as references, so the caller's variables must outlive this object, and Execute
// uses the values they have when it runs.
CCaseUserProc::CCaseUserProc(IRepositoryDB* database, const int32_t& caseId, const int32_t& userId)
    : m_pDB(database), m_nCaseId(caseId), m_nUserId(userId)
{
}

bool CCaseUserProc::Execute()
{
    // Reset first, so that a second run which fails or is refused does not report the win of an
    // earlier one.
    m_bResult = false;
    if (!m_pDB)
        return false;
    IRepositoryDB& db = *m_pDB;
    const std::string cases = db.GetTableName(RS::QVCASE), leases = db.GetTableName(RS::QVCASEUSER);
    const std::string cuid = db.GetFieldName(RS::QVCASEUSER, RS::CU_CUID), uuid = db.GetFieldName(RS::QVCASEUSER, RS::CU_UUID),
                      date = db.GetFieldName(RS::QVCASEUSER, RS::CU_DATE),
                      state = db.GetFieldName(RS::QVCASEUSER, RS::CU_STATE);
    const std::string cstate = db.GetFieldName(RS::QVCASE, RS::C_STATE), cid = db.GetFieldName(RS::QVCASE, RS::C_UID);
    const _variant_t caseId(m_nCaseId), userId(m_nUserId);
    try {
        CTransaction transaction(&db);
        // Claiming the case's row first serialises the takers of the case: the engine holds the
        // row (PostgreSQL) or the database's write lock (SQLite) for this transaction, so a
        // second taker reads the leases only after the first has written its row. A lock on the
        // lease rows alone would not stop two takers of a case that has none yet.
        std::string error;
        if (!db.ExecuteNoRecords("UPDATE " + cases + " SET " + cstate + " = " + cstate + " WHERE " + cid + " = ?",
                                 {caseId}, &error))
            return false;
        _variant_t found;
        if (!db.ExecuteScalar("SELECT count(*) FROM " + cases + " WHERE " + cid + " = ?", {caseId}, found))
            return false;
        // An UPDATE that matches no row is not an error in SQL, so the claim alone does not show
        // whether the case exists.
        if (found.IsNullOrEmpty() || found.ToInt64() == 0) {
            CXLogPPErrorF("The lease of case %d was refused: the case is not in the repository.", m_nCaseId);
            // Nothing but the state written to itself is committed here; this ends the claim. The
            // run counts as completed, with GetResult still false.
            return transaction.Commit();
        }
        // Read after the claim, because the claim may have waited for another taker and an earlier
        // time would be out of date by that wait. A failed read ends the run instead of falling
        // back to the local clock.
        int64_t now = 0;
        if (!ReadServerEpochSeconds(db, now))
            return false;
        _variant_t held;
        // With now at 1000 and the time-out at 30, a lease dated 971 holds the case and one dated
        // 970 does not, unless its state is 4. The user is not part of the condition, so the
        // caller's own fresh lease refuses the run as well.
        if (!db.ExecuteScalar("SELECT count(*) FROM " + leases + " WHERE " + cuid + " = ? AND (" + date + " > ? OR " +
                                  state + " = ?)",
                              {caseId, _variant_t(now - m_nLeaseTimeout), _variant_t(CRepCaseUserQuerySet::kOffline)},
                              held))
            return false;
        if (!held.IsNullOrEmpty() && held.ToInt64() > 0)
            return transaction.Commit();
        _variant_t own;
        if (!db.ExecuteScalar("SELECT count(*) FROM " + leases + " WHERE " + cuid + " = ? AND " + uuid + " = ?",
                              {caseId, userId}, own))
            return false;
        const _variant_t exclusive(CRepCaseUserQuerySet::kExclusive), at(now);
        // The count decides between renewing and adding, which keeps one row per case and user.
        // Parameters follow the order of the question marks, and that differs: date, state, case,
        // user for the update, but case, user, state, date for the insert.
        const bool written =
            !own.IsNullOrEmpty() && own.ToInt64() > 0
                ? db.ExecuteNoRecords("UPDATE " + leases + " SET " + date + " = ?, " + state + " = ? WHERE " + cuid +
                                          " = ? AND " + uuid + " = ?",
                                      {at, exclusive, caseId, userId}, &error)
                : db.ExecuteNoRecords("INSERT INTO " + leases + " (" + cuid + ", " + uuid + ", " + state + ", " + date +
                                          ") VALUES (?, ?, ?, ?)",
                                      {caseId, userId, exclusive, at}, &error);
        if (!written || !transaction.Commit())
            return false;
        // Set only after the commit has succeeded, so a lease is never reported that the database
        // did not keep.
        m_bResult = true;
        return true;
    } catch (...) {
        // An exception is logged and ends in the false below, with m_bResult still false.
        LogCaughtException("RepCaseUserQuerySets", __LINE__);
    }
    return false;
}
