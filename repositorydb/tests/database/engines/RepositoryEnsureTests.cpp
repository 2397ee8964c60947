// Making sure a repository exists, on every engine's server: the embedded server (a folder of
// the test) in the SQLite run, the run's cluster in the pg run.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

// Runs CRepositoryDB::EnsureDB against a server of the current engine and gives each test its own
// log sink, home folder and catalog names. Tests take their names from Catalog, which records them
// so that TearDown can drop what was made. Master opens a connection that names no catalog, used
// to create, detach, attach or look up databases from outside EnsureDB.
class RepositoryEnsure : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The logger writes into the fixture's sink, which LinesWith and the tests read back.
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        m_home = std::make_unique<adotest::TempFolder>();
        setenv("TAVREL_HOME", m_home->Path().c_str(), 1);
        // The cluster is addressed as "host,port"; the embedded server is addressed by a prefix
        // followed by the folder that holds its database files.
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
        if (IsPg()) {
            // The master connection takes the login stored for the server.
            qv_password_management_writer::CSqlServerPasswordWriter writer;
            std::string login, password;
            writer.EncryptText(m_user, login);
            writer.EncryptText(m_password, password);
            ASSERT_TRUE(writer.WriteLoginInfo(m_server + "\\MSSQLSERVER", login, password, false));
        }
    }
    // The databases are dropped first, while the home folder and the stored login from SetUp are
    // still in place. The results of the drops are ignored, because a recorded catalog may never
    // have been created or may already be gone.
    void TearDown() override
    {
        if (!IsSkipped()) {
            std::unique_ptr<CCorvantisDB> master = Master();
            std::string error;
            for (const std::string& c : m_catalogs)
                master->GetDialect().Admin(*master)->DropDatabase(c, error);
        }
        unsetenv("TAVREL_HOME");
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    // Process id and counter keep names apart between parallel runs and between tests of one run,
    // for example Firm_4711_0. The name is recorded before anything is created, so a test that
    // stops halfway is still cleaned up.
    std::string Catalog(const std::string& name)
    {
        static std::atomic<int> n{0};
        m_catalogs.push_back(name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        return m_catalogs.back();
    }
    std::unique_ptr<CCorvantisDB> Master()
    {
        auto db = std::make_unique<CCorvantisDB>();
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        std::string error;
        // A non-fatal check, since gtest's ASSERT macros need a function returning void. The
        // object is returned even when the open failed.
        EXPECT_TRUE(db->Open(&p, &error)) << error;
        return db;
    }
    long Scalar(CCorvantisDB& db, const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
        // Null or no value gives -1, which keeps it apart from a count of 0. Tests that expect 0
        // therefore also prove that the table exists.
        return v.IsNullOrEmpty() ? -1 : v.ToLong();
    }
    // Counts lines and not occurrences, from the last Clear of the sink onwards.
    int LinesWith(const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    std::unique_ptr<adotest::TempFolder> m_home;
    std::string m_server, m_user, m_password;
    std::vector<std::string> m_catalogs;
};

// A repository whose initial rows cannot all be written.
class CRowlessRepositoryDB : public CRepositoryDB {
public:
    // Writes nothing and reports failure, which makes EnsureDB fail after the database itself has
    // been made.
    bool AddInitialRecords() override { return false; }
};

// A first creation meets states that are expected there (no data folder yet, a server without
// data folders, views over tables made later): none of them is logged as an error.
TEST_P(RepositoryEnsure, AFirstCreationLogsNoError)
{
    // A folder that nothing has used yet, so EnsureDB meets a server without its data folder.
    const std::string server = IsPg() ? m_server : "(embedded)" + Temp() + "/fresh";
    CString catalog(Catalog("First").c_str());
    // Drops the lines logged during SetUp, so that only those of EnsureDB are judged.
    m_sink->Clear();
    CRepositoryDB db;
    ASSERT_EQ(CRepositoryDB::eEnsureCreated, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, server.c_str()));
    for (const auto& line : m_sink->Lines())
        EXPECT_LT(line.level, CXLOG_ERROR) << line.text;
}

// A creation killed after any of its steps leaves a database that the next run recognises as
// unfinished: it is made again, whole, and later runs find it. On the embedded server the
// database's own file is made in steps too (staged, linked into place, listed): a file left by
// them is never taken for a repository, and nothing of the killed run stays beside the new one.
TEST_P(RepositoryEnsure, ACreationKilledAtAnyStepIsMadeAgainByTheNextRun)
{
    std::vector<std::string> steps;
    // These steps belong to the embedded server's own file and come before the steps that both
    // engines share.
    if (!IsPg())
        steps = {"file staged", "file linked", "file listed"};
    for (const char* step : {"database", "mark", "tables", "keys", "rows"})
        steps.push_back(step);
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        // The index comes from the element's address, which works because the loop holds a
        // reference into the vector. On the embedded server the catalogs run from Killed_0 for
        // "file staged" to Killed_7 for "rows".
        CString catalog(Catalog("Killed_" + std::to_string(&step - steps.data())).c_str());
        // The creation runs in a forked child so that it can die without taking the test along.
        // The child must leave through _exit on both paths; returning would run the fixture's
        // TearDown and the remaining tests a second time.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child only, so the parent's own EnsureDB below runs through without
            // stopping.
            CCorvantisDBCreator::SetStepHook([step](const char* reached) {
                if (std::string(reached) == step)
                    _exit(0); // dies there, as a killed program would
            });
            CRepositoryDB db;
            db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str());
            _exit(3); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        // Status 0 proves that the hook fired at this step. A misspelt or dropped step name would
        // end in 3 and fail here instead of passing unnoticed.
        ASSERT_EQ(0, WEXITSTATUS(status));

        CRepositoryDB db;
        // Created and not Exists: the leftover must not count as a finished repository.
        ASSERT_EQ(CRepositoryDB::eEnsureCreated,
                  db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
        ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()));
        // Exactly one row and 99 categories show that the second run started afresh and did not
        // add its rows to those of the killed run.
        EXPECT_EQ(1, Scalar(db, "SELECT count(*) FROM QVREPOSITORY"));
        EXPECT_EQ(99, Scalar(db, "SELECT count(*) FROM QVEVENTCATEGORY"));
        db.Close();
        EXPECT_EQ(CRepositoryDB::eEnsureExists,
                  db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
        if (!IsPg()) {
            for (const auto& entry : std::filesystem::directory_iterator(Temp() + "/server"))
                EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".making")) << entry.path();
        }
    }
}

