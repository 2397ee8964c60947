#pragma once
// The query sets' schema on the test's engine: its tables made from the schema's column names,
// and the database object the data sets stand on, with an open state, an id allocator and a
// count of the connections it handed out that a test chooses.
#include "CorvantisDB/connection/CEventHub.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/tables/CKestrinAdoRecordset.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrinconvtest {

class CSchemaDatabase : public KestrinConv::CKestrinQueryDatabase {
public:
    explicit CSchemaDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override
    {
        ++connectionsGiven;
        return m_conn;
    }
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return openState; }
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return "{00000000-0000-0000-0000-000000000001}"; }
    bool HasIdAllocator() const override { return static_cast<bool>(allocator); }
    bool AllocateId(int32_t tableId, uint32_t& id) override { return allocator && allocator(tableId, id); }

    int32_t openState = 1;
    mutable int connectionsGiven = 0;
    std::function<bool(int32_t, uint32_t&)> allocator;

private:
    std::shared_ptr<ado::Connection> m_conn;
};

// The change events of the data types a test listens to: (class, number, row id, key).
class CChangeRecorder : public CEventConsumer {
public:
    struct SEvent {
        int eventClass, number;
        uint32_t rowId;
        int32_t key;
        bool operator==(const SEvent&) const = default;
    };
    explicit CChangeRecorder(std::initializer_list<int> tables)
    {
        for (int t : tables)
            for (int n = 8; n <= 13; ++n)
                Subscribe(4000 + 100 * t, n);
    }
    ~CChangeRecorder() override { UnsubscribeAll(); }
    std::string GetName() const override { return "CChangeRecorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        const auto* change = dynamic_cast<const KestrinConv::CKestrinChangeEvent*>(&event);
        events.push_back({event.GetEventClass(), event.GetEventNumber(), change ? change->RowId : 0xDEAD,
                          change ? change->EventKey : -99});
    }
    std::vector<SEvent> events;
};

class KestrinDataSetTest : public KestrinEngineTest {
protected:
    void SetUp() override
    {
        KestrinEngineTest::SetUp();
        if (IsSkipped())
            return;
        m_db = std::make_unique<CSchemaDatabase>(m_connection.GetAdoConnection());
    }
    void TearDown() override
    {
        m_db.reset();
        KestrinEngineTest::TearDown();
    }

    // A schema table with every column the schema names: the texts as the schema's rows hold
    // them, every other column a number (64-bit in NextIds, whose counters run to 2^32 - 1).
    void MakeTable(int32_t tableId)
    {
        static const std::set<std::string> texts = {
            "szDescription", "szFileBaseName",    "szNotes",        "szDeponent",     "szDepoAttorney",
            "szDepoParty",   "szVolume",          "szDefendant",    "szPlaintiff",    "szCaseNumber",
            "szGUID",        "Comments",          "CommentSortCache", "Attachment",   "CachedLocationStr",
            "IssueSortCache", "IssueColorCache",  "Description",    "PubExhibitName", "BeginBatesStr",
            "EndBatesStr",   "FullTitle",         "EntryTitle",     "MetaData",       "IssueName",
            "ReportName",    "SearchTerm",        "CommentText"};
        const KestrinConv::KestrinQueryTable* table = KestrinConv::FindQueryTable(tableId);
        ASSERT_NE(table, nullptr);
        std::string sql = std::string("CREATE TABLE ") + table->Name + " (";
        for (size_t i = 0; i < table->Columns.size(); ++i) {
            const std::string& c = table->Columns[i];
            sql += (i ? ", " : "") + c +
                   (texts.count(c) ? " VARCHAR(255) DEFAULT ''" : tableId == 3 ? " BIGINT DEFAULT 0" : " INTEGER DEFAULT 0");
        }
        sql += ", PRIMARY KEY (" + table->Columns[0] + (tableId == 3 ? "" : ", " + table->Columns[1]) + "))";
        Exec(sql);
    }
    void Exec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }

    std::unique_ptr<CSchemaDatabase> m_db;
};

} // namespace kestrinconvtest
