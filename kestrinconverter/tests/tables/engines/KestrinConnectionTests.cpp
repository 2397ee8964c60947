// The connection on every engine: tables with their keys, types per provider, columns added and
// dropped, compaction, Jet files through their private copy, refused files, replication.
#include "fileutil/files/XFileSys.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"
#include "platform/jet/JetCopy.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {
// Creates, alters, compacts and replicates databases through CKestrinConnection and checks the
// outcome by queries, file sizes and the files left in the folder. The tests of this fixture cover
// what every engine shares; those of KestrinJetFiles further down work on database files and run
// on SQLite alone. Both use the fixture's m_connection. Tests that rename its file close it first
// and rely on CompactJet to open it again on the new file.
class KestrinConnection : public kestrinconvtest::KestrinEngineTest {
protected:
    CKestrinTableDef CaseDef()
    {
        // The first number is how many columns the definition can take, so it has to match the
        // columns added below. The key is marked by the first flag of AddLongColumn.
        CKestrinTableDef def(4, "CaseCX", m_connection.GetProvider());
        def.AddLongColumn("CaseItemID", true, false, false);
        def.AddLongColumn("Version", false, false, false);
        def.AddLongColumn("Flags", false, false, false);
        def.AddTextColumn("GUID", 40, false);
        return def;
    }
};

TEST_P(KestrinConnection, TablesAreFoundWithoutRegardToCaseAndKeepTheirKey)
{
    // The PostgreSQL engine goes by the SQL Server provider; the files count as Jet.
    EXPECT_EQ(IsPg() ? kProviderSqlServer : kProviderJet, m_connection.GetProvider());
    EXPECT_FALSE(m_connection.TableExists("casecx"));
    ASSERT_TRUE(m_connection.CreateTable(CaseDef()));
    EXPECT_TRUE(m_connection.TableExists("casecx"));
    EXPECT_TRUE(m_connection.TableExists("CASECX"));
    EXPECT_FALSE(m_connection.CreateTable(CaseDef())) << "there already";
    // A definition without columns is refused, and no table is left behind.
    EXPECT_FALSE(m_connection.CreateTable(CKestrinTableDef(3, "Empty", m_connection.GetProvider())));
    EXPECT_FALSE(m_connection.TableExists("Empty"));

    // The key came with the table: a second row of the same id is refused.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO CaseCX VALUES (4294967295, 1, 0, 'g')", nullptr));
    EXPECT_FALSE(m_connection.Database().ExecuteNoRecords("INSERT INTO CaseCX VALUES (4294967295, 2, 0, 'h')", nullptr));
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX WHERE CaseItemID = 4294967295"));
    // Asking for a key that the table already has is a success, unlike creating the table twice.
    EXPECT_TRUE(m_connection.CreatePrimaryKey(CaseDef())) << "a key there already";
}

