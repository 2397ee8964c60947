// The database creator and the engine administration, on every engine of the test run: the
// embedded server (a temporary folder) in the SQLite run, the run's cluster in the pg run.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// The schema of the tests: every type code in one table, a text key, a table of objects only
// (whose view needs a table made after it), and a temporary-table entry.
const DB_FIELD kPersonFields[] = {
    {0, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
    {1, "Name", DBF_TEXT, 0, 10, 0, nullptr},
    {2, "Nick", DBF_TEXT_NULL, 0, 20, 0, nullptr},
    {3, "Active", DBF_BIT, 0, 0, 1, nullptr},
    {4, "Hidden", DBF_BIT, 0, 0, 2, nullptr},
    {5, "Plain", DBF_BIT, 0, 0, 0, nullptr},
    {6, "Made", DBF_DATETIME, 0, 0, 1, nullptr},
    {7, "Seen", DBF_DATETIME_NULL, 0, 0, 0, nullptr},
    {8, "Level", DBF_INT, 8, 0, 7, nullptr},
    {9, "Rank", DBF_INT_NULL, 0, 0, 3, nullptr},
    {10, "Ref", DBF_GUID, 16, 0, 0, nullptr},
    {11, "Doc", DBF_XML_NULL, 0, 0, 0, nullptr},
    {12, "Amount", DBF_DECIMAL_NULL, 0, 0, 0, nullptr},
    {13, "Skipped", DBF_INT, 0x8000000, 0, 0, nullptr},
    {14, "Odd", 13, 0, 0, 0, nullptr},
};
// An entry with its own text has @ObjectName replaced by its name. One with a null text takes the
// stored text of its number, as PersonsView does with 7101. DBOBJ_END closes the list, which
// carries no count.
const DB_OBJECT kPersonObjects[] = {
    {DBOBJ_VIEW, "PersonsView", nullptr, 7101},
    {DBOBJ_INDEX, "PersonsNick", "CREATE INDEX @ObjectName ON Persons (Nick)", 0},
    {DBOBJ_END, nullptr, nullptr, 0},
};
// Tag has no default flag, unlike Ref in Persons, so the inserts into Codes in these tests give it
// a value. Label is left out where the trigger's stamp is to be seen.
const DB_FIELD kCodeFields[] = {
    {0, "Code", DBF_TEXT_KEY, 0, 8, 0, nullptr},
    {1, "Label", DBF_TEXT_NULL, 0, 30, 0, nullptr},
    {2, "Tag", DBF_GUID, 0, 0, 0, nullptr},
};
const DB_OBJECT kCodeObjects[] = {{DBOBJ_TRIGGER, "CodesStamp", nullptr, 7102}, {DBOBJ_END, nullptr, nullptr, 0}};
const DB_OBJECT kViewObjects[] = {
    {DBOBJ_VIEW, "CodesView", "CREATE VIEW @ObjectName AS SELECT Code FROM Codes", 0},
    {DBOBJ_END, nullptr, nullptr, 0},
};
// This entry comes first in the schema but its view reads Codes, which comes last of the real
// tables. The view therefore fails in a first pass over the schema and needs the second one.
const DB_TABLE kViews = {0, "CodesViewEntry", "V", 0, nullptr, 4, kViewObjects, 0, 0};
const DB_TABLE kPersons = {1, "Persons", "P", 15, kPersonFields, 1, kPersonObjects, 0, 0};
const DB_TABLE kCodes = {2, "Codes", "C", 3, kCodeFields, 1, kCodeObjects, 0, 0};
// Neither this entry nor CodesViewEntry has fields, and creation must not make a table for either
// of them.
const DB_TABLE kScratch = {4, "Scratch", "S", 0, nullptr, 2, nullptr, 0, 0};

// The order of this list matters: putting kViews after kCodes would let its view succeed at once,
// and the second pass would no longer be exercised.
DB_SCHEMA Schema()
{
    DB_SCHEMA s;
    for (const DB_TABLE* t : {&kViews, &kPersons, &kCodes, &kScratch})
        s.AddTable(t);
    return s;
}

// Fixture for both engines. Create makes a database and leaves m_creator holding its session,
// which Run and the one-argument Scalar use, so these two fail to work after ReleaseInterfaces or
// HandSessionTo. Tests that need a second session open a CCorvantisDB of their own through
// OpenMaster or OpenCatalog.
class Creator : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base class may skip the test, and a skip does not leave this method by itself.
        // Without the return the code would go on to ask for a cluster or folder that a skipped
        // test may not have.
        if (IsSkipped())
            return;
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        m_schema = Schema();
        // The two engines are told apart by this string alone: "host,port" for the cluster, or
        // "(embedded)" followed by a folder inside the test's temporary one.
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
    }
    void TearDown() override
    {
        // The session has to go before the drops, since the embedded server refuses to drop a
        // database in use. The logger goes after them because a drop may still write a line.
        // Dropping a missing catalog is no error, so names that were never made, or are gone
        // already, may stay in the list.
        m_creator.ReleaseInterfaces();
        for (const std::string& c : m_catalogs)
            m_creator.DetachSqlDb(m_server.c_str(), c.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false, true);
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }

    // A catalog name of this test, dropped at its end (unique across the run's processes).
    std::string Catalog(const std::string& name)
    {
        // The process id separates parallel test processes and the counter separates calls within
        // one, so "Types" may become Types_4711_0. The name is noted before anything is made, so a
        // creation that fails halfway is cleaned up too.
        static std::atomic<int> n{0};
        const std::string c = name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++);
        m_catalogs.push_back(c);
        return c;
    }
    std::string Create(const std::string& name, const DB_SCHEMA* schema = nullptr)
    {
        // CreateSqlDb takes the catalog by reference and may change it, so the name handed back is
        // the one the creator settled on and not the one asked for.
        CString catalog(Catalog(name));
        m_creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, schema ? schema : &m_schema, nullptr);
        return catalog.str();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The caller then goes
    // on with a db that is not open, and its later checks fail as well. The same holds for
    // OpenCatalog.
    void OpenMaster(CCorvantisDB& db)
    {
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        std::string error;
        ASSERT_TRUE(db.Open(&p, &error)) << error;
    }
    // The parameters start as a login to the server as a whole; setting "Initial Catalog"
    // afterwards turns them towards one database.
    ISQLServerDBConnParams CatalogParams(const std::string& catalog)
    {
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        p.SetParam("Initial Catalog", catalog);
        return p;
    }
    void OpenCatalog(CCorvantisDB& db, const std::string& catalog)
    {
        ISQLServerDBConnParams p = CatalogParams(catalog);
        std::string error;
        ASSERT_TRUE(db.Open(&p, &error)) << error;
    }
    bool Exists(const std::string& catalog)
    {
        return m_creator.SqlDbExists(m_server.c_str(), catalog.c_str(), m_user.c_str(), m_password.c_str());
    }
    bool Run(const std::string& sql) { return m_creator.GetSession()->ExecuteNoRecords(sql, nullptr); }
    // A failing statement is reported here without ending the test. The caller then gets the
    // variant as the call left it, so a second failure on its value usually has its cause in the
    // statement named first.
    _variant_t Scalar(CCorvantisDB& db, const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
        return v;
    }
    _variant_t Scalar(const std::string& sql) { return Scalar(*m_creator.GetSession(), sql); }
    // The engines write truth values differently, so a literal in a test's SQL has to come from
    // the dialect. It needs a session, as Run does.
    std::string B(bool v) { return m_creator.GetSession()->GetDialect().BoolLiteral(v); }
    // Counts log lines that contain the text, with case respected; a line holding it twice counts
    // once.
    int LinesWith(const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }

    // The logger and the fixture share this sink, so its lines stay readable for LinesWith even
    // after the logger has been destroyed.
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    DB_SCHEMA m_schema;
    CCorvantisDBCreator m_creator;
    std::string m_server, m_user, m_password;
    std::vector<std::string> m_catalogs;
};

