// The repository connection on every engine: the initial rows of a new repository, statements
// with their log and message box, the minor-version column and the version check.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using repotest::RepositoryTest;

namespace {
class RepositoryDB : public RepositoryTest {
protected:
    // Every row a query answers, one line each ("a | b | ..."), in the order given.
    std::vector<std::string> Rows(const std::string& sql)
    {
        _RecordsetPtr rs = std::make_shared<ado::Recordset>();
        std::string error;
        EXPECT_TRUE(m_db.OpenRecordset(rs, sql.c_str(), ado::adOpenStatic, ado::adLockReadOnly, 0, error))
            << sql << ": " << error;
        std::vector<std::string> rows;
        for (; rs->GetState() == ado::adStateOpen && !rs->GetadoEOF(); rs->MoveNext()) {
            std::string row;
            ado::Fields& fields = rs->GetFields();
            for (long i = 0; i < fields.GetCount(); ++i) {
                const ado::Variant& v = fields.GetItem(i).GetValue();
                // The repository's identifier is drawn at random for each new one.
                const bool drawn = strcasecmp(fields.GetItem(i).GetName().c_str(), "R_UID") == 0;
                row += (i ? " | " : "") + (drawn ? std::string("<drawn>") : v.IsNullOrEmpty() ? "<null>" : v.ToString());
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The rows of every table of the schema, each table's rows sorted (a server hands them in
    // the order it keeps them).
    std::string RowsDump()
    {
        std::ostringstream out;
        for (const auto& [id, table] : RepositorySchema::Get().Tables()) {
            std::vector<std::string> rows = Rows(std::string("SELECT * FROM ") + table->pszName);
            std::sort(rows.begin(), rows.end());
            out << "table " << table->pszName << ": " << rows.size() << " rows\n";
            for (const std::string& row : rows)
                out << "  " << row << "\n";
        }
        return out.str();
    }
    // What the file of the embedded server's repository holds beside its rows: every object in
    // the order made, with its root page and text, the versions in its header and the counters.
    std::string SchemaDump()
    {
        std::ostringstream out;
        for (const std::string& row : Rows("SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master ORDER BY rowid"))
            out << row << "\n";
        for (const char* pragma : {"user_version", "schema_version", "page_size", "page_count", "freelist_count"})
            out << pragma << " = " << Text(std::string("PRAGMA ") + pragma) << "\n";
        std::vector<std::string> counters = Rows("SELECT name, seq FROM sqlite_sequence WHERE name <> 'QVREPOSITORY'");
        std::sort(counters.begin(), counters.end());
        for (const std::string& row : counters)
            out << "sequence " << row << "\n";
        return out.str();
    }
    // The text against its golden file (TAVREL_UPDATE_GOLDEN=1 rewrites the file).
    static void ExpectGolden(const std::string& text, const std::string& name)
    {
        const std::filesystem::path file =
            std::filesystem::path(TAVREL_SOURCE_ROOT) / "repositorydb/tests/data" / name;
        if (std::getenv("TAVREL_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::ostringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ(golden.str(), text) << file;
    }
};
} // namespace

TEST_P(RepositoryDB, NewRepositoryHoldsExactlyTheInitialRows)
{
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVREPOSITORY"));
    EXPECT_EQ(1, Scalar("SELECT R_VERSION FROM QVREPOSITORY"));
    EXPECT_EQ(29, Scalar("SELECT R_MINORVERSION FROM QVREPOSITORY"));
    EXPECT_EQ("<uninitialised repository>", Text("SELECT R_NAME FROM QVREPOSITORY"));
    EXPECT_EQ("<null>", Text("SELECT R_BEUID FROM QVREPOSITORY"));

    EXPECT_EQ(6, Scalar("SELECT count(*) FROM QVROLE"));
    EXPECT_EQ(21, Scalar("SELECT sum(RL_UID) FROM QVROLE"));
    EXPECT_EQ(6, Scalar("SELECT RL_UID FROM QVROLE WHERE RL_STATE = 1"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVROLE WHERE RL_STATE = 1"));
    EXPECT_EQ("Editor User", Text("SELECT RL_NAME FROM QVROLE WHERE RL_UID = 3"));

    EXPECT_EQ(11, Scalar("SELECT count(*) FROM QVPERMISSION"));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVPERMISSION WHERE PM_UID = 'AOM'"));
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM QVROLEPERMISSION WHERE RP_PMUID = 'AOM' AND RP_STATE = 1 AND "
                        "RP_SUID = 'TM' AND RP_RLUID IN (1, 2, 3)"));
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM QVROLEPERMISSION"));

    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVCLIENT"));
    EXPECT_EQ("Vorbex Tavrel", Text("SELECT CL_DESC FROM QVCLIENT WHERE CL_ID = 1"));
    EXPECT_EQ("Vorbex Tavrel Web Access", Text("SELECT CL_DESC FROM QVCLIENT WHERE CL_ID = 2"));

    EXPECT_EQ(99, Scalar("SELECT count(*) FROM QVEVENTCATEGORY"));
    EXPECT_EQ(2, Scalar("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'VRTAD'"));
    EXPECT_EQ(5, Scalar("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'CMOV'"));
    EXPECT_EQ(6, Scalar("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'CADD'"));
    EXPECT_EQ(99, Scalar("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'CASIMO'"));
    for (const char* name : {"EDITOR USER TO EXTERNAL USER ", "AUTHOR USER TO CASE MANAGER ",
                             "EXTERNAL USER TO EDITOR USER "})
        EXPECT_EQ(name, Text(std::string("SELECT EC_NAME FROM QVEVENTCATEGORY WHERE EC_NAME LIKE '") + name +
                             "%'"));

    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVBUSINESSENTITY"));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM QVUSER"));
}

// A repository that notes, as it writes its first rows, a setting of the connection it writes
// them on.
class CSettingNotingRepositoryDB : public CRepositoryDB {
public:
    explicit CSettingNotingRepositoryDB(std::string query) : m_query(std::move(query)) {}
    bool AddInitialRecords() override
    {
        _variant_t v;
        m_seen = ExecuteScalar(m_query, v) && !v.IsNullOrEmpty() ? v.ToString() : "<none>";
        return CRepositoryDB::AddInitialRecords();
    }
    const std::string m_query;
    std::string m_seen;
};

// The creation's last commit (the user-name index, the first rows, the mark's clearing) puts the
// new repository on the disk: the connection it runs on waits for the disk as one just opened
// does, although the tables were committed without waiting on it.
TEST_P(RepositoryDB, TheCreationsLastCommitWaitsForTheDisk)
{
    const std::string setting = IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous";
    CSettingNotingRepositoryDB made(setting);
    CreateRepository(made, "Durable");
    EXPECT_EQ(Text(setting), made.m_seen);
}

// A new repository holds what its dump records, row by row on every engine, and on the embedded
// server object by object down to the pages of its file.
TEST_P(RepositoryDB, NewRepositoryHoldsWhatItsDumpRecords)
{
    ExpectGolden(RowsDump(), "new-repository-rows.txt");
    if (!IsPg())
        ExpectGolden(SchemaDump(), "new-repository-schema.sqlite.txt");
}

TEST_P(RepositoryDB, ExecuteSqlLogsEightyCharacterPieces)
{
    const std::string sql = "SELECT 1" + std::string(192, ' ');
    ASSERT_EQ(200u, sql.size());
    m_sink->Clear();
    EXPECT_TRUE(m_db.ExecuteSql(sql));
    const auto lines = m_sink->Lines();
    size_t at = 0;
    while (at < lines.size() && lines[at].text != "CRepositoryDB::ExecuteSql: ")
        ++at;
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(sql.substr(0, 80), lines[at + 1].text);
    EXPECT_EQ(sql.substr(80, 80), lines[at + 2].text);
    EXPECT_EQ(sql.substr(160), lines[at + 3].text);
}

TEST_P(RepositoryDB, FailedStatementsShowOneBoxPerOperationPostedToTheUIThread)
{
    uitest::CScriptedUIServices ui;
    // A worker's failure posts its box; nothing is shown until the UI thread runs it.
    std::thread worker([&] { EXPECT_FALSE(m_db.ExecuteSql("SELECT * FROM NoSuchTable")); });
    worker.join();
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
    EXPECT_EQ(1, ui.RunPosted());
    auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Internal Repository Database Error: Command Failed", boxes[0].text);
    EXPECT_EQ(1, LinesWith("Repository Sql Command Failed: \n\r Error Desc: ", CXLOG_ERROR));
    EXPECT_EQ(1, LinesWith("Error Sql: SELECT * FROM NoSuchTable \n\r", CXLOG_ERROR));

    // A burst of failures within one operation: one box, every failure logged.
    ui.ClearCalls();
    {
        CRepositoryDB::COperation operation(&m_db);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(m_db.ExecuteSql("INSERT INTO NoSuchTable VALUES (1)"));
        EXPECT_TRUE(m_db.ExecuteSql("SELECT 1"));
    }
    ui.RunPosted();
    EXPECT_EQ(1u, ui.CallsOf("MessageBox").size());
    EXPECT_EQ(3, LinesWith("Error Sql: INSERT INTO NoSuchTable", CXLOG_ERROR));
}

TEST_P(RepositoryDB, HeadlessFailuresOnlyLog)
{
    ASSERT_EQ(nullptr, GetUIServices());
    EXPECT_FALSE(m_db.ExecuteSql("DELETE FROM NoSuchTable"));
    EXPECT_EQ(1, LinesWith("Repository Sql Command Failed", CXLOG_ERROR));
}

TEST_P(RepositoryDB, EnsureMinorVersionAddsTheColumnOnce)
{
    Exec("DROP TABLE QVREPOSITORY");
    Exec("CREATE TABLE QVREPOSITORY (R_UID INTEGER, R_NAME VARCHAR(255), R_VERSION INTEGER)");
    Exec("INSERT INTO QVREPOSITORY (R_UID, R_NAME, R_VERSION) VALUES (1, 'old', 1)");
    EXPECT_TRUE(m_db.EnsureMinorVersion());
    EXPECT_EQ("<null>", Text("SELECT R_MINORVERSION FROM QVREPOSITORY"));
    Exec("UPDATE QVREPOSITORY SET R_MINORVERSION = 7");
    EXPECT_TRUE(m_db.EnsureMinorVersion());
    EXPECT_EQ(7, Scalar("SELECT R_MINORVERSION FROM QVREPOSITORY"));
}

TEST_P(RepositoryDB, UpgradeWithoutCallBackOnlyVerifies)
{
    struct Row {
        int major, minor;
        bool ok;
    } rows[] = {{1, 29, true}, {1, 30, true}, {0, 7, false}, {1, 28, false}, {2, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.major) + "." + std::to_string(r.minor));
        int major = r.major, minor = r.minor;
        std::shared_ptr<IDatabaseUpgradeCallBack> callback;
        EXPECT_EQ(r.ok, m_db.Upgrade(major, minor, callback));
        ASSERT_TRUE(callback);
        EXPECT_EQ(r.major, major);
        EXPECT_EQ(r.minor, minor);
        // The tertiary clients' rules back up first, so a backup was named.
        EXPECT_NE(std::string::npos, callback->GetBackupFile().find(
                                         "_" + std::to_string(r.major) + "_" + std::to_string(r.minor) + "_"));
    }
}

TEST_P(RepositoryDB, BackupOfAConnectionWithoutCatalogIsNamedUnknown)
{
    CRepositoryDB unopened;
    int major = 1, minor = 29;
    std::shared_ptr<IDatabaseUpgradeCallBack> callback;
    EXPECT_TRUE(unopened.Upgrade(major, minor, callback));
    EXPECT_EQ(0u, callback->GetBackupFile().find("UNKNOWN_1_29_"));
    EXPECT_EQ(1, LinesWith("Failed to access catalog", CXLOG_ERROR));
}

TAVREL_ENGINE_SUITE(RepositoryDB);