TEST_P(KestrinConnection, TextTypesPerProviderAndWidthsInCharacters)
{
    // Definitions are only built here, not sent to the database, so both providers can be checked
    // on every engine.
    for (int provider : {kProviderJet, kProviderSqlServer}) {
        CKestrinTableDef def(5, "T", provider);
        def.AddLongColumn("A", true, false, false);
        def.AddTextColumn("Short", 255, false);
        def.AddTextColumn("Long", 256, false);
        def.AddBitColumn("B", false, false, false);
        def.AddDateTimeColumn("D", false);
        // The definition was made for five columns. A sixth is turned away with 0 and the list
        // stays at five.
        EXPECT_EQ(0, def.AddLongColumn("Sixth", false, false, false)) << "full";
        ASSERT_EQ(5u, def.GetColumns().size());
        // The limit for VarChar is 255 characters: width 255 still gets it, 256 becomes LongText.
        // For the SQL Server provider the Jet type name is null.
        const char* expected[] = {"Long", "VarChar", "LongText", "Bit", "DateTime"};
        for (size_t i = 0; i < 5; ++i) {
            const char* name = def.GetColumns()[i].jetTypeName;
            if (provider == kProviderJet)
                EXPECT_STREQ(expected[i], name);
            else
                EXPECT_EQ(nullptr, name);
        }
        EXPECT_EQ("TIndex", def.GetIndexName());
        EXPECT_EQ(std::vector<std::string>{"A"}, def.GetKeyColumns());
    }
    CKestrinTableDef def(3, "Texts", m_connection.GetProvider());
    def.AddLongColumn("Id", true, false, false);
    def.AddTextColumn("Short", 255, false);
    def.AddTextColumn("Long", 256, false);
    ASSERT_TRUE(m_connection.CreateTable(def));
    // Two texts of 255 characters, one of 255 bytes and one of 510. Both must fit the short
    // column, which a limit counted in bytes would not allow.
    const std::string e255(255, 'e'), letters255 = [] {
        std::string s;
        for (int i = 0; i < 255; ++i)
            s += "\xC3\xA9"; // é: 255 characters, 510 bytes
        return s;
    }();
    auto insert = [&](int id, const std::string& shortText, const std::string& longText) {
        return m_connection.Database().ExecuteNoRecords("INSERT INTO Texts VALUES (?, ?, ?)",
                                                        {_variant_t(id), _variant_t(shortText), _variant_t(longText)},
                                                        nullptr);
    };
    // The long column gets 256 characters, its full width.
    EXPECT_TRUE(insert(1, e255, e255 + "e"));
    EXPECT_TRUE(insert(2, letters255, letters255 + "\xC3\xA9"));
    // One character too many for each column: 256 in the short one, then 257 in the long one. The
    // declared width holds for LongText too. The table refuses such texts; cutting them is left to
    // the code that saves.
    EXPECT_FALSE(insert(3, e255 + "e", ""));
    EXPECT_FALSE(insert(4, "", e255 + "ee"));
}

TEST_P(KestrinConnection, AlterColumnsStopsAtTheFirstFailure)
{
    ASSERT_TRUE(m_connection.CreateTable(CaseDef()));
    // A row has to be there before the column is added, to show what existing rows get in it.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO CaseCX VALUES (1, 2, 3, 'g')", nullptr));
    CKestrinTableDef more(3, "CaseCX", m_connection.GetProvider());
    more.AddTextColumn("First", 20, false);
    // The failure is placed in the middle, so that the column before it and the one after it show
    // where the work stopped. The first column stays: nothing is rolled back.
    more.AddLongColumn("Version", false, false, false); // there already
    more.AddBitColumn("Third", false, false, false);
    EXPECT_FALSE(m_connection.AlterColumns(more, false));
    EXPECT_LT(m_connection.GetLastResult(), 0);
    // A NULL would not match this comparison, so the new column must hold an empty text in the old
    // row.
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX WHERE First = ''")) << "the row holds an empty text";
    // Count gives -1 when the statement fails, here because there is no such column.
    EXPECT_EQ(-1, Count("SELECT count(*) FROM CaseCX WHERE Third = Third")) << "the third was not tried";

    CKestrinTableDef first(1, "CaseCX", m_connection.GetProvider());
    first.AddTextColumn("First", 20, false);
    // With true the listed columns are dropped instead of added. The -1 that follows shows the
    // column is gone.
    EXPECT_TRUE(m_connection.AlterColumns(first, true));
    EXPECT_EQ(-1, Count("SELECT count(First) FROM CaseCX"));
    // An empty list of columns is a success with nothing to do.
    EXPECT_TRUE(m_connection.AlterColumns(CKestrinTableDef(0, "CaseCX", m_connection.GetProvider()), false));
}