TEST_P(Creator, CreateSqlDbMakesEveryColumnOfTheTypeCodeTable)
{
    Create("Types");
    ASSERT_TRUE(m_creator.GetSession());
    EXPECT_EQ(eSqlServer, m_creator.GetDBType());
    // Defaults: bit 1 true, 2 false, a number with flag 8, a nullable number's own, UTC now.
    ASSERT_TRUE(Run("INSERT INTO Persons (Name, Plain, Ref) VALUES ('ann', " + B(false) +
                    ", '{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}')"));
    // Ref is left out here although it is a GUID column that takes no explicit null type: its flag
    // 16 supplies a value. Plain has no default, which is why both inserts must give it.
    ASSERT_TRUE(Run("INSERT INTO Persons (Name, Plain) VALUES ('bob', " + B(true) + ")"));
    EXPECT_EQ(2, Scalar("SELECT Id FROM Persons WHERE Name = 'bob'").ToLong());
    // All defaults are tested in one row: the count is 1 only when every condition holds together.
    // If it is 0, look at the columns one by one, since the number does not tell which default is
    // wrong.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Persons WHERE Active = " + B(true) + " AND Hidden = " + B(false) +
                        " AND Level = 7 AND Rank = 3 AND Seen IS NULL AND Nick IS NULL AND Name = 'ann'")
                     .ToLong());
    const double made = Scalar("SELECT Made FROM Persons WHERE Name = 'ann'").ToDate();
    // Dates count in days with the time as a fraction, so the Unix time is divided by the 86400
    // seconds of a day. Noon on the first day of 1970 gives 25569 + 0.5 = 25569.5. The tolerance
    // of 0.01 day is 14.4 minutes.
    const double now = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0; // 1970-01-01 is day 25569
    EXPECT_NEAR(now, made, 0.01); // the server's UTC clock, within a quarter of an hour
    // A GUID reads back in the braced upper-case form, whatever the engine keeps.
    EXPECT_EQ("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", Scalar("SELECT Ref FROM Persons WHERE Name = 'ann'").ToString());
    // Not null, sizes kept, no column for the skipped field or the unknown type code.
    for (const std::string& bad : std::vector<std::string>{"INSERT INTO Persons (Name, Plain) VALUES (NULL, " + B(true) + ")",
          "INSERT INTO Persons (Name) VALUES ('cy')", "INSERT INTO Persons (Name, Plain) VALUES ('elevenchars', " +
          B(true) + ")", "SELECT Skipped FROM Persons", "SELECT Odd FROM Persons"})
        EXPECT_FALSE(Run(bad)) << bad;
    // Ten characters fill Name exactly, while the eleven of the loop above were refused. This is
    // the third row, and the count through PersonsView relies on the refused inserts having added
    // none.
    EXPECT_TRUE(Run("INSERT INTO Persons (Name, Plain, Nick) VALUES ('tenchars10', " + B(true) + ", NULL)"));
    // Objects: the view from a stored text, the index, the view of the objects-only entry
    // (made in the second pass, after Codes), and no table for it or the temporary entry.
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM PersonsView").ToLong());
    EXPECT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('c1', '{00000000-0000-0000-0000-000000000001}')"));
    // The insert gave no Label, so this value can only come from the trigger CodesStamp.
    EXPECT_EQ("stamped", Scalar("SELECT Label FROM Codes").ToString());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM CodesView").ToLong());
    EXPECT_TRUE(m_creator.TableExists("persons"));
    EXPECT_TRUE(m_creator.TableExists("CODES"));
    EXPECT_FALSE(m_creator.TableExists("CodesViewEntry"));
    EXPECT_FALSE(m_creator.TableExists("Scratch"));
}

// A new database's session handed on: the other object then holds it, open as the parameters
// given say, and its commits wait for the disk again as a connection just opened does. Inside a
// transaction it stays with the creator.
TEST_P(Creator, HandsItsSessionOnOutsideATransactionWithCommitsWaitingAgain)
{
    // This must be set before Create, because it governs how the tables' commits are made. It is
    // also what gives the last comparison its meaning: the session has to return from this state
    // to the ordinary one.
    m_creator.SetTablesUnsynced(true);
    const std::string catalog = Create("Handed");
    const ISQLServerDBConnParams params = CatalogParams(catalog);
    CCorvantisDB db;
    // The open transaction is the sole reason for the refusal. After it both sides are checked:
    // the creator still has its session and db has not been opened, so the rollback can go through
    // the creator.
    m_creator.GetSession()->BeginTransaction();
    EXPECT_FALSE(m_creator.HandSessionTo(db, params));
    ASSERT_TRUE(m_creator.GetSession());
    EXPECT_FALSE(db.IsOpen());
    m_creator.GetSession()->RollbackTransaction();

    ASSERT_TRUE(m_creator.HandSessionTo(db, params));
    EXPECT_FALSE(m_creator.GetSession());
    ASSERT_TRUE(db.IsOpen());
    ASSERT_TRUE(db.GetConnParams());
    EXPECT_EQ(catalog, db.GetConnParams()->GetInitialCatalog());
    EXPECT_EQ(0, Scalar(db, "SELECT count(*) FROM Persons").ToLong());
    CCorvantisDB fresh;
    OpenCatalog(fresh, catalog);
    const std::string setting = IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous";
    EXPECT_EQ(Scalar(fresh, setting).ToString(), Scalar(db, setting).ToString());
}

