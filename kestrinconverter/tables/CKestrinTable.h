#pragma once
// What every record set of a 7.0 table shares: its name and connection, the last result code,
// the statement text it composes, the ids it draws from the case's NextIds row, and the virtual
// steps each table fills (its dump, its default rows, its id counter).
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tables/CKestrinCursor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KestrinConv {

// The NextIds row of one case: a counter per table, in the order of the select list.
struct CNextIdsRow {
    uint32_t dwProjID = 0;
    uint32_t dwProject = 0;
    uint32_t dwIssue = 0;
    uint32_t dwAnnot = 0;
    uint32_t dwUser = 0;
    uint32_t dwFolder = 0;
    uint32_t dwGroup = 0;
    uint32_t dwDocRef = 0;
    uint32_t dwTranscript = 0;
    uint32_t dwEntry = 0;
    uint32_t dwIssueListID = 0;
    uint32_t dwExhibit = 0;
    uint32_t dwExhibitList = 0;
    uint32_t dwReport = 0;
    uint32_t dwGroupSettings = 0;
    uint32_t dwIssueSettings = 0;
    uint32_t dwOfflineDocRef = 0;
    uint32_t dwResult = 0;
    uint32_t dwPubExhibit = 0;
    uint32_t dwPubExhibitFile = 0;
    uint32_t dwBundle = 0;
    uint32_t dwOfflinePubExhibit = 0;
    uint32_t dwUserList = 0;
    uint32_t dwProperIssueList = 0;
    uint32_t dwExhibitAnnotation = 0;
};

// Select order (dwGroup and dwDocRef before dwTranscript), as every statement names them.
const KestrinColumnMap<CNextIdsRow>& NextIdsColumns();

class CKestrinTable {
public:
    CKestrinTable(CKestrinConnection& connection, const std::string& tableName);
    virtual ~CKestrinTable() = default;
    CKestrinTable(const CKestrinTable&) = delete;
    CKestrinTable& operator=(const CKestrinTable&) = delete;

    // Appends the case's rows to a text file; the base writes nothing.
    virtual void Dump(const std::string& path, uint32_t caseId);
    // The table's default rows of case 1 and its counter of case 1 set to 20; the base answers
    // true and does nothing.
    virtual bool CreateDefaults() { return true; }
    // The table's counter of a new database: most tables set theirs of case 1 to 20, so that
    // the ids handed out there start at 21. The base answers true and does nothing.
    virtual bool SeedNextId() { return true; }
    // The table's counter in the row: incremented, the new value answered.
    virtual uint32_t NextId(CNextIdsRow& row) = 0;
    // Stores the value as the table's counter.
    virtual void SetNextId(CNextIdsRow& row, uint32_t value) = 0;

    // The next id of this table in the case: its counter in the case's NextIds row, advanced
    // and written back (the row made when the case has none). False when the row cannot be read
    // (id untouched) or written. The row is read and written in one transaction that holds the
    // case's counters, so two writers never draw one id.
    bool AllocateId(uint32_t caseId, uint32_t& id);
    // Sets the table's counter of the case; with onlyIfHigher an id is allocated first and
    // nothing more happens when it is at least the value.
    bool RaiseNextId(uint32_t caseId, uint32_t value, bool onlyIfHigher);

    const std::string& GetTableName() const { return m_tableName; }
    CKestrinConnection& GetConnection() const { return m_connection; }
    int32_t GetLastResult() const { return m_lastResult; }
    const std::string& GetSqlText() const { return m_sql; }

protected:
    // A caller's text of comma-separated decimal ids (blanks around them allowed) as numbers;
    // false for any other text, so a list never carries more than numbers into a statement.
    static bool ParseIdList(const std::string& listIds, std::vector<uint32_t>& ids);
    // printf with the column list first and the table name second, ids as unsigned decimals.
    const std::string& Compose(const char* format, const std::string& columnList, const std::string& tableName,
                               uint32_t first = 0, uint32_t second = 0, uint32_t third = 0);
    // Runs the work in one transaction (a savepoint inside an open one): what it wrote stays
    // only when it answers true. With a case, the case's counters are held first.
    template <typename Work>
    bool InTransaction(Work work)
    {
        return RunInTransaction([&] { return work(); }, nullptr);
    }
    template <typename Work>
    bool InCounterTransaction(uint32_t caseId, Work work)
    {
        return RunInTransaction([&] { return work(); }, &caseId);
    }
    // Runs work of many rows in one transaction that keeps what the work did however it ended,
    // so the rows come out as they would one statement at a time (a failed row stands alone:
    // each row's step runs in InTransaction, a savepoint of its own). SQLite then writes once
    // for all rows instead of once a row.
    template <typename Work>
    bool InBatch(Work work)
    {
        return RunBatch([&] { return work(); });
    }
    bool Keep(int32_t result)
    {
        m_lastResult = result;
        return result >= 0;
    }

    CKestrinConnection& m_connection;
    std::string m_tableName;
    int32_t m_lastResult = 0;
    std::string m_sql;

private:
    bool RunInTransaction(const std::function<bool()>& work, const uint32_t* lockedCase);
    bool RunBatch(const std::function<bool()>& work);
    // Reads the case's NextIds row into the cursor: whether it was there.
    bool ReadNextIds(uint32_t caseId, CKestrinCursor<CNextIdsRow>& cursor, bool& found);
    bool WriteNextIds(CKestrinCursor<CNextIdsRow>& cursor, bool found);
};

} // namespace KestrinConv
