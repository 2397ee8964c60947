#pragma once
// The converter of a Kestrin 5.0x project into a new 7.0 database: it writes the new project's
// link file, creates the database beside it, opens the old project through its link file and
// copies the old tables stage by stage, each stage in one transaction on the new database, then
// stores the case's id counters. After every stage the window is told of one more step.
//
// Where the old converter took every case's rows and kept their CaseItemID, only the rows of
// the old project's own case are read, and they are written under the new database's case. A
// row that cannot be stored is skipped and logged (table, id, the engine's reason), with the
// counts at the end of its stage; a text wider than its 7.0 column is cut and logged once per
// table and column.
#include "kestrinconverter/convert/CLegacyTableReader.h"
#include "kestrinconverter/convert/ConversionStep.h"
#include "kestrinconverter/tables/CKestrinDatabase.h"

#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace KestrinConv {

// The stage the 5.0x and 5.5x converters both run after their copies: nothing to copy.
inline bool ConvertNothing() { return true; }

class CKestrin50xConverter {
public:
    // The project flag that stays set on the new database until every stage succeeded.
    static constexpr uint32_t kFlagConverting = 4;
    // The source flags carried into the new database.
    static constexpr uint32_t kFlagsCopied[] = {1, 2};
    // The name a 5.0x default issue has when it was never renamed.
    static constexpr const char* kOldDefaultIssueName = "Default Issue";
    // The search group every transcript of group 1 also joins in 7.0 ("All Discovery").
    static constexpr uint32_t kAllDiscoveryGroup = 4;
    // A search-group member that is a transcript.
    static constexpr uint32_t kRefTypeTranscript = 256;
    // The 5.0x entry type that 7.0 numbers 6, and the shift of the entries' ids.
    static constexpr uint32_t kOldEntryType = 4, kNewEntryType = 6, kEntryIdShift = 20;

    explicit CKestrin50xConverter(IConversionStepSink* window);
    ~CKestrin50xConverter();
    CKestrin50xConverter(const CKestrin50xConverter&) = delete;
    CKestrin50xConverter& operator=(const CKestrin50xConverter&) = delete;

    // target: where the new project's link file goes; source: the old project's link file.
    // True when every stage succeeded.
    bool Run(const std::string& target, const std::string& source);

    // Stages 1 to 14 and 16; each answers false only when its 7.0 table cannot be opened for
    // the case, one of its SELECTs fails or its transaction cannot be committed.
    bool ConvertUsers();
    bool ConvertSearchGroups();
    bool ConvertIssues();
    bool ConvertFolders();
    bool ConvertTranscripts();
    bool ConvertSearchGroupMembers();
    bool ConvertOfflineDocs();
    bool ConvertAnnotations();
    bool ConvertSearchGroupSettings();
    bool ConvertReports();
    bool ConvertIssueLists();
    bool ConvertResults();
    bool ConvertTOCEntries();
    bool ConvertIssueSettings();
    bool WriteNextIds();
    // A report's user list from the 5.0x text ("ann;bob;"): empty means every converted user.
    bool SetReportUsers(const std::string& userList, uint32_t reportId);

    // The names a 5.0x user-list text holds: each ended by ';' (an empty one too); what follows
    // the last ';' is no name.
    static std::vector<std::string> SplitUserList(const std::string& text);
    // A date-time a 7.0 date column can hold: an automation date of the years 100 to 9999.
    static bool IsStorableDate(double date);
    // A transcript point: the page's low 16 bits, the line's low 8 bits, the column.
    static uint32_t TranscriptPoint(uint32_t page, uint32_t line, uint32_t column);

    // The id counters, raised by the stages to the largest id each stored (unsigned).
    struct SCounters {
        uint32_t issues = 0, annotations = 0, users = 0, folders = 0, groups = 0, members = 0, transcripts = 0,
                 entries = 0, issueLists = 0, reports = 0, groupSettings = 0, issueSettings = 0, offlineDocs = 0,
                 results = 0;
    };
    const SCounters& GetCounters() const { return m_counters; }
    const std::vector<std::string>& GetUserNames() const { return m_userNames; }
    // Rows skipped because they could not be stored, over the whole run.
    uint64_t GetSkippedRows() const { return m_skippedTotal; }

private:
    template <typename Row>
    class CTarget;
    template <typename Row>
    friend class CTarget;