// A session held alone from its tables on is handed on so: on SQLite the journal its tables'
// commit made is kept, never hot, until the receiver's WaitForDisk, and a copy of file and
// journal taken before it, as a kill leaves them, opens with the tables and the rows committed.
TEST_P(Creator, ASessionHeldAloneIsHandedOnSoUntilItsWaitForDisk)
{
    m_creator.SetTablesUnsynced(true);
    // Both switches come before Create, so that the tables are already made under them. The
    // session handed over keeps this state until the receiver calls WaitForDisk.
    m_creator.SetSessionHeldAlone(true);
    const std::string catalog = Create("Alone");
    const ISQLServerDBConnParams params = CatalogParams(catalog);
    CCorvantisDB db;
    ASSERT_TRUE(m_creator.HandSessionTo(db, params));
    // This row is committed by the receiver while the journal still lies beside the file. It is
    // the row that the copy below must show.
    ASSERT_TRUE(db.ExecuteNoRecords("INSERT INTO Codes (Code, Tag) VALUES ('c1', '{00000000-0000-0000-0000-000000000001}')",
                                    nullptr));
    if (!IsPg()) {
        const std::string file = db.GetConnection()->Engine().DatabaseName();
        ASSERT_TRUE(std::filesystem::exists(file + "-journal")) << "the tables' journal, kept";
        const std::string copy =
            (std::filesystem::temp_directory_path() / ("alone_" + std::to_string(getpid()) + ".db")).string();
        // Leftovers of an earlier process with the same id have to go first: copy_file without
        // options throws when its target exists.
        std::filesystem::remove(copy);
        std::filesystem::remove(copy + "-journal");
        std::filesystem::copy_file(file, copy);
        std::filesystem::copy_file(file + "-journal", copy + "-journal");
        // SQLite rolls back a hot journal when it opens the database beside it. Had the copied
        // journal been hot, committed work would be undone here and the count would not be 1.
        auto left = std::make_shared<ado::Connection>();
        left->Open(ConnectionStringFor(copy));
        EXPECT_EQ(left->ExecuteWithParams("SELECT count(*) FROM Codes", {}).rows.at(0).at(0).ToLong(), 1);
        left->Close();
        std::filesystem::remove(copy);
        // Zero is SQLite's OFF: a commit returns without waiting for the disk. WaitForDisk ends
        // this state, and with it the kept journal file disappears.
        EXPECT_EQ(Scalar(db, "PRAGMA synchronous").ToLong(), 0) << "commits not waiting";
        ASSERT_TRUE(db.WaitForDisk());
        EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
    } else {
        ASSERT_TRUE(db.WaitForDisk());
    }
    CCorvantisDB fresh;
    OpenCatalog(fresh, catalog);
    EXPECT_EQ(1, Scalar(fresh, "SELECT count(*) FROM Codes").ToLong());
    const std::string setting = IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous";
    EXPECT_EQ(Scalar(fresh, setting).ToString(), Scalar(db, setting).ToString());
}

TEST_P(Creator, TextComparesWithoutRegardToCaseAccentedLettersIncluded)
{
    Create("Text");
    ASSERT_TRUE(Run("INSERT INTO Codes (Code, Label, Tag) VALUES ('ÉLODIE', 'Ærø', '{00000000-0000-0000-0000-000000000001}')"));
    // The key refuses the same name in another case.
    EXPECT_FALSE(Run("INSERT INTO Codes (Code, Tag) VALUES ('élodie', '{00000000-0000-0000-0000-000000000002}')"));
    // Only case is ignored, not the accent: elodie and ÉLODIE are two different keys, so this
    // insert must succeed where the one before it failed.
    EXPECT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('elodie', '{00000000-0000-0000-0000-000000000003}')"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Codes WHERE Code = 'élodie'").ToLong());
    const CDbDialect& d = m_creator.GetSession()->GetDialect();
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Codes WHERE " + d.CaseBlindEquals("Code", "'Élodie'")).ToLong());
    // The unaccented spelling finds elodie and the accented one finds ÉLODIE, so the sum is 2. If
    // accents were ignored too, the single comparison above would already have given 2.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Codes WHERE " + d.CaseBlindEquals("Code", "'ELODIE'") + " OR " +
                        d.CaseBlindEquals("Code", "'ÉLODIE'"))
                     .ToLong());
    // The trigger stamped both rows' labels.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Codes WHERE Label = 'STAMPED'").ToLong());
}

TEST_P(Creator, CatalogNamesWithQuotesAndBracketsAndUniqueNames)
{
    // Each name holds a character that some SQL dialect uses to delimit text or identifiers.
    // Creating, looking up and opening all have to quote it correctly, and the query on Persons
    // shows that the connection reached a database with the schema in it.
    for (const char* name : {"It's", "Br]ck", "Qu\"te"}) {
        const std::string made = Create(name);
        EXPECT_TRUE(Exists(made)) << made;
        CCorvantisDB db;
        OpenCatalog(db, made);
        EXPECT_EQ(0, Scalar(db, "SELECT count(*) FROM Persons").ToLong());
    }
    // Cases and Cases1 exist: the next database is Cases2.
    const std::string base = Catalog("Cases");
    // The first two creations find their names free and must leave them unchanged. The third asks
    // for the base name again, and the creator moves on past both taken ones.
    for (const std::string& taken : {base, base + "1"}) {
        CString catalog(taken);
        m_creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &m_schema, nullptr);
        EXPECT_EQ(taken, catalog.str());
    }
    // These names were not made by Catalog, so they are noted by hand; otherwise TearDown would
    // leave both databases behind.
    m_catalogs.push_back(base + "1");
    m_catalogs.push_back(base + "2");
    CString catalog(base);
    m_creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &m_schema, nullptr);
    EXPECT_EQ(base + "2", catalog.str());
}

