// The server-folder procedures and the server utilities over folders and files.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/connection/ServerFolderProcs.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/registry/WinReg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ServerFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TAVREL_HOME", m_home.Path().c_str(), 1);
        ISQLServerDBConnParams p;
        p.SetMasterLogin("(embedded)" + m_home.Path() + "/server", "", "");
        std::string error;
        ASSERT_TRUE(m_master.Open(&p, &error)) << error;
    }
    void TearDown() override
    {
        m_master.Close();
        unsetenv("TAVREL_HOME");
    }
    std::string Folder(const std::string& name)
    {
        const std::string f = m_home.Path() + "/" + name;
        fs::create_directories(f);
        return f;
    }
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
    void SetSetting(const char* name, const std::string& value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, CXDB_SQL_PROC::kServerSettingsKey, 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }

    adotest::TempFolder m_home;
    CCorvantisDB m_master;
    CSQLServerUtils m_utils;
};

TEST_F(ServerFolders, ListsTheFilesOfAFolder)
{
    const std::string backups = Folder("it's backups");
    Touch(backups + "/b.bak");
    Touch(backups + "/a.bak");
    fs::create_directories(backups + "/sub");
    Touch(backups + "/sub/c.bak");
    const std::string empty = Folder("only folders");
    fs::create_directories(empty + "/sub");
    struct Case {
        std::string folder;
        bool ok;
        const char* list;
    } cases[] = {{backups, true, "a.bak|b.bak|"}, {empty, true, ""}, {m_home.Path() + "/missing", false, ""}};
    for (const Case& c : cases) {
        CString folder(c.folder), list, error;
        EXPECT_EQ(c.ok, m_utils.GetListOfFileNames(&m_master, folder, list, error)) << c.folder;
        EXPECT_EQ(c.list, list.str());
        if (!c.ok) {
            EXPECT_EQ("Failed to get list of files from source directory '" + c.folder + "'", error.str());
        }
    }
}

TEST_F(ServerFolders, MakesFoldersAndDeletesFiles)
{
    const std::string base = Folder("it's");
    CString folder(base), sub("new"), error;
    ASSERT_TRUE(m_utils.CreateSubDirectory(&m_master, folder, sub, error)) << error.str();
    EXPECT_EQ(base + "/new", folder.str());
    EXPECT_TRUE(fs::is_directory(base + "/new"));
    Touch(base + "/new/kept");
    CString again(base);
    EXPECT_TRUE(m_utils.CreateSubDirectory(&m_master, again, sub, error)); // there already: nothing made
    EXPECT_TRUE(fs::exists(base + "/new/kept"));

    CString file(base + "/new/kept"), missing(base + "/none");
    EXPECT_TRUE(m_utils.RemoveFile(&m_master, file, error));
    EXPECT_FALSE(fs::exists(file.str()));
    EXPECT_TRUE(m_utils.RemoveFile(&m_master, missing, error)); // nothing to delete
    CString dir(base + "/new");
    EXPECT_FALSE(m_utils.RemoveFile(&m_master, dir, error));
    EXPECT_EQ("Failed to delete file '" + base + "/new'", error.str());
}

TEST_F(ServerFolders, BackupDataAndLogFolders)
{
    CString folder, data, log, error;
    ASSERT_TRUE(m_utils.FindSQLBackupFolder(&m_master, folder, error));
    EXPECT_EQ(m_home.Path() + "/backup/Backup", folder.str()); // the default has no "Backup" in it
    SetSetting("BackupDirectory", "/srv/SqlBackups");
    ASSERT_TRUE(m_utils.FindSQLBackupFolder(&m_master, folder, error));
    EXPECT_EQ("/srv/SqlBackups", folder.str());
    SetSetting("BackupDirectory", "/srv/dumps");
    ASSERT_TRUE(m_utils.FindSQLBackupFolder(&m_master, folder, error));
    EXPECT_EQ("/srv/dumps/Backup", folder.str());

    // Unset defaults: the embedded server's own folder for both.
    CXDB_SQL_PROC::CGetDataAndLogFoldersSqlProc chosen(&m_master, true);
    EXPECT_TRUE(chosen.GetResultValue("DataFolder").IsEmpty()); // before Execute
    ASSERT_TRUE(chosen.Execute());
    EXPECT_EQ("", chosen.GetDataFolder().str());
    ASSERT_TRUE(m_utils.FindSQLDataAndLogFolders(&m_master, data, log, error));
    EXPECT_EQ(m_home.Path() + "/server", data.str());
    EXPECT_EQ(data.str(), log.str());
    // Only one default set: taken as it is.
    SetSetting("DefaultData", "/srv/data");
    ASSERT_TRUE(m_utils.FindSQLDataAndLogFolders(&m_master, data, log, error));
    EXPECT_EQ("/srv/data", data.str());
    EXPECT_EQ("", log.str());
}