    void PostStep();
    // The stage's work in one transaction on the target: kept when it answers true.
    bool InStage(const char* table, const std::function<bool()>& work);
    // The source's reader of the record type, on the rows of the source's case; false (logged)
    // when the SELECT fails.
    template <typename Row>
    bool OpenSource(Legacy::CLegacyTableReader<Row>& reader)
    {
        CKestrinTable* table = m_source->GetTable(Legacy::LegacyLayout<Row>::kTable);
        return table && SourceOpened(*table, reader.Open(table->GetConnection(),
                                                         SourceSelect(*table, Legacy::LegacyColumnList<Row>())));
    }
    // "SELECT <columns> FROM <table> WHERE CaseItemID = <the source's case>".
    std::string SourceSelect(const CKestrinTable& table, const std::string& columns) const;
    // Logs a failed open.
    bool SourceOpened(const CKestrinTable& table, int32_t result);
    // Counts a row that could not be stored and logs it with the engine's reason.
    void Skipped(const std::string& table, uint32_t id, int32_t result);
    // The old date-time, or 0 (no date, logged once per table and column) for one no 7.0 date
    // column can hold: an old table may keep any number there.
    double StorableDate(double date, const std::string& table, const char* column);
    // A text longer than its 7.0 column: logged once per table and column.
    void LogCut(const std::string& table, const char* column, size_t width);
    static void Raise(uint32_t& counter, uint32_t id)
    {
        if (id > counter)
            counter = id;
    }
    uint32_t TargetCase() const;
    uint32_t SourceCase() const;

    IConversionStepSink* m_window;
    std::unique_ptr<CKestrinDatabase> m_source;
    std::unique_ptr<CKestrinDatabase> m_target;
    std::vector<std::string> m_userNames;
    SCounters m_counters;
    // Per stage: rows skipped; per table and column: the cut already logged.
    uint64_t m_skipped = 0;
    uint64_t m_skippedTotal = 0;
    std::set<std::string> m_cutLogged;
};

// One stage's 7.0 table: the case's rows opened as an updatable rowset, into which rows are
// inserted, and in which a row of an id is found from the first row and written over.
template <typename Row>
class CKestrin50xConverter::CTarget {
public:
    CTarget(CKestrin50xConverter& owner, CKestrinRowTable<Row>* table) : m_owner(owner), m_table(table)
    {
        if (table)
            m_cursor.emplace(table->Columns());
    }
    // False when the table has no record set or its rows cannot be opened.
    bool Open()
    {
        if (!m_table || !m_table->OpenByCase(m_owner.TargetCase(), *m_cursor))
            return false;
        m_cursor->MoveNext();
        return true;
    }
    const std::string& Name() const { return m_table->GetTableName(); }
    // A new row; false (counted and logged) when it cannot be stored.
    bool Insert(const Row& row)
    {
        CheckWidths(row);
        m_cursor->GetRow() = row;
        return Stored(m_cursor->Insert(), row);
    }
    // The first row of the rowset into the buffer; false when there is none.
    bool First() { return m_cursor->MoveFirst(); }
    // The row whose own id (the second column) is the id, looked for from the first row; its
    // values in the buffer.
    bool Find(uint32_t id)
    {
        const auto idOf = std::get<uint32_t Row::*>(m_table->Columns()[1].field);
        for (bool on = m_cursor->MoveFirst(); on; on = m_cursor->MoveNext())
            if (m_cursor->GetRow().*idOf == id)
                return true;
        return false;
    }
    Row& Current() { return m_cursor->GetRow(); }
    // The buffer written over the row found; false (counted and logged) when it cannot be.
    bool WriteCurrent()
    {
        CheckWidths(m_cursor->GetRow());
        const Row row = m_cursor->GetRow();
        return Stored(m_cursor->SetData(), row);
    }

private:
    bool Stored(bool written, const Row& row)
    {
        if (!written)
            m_owner.Skipped(Name(), row.*std::get<uint32_t Row::*>(m_table->Columns()[1].field),
                            m_cursor->GetLastResult());
        return written;
    }
    void CheckWidths(const Row& row)
    {
        for (const SKestrinColumn<Row>& column : m_table->Columns())
            if (const auto* text = std::get_if<std::string Row::*>(&column.field))
                if (column.width > 0 && (row.**text).size() > static_cast<size_t>(column.width) &&
                    Utf8Length(row.**text) > static_cast<size_t>(column.width))
                    m_owner.LogCut(Name(), column.name, static_cast<size_t>(column.width));
    }

    CKestrin50xConverter& m_owner;
    CKestrinRowTable<Row>* m_table;
    std::optional<CKestrinCursor<Row>> m_cursor;
};

} // namespace KestrinConv