TEST_P(Creator, CreateNeverReplacesAnExistingDatabase)
{
    const std::string dataPath = "/cases/" + std::to_string(getpid()) + "/Existing.xyz";
    // The creator derives the catalog from the data path with its extension replaced by .mdf. The
    // last four characters are cut off and the new ending added: /cases/4711/Existing.xyz becomes
    // /cases/4711/Existing.mdf, 24 bytes, short enough to be the catalog name as it is.
    const std::string catalog = CCorvantisDBCreator::EnsuredSQLCatalog((dataPath.substr(0, dataPath.size() - 4) + ".mdf").c_str()).str();
    m_catalogs.push_back(catalog);
    // The name goes in empty and the creator fills it from the data path. Unlike the numbered
    // names of the test before, a path that is taken leads to an exception and not to another
    // name.
    CString made;
    m_creator.CreateSqlDb(m_server, made, m_user, m_password, dataPath, true, &m_schema, nullptr);
    EXPECT_EQ(catalog, made.str());
    // The marker row is what the last lines look for: an existing database that had been emptied
    // or made anew would no longer hold it.
    ASSERT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('kept', '{00000000-0000-0000-0000-000000000001}')"));
    m_creator.ReleaseInterfaces();

    // The case folder changes only the message. A data path outside it brings the advice to create
    // the case in that folder; a path within it, or no folder at all, gives the general text.
    struct Case {
        const char* caseFolder;
        const char* text;
        const char* detail;
    } cases[] = {
        {nullptr, "Failed to create database.", "already exists"},
        {"/cases", "Failed to create database.", "already exists"}, // the data path lies in the case folder
        {"/elsewhere", "Failed to create case database.", "Create the case in '/elsewhere'"},
    };
    for (const Case& c : cases) {
        CString again;
        try {
            m_creator.CreateSqlDb(m_server, again, m_user, m_password, dataPath, true, &m_schema, c.caseFolder);
            ADD_FAILURE() << "created twice";
        } catch (const CCXException& e) {
            EXPECT_EQ(c.text, e.Text());
            EXPECT_NE(std::string::npos, e.Detail().find(c.detail)) << e.Detail();
        }
    }
    CCorvantisDB db;
    OpenCatalog(db, catalog);
    EXPECT_EQ("kept", Scalar(db, "SELECT Code FROM Codes").ToString());
}

TEST_P(Creator, TableMaintenance)
{
    Create("Tables");
    EXPECT_TRUE(m_creator.DropTable("NoSuchTable"));
    // Skip-when-exists leaves the table's objects alone.
    ASSERT_TRUE(Run("DROP VIEW PersonsView"));
    // The first argument is the table's number in the schema, 1 for Persons, and the last one is
    // the choice to skip a table that exists. Skipping reports success yet leaves the dropped view
    // missing.
    EXPECT_TRUE(m_creator.CreateTable(1, &m_schema, true));
    EXPECT_FALSE(Run("SELECT * FROM PersonsView"));
    // Without skipping, a table that exists fails; its objects alone are made again.
    EXPECT_FALSE(m_creator.CreateTable(1, &m_schema, false));
    EXPECT_TRUE(m_creator.CreateTableObjects(1, &m_schema));
    EXPECT_TRUE(Run("SELECT * FROM PersonsView"));
    EXPECT_TRUE(m_creator.CreateTableObjects(1, &m_schema)); // dropped first, so again
    // No table in the schema has the number 9, so both calls must fail without making anything.
    EXPECT_FALSE(m_creator.CreateTableObjects(9, &m_schema));
    EXPECT_FALSE(m_creator.CreateTable(9, &m_schema, false));
    // PostgreSQL refuses a plain DROP TABLE while a view reads the table, so CodesView goes first.
    // The table is then named in lower case, which must still find Codes.
    EXPECT_TRUE(Run("DROP VIEW CodesView"));
    EXPECT_TRUE(m_creator.DropTable("codes"));
    EXPECT_FALSE(m_creator.TableExists("Codes"));

    // Columns by the schema's table names: a missing one is no error.
    struct Named : CCorvantisDB {
        std::string GetTableName(unsigned long) override { return "Persons"; }
    } db;
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, m_user, m_password);
    // Create was called once at the start, so the front of the list is this test's own database.
    p.SetParam("Initial Catalog", m_catalogs.front());
    std::string openError;
    ASSERT_TRUE(db.Open(&p, &openError)) << openError;
    CString error;
    EXPECT_TRUE(m_creator.DropColumn(&db, 1, "NoSuchColumn", &error));
    EXPECT_TRUE(m_creator.DropColumn(&db, 1, "Seen", &error)) << error.str();
    EXPECT_FALSE(db.ExecuteNoRecords("SELECT Seen FROM Persons", nullptr));
    EXPECT_FALSE(m_creator.DropColumn(nullptr, 1, "Seen", &error));
    db.Close();

    // A table that still fails after the second pass makes CreateTables false.
    static const DB_OBJECT broken[] = {{DBOBJ_SCRIPT, "x", "CREATE VIEW @ObjectName AS SELECT nothing FROM nowhere", 0},
                                       {DBOBJ_END, nullptr, nullptr, 0}};
    static const DB_FIELD one[] = {{0, "A", DBF_INT, 0, 0, 0, nullptr}};
    static const DB_TABLE t = {0, "Broken", "B", 1, one, 1, broken, 0, 0};
    DB_SCHEMA s;
    s.AddTable(&t);
    EXPECT_FALSE(m_creator.CreateTables(&s));
    EXPECT_TRUE(m_creator.TableExists("Broken"));
}