TEST_F(ServerFolders, WithoutAMasterDatabase)
{
    CString statement("SELECT 1"), folder, error;
    EXPECT_FALSE(m_utils.AttachDB(static_cast<CCorvantisDB*>(nullptr), statement, error));
    EXPECT_EQ("The master database object was not specified", error.str());
    error = "";
    EXPECT_FALSE(m_utils.CheckDBExists(static_cast<CCorvantisDB*>(nullptr), "x", error));
    EXPECT_EQ("The master database object was not specified", error.str());
    error = "";
    EXPECT_FALSE(m_utils.FindSQLRootDataFolder(static_cast<CCorvantisDB*>(nullptr), folder, error));
    EXPECT_EQ("The master database object was not specified", error.str());
}

TEST_F(ServerFolders, AttachStatementsAndTheEmbeddedServer)
{
    const CString sql = m_utils.FormatAttachIfMissingSql("/data/O'Neil.db", "O'Neil]s");
    EXPECT_EQ("DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = 'IF NOT EXISTS (SELECT name FROM sys.databases WHERE "
              "name = ''O''''Neil]s'') BEGIN CREATE DATABASE [O''Neil]]s] ON (FILENAME = ''/data/O''''Neil.db'') FOR "
              "ATTACH END'\r\nEXEC sp_executesql @sSql",
              sql.str());

    // The statement attaches the file on the embedded server, once.
    const std::string file = Folder("files") + "/O'Neil.db";
    {
        ado::Connection make;
        make.Open("Data Source=" + ado::QuoteConnectionValue(file));
        make.Execute("CREATE TABLE t (x INTEGER)");
    }
    CString statement = m_utils.FormatAttachIfMissingSql(file.c_str(), "O'Neil]s"), error;
    ASSERT_TRUE(m_utils.AttachDB(&m_master, statement, error)) << error.str();
    EXPECT_TRUE(m_utils.AttachDB(&m_master, statement, error)); // listed already: nothing to do
    EXPECT_TRUE(m_utils.CheckDBExists(&m_master, "o'neil]S", error));
    EXPECT_FALSE(m_utils.CheckDBExists(&m_master, "other", error));
    CString root;
    ASSERT_TRUE(m_utils.FindSQLRootDataFolder(&m_master, root, error));
    EXPECT_EQ(m_home.Path() + "/server", root.str());

    // The copy procedure makes a listed copy through the server's administration.
    CXDB_SQL_PROC::CCopyDatabaseSQLProc copy(&m_master, "O'Neil]s", "Copy'1", "");
    ASSERT_TRUE(copy.Execute());
    EXPECT_TRUE(m_utils.CheckDBExists(&m_master, "Copy'1", error));
    EXPECT_TRUE(fs::exists(m_home.Path() + "/server/Copy'1.db"));
}

// A restore killed on the way leaves a staged file, and perhaps the same file linked into the
// catalog's place but unlisted: the next restore of the catalog clears both and succeeds. An
// unlisted file that is no such leftover (a detached database) is kept and refused.
TEST_F(ServerFolders, ARestoreKilledOnTheWayLeavesNothingThatBlocksItsCatalog)
{
    const std::string server = m_home.Path() + "/server";
    auto admin = m_master.GetDialect().Admin(m_master);
    std::string error;
    ASSERT_TRUE(admin->CreateDatabase("Source", error)) << error;
    {
        ado::Connection c;
        c.Open("Data Source=" + ado::QuoteConnectionValue(server + "/Source.db"));
        c.Execute("CREATE TABLE t (x INTEGER)");
        c.Execute("INSERT INTO t VALUES (7)");
    }
    const std::string backup = Folder("backups") + "/Source.bak";
    ASSERT_TRUE(admin->BackupDatabase("Source", backup, error)) << error;

    struct Case {
        const char* catalog;
        bool linked; // killed after the link, before the list was written
    };
    for (const Case& c : {Case{"Staged", false}, Case{"Linked", true}}) {
        SCOPED_TRACE(c.catalog);
        const std::string target = server + "/" + c.catalog + ".db";
        Touch(target + ".making");
        if (c.linked)
            fs::create_hard_link(target + ".making", target);
        ASSERT_TRUE(admin->RestoreDatabase(c.catalog, backup, error)) << error;
        EXPECT_FALSE(fs::exists(target + ".making"));
        bool exists = false;
        ASSERT_TRUE(admin->DatabaseExists(c.catalog, exists, error)) << error;
        EXPECT_TRUE(exists);
        ado::Connection check;
        check.Open("Data Source=" + ado::QuoteConnectionValue(target));
        const ado::ResultSet rows = check.ExecuteWithParams("SELECT x FROM t", {});
        ASSERT_EQ(1u, rows.rows.size());
        EXPECT_EQ(7, rows.rows[0][0].ToInt64());
    }

    const std::string detached = server + "/Detached.db";
    Touch(detached);
    EXPECT_FALSE(admin->RestoreDatabase("Detached", backup, error));
    EXPECT_NE(std::string::npos, error.find("Cannot make the database file")) << error;
    std::ifstream in(detached);
    EXPECT_EQ("x", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

} // namespace
