// The database a project file names: opened, detached and dropped on its server, a server's
// own database and a local data file beside the project file.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <filesystem>

using kestrintest::CaseTest;
namespace fs = std::filesystem;

namespace {
// Takes a project file through the life of the database it names, on the engines of the suite.
// Each test stores the server login, creates a database with CKestrinDB, writes a project naming
// it, reads that project back and then opens, detaches and deletes through CQVProjectFile. Exists
// asks the server's master database directly, so the outcome is checked apart from what the
// project calls return. A server catalog must survive a detach, while a local data file leaves the
// server but stays on disk.
class ProjectDatabase : public CaseTest {
protected:
    void StoreLogin()
    {
        qv_password_management_writer::CSqlServerPasswordWriter w;
        std::string l, p;
        w.EncryptText(m_user, l);
        w.EncryptText(m_password, p);
        ASSERT_TRUE(w.WriteLoginInfo(m_server, l, p, false));
    }
    bool Exists(const std::string& catalog)
    {
        auto master = Master();
        bool exists = false;
        std::string error;
        EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, error)) << error;
        return exists;
    }
    // A project file at the path naming the catalog on the test's server.
    void WriteProject(const std::string& path, const std::string& catalog, bool local)
    {
        CQVProjectFile project(path);
        // Nothing here deletes the source; its lifetime is left to the project once SetDataSource
        // has it.
        auto* source = new CQVDataSqlServer;
        source->SetCatalog(catalog);
        source->SetServer(m_server);
        source->SetLocal(local);
        project.SetDataSource(source);
        fs::create_directories(project.GetDataDir());
        ASSERT_TRUE(project.Write(path, true));
    }
};
} // namespace

TEST_P(ProjectDatabase, AServerDatabaseOpensStaysOnDetachAndGoesOnDelete)
{
    StoreLogin();
    // The process id keeps the catalogs of test runs on one server apart.
    CString catalog("Project_" + std::to_string(getpid()));
    const std::string path = Temp() + "/Smith.qvs";
    {
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, m_server.c_str(), (Temp() + "/Smith.mdf").c_str(), false, true, false,
                                      nullptr);
    }
    // Recorded ahead of the ASSERTs below, any of which can end the test before DeleteProject
    // runs.
    m_catalogs.push_back(catalog.str());
    WriteProject(path, catalog.str(), false);

    CQVProjectFile project;
    ASSERT_TRUE(project.Read(path));
    CKestrinDB db;
    ASSERT_TRUE(project.OpenDatabase(&db));
    EXPECT_EQ(1, db.GetCaseId()) << "opened with the version check";
    EXPECT_EQ(Temp() + "/Smith.dir", db.GetCaseFolder());
    EXPECT_FALSE(project.OpenDatabase(&db)) << "open already";
    UpgradeCallbackPtr none;
    EXPECT_FALSE(project.GetDataSource()->Open(nullptr, "", "", none));
    db.Close();

    // DetachDatabase answers 0 for success and 1 for failure, the reverse of the bool calls around
    // it.
    EXPECT_EQ(0, CQVProjectFile().DetachDatabase(path, false));
    EXPECT_TRUE(Exists(catalog.str())) << "a server's database stays in place";

    // A project naming a database the server does not hold cannot be detached.
    const std::string stray = Temp() + "/Stray.qvs";
    WriteProject(stray, "NoSuch_" + std::to_string(getpid()), false);
    EXPECT_EQ(1, CQVProjectFile().DetachDatabase(stray, false));
    EXPECT_EQ(1, Lines("Unable to detach db: "));

    EXPECT_TRUE(CQVProjectFile().DeleteProject(path));
    EXPECT_FALSE(Exists(catalog.str()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Temp() + "/Smith.dir"));
}

TEST_P(ProjectDatabase, ALocalDataFileIsClosedOnDetachAndDeletedOnDrop)
{
    if (IsPg())
        GTEST_SKIP() << "PostgreSQL servers show a client no files to attach";
    StoreLogin();
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERQUORVANE\\MSSQLServer\\CurrentVersion",
                              "CurrentVersion", "15.0");
    const std::string path = Temp() + "/Local.qvs";
    const std::string file = Temp() + "/Local.mdf";
    {
        CKestrinDB maker;
        ASSERT_TRUE(maker.CreateDB(file.c_str(), false, true, true, false));
    }
    WriteProject(path, file, true);
    CQVProjectFile project;
    ASSERT_TRUE(project.Read(path));
    const std::string catalog = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource())->GetCatalog();
    EXPECT_EQ(file, catalog) << "a local file's catalog is its path";

    // The first round leaves the catalog off the server, so the second shows that opening the
    // project attaches the same file again.
    for (int round = 0; round < 2; ++round) {
        CKestrinDB db;
        ASSERT_TRUE(project.OpenDatabase(&db)) << round;
        EXPECT_TRUE(db.IsAttachedLocalFile());
        EXPECT_EQ(1, db.GetCaseId());
        db.Close();
        // Close only ends the connection; the catalog stays on the server until DetachDatabase.
        EXPECT_TRUE(Exists(catalog));
        EXPECT_EQ(0, CQVProjectFile().DetachDatabase(path, false)) << round;
        EXPECT_FALSE(Exists(catalog)) << "the server no longer serves the file";
        EXPECT_TRUE(fs::exists(file)) << "and the file stays";
    }

    {
        // The loop ended detached. Opening once more puts the catalog back on the server, so that
        // its absence after DeleteProject is the work of the delete.
        CKestrinDB db;
        ASSERT_TRUE(project.OpenDatabase(&db));
    }
    EXPECT_TRUE(CQVProjectFile().DeleteProject(path));
    EXPECT_FALSE(Exists(catalog));
    // Unlike a detach, the delete takes the data file too.
    for (const std::string& gone : {file, path, Temp() + "/Local.dir"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
}

TAVREL_ENGINE_SUITE(ProjectDatabase);