TEST_P(Creator, AlterColumnFromPropsChangesTheFirstColumnKeepingTheTable)
{
    Create("Alter");
    // The nick goes into the statement as raw SQL, so the caller passes either NULL or text with
    // its own quotes.
    auto insert = [&](const std::string& name, const std::string& nick) {
        return Run("INSERT INTO Persons (Name, Plain, Nick) VALUES ('" + name + "', " + B(false) + ", " + nick + ")");
    };
    for (const char* name : {"Ann", "Bob", "Cy"})
        ASSERT_TRUE(insert(name, "NULL"));
    // Cy had Id 3, the highest. After the delete, a counter rebuilt from the remaining rows would
    // give 3 again; one that was kept gives 4.
    ASSERT_TRUE(Run("DELETE FROM Persons WHERE Name = 'Cy'")); // the counter stays past it
    // Each change starts from a fresh property set, because a column added earlier would still
    // come first and be the one changed.
    auto props = [] { return CCXTableProps(2, "Persons", eSqlServer); };

    // Widening a text column keeps its rows, the table's index and view, and its counter.
    CCXTableProps wider = props();
    wider.AddColumnText("Name", 40, false, false);
    // Had this second column been applied, Nick would hold five characters and the insert below,
    // with a nick of 18, would be refused.
    wider.AddColumnText("Nick", 5, false, false); // only the first column changes
    ASSERT_TRUE(m_creator.AlterColumnFromProps(wider)) << m_sink->Lines().back().text;
    const std::string longName(30, 'n');
    EXPECT_TRUE(insert(longName, "'a nick of twenty c'"));
    EXPECT_EQ(3, Scalar("SELECT COUNT(*) FROM Persons").ToLong());
    // Ann and Bob hold 1 and 2, and the deleted Cy had 3, so the new row must be 4. This shows
    // that the counter survived the change of the column.
    EXPECT_EQ(4, Scalar("SELECT Id FROM Persons WHERE Name = '" + longName + "'").ToLong());
    EXPECT_EQ(3, Scalar("SELECT COUNT(*) FROM PersonsView").ToLong());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM Persons WHERE Name = 'ANN'").ToLong()); // still case-blind
    EXPECT_FALSE(insert(std::string(41, 'x'), "NULL"));

    // A NOT NULL change over NULL rows fails and leaves the column as it was.
    CCXTableProps required = props();
    // Ann and Bob have no nick, so NOT NULL cannot be met. The inserts after the failure test both
    // halves of the old definition: NULL is still accepted, and 21 characters are still one too
    // many.
    required.AddColumnText("Nick", 20, false, false);
    EXPECT_FALSE(m_creator.AlterColumnFromProps(required));
    EXPECT_EQ(3, Scalar("SELECT COUNT(*) FROM Persons").ToLong());
    EXPECT_TRUE(insert("Dee", "NULL"));
    EXPECT_FALSE(insert("Eve", "'" + std::string(21, 'x') + "'"));

    // Default and nullability of a number; a type change that the rows allow, and one they do not.
    CCXTableProps level = props();
    // Two things change at once: the default goes from 7 to 9, and NULL becomes allowed. Fay's row
    // shows the first by leaving Level out, and the update shows the second.
    level.AddColumnLong("Level", false, true, false, true, 9);
    ASSERT_TRUE(m_creator.AlterColumnFromProps(level)) << m_sink->Lines().back().text;
    EXPECT_TRUE(insert("Fay", "NULL"));
    EXPECT_EQ(9, Scalar("SELECT Level FROM Persons WHERE Name = 'Fay'").ToLong());
    EXPECT_TRUE(Run("UPDATE Persons SET Level = NULL WHERE Name = 'Fay'"));
    CCXTableProps number = props();
    number.AddColumnLong("Nick", false, true, false, false, 0);
    EXPECT_FALSE(m_creator.AlterColumnFromProps(number)); // a nick that is no number
    // The longest name's nick was the one value that could not become a number. With '12' in its
    // place the same property set goes through, and the maximum plus one is 13.
    EXPECT_TRUE(Run("UPDATE Persons SET Nick = '12' WHERE Nick IS NOT NULL"));
    ASSERT_TRUE(m_creator.AlterColumnFromProps(number)) << m_sink->Lines().back().text;
    EXPECT_EQ(13, Scalar("SELECT MAX(Nick) + 1 FROM Persons").ToLong());
    // Counting the table and the view together shows that the view still reads the table after its
    // column changed type.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Persons").ToLong(), Scalar("SELECT COUNT(*) FROM PersonsView").ToLong());

    CCXTableProps missing = props();
    missing.AddColumnText("NoSuchColumn", 5, true, false);
    EXPECT_FALSE(m_creator.AlterColumnFromProps(missing));
    // A property set without columns names nothing to change, and that counts as failure, not as
    // success with no work done.
    CCXTableProps empty = props();
    EXPECT_FALSE(m_creator.AlterColumnFromProps(empty));
}

