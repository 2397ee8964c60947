/*
 * Gives the table record sets their shared base: composing statements, running work in
 * transactions, and drawing ids from a case's NextIds row. A draw runs inside
 * InCounterTransaction, reads the row through an updatable cursor, changes one counter by way of
 * NextId or SetNextId, and writes the row back through that same cursor. Outcomes are recorded
 * with Keep, so a caller that gets false can look at the last result. The composed SQL lives in
 * one member buffer, shared by every statement of the object.
 */
#include "kestrinconverter/tables/CKestrinTable.h"

#include "legacyimport/projects/KestrinProjectLayout.h"
#include "platform/win/MsFormat.h"

#include <cstdio>

namespace KestrinConv {
namespace {
// The first number of the lock that holds a case's NextIds row ("NIDS").
constexpr int32_t kCounterLock = 0x4E494453;
} // namespace

const KestrinColumnMap<CNextIdsRow>& NextIdsColumns()
{
    using L = kestrin70::NextIds;
    using R = CNextIdsRow;
    // Built once, on the first call. Each entry ties a column name to the member that holds its
    // value, so a name paired with the wrong member would advance another table's counter.
    static const KestrinColumnMap<CNextIdsRow> columns = {
        {L::dwProjID, &R::dwProjID},
        {L::dwProject, &R::dwProject},
        {L::dwIssue, &R::dwIssue},
        {L::dwAnnot, &R::dwAnnot},
        {L::dwUser, &R::dwUser},
        {L::dwFolder, &R::dwFolder},
        {L::dwGroup, &R::dwGroup},
        {L::dwDocRef, &R::dwDocRef},
        {L::dwTranscript, &R::dwTranscript},
        {L::dwEntry, &R::dwEntry},
        {L::dwIssueListID, &R::dwIssueListID},
        {L::dwExhibit, &R::dwExhibit},
        {L::dwExhibitList, &R::dwExhibitList},
        {L::dwReport, &R::dwReport},
        {L::dwGroupSettings, &R::dwGroupSettings},
        {L::dwIssueSettings, &R::dwIssueSettings},
        {L::dwOfflineDocRef, &R::dwOfflineDocRef},
        {L::dwResult, &R::dwResult},
        {L::dwPubExhibit, &R::dwPubExhibit},
        {L::dwPubExhibitFile, &R::dwPubExhibitFile},
        {L::dwBundle, &R::dwBundle},
        {L::dwOfflinePubExhibit, &R::dwOfflinePubExhibit},
        {L::dwUserList, &R::dwUserList},
        {L::dwProperIssueList, &R::dwProperIssueList},
        {L::dwExhibitAnnotation, &R::dwExhibitAnnotation},
    };
    return columns;
}

CKestrinTable::CKestrinTable(CKestrinConnection& connection, const std::string& tableName)
    : m_connection(connection), m_tableName(tableName)
{
}

void CKestrinTable::Dump(const std::string& path, uint32_t caseId)
{
    (void)path;
    (void)caseId;
}

// The text returned is the object's own buffer: the next Compose overwrites it, so use or copy it
// first. All three numbers are always passed, and a format reads only as many as it has markers
// for: "WHERE dwProjID = %lu" takes the first and leaves the other two unread.
const std::string& CKestrinTable::Compose(const char* format, const std::string& columnList,
                                          const std::string& tableName, uint32_t first, uint32_t second,
                                          uint32_t third)
{
    m_sql = FormatString(format, columnList.c_str(), tableName.c_str(), static_cast<unsigned long>(first),
                         static_cast<unsigned long>(second), static_cast<unsigned long>(third));
    return m_sql;
}

// All or nothing: Commit is reached only when the work answers true. A null lockedCase means no
// lock is taken.
bool CKestrinTable::RunInTransaction(const std::function<bool()>& work, const uint32_t* lockedCase)
{
    if (!m_connection.IsOpen())
        return Keep(E_FAIL);
    CCorvantisDB& database = m_connection.Database();
    try {
        CTransaction transaction(&database);
        if (lockedCase) {
            // The pair (counters, case): writers of one case's counters take turns.
            const std::string lock = database.GetDialect().TransactionLock(kCounterLock, static_cast<int32_t>(*lockedCase));
            _variant_t ignored;
            // An empty lock text means the dialect has no statement to run here, and the work goes
            // on without one.
            if (!lock.empty() && !database.ExecuteScalar(lock, {}, ignored))
                return Keep(E_FAIL);
        }
        // Nothing is kept here, so the result that the work itself recorded stays for the caller.
        if (!work())
            return false;
        return transaction.Commit() || Keep(E_FAIL);
    } catch (const std::exception&) {
        return Keep(E_FAIL);
    }
}

// Unlike RunInTransaction, this commits even when the work answers false, so rows written before
// the failing one stay. The answer still reports the failure.
bool CKestrinTable::RunBatch(const std::function<bool()>& work)
{
    if (!m_connection.IsOpen())
        return Keep(E_FAIL);
    try {
        CTransaction transaction(&m_connection.Database());
        // The outcome is fixed before the commit and kept after it. Work that answers false
        // without a negative result on record counts as E_FAIL, so a failure can't pass as S_OK.
        const int32_t lastResult = [&] {
            const bool done = work();
            return done ? S_OK : (m_lastResult < 0 ? m_lastResult : E_FAIL);
        }();
        if (!transaction.Commit())
            return Keep(E_FAIL);
        return Keep(lastResult);
    } catch (const std::exception&) {
        return Keep(E_FAIL);
    }
}

// A case without a counter row is no error: found comes back false and the buffer holds a fresh
// row carrying the case's id, ready to insert. The cursor is opened updatable because WriteNextIds
// saves through it.
bool CKestrinTable::ReadNextIds(uint32_t caseId, CKestrinCursor<CNextIdsRow>& cursor, bool& found)
{
    static const std::string list = ColumnList(NextIdsColumns());
    if (!cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE dwProjID = %lu", list, "NextIds", caseId), true))
        return Keep(cursor.GetLastResult());
    found = cursor.MoveNext();
    if (!found) {
        // MoveNext answers false both at the end of the rows and on a failure; only a negative
        // result tells the failure apart.
        if (cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        cursor.GetRow() = CNextIdsRow();
        cursor.GetRow().dwProjID = caseId;
    }
    return Keep(S_OK);
}

// Needs the cursor and the found flag of the same ReadNextIds call, as the flag decides between
// updating the row and inserting it.
bool CKestrinTable::WriteNextIds(CKestrinCursor<CNextIdsRow>& cursor, bool found)
{
    const bool written = found ? cursor.SetData() : cursor.Insert();
    Keep(cursor.GetLastResult());
    return written;
}

bool CKestrinTable::AllocateId(uint32_t caseId, uint32_t& id)
{
    return InCounterTransaction(caseId, [&] {
        CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
        bool found = false;
        if (!ReadNextIds(caseId, cursor, found))
            return false;
        // The id is set before the counter is stored, so it may be used only when the call answers
        // true.
        id = NextId(cursor.GetRow());
        return WriteNextIds(cursor, found);
    });
}

// Without onlyIfHigher the value is written as it is, even below the present counter. With it, the
// present position is learned by drawing an id, and that id is used up. If the draw gives 42, a
// value of 42 or less ends here with true, while 43 is written.
bool CKestrinTable::RaiseNextId(uint32_t caseId, uint32_t value, bool onlyIfHigher)
{
    return InCounterTransaction(caseId, [&] {
        if (onlyIfHigher) {
            uint32_t allocated = 0;
            if (!AllocateId(caseId, allocated))
                return false;
            if (value <= allocated)
                return true;
        }
        // The row is read anew because AllocateId has just saved it through a cursor of its own.
        CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
        bool found = false;
        if (!ReadNextIds(caseId, cursor, found))
            return false;
        SetNextId(cursor.GetRow(), value);
        return WriteNextIds(cursor, found);
    });
}

// Accepts decimal ids parted by commas, with spaces around them; order and duplicates are kept.
// "3, 17" gives 3 and 17. An empty text, "3," and "1 2" answer false, and ids read before the bad
// spot remain in the vector, so use it only on true.
bool CKestrinTable::ParseIdList(const std::string& listIds, std::vector<uint32_t>& ids)
{
    ids.clear();
    size_t at = 0;
    const auto blanks = [&] {
        while (at < listIds.size() && listIds[at] == ' ')
            ++at;
    };
    for (;;) {
        blanks();
        uint64_t value = 0;
        const size_t start = at;
        // Digits stop being taken once the value passes 32 bits, which keeps the 64-bit sum from
        // overflowing: 4294967295 is accepted, 4294967296 refused below.
        while (at < listIds.size() && listIds[at] >= '0' && listIds[at] <= '9' && value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<uint64_t>(listIds[at++] - '0');
        if (at == start || value > 0xFFFFFFFFull)
            return false;
        ids.push_back(static_cast<uint32_t>(value));
        blanks();
        if (at == listIds.size())
            return true;
        if (listIds[at++] != ',')
            return false;
    }
}

} // namespace KestrinConv