TEST(KestrinConnectionText, AnEmptyPasswordIsPassedAsEmptyText)
{
    // Each name is set in quotes, so the semicolon in the catalog name stays part of the value and
    // does not start a new setting.
    EXPECT_EQ("Provider=SQLOLEDB;Data Source=\"host,5432\";Initial Catalog=\"O'Brien; x\";User ID=\"u\";Password=\"\"",
              CKestrinConnection::SqlServerConnectionString("host,5432", "O'Brien; x", "u", ""));
}

TEST_P(KestrinConnection, AServerDatabaseMustExist)
{
    // Returns without a skip, so on the other engines the case simply passes.
    if (!IsPg())
        return;
    CKestrinConnection other;
    // Opening is tried again after a pause; a short pause keeps this expected failure from slowing
    // the run. It has to be set before the open.
    CCorvantisDB::SetOpenRetryPause(std::chrono::milliseconds(1));
    // Host and port are joined with a comma, the form SQL Server uses for a data source.
    EXPECT_FALSE(other.OpenSqlServer(Cluster().host + "," + Cluster().port, "no_such_database_here", Cluster().user,
                                     Cluster().password));
    EXPECT_EQ(kProviderNone, other.GetProvider());
    EXPECT_LT(other.GetLastResult(), 0);
}

// Database files: SQLite only.
class KestrinJetFiles : public kestrinconvtest::KestrinEngineTest {
protected:
    void FillCase(int rows)
    {
        CKestrinTableDef def(2, "CaseCX", kProviderJet);
        def.AddLongColumn("CaseItemID", true, false, false);
        def.AddTextColumn("Name", 50, false);
        ASSERT_TRUE(m_connection.CreateTable(def));
        // SQLite would otherwise commit every insert by itself, which is slow for the 500 rows of
        // the compaction test.
        m_connection.Database().BeginTransaction();
        for (int i = 1; i <= rows; ++i)
            ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
                "INSERT INTO CaseCX VALUES (?, ?)", {_variant_t(i), _variant_t("row " + std::to_string(i))}, nullptr));
        m_connection.Database().CommitTransaction();
    }
};

TEST_P(KestrinJetFiles, CreateJetNeverReplacesAFileAndStrangeFilesAreRefused)
{
    const std::string taken = Temp() + "/taken.mdb";
    std::ofstream(taken) << "mine";
    CKestrinConnection other;
    EXPECT_FALSE(other.CreateJet(taken));
    // Still the four bytes of "mine": the refused CreateJet neither emptied nor replaced the file.
    EXPECT_EQ(4u, fs::file_size(taken));
    EXPECT_FALSE(other.OpenJet(taken)) << "no database";
    EXPECT_FALSE(other.OpenJet(Temp() + "/missing.mdb"));
    EXPECT_EQ(kProviderNone, other.GetProvider());
    // 0 stands for a file that is no database. A file made here reports 5, the same as the Jet
    // header built in a later test, so callers cannot tell the two apart by this number.
    EXPECT_EQ(0u, CKestrinConnection::GetJetEngineType(taken));
    EXPECT_EQ(5u, CKestrinConnection::GetJetEngineType(Database()));
    // A new database holds case content: a content file's mode, as every case content file.
    const std::string made = Temp() + "/made.mdb";
    ASSERT_TRUE(other.CreateJet(made));
    EXPECT_EQ(fs::perms(acltest::NewContentFileMode()), fs::status(made).permissions());
}