TEST_P(Creator, CopyBackupRestoreAndDrop)
{
    const std::string source = Create("Source");
    ASSERT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('row1', '{00000000-0000-0000-0000-000000000001}')"));
    // The creator's own session on the source is closed before the administration copies and backs
    // it up.
    m_creator.ReleaseInterfaces();

    CCorvantisDB master;
    OpenMaster(master);
    // The administration object works through the master connection, so master must stay open for
    // as long as admin is used.
    auto admin = master.GetDialect().Admin(master);
    std::string error;
    const std::string copy = Catalog("Copy");
    ASSERT_TRUE(admin->CopyDatabase(source, copy, "", error)) << error;
    // The target now exists, so the same copy is refused and does not overwrite it.
    EXPECT_FALSE(admin->CopyDatabase(source, copy, "", error));
    {
        CCorvantisDB db;
        OpenCatalog(db, copy);
        EXPECT_EQ("row1", Scalar(db, "SELECT Code FROM Codes").ToString());
        // Emptying the copy gives the restore something to prove: the row found in it later can
        // only have come from the backup. The block also closes this connection before the restore
        // replaces the database.
        EXPECT_TRUE(db.ExecuteNoRecords("DELETE FROM Codes", nullptr));
    }
    const std::string backup = Temp() + "/backup.bak";
    ASSERT_TRUE(admin->BackupDatabase(source, backup, error)) << error;
    CString restoreError;
    ASSERT_TRUE(m_creator.RestoreSqlDb(m_server.c_str(), m_user.c_str(), m_password.c_str(), copy.c_str(), backup.c_str(),
                                       "", "", "", restoreError))
        << restoreError.str();
    const std::string fresh = Catalog("Fresh"); // a restore makes a missing database
    ASSERT_TRUE(m_creator.RestoreSqlDb(m_server.c_str(), m_user.c_str(), m_password.c_str(), fresh.c_str(),
                                       backup.c_str(), "", "", "", restoreError))
        << restoreError.str();
    for (const std::string& c : {copy, fresh}) {
        CCorvantisDB db;
        OpenCatalog(db, c);
        EXPECT_EQ(1, Scalar(db, "SELECT count(*) FROM Codes WHERE Code = 'ROW1'").ToLong()) << c;
    }
    EXPECT_FALSE(m_creator.RestoreSqlDb(m_server.c_str(), m_user.c_str(), m_password.c_str(), copy.c_str(),
                                        (Temp() + "/missing.bak").c_str(), "", "", "", restoreError));
    if (!IsPg()) {
        // A connection's own backup and restore go through the server's administration: on the
        // embedded server into the catalog's listed file, refused while a connection holds it.
        CCorvantisDB db;
        // This connection is the one that stands in the way. It makes the backup, deletes the row
        // and then asks for a restore over the very catalog it holds, so the first attempt is
        // refused; after Close the same object succeeds.
        OpenCatalog(db, fresh);
        const std::string own = Temp() + "/own.bak";
        ASSERT_TRUE(db.Backup(fresh, own, &error, true)) << error;
        EXPECT_TRUE(db.ExecuteNoRecords("DELETE FROM Codes", nullptr));
        EXPECT_FALSE(db.RestoreDatabase(m_server.c_str(), fresh, own, "", "", "", &error));
        EXPECT_NE(std::string::npos, error.find("in use")) << error;
        db.Close();
        ASSERT_TRUE(db.RestoreDatabase(m_server.c_str(), fresh, own, "", "", "", &error)) << error;
        CCorvantisDB reopened;
        OpenCatalog(reopened, fresh);
        EXPECT_EQ(1, Scalar(reopened, "SELECT count(*) FROM Codes").ToLong());
    }

    // Dropping with a second connection open: PostgreSQL ends it, the embedded server refuses.
    CCorvantisDB holder;
    OpenCatalog(holder, copy);
    // The result differs by engine on purpose. After holder is closed, the embedded server really
    // drops the database, while on PostgreSQL the second call finds it gone already and still
    // returns true.
    const bool dropped =
        m_creator.DetachSqlDb(m_server.c_str(), copy.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false, true);
    EXPECT_EQ(IsPg(), dropped);
    EXPECT_EQ(!IsPg(), Exists(copy));
    if (!IsPg()) {
        EXPECT_GE(LinesWith("because it is currently in use"), 1);
    }
    holder.Close();
    EXPECT_TRUE(m_creator.DetachSqlDb(m_server.c_str(), copy.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false, true));
    EXPECT_FALSE(Exists(copy));
    // Dropping what is not there is no error.
    EXPECT_TRUE(m_creator.DetachSqlDb(m_server.c_str(), copy.c_str(), m_user.c_str(), m_password.c_str(), nullptr, false, true));
}

// A backup killed after any of its steps leaves no file of its final name, or a whole one. The
// next backup into the folder (under a name of its own, as an upgrade's stamp gives it) takes
// away what the killed one left, and each backup is its owner's alone whatever the umask.
TEST_P(Creator, ABackupKilledAtAnyStepLeavesNoPartOfItAndTheNextIsWhole)
{
    const std::string source = Create("Backed");
    ASSERT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('row1', '{00000000-0000-0000-0000-000000000001}')"));
    m_creator.ReleaseInterfaces();
    CCorvantisDB master;
    OpenMaster(master);
    auto admin = master.GetDialect().Admin(master);
    const std::string folder = Temp() + "/backups";
    std::filesystem::create_directories(folder);
    // With this mask a file created in the ordinary way would be readable by everyone. The check
    // for owner read and write alone therefore shows that the backup sets its own permissions. The
    // old mask is put back at the end.
    const mode_t umask = ::umask(022);
    int n = 0;
    // The three steps follow the making of a backup in order. Only the last lies after the rename,
    // so only there may the final name exist.
    for (const std::string step : {"backup begun", "backup written", "backup renamed"}) {
        SCOPED_TRACE(step);
        const std::string killed = folder + "/killed" + std::to_string(n) + ".bak";
        // The backup to be killed runs over a connection opened inside the callback. The master
        // connection outside stays untouched and makes the next backup.
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            CCorvantisDB own;
            ISQLServerDBConnParams p;
            p.SetMasterLogin(m_server, m_user, m_password);
            std::string error;
            if (own.Open(&p, &error))
                own.GetDialect().Admin(own)->BackupDatabase(source, killed, error);
        }));
        EXPECT_EQ(step == "backup renamed", std::filesystem::exists(killed));

        const std::string next = folder + "/next" + std::to_string(n++) + ".bak";
        std::string error;
        ASSERT_TRUE(admin->BackupDatabase(source, next, error)) << error;
        // The folder is read after the next backup, so a working file with ".~backup" in its name
        // would be either the killed run's or the new run's. Neither may remain, and the files
        // that do remain must all be private.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(std::string::npos, entry.path().string().find(".~backup")) << entry.path();
            EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                      entry.status().permissions())
                << entry.path();
        }
        // The killed backup is tested too where it exists, which is after the rename. Restoring
        // into a new catalog and reading the row shows that the file is complete and not merely
        // present.
        for (const std::string& file : {killed, next}) {
            if (!std::filesystem::exists(file))
                continue;
            const std::string restored = Catalog("Restored");
            ASSERT_TRUE(admin->RestoreDatabase(restored, file, error)) << error;
            CCorvantisDB db;
            OpenCatalog(db, restored);
            EXPECT_EQ("row1", Scalar(db, "SELECT Code FROM Codes").ToString()) << file;
        }
    }
    ::umask(umask);
}