// A database of the name that is not an unfinished creation is never taken away.
TEST_P(RepositoryEnsure, ADatabaseThatIsNoUnfinishedCreationIsLeftAlone)
{
    const std::string catalog = Catalog("Foreign");
    std::unique_ptr<CCorvantisDB> master = Master();
    std::string error;
    // Made through the admin interface and not by EnsureDB, so it does not carry the mark of an
    // unfinished creation.
    ASSERT_TRUE(master->GetDialect().Admin(*master)->CreateDatabase(catalog, error)) << error;
    {
        CCorvantisDB db;
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        p.SetParam("Initial Catalog", catalog);
        ASSERT_TRUE(db.Open(&p, &error)) << error;
        ASSERT_TRUE(db.ExecuteNoRecords("CREATE TABLE Notes (Id INTEGER)", &error)) << error;
    }
    CString name(catalog.c_str());
    CRepositoryDB db;
    // eEnsureExists only says that a database of this name is there. It is returned here although
    // the database holds no repository tables.
    EXPECT_EQ(CRepositoryDB::eEnsureExists, db.EnsureDB(m_user.c_str(), m_password.c_str(), name, m_server.c_str()));
    CCorvantisDB again;
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, m_user, m_password);
    p.SetParam("Initial Catalog", catalog);
    ASSERT_TRUE(again.Open(&p, &error)) << error;
    // The table has no rows, so 0 means it survived; a dropped table would fail the query and give
    // -1.
    EXPECT_EQ(0, Scalar(again, "SELECT count(*) FROM Notes"));
}