TEST_P(KestrinJetFiles, CompactionKeepsEveryRowAndTheMdbRule)
{
    FillCase(500);
    // Half of the rows go, and SQLite keeps the freed pages in the file. Without them the
    // compaction would have little to gain and the size check below would prove nothing.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM CaseCX WHERE CaseItemID > 250", nullptr));
    // The file is about to be renamed, so the connection must let go of it first.
    m_connection.Close();
    // The database of another name: its ".mdb" file is compacted.
    const std::string mdb = Temp() + "/case.mdb", other = Temp() + "/case.dud";
    fs::rename(Database(), mdb);
    const auto before = fs::file_size(mdb);
    // The extension given is replaced: "case.dud" leads to "case.mdb", and no file of the given
    // name appears.
    ASSERT_TRUE(m_connection.CompactJet(other));
    EXPECT_LT(fs::file_size(mdb), before);
    EXPECT_FALSE(fs::exists(other));
    // Needs no OpenJet: a successful compaction leaves the connection open on the compacted file.
    EXPECT_EQ(250, Count("SELECT count(*) FROM CaseCX"));
    // The rows were stored as "row 250". The compacted copy must carry over the case-blind
    // comparison of the column, not just its values.
    EXPECT_EQ(1, Count("SELECT count(*) FROM CaseCX WHERE Name = 'ROW 250'")) << "texts stay case-blind";
    // Capitals stay as they are; the folder holds no temporary file afterwards.
    m_connection.Close();
    // Where file names are case-sensitive, turning ".MDB" into ".mdb" would point to a file that
    // does not exist.
    const std::string upper = Temp() + "/UPPER.MDB";
    fs::rename(mdb, upper);
    ASSERT_TRUE(m_connection.CompactJet(upper));
    EXPECT_EQ(250, Count("SELECT count(*) FROM CaseCX"));
    m_connection.Close();
    for (const auto& entry : fs::directory_iterator(Temp()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();

    // A compaction that fails leaves the file as it was.
    const std::string notDb = Temp() + "/plain.mdb";
    std::ofstream(notDb) << "not a database";
    EXPECT_FALSE(m_connection.CompactJet(notDb));
    std::string kept;
    std::getline(std::ifstream(notDb), kept);
    EXPECT_EQ("not a database", kept);
}

TEST_P(KestrinJetFiles, AKilledCompactionLeavesTheFileAndIsTakenBack)
{
    FillCase(50);
    m_connection.Close();
    const std::string path = Temp() + "/case.mdb";
    fs::rename(Database(), path);
    // Lists the files beside the database whose names begin with the first four letters of its
    // stem, here "case". The database itself is left out.
    const auto leftovers = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            if (entry.path() != fs::path(path) && entry.path().filename().string().rfind(fs::path(path).stem().string().substr(0, 4), 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    // Killed before the rename: its journal and its copy stay; killed after it: its journal. The
    // second compaction takes back what the first left before it starts.
    const std::pair<const char*, size_t> kills[] = {{"compact.copied", 2}, {"compact.renamed", 1}};
    for (const auto& [step, left] : kills) {
        ASSERT_TRUE(killtest::KilledAtStep(step, [&] {
            // A connection of its own, so that m_connection stays closed and plays no part in the
            // kill.
            CKestrinConnection compacting;
            compacting.CompactJet(path);
        })) << step;
        CKestrinConnection check;
        // The file must open and hold all 50 rows whether the kill came before or after the
        // rename. Opening does not clean up: the leftovers are counted after it and are still
        // there.
        ASSERT_TRUE(check.OpenJet(path)) << step;
        _variant_t rows;
        ASSERT_TRUE(check.Database().ExecuteScalar("SELECT count(*) FROM CaseCX", rows));
        EXPECT_EQ(50, rows.ToInt64()) << step;
        EXPECT_EQ(left, leftovers().size()) << step << ": " << ::testing::PrintToString(leftovers());
    }
    // The next compaction takes back what the killed ones left.
    ASSERT_TRUE(m_connection.CompactJet(path));
    EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
    EXPECT_EQ(50, Count("SELECT count(*) FROM CaseCX"));
}

TEST_P(KestrinJetFiles, AJetFileIsReadThroughItsPrivateCopy)
{
    // A Jet header, and a copy program that writes what a Jet file would give.
    const std::string jetFile = Temp() + "/old.mdb";
    // Three blocks of zeros with the name at offset 4 are enough for the file to be taken as Jet.
    // It holds no tables, so what is read later can come only from the copy program.
    std::string header(3 * 4096, '\0');
    header.replace(4, 15, "Standard Jet DB");
    header[0x14] = 1;
    std::ofstream(jetFile, std::ios::binary) << header;
    EXPECT_EQ(5u, CKestrinConnection::GetJetEngineType(jetFile));
    const std::string program = Temp() + "/jetcopy";
    // The program gets the path of the copy as its third argument and builds a small SQLite
    // database there with the sqlite3 command, which must be installed. It needs the execute right
    // set below.
    std::ofstream(program) << "#!/bin/sh\nsqlite3 \"$3\" \"CREATE TABLE Projects (CaseItemID INTEGER); "
                              "INSERT INTO Projects VALUES (7);\"\n";
    chmod(program.c_str(), 0700);
    // This setting belongs to no connection and outlives this one, so it is set again at the end
    // of the test.
    jet::SetJetCopyProgram(program);
    CKestrinConnection old;
    ASSERT_TRUE(old.OpenJet(jetFile));
    EXPECT_TRUE(old.IsReadOnly());
    EXPECT_EQ(kProviderJet, old.GetProvider());
    EXPECT_TRUE(old.TableExists("projects"));
    _variant_t value;
    ASSERT_TRUE(old.Database().ExecuteScalar("SELECT CaseItemID FROM Projects", value));
    EXPECT_EQ(7, value.ToInt64());
    EXPECT_FALSE(old.Database().ExecuteNoRecords("INSERT INTO Projects VALUES (8)", nullptr)) << "read-only";
    // Counts the entries in the system's temporary folder that begin with "jet". The script is
    // called jetcopy too but lies in the test's own folder, so it does not count. Files of that
    // name left by another process would upset the numbers.
    const auto copies = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(XFileSys::GetTempPath()))
            n += entry.path().filename().string().rfind("jet", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1, copies());
    old.Close();
    EXPECT_EQ(0, copies()) << "the copy goes with the connection";
    EXPECT_EQ(header.size(), fs::file_size(jetFile)) << "the Jet file is only read";

    // A Jet file the program cannot read is refused.
    jet::SetJetCopyProgram(JETCOPY_PROGRAM);
    // The real program meets a header with no tables behind it. The open must fail as a whole,
    // with no provider left set.
    EXPECT_FALSE(old.OpenJet(jetFile));
    EXPECT_EQ(kProviderNone, old.GetProvider());
    jet::SetJetCopyProgram("");
}

TEST_P(KestrinJetFiles, ReplicasAreMadeButNotMerged)
{
    FillCase(3);
    const std::string path = Database();
    // The type is 0 for a plain file, 1 for one made replicable and 2 for a replica made from it.
    EXPECT_EQ(0, CKestrinConnection::ReplicaType(path));
    ASSERT_TRUE(m_connection.MakeReplicable(path));
    EXPECT_EQ(1, CKestrinConnection::ReplicaType(path));
    EXPECT_TRUE(m_connection.IsOpen()) << "reopened";
    ASSERT_TRUE(m_connection.MakeReplicable(path)) << "again: nothing to do";
    EXPECT_EQ(1, CKestrinConnection::ReplicaType(path));

    // The entry shows whether the list is touched: a merge that is refused must leave it as it
    // was.
    std::list<std::string> conflicts{"kept"};
    EXPECT_FALSE(m_connection.Synchronize(path, Temp() + "/other.mdb", 1, conflicts));
    EXPECT_EQ("Failed to sync " + path + ";\nReplicas cannot be merged here: there is no Jet replication engine",
              m_connection.GetErrorText());
    EXPECT_EQ(std::list<std::string>{"kept"}, conflicts);

    // A replica of a plain file makes the file replicable first.
    m_connection.Close();
    const std::string plain = Temp() + "/plain.mdb", replica = Temp() + "/replica.mdb";
    // The source was made replicable above and the copy carries that mark with it. Setting
    // user_version back to 0 makes the copy a plain file again, as the next step needs.
    fs::copy_file(path, plain);
    {
        // The block closes this connection before CreateReplica works on the same file.
        CKestrinConnection reset;
        ASSERT_TRUE(reset.OpenJet(plain));
        ASSERT_TRUE(reset.Database().ExecuteNoRecords("PRAGMA user_version = 0", nullptr));
    }
    ASSERT_TRUE(m_connection.CreateReplica(plain, replica)) << m_connection.GetErrorText();
    // The text of the failed merge above must be gone: a success clears the last error.
    EXPECT_TRUE(m_connection.GetErrorText().empty());
    EXPECT_EQ(1, CKestrinConnection::ReplicaType(plain));
    EXPECT_EQ(2, CKestrinConnection::ReplicaType(replica));
    EXPECT_EQ(3, Count("SELECT count(*) FROM CaseCX")) << "reopened on the file";
    // An existing replica is not overwritten. The copy opened below still has its three rows.
    EXPECT_FALSE(m_connection.CreateReplica(plain, replica)) << "the replica is there";
    EXPECT_EQ("Failed to replicate " + plain + ";\nThe replica " + replica + " exists already",
              m_connection.GetErrorText());
    CKestrinConnection copy;
    ASSERT_TRUE(copy.OpenJet(replica));
    _variant_t rows;
    ASSERT_TRUE(copy.Database().ExecuteScalar("SELECT count(*) FROM CaseCX", rows));
    EXPECT_EQ(3, rows.ToInt64());

    // A file that is no replica: its text ends in the line break.
    const std::string none = Temp() + "/none.mdb";
    {
        CKestrinConnection fresh;
        ASSERT_TRUE(fresh.CreateJet(none));
    }
    // Here the first file is checked before the merge is turned down, so the message differs from
    // the one above although both calls fail.
    EXPECT_FALSE(m_connection.Synchronize(none, replica, 1, conflicts));
    EXPECT_EQ(none + " is not a valid replica;\n", m_connection.GetErrorText());
    EXPECT_FALSE(m_connection.CreateReplica(Temp() + "/missing.mdb", Temp() + "/r2.mdb"));
    // A result of 0 means that the text begins with these words; what follows them is left open.
    EXPECT_EQ(0u, m_connection.GetErrorText().rfind("Could not connect to ", 0));
}

TEST_P(KestrinJetFiles, ConflictListsGiveTheirTableNames)
{
    FillCase(0);
    std::list<std::string> names{"kept"};
    // Without a record set the call succeeds and leaves the list alone, while an empty one clears
    // it. Callers have to tell the two apart.
    EXPECT_TRUE(m_connection.ListConflictTables(nullptr, names));
    EXPECT_EQ(std::list<std::string>{"kept"}, names);
    auto empty = m_connection.GetAdoConnection()->Execute("SELECT Name FROM CaseCX");
    EXPECT_TRUE(m_connection.ListConflictTables(empty.get(), names));
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO CaseCX VALUES (1, 'AnnotationCX')", nullptr));
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO CaseCX VALUES (2, 'IssueCX')", nullptr));
    // The order of the names is that of the records, so the query must sort them for the
    // comparison below to hold.
    auto two = m_connection.GetAdoConnection()->Execute("SELECT Name FROM CaseCX ORDER BY CaseItemID");
    EXPECT_TRUE(m_connection.ListConflictTables(two.get(), names));
    EXPECT_EQ((std::list<std::string>{"AnnotationCX", "IssueCX"}), names);
}

} // namespace

// Runs the cases of the first fixture on the engines; the file tests have their own list below
// because they need a database that is a file.
TAVREL_ENGINE_SUITE(KestrinConnection);
// Files are SQLite's alone.
INSTANTIATE_TEST_SUITE_P(Engines, KestrinJetFiles, ::testing::Values(std::string("sqlite")),
                         [](const auto& info) { return info.param; });
