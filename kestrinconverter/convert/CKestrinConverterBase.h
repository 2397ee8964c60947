#pragma once
// What the converters of the 5.0x and 5.5x projects share: the run (the new project's link file,
// the database created beside it under a kill journal, the old project opened through its link
// file, the stages in order with a step after each, the project flags), the table copy procedure
// (each stage in one transaction on the new database, the old project's rows read through the
// legacy reader, the new rows inserted or written over through the 7.0 table's rowset) and the
// stages whose rules the two layouts share.
//
// Where the old converters took every case's rows and kept their CaseItemID, only the rows of
// the old project's own case are read, and they are written under the new database's case. A
// row that cannot be stored is skipped and logged (table, id, the engine's reason), with the
// counts at the end of its stage; a text wider than its 7.0 column is cut and logged once per
// table and column.
#include "kestrinconverter/convert/CLegacyTableReader.h"
#include "kestrinconverter/convert/ConversionStep.h"
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KestrinConv {

// The stage the 5.0x and 5.5x converters both run after their copies: nothing to copy.
inline bool ConvertNothing() { return true; }

class CKestrinConverterBase {
public:
    // The project flag that stays set on the new database until every stage succeeded.
    static constexpr uint32_t kFlagConverting = 4;
    // The source flags carried into the new database.
    static constexpr uint32_t kFlagsCopied[] = {1, 2};
    // The name an old default issue has when it was never renamed.
    static constexpr const char* kOldDefaultIssueName = "Default Issue";
    // A search-group member that is a transcript.
    static constexpr uint32_t kRefTypeTranscript = 256;
    // The shift of the entries' ids.
    static constexpr uint32_t kEntryIdShift = 20;

    CKestrinConverterBase(const CKestrinConverterBase&) = delete;
    CKestrinConverterBase& operator=(const CKestrinConverterBase&) = delete;

    // The id counters both layouts have, raised by the stages to the largest id each stored
    // (unsigned).
    struct SSharedCounters {
        uint32_t issues = 0, annotations = 0, users = 0, folders = 0, groups = 0, members = 0, transcripts = 0,
                 entries = 0, issueLists = 0, reports = 0, groupSettings = 0, issueSettings = 0, offlineDocs = 0,
                 results = 0;
    };

    // A date-time a 7.0 date column can hold: an automation date of the years 100 to 9999.
    static bool IsStorableDate(double date);
    // Rows skipped because they could not be stored, over the whole run.
    uint64_t GetSkippedRows() const { return m_skippedTotal; }

protected:
    using Stage = std::function<bool()>;

    // label: "5.0x" or "5.5x", in the log and (as "kestrin50x") the step names; sourceVersion:
    // the layout the old project must have.
    CKestrinConverterBase(IConversionStepSink* window, const char* label, uint32_t sourceVersion);
    virtual ~CKestrinConverterBase();

    // The whole conversion: stages run in order; a step follows each but the last (the counters).
    bool RunStages(const std::string& target, const std::string& source, const std::vector<Stage>& stages);

    template <typename Row>
    class CTarget;
    template <typename Row>
    friend class CTarget;

    // The stage's work in one transaction on the target: kept when it answers true.
    bool InStage(const char* table, const std::function<bool()>& work);
    // A stage that copies one old table: in one transaction on the target, the target's rows of
    // the case opened and the source's read, each old row handed to copy with the target (copy
    // skips, stores and counts it). Fails when either side cannot be opened.
    template <typename OldRow, typename NewRow, typename Copy>
    bool CopyStage(const char* stage, CKestrinRowTable<NewRow>* table, Copy&& copy)
    {
        return InStage(stage, [&] {
            CTarget<NewRow> target(*this, table);
            Legacy::CLegacyTableReader<OldRow> reader;
            if (!target.Open() || !OpenSource(reader))
                return false;
            while (reader.MoveNext() == S_OK)
                copy(reader.GetRow(), target);
            return true;
        });
    }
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
    // A warning of this conversion ("The 5.5x conversion " and the text).
    void Warn(const std::string& text) const;
    static void Raise(uint32_t& counter, uint32_t id)
    {
        if (id > counter)
            counter = id;
    }
    uint32_t TargetCase() const;
    uint32_t SourceCase() const;
    const std::string& SourcePath() const { return m_sourcePath; }
    const std::string& TargetPath() const { return m_targetPath; }

    // Stages whose rules both layouts share; each raises the counter given to the id of every
    // row it stored.
    // Users: the first with an id other than 0 over the new database's default user, the others
    // added; stored is told of each user stored.
    bool CopyUsers(uint32_t& counter, const std::function<void(const Legacy::CUserRow&)>& stored);
    // Search groups: the ids up to lastDefault are the new database's default groups, which stay
    // as they are and only raise the counter.
    bool CopySearchGroups(uint32_t& counter, uint32_t lastDefault);
    // Issues: the old default issue colours the new one, a renamed one names it too.
    bool CopyIssues(uint32_t& counter);
    // Folders from id 20 on.
    bool CopyFolders(uint32_t& counter);
    // Transcripts, without their base name and in no bundle; stored gets each id stored.
    template <typename Row>
    bool CopyTranscripts(uint32_t& counter, std::vector<uint32_t>* stored);
    bool CopyOfflineDocs(uint32_t& counter);
    // Annotations, each with the description of the exhibit of its first exhibit-list row (in
    // the list table's order) whose exhibit exists.
    bool CopyAnnotations(uint32_t& counter);
    // Search-group settings: those of ids up to lastDefault over the new database's rows of the
    // same ids (each looked for from the first row), the others added.
    bool CopySearchGroupSettings(uint32_t& counter, uint32_t lastDefault);
    // Reports into the wider 7.0 table with an empty UserList; stored is told of each report
    // stored.
    bool CopyReports(uint32_t& counter, const std::function<void(const Legacy::CReportRow&)>& stored);
    bool CopyIssueLists(uint32_t& counter);
    // Results: 1 over the new database's "Search".
    bool CopyResults(uint32_t& counter);
    // Issue settings: 1 over the new database's row 1; no quick mark comes over.
    bool CopyIssueSettings(uint32_t& counter);
    // The case's counters row, filled by fill and written (inserted when the case has none).
    bool WriteCounters(const std::function<void(CNextIdsRow&)>& fill);
    // The columns of the shared counters (at least 20, entries 40, users as counted), and 20 in
    // those no stage raises.
    static void FillSharedCounters(const SSharedCounters& counters, CNextIdsRow& row);

    // Which old entry lies in which transcript, and the parent an entry takes: its old parent
    // moved up by 20 when that names an entry of the same transcript; kept when it already names
    // a moved entry of the same transcript (20 above an old one); else moved up when 20 below
    // it lies an entry of another transcript, and kept when nothing does.
    class CEntryParents {
    public:
        void Add(uint32_t id, uint32_t transcript)
        {
            m_entries.insert(Pair(id, transcript));
            m_firstTranscript.try_emplace(id, transcript);
        }
        uint32_t NewParent(uint32_t parent, uint32_t transcript) const;

    private:
        static uint64_t Pair(uint32_t id, uint32_t transcript) { return uint64_t{id} << 32 | transcript; }
        std::unordered_set<uint64_t> m_entries;
        std::unordered_map<uint32_t, uint32_t> m_firstTranscript;
    };

    std::unique_ptr<CKestrinDatabase> m_source;
    std::unique_ptr<CKestrinDatabase> m_target;

private:
    void PostStep();
    std::string Step(const std::string& name) const { return m_stepPrefix + name; }

    IConversionStepSink* m_window;
    const std::string m_label;
    const std::string m_stepPrefix;
    const uint32_t m_sourceVersion;
    std::string m_sourcePath, m_targetPath;
    // Per stage: rows skipped; per table and column: the cut already logged.
    uint64_t m_skipped = 0;
    uint64_t m_skippedTotal = 0;
    std::set<std::string> m_cutLogged;
};

// One stage's 7.0 table: the case's rows opened as an updatable rowset, into which rows are
// inserted, and in which a row of an id is found from the first row and written over.
template <typename Row>
class CKestrinConverterBase::CTarget {
public:
    CTarget(CKestrinConverterBase& owner, CKestrinRowTable<Row>* table) : m_owner(owner), m_table(table)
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
    // The same for a stage that only adds rows: neither First, Find nor Current sees the row.
    bool Append(const Row& row)
    {
        CheckWidths(row);
        const bool written = m_table->AppendRow(row);
        return Stored(written, row, m_table->GetLastResult());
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
    bool Stored(bool written, const Row& row) { return Stored(written, row, m_cursor->GetLastResult()); }
    bool Stored(bool written, const Row& row, int32_t result)
    {
        if (!written)
            m_owner.Skipped(Name(), row.*std::get<uint32_t Row::*>(m_table->Columns()[1].field), result);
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

    CKestrinConverterBase& m_owner;
    CKestrinRowTable<Row>* m_table;
    std::optional<CKestrinCursor<Row>> m_cursor;
};

} // namespace KestrinConv