// On the embedded server an unlisted file of the repository's name is attached only when it
// holds a repository: an empty file is an interrupted creation and is made anew, a database of
// other tables is left as it was, unlisted.
TEST_P(RepositoryEnsure, AFileThatHoldsNoRepositoryIsNeverAttachedAsOne)
{
    if (IsPg())
        GTEST_SKIP() << "a PostgreSQL server shows its clients no data files to attach";
    std::unique_ptr<CCorvantisDB> master = Master();
    auto admin = master->GetDialect().Admin(*master);
    std::string error;

    CString empty(Catalog("Empty").c_str());
    const std::string emptyFile = Temp() + "/server/" + empty.str() + ".db";
    // The file is placed by hand, so its folder has to exist first.
    std::filesystem::create_directories(Temp() + "/server");
    // The temporary stream creates a file of zero bytes and closes it at once.
    std::ofstream{emptyFile};
    CRepositoryDB db;
    ASSERT_EQ(CRepositoryDB::eEnsureCreated, db.EnsureDB(m_user.c_str(), m_password.c_str(), empty, m_server.c_str()));
    ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), empty.GetString(), m_server.c_str()));
    EXPECT_EQ(1, Scalar(db, "SELECT count(*) FROM QVREPOSITORY"));
    db.Close();

    const std::string other = Catalog("Other");
    ASSERT_TRUE(admin->CreateDatabase(other, error)) << error;
    {
        CCorvantisDB notes;
        ISQLServerDBConnParams p;
        p.SetMasterLogin(m_server, m_user, m_password);
        p.SetParam("Initial Catalog", other);
        ASSERT_TRUE(notes.Open(&p, &error)) << error;
        ASSERT_TRUE(notes.ExecuteNoRecords("CREATE TABLE Notes (Id INTEGER)", &error)) << error;
    }
    // Detaching takes the database off the server's list but leaves its file in the folder, which
    // is the unlisted file this test needs.
    ASSERT_TRUE(admin->DetachDatabase(other, error)) << error;
    CString name(other.c_str());
    m_sink->Clear();
    EXPECT_EQ(CRepositoryDB::eEnsureFailed, db.EnsureDB(m_user.c_str(), m_password.c_str(), name, m_server.c_str()));
    EXPECT_EQ(1, LinesWith("is no repository; it was left as it is."));
    // Starts as the opposite of the expected value, so the check cannot pass on a variable that
    // was never written.
    bool exists = true;
    ASSERT_TRUE(admin->DatabaseExists(other, exists, error)) << error;
    EXPECT_FALSE(exists);
    // Attached by hand to look inside: the file must still open and hold its table after EnsureDB
    // refused it.
    ASSERT_TRUE(admin->AttachDatabase(other, Temp() + "/server/" + other + ".db", error)) << error;
    CCorvantisDB kept;
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, m_user, m_password);
    p.SetParam("Initial Catalog", other);
    ASSERT_TRUE(kept.Open(&p, &error)) << error;
    EXPECT_EQ(0, Scalar(kept, "SELECT count(*) FROM Notes"));
}

TEST_P(RepositoryEnsure, CreatesOnceThenFindsIt)
{
    CString catalog(Catalog("Firm").c_str());
    CRepositoryDB db;
    ASSERT_EQ(CRepositoryDB::eEnsureCreated, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
    // EnsureDB leaves the object closed, whatever it created, so a caller has to follow it with
    // OpenDB.
    EXPECT_FALSE(db.IsOpen());
    ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()));
    EXPECT_EQ(29, Scalar(db, "SELECT R_MINORVERSION FROM QVREPOSITORY"));
    EXPECT_EQ(99, Scalar(db, "SELECT count(*) FROM QVEVENTCATEGORY"));
    // The new name serves as a marker: a repository made again by the second EnsureDB would not
    // carry it.
    db.ExecuteNoRecords("UPDATE QVREPOSITORY SET R_NAME = 'Firm'", nullptr);
    db.Close();
    EXPECT_EQ(CRepositoryDB::eEnsureExists, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
    ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()));
    EXPECT_EQ(1, Scalar(db, "SELECT count(*) FROM QVREPOSITORY WHERE R_NAME = 'Firm'")); // untouched
}

TEST_P(RepositoryEnsure, AHalfMadeRepositoryIsDroppedAgain)
{
    CString catalog(Catalog("Half").c_str());
    CRowlessRepositoryDB db;
    EXPECT_EQ(CRepositoryDB::eEnsureFailed, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
    EXPECT_EQ(1, LinesWith("Failed to EnsureDB: Failed to complete new repository."));
    bool exists = true;
    std::string error;
    auto master = Master();
    ASSERT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog.str(), exists, error)) << error;
    // After a failure in the same run the database is dropped straight away and not left for a
    // later run to recognise.
    EXPECT_FALSE(exists);
}