TEST_P(Creator, KillDBConnectionsEndsOtherSessions)
{
    const std::string catalog = Create("Sessions");
    m_creator.ReleaseInterfaces();
    CCorvantisDB other;
    OpenCatalog(other, catalog);
    CCorvantisDB master;
    OpenMaster(master);
    EXPECT_TRUE(m_creator.KillDBConnections(&master, catalog.c_str()));
    // Without a connection there is nothing to work through, so the call returns false.
    EXPECT_FALSE(m_creator.KillDBConnections(nullptr, catalog.c_str()));
    // On PostgreSQL the session is gone; the embedded server has no sessions to end.
    _variant_t v;
    // The same query tells the two outcomes apart: it fails on PostgreSQL because its session was
    // ended, and still works on the embedded server.
    EXPECT_EQ(!IsPg(), other.ExecuteScalar("SELECT 1", v));
}

// Every server keeps a catalog name of at most 63 bytes whole, and every engine refuses a longer
// one for a new database, whichever road makes it, before anything is made.
TEST_P(Creator, ACatalogNameLongerThanEveryServerKeepsIsRefusedBeforeAnythingIsMade)
{
    const std::string source = Create("Long");
    m_creator.ReleaseInterfaces();
    CCorvantisDB master;
    OpenMaster(master);
    auto admin = master.GetDialect().Admin(master);
    std::string error;
    const std::string backup = Temp() + "/long.bak";
    ASSERT_TRUE(admin->BackupDatabase(source, backup, error)) << error;
    const std::string base = Catalog("Named");
    // The base is filled up with x to exactly 63 bytes, and one more byte makes the name that must
    // be refused. Named_4711_0 has 12 bytes, so it gets 51. The base itself must not be longer
    // than 63, or the subtraction would wrap around.
    const std::string whole = base + std::string(63 - base.size(), 'x'), cut = whole + "y";
    m_catalogs.push_back(whole);
    // This name should never exist. It is noted all the same, so that a database made by mistake
    // does not outlive the test.
    m_catalogs.push_back(cut);
    const struct {
        const char* road;
        std::function<bool(const std::string&)> make;
    } roads[] = {
        {"create", [&](const std::string& c) { return admin->CreateDatabase(c, error); }},
        {"copy", [&](const std::string& c) { return admin->CopyDatabase(source, c, "", error); }},
        {"restore", [&](const std::string& c) { return admin->RestoreDatabase(c, backup, error); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // The long name comes first, while no database of the shorter name exists. The success
        // with 63 bytes right after it, over the same road, shows that length was the reason for
        // the refusal.
        EXPECT_FALSE(road.make(cut));
        EXPECT_NE(std::string::npos, error.find("longer than")) << error;
        EXPECT_FALSE(Exists(cut));
        ASSERT_TRUE(road.make(whole)) << error;
        EXPECT_TRUE(Exists(whole));
        // A connect to the longer name never reaches the database its first 63 bytes name.
        CCorvantisDB longer;
        // PostgreSQL cuts longer identifiers to 63 bytes, so this name would lead to the database
        // just made if it were passed on unchecked. The open has to fail instead.
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        p.SetParam("Initial Catalog", cut);
        std::string refused;
        EXPECT_FALSE(longer.Open(&p, &refused));
        longer.Close();
        // The next road makes the same 63-byte name, so it has to be free again.
        ASSERT_TRUE(admin->DropDatabase(whole, error)) << error;
    }
    if (!IsPg()) {
        // On the embedded server a refused attempt could still leave a file. The search is for the
        // 64-byte name, which files named after the 63-byte one do not contain.
        for (const auto& entry : std::filesystem::directory_iterator(Temp() + "/server"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(cut)) << entry.path();
    }
}

TEST_P(Creator, AttachAndDetach)
{
    const std::string catalog = Create("Attach");
    ASSERT_TRUE(Run("INSERT INTO Codes (Code, Tag) VALUES ('a', '{00000000-0000-0000-0000-000000000001}')"));
    m_creator.ReleaseInterfaces();
    CCorvantisDB master;
    OpenMaster(master);
    auto admin = master.GetDialect().Admin(master);
    std::string error, folder;
    // PostgreSQL has no database files that a client could attach or detach. Each call must say so
    // in its message and leave the database in place for TearDown to drop.
    if (IsPg()) {
        EXPECT_FALSE(admin->DetachDatabase(catalog, error));
        EXPECT_NE(std::string::npos, error.find("cannot be detached")) << error;
        EXPECT_FALSE(admin->AttachDatabase(catalog, "/tmp/x.db", error));
        EXPECT_NE(std::string::npos, error.find("cannot be attached")) << error;
        EXPECT_FALSE(admin->DataRootFolder(folder, error));
        return;
    }
    ASSERT_TRUE(admin->DataRootFolder(folder, error)) << error;
    const std::string file = folder + "/" + catalog + ".db";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The last two flags select detaching and dropping. With true and false the server forgets the
    // catalog and the file stays; the call near the end passes true for both, and the file goes as
    // well.
    EXPECT_TRUE(m_creator.DetachSqlDb(m_server.c_str(), catalog.c_str(), "", "", nullptr, true, false));
    EXPECT_FALSE(Exists(catalog));
    EXPECT_TRUE(std::filesystem::exists(file)); // detaching keeps the file
    // The file keeps its old name and is listed under a new catalog. The next two calls must fail,
    // one because the file is attached already, the other because its file does not exist.
    const std::string renamed = Catalog("Renamed");
    ASSERT_TRUE(admin->AttachDatabase(renamed, file, error)) << error;
    EXPECT_FALSE(admin->AttachDatabase(Catalog("Twice"), file, error));
    EXPECT_FALSE(admin->AttachDatabase(Catalog("Missing"), Temp() + "/none.db", error));
    CCorvantisDB db;
    OpenCatalog(db, renamed);
    EXPECT_EQ("a", Scalar(db, "SELECT Code FROM Codes").ToString());
    EXPECT_FALSE(admin->DetachDatabase(renamed, error)); // in use
    db.Close();
    EXPECT_TRUE(m_creator.DetachSqlDb(m_server.c_str(), renamed.c_str(), "", "", nullptr, true, true));
    EXPECT_FALSE(std::filesystem::exists(file)); // dropping deletes it
}

TEST_P(Creator, AdministratorLogins)
{
    CString error;
    // The name holds a quote and a bracket to test the quoting of logins. Catalog serves here for
    // its unique name; TearDown will look for a database called so, which does no harm.
    const std::string login = Catalog("adm'in]");
    const std::string secret = "s3cr'et-" + std::to_string(getpid());
    ASSERT_TRUE(m_creator.CreateSQLServerLogin(m_server.c_str(), m_user.c_str(), m_password.c_str(), login.c_str(),
                                               secret.c_str(), error))
        << error.str();
    // Creating an existing login counts as success but must not change its password. The value
    // "other" is there so that the login with the first secret, further down, can show this.
    EXPECT_TRUE(m_creator.CreateSQLServerLogin(m_server.c_str(), m_user.c_str(), m_password.c_str(), login.c_str(),
                                               "other", error));
    // The password must not reach the log in any line of either call.
    EXPECT_EQ(0, LinesWith(secret));
    if (!IsPg()) {
        EXPECT_EQ(2, LinesWith("The embedded server keeps no logins"));
        return;
    }
    EXPECT_EQ(1, LinesWith("Admin Login credential already exists on the specifed server."));
    CCorvantisDB master;
    OpenMaster(master);
    _variant_t n;
    // The login is passed as a parameter because its quote would break a literal. The conditions
    // ask for a role that can log in and make databases and roles, yet is no superuser.
    ASSERT_TRUE(master.ExecuteScalar(
        "SELECT count(*) FROM pg_roles WHERE rolname = ? AND rolcanlogin AND rolcreatedb AND rolcreaterole AND NOT rolsuper",
        {_variant_t(login)}, n));
    EXPECT_EQ(1, n.ToLong());
    // The first password stands: the new login opens the server with it.
    CCorvantisDB asLogin;
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, login, secret);
    std::string openError;
    EXPECT_TRUE(asLogin.Open(&p, &openError)) << openError;
    // Members of pg_signal_backend may end sessions of other roles, which dropping a database in
    // use requires. The query runs as the new login and looks itself up through current_user.
    EXPECT_EQ(1, Scalar(asLogin, "SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                                 "WHERE r.rolname = 'pg_signal_backend' AND m.member = (SELECT oid FROM pg_roles "
                                 "WHERE rolname = current_user)")
                     .ToLong());
    asLogin.Close();
    // Roles belong to the whole cluster and TearDown drops databases only, so the role must be
    // removed here. Its session is closed first.
    EXPECT_TRUE(master.ExecuteNoRecords("DROP ROLE " + ado::QuoteSqlIdentifier(login), nullptr));
}

TEST_P(Creator, ALoginWhoseGrantFailsIsNotLeftBehind)
{
    if (!IsPg())
        GTEST_SKIP() << "the embedded server keeps no logins";
    // An administrator whose statements wait at most 300 ms for a lock, and a lock on role
    // memberships held by another session: the grant fails, the role must go with it.
    CCorvantisDB master;
    OpenMaster(master);
    const std::string admin = Catalog("lockadm"), login = Catalog("victim");
    ASSERT_TRUE(master.ExecuteNoRecords("CREATE ROLE " + admin + " LOGIN CREATEROLE PASSWORD 'pw'", nullptr));
    // The setting is stored with the role and takes effect in sessions it opens later, so it
    // applies to the one CreateSQLServerLogin opens as this administrator.
    ASSERT_TRUE(master.ExecuteNoRecords("ALTER ROLE " + admin + " SET lock_timeout = '300ms'", nullptr));
    CCorvantisDB locker;
    OpenMaster(locker);
    // The lock lasts only as long as its transaction, so it is taken inside one and held until the
    // rollback. Creating the role passes, but the grant of a membership has to wait for this table
    // and gives up after 300 ms.
    locker.BeginTransaction();
    ASSERT_TRUE(locker.ExecuteNoRecords("LOCK TABLE pg_catalog.pg_auth_members IN ACCESS EXCLUSIVE MODE", nullptr));
    CString error;
    EXPECT_FALSE(m_creator.CreateSQLServerLogin(m_server.c_str(), admin.c_str(), "pw", login.c_str(), "pw2", error));
    EXPECT_NE(std::string::npos, error.str().find("lock timeout")) << error.str();
    // The lock is released before the final checks, since dropping a role also works on the
    // memberships and would wait for it.
    locker.RollbackTransaction();
    EXPECT_EQ(0, Scalar(master, "SELECT count(*) FROM pg_roles WHERE rolname = '" + login + "'").ToLong());
    EXPECT_TRUE(master.ExecuteNoRecords("DROP ROLE " + admin, nullptr));
}

TEST_P(Creator, SqlDbExistsAndAnUnreachableServer)
{
    const std::string catalog = Create("Exists");
    EXPECT_TRUE(Exists(catalog));
    // One added letter must be enough for a miss, so the lookup compares whole names and not
    // beginnings.
    EXPECT_FALSE(Exists(catalog + "x"));
    EXPECT_TRUE(m_creator.EnsureLdfIsAttachedOrAbsent(m_server.c_str(), "/tmp/Case.mdf", m_user.c_str(), m_password.c_str()));
}

TEST_P(Creator, ServerUtilitiesOnTheEngine)
{
    CCorvantisDB master;
    OpenMaster(master);
    CSQLServerUtils utils;
    CString data, log, error;
    ASSERT_TRUE(utils.FindSQLDataAndLogFolders(&master, data, log, error)) << error.str();
    // The embedded server reports the folder that SetUp wrote into m_server. For PostgreSQL the
    // call still succeeds, with both folders empty, so callers have to expect empty text along
    // with a true result.
    EXPECT_EQ(IsPg() ? "" : Temp() + "/server", data.str()); // a client sees no folders of PostgreSQL
    EXPECT_EQ(data.str(), log.str());
    // The statement is only text at this point; AttachDB carries it out and must fail on both
    // engines, each for its own reason.
    CString statement = utils.FormatAttachIfMissingSql((Temp() + "/x.db").c_str(), Catalog("Attached").c_str());
    EXPECT_FALSE(utils.AttachDB(&master, statement, error)); // no such file, or no files at all
    EXPECT_NE(std::string::npos, error.str().find(IsPg() ? "cannot be attached" : "does not exist")) << error.str();
    CString psql;
    ASSERT_TRUE(utils.FindSQLCmdPath(psql, error)) << error.str();
    EXPECT_EQ("psql", std::filesystem::path(psql.str()).filename().string());
}

// TEST_P only defines the tests. They need an instantiation that supplies the engines as
// parameters before gtest runs them.
TAVREL_ENGINE_SUITE(Creator);

} // namespace