TEST_P(RepositoryEnsure, AnUnreachableServerFails)
{
    // Not taken from Catalog, since nothing is created and TearDown has nothing to drop.
    CString catalog("Nowhere");
    CRepositoryDB db;
    // Neither address can work: the cluster is asked for on port 1, and no folder can be created
    // below /proc.
    const std::string server = IsPg() ? Cluster().host + ",1" : "(embedded)/proc/no/such/folder";
    EXPECT_EQ(CRepositoryDB::eEnsureFailed, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, server.c_str()));
    EXPECT_EQ(1, LinesWith("Failed to EnsureDB"));
}

TEST_P(RepositoryEnsure, AttachesTheRepositoryFileAndItsCasesOnTheEmbeddedServer)
{
    if (IsPg())
        GTEST_SKIP() << "a PostgreSQL server shows its clients no data files to attach";
    CString catalog(Catalog("Firm").c_str());
    CRepositoryDB db;
    ASSERT_EQ(CRepositoryDB::eEnsureCreated, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
    ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()));
    // "CASEB" has five letters, so "caseb" plus substr(5) further down gives the same catalog name
    // in lower case, suffix included.
    const std::string caseA = Catalog("casea"), caseB = Catalog("CASEB");
    std::unique_ptr<CCorvantisDB> master = Master();
    auto admin = master->GetDialect().Admin(*master);
    std::string error;
    ASSERT_TRUE(admin->CreateDatabase(caseA, error)) << error;
    ASSERT_TRUE(admin->CreateDatabase(caseB, error)) << error;
    db.ExecuteNoRecords("INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, "
                        "BE_COUNTRY, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('F', 'a', 's', 'c', "
                        "'p', 'AU', 'F', 'F', 0, 'q')",
                        nullptr);
    // The second case's catalog differs from its file's name in letter case only.
    for (const std::string& c : {caseA, std::string("caseb") + caseB.substr(5), std::string("gone")})
        ASSERT_TRUE(db.ExecuteNoRecords("INSERT INTO QVCASE (C_BEUID, C_NUMBER, C_NAME, C_COUNTRY, C_STATE, C_RUID, "
                                        "C_CATALOG) VALUES (1, 'n', ?, 'AU', 0, 0, ?)",
                                        {_variant_t(c), _variant_t(c)}, &error))
            << error;
    // The repository's own connection is closed before the database is detached.
    db.Close();
    for (const std::string& c : {catalog.str(), caseA, caseB})
        ASSERT_TRUE(admin->DetachDatabase(c, error)) << error;
    // The repository's file, its title written in other letters, and a file the server passes over.
    const std::string folder = Temp() + "/server/";
    // "Firm" has four letters, so Firm_4711_0.db becomes FIRM_4711_0.db, and the file is found
    // only if letter case is ignored.
    std::filesystem::rename(folder + catalog.str() + ".db", folder + "FIRM" + catalog.str().substr(4) + ".db");
    std::filesystem::copy_file(folder + caseA + ".db", folder + "Spare.DB");

    // The result covers the repository itself. Its cases are attached in the same call from the
    // catalogs listed in QVCASE, and a missing case file is logged without turning the result into
    // a failure.
    EXPECT_EQ(CRepositoryDB::eEnsureAttached, db.EnsureDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str()));
    EXPECT_EQ(1, LinesWith("Case was attached: " + caseA));
    // The line carries the spelling stored in the case's row and not that of the file.
    EXPECT_EQ(1, LinesWith("Case was attached: caseb"));
    EXPECT_EQ(1, LinesWith("A case could not be attached for [gone] - the mdf file was not found"));
    EXPECT_EQ(0, LinesWith("Spare.DB"));
    ASSERT_TRUE(db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()));
    // The row of the case whose file is gone stays in the repository.
    EXPECT_EQ(3, Scalar(db, "SELECT count(*) FROM QVCASE"));
    bool exists = false;
    ASSERT_TRUE(admin->DatabaseExists(caseA, exists, error));
    EXPECT_TRUE(exists);
}

} // namespace

// gtest runs TEST_P tests only for a suite that has been instantiated.
TAVREL_ENGINE_SUITE(RepositoryEnsure);
