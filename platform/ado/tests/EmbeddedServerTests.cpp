// The embedded server's place in the connection-string mapping, its catalog list, and the
// case folding of SQLite text columns.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoVariant.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/EmbeddedServer.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/win/tests/support/RecordLockProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace ado;

namespace {
// SQLite's reserved byte, the write lock: the byte after the pending byte at 1 GiB.
constexpr off_t kReservedByte = 0x40000001;
bool AnotherProcessSeesTheWriteLock(const std::string& file) { return LockedForAnotherProcess(file, kReservedByte); }
} // namespace

// The kernel drops all of a process's record locks on a file when any of its descriptors of that
// file is closed: a connection's write lock must outlast another connection's close and a refused
// drop of the same file.
TEST(EmbeddedServer, AConnectionsWriteLockOutlastsOtherUsesOfItsFileClosing)
{
    adotest::TempFolder temp;
    const std::string file = temp.Path() + "/case.db";
    const std::string connect = "Data Source=" + QuoteConnectionValue(file);
    Connection writer;
    writer.Open(connect);
    writer.Execute("CREATE TABLE t (x INTEGER)");
    writer.BeginTrans();
    writer.ExecuteWithParams("INSERT INTO t (x) VALUES (?)", {Variant(1L)});
    ASSERT_TRUE(AnotherProcessSeesTheWriteLock(file));

    {
        Connection reader;
        reader.Open(connect);
        reader.Close();
    }
    EXPECT_TRUE(AnotherProcessSeesTheWriteLock(file)) << "after another connection closed";
    {
        Connection reader;
        reader.Open(connect); // gone without a close
    }
    EXPECT_TRUE(AnotherProcessSeesTheWriteLock(file)) << "after another connection went";
    {
        ExclusiveFileUse drop;
        EXPECT_FALSE(drop.Acquire(file)); // in use
    }
    EXPECT_TRUE(AnotherProcessSeesTheWriteLock(file)) << "after a refused drop";

    writer.CommitTrans();
    EXPECT_FALSE(AnotherProcessSeesTheWriteLock(file));
    writer.Close();
    ExclusiveFileUse drop;
    EXPECT_TRUE(drop.Acquire(file)) << "the marks go with the last connection";
}

TEST(EmbeddedServer, SqlServerConnectionsReachItByDataSource)
{
    adotest::TempFolder home;
    setenv("TAVREL_HOME", home.Path().c_str(), 1);
    const std::string folder = home.Path() + "/srv";
    UpdateCatalogList(folder, [&](std::vector<CatalogEntry>& e) { e.push_back({"Case's]1", folder + "/c1.db"}); });

    const std::string sql = "Provider=SQLOLEDB;Initial Catalog=";
    EngineTarget t = MapConnectionString(sql + "\"CASE'S]1\";Data Source=\"(embedded)" + folder + "/\"");
    EXPECT_EQ(EngineKind::Sqlite, t.kind);
    EXPECT_EQ(folder, t.serverFolder);
    EXPECT_EQ(folder + "/c1.db", t.path);
    t = MapConnectionString(sql + "master;Data Source=(EMBEDDED)");
    EXPECT_EQ(home.Path() + "/data", t.serverFolder);
    EXPECT_EQ(":memory:", t.path);
    EXPECT_EQ(":memory:", MapConnectionString("Provider=MSOLEDBSQL;Data Source=(embedded)").path);
    EXPECT_THROW(MapConnectionString(sql + "Other;Data Source=(embedded)" + folder), ComError);
    // Anything else after the name, and every other server, is PostgreSQL.
    EXPECT_EQ(EngineKind::Postgres, MapConnectionString(sql + "x;Data Source=(embedded)srv").kind);
    EXPECT_EQ(EngineKind::Postgres, MapConnectionString(sql + "x;Data Source=(local)").kind);

    // The list is kept whole: a change that raises leaves it as it was.
    EXPECT_THROW(UpdateCatalogList(folder,
                                   [](std::vector<CatalogEntry>& e) {
                                       e.clear();
                                       throw ComError(E_FAIL, "no");
                                   }),
                 ComError);
    EXPECT_EQ(folder + "/c1.db", FindCatalogFile(folder, "case's]1"));
    EXPECT_THROW(UpdateCatalogList(folder, [&](std::vector<CatalogEntry>& e) { e.push_back({"a\tb", "/x"}); }),
                 ComError);
    std::ifstream list(folder + "/catalogs.list");
    std::string line;
    std::getline(list, line);
    EXPECT_EQ("Case's]1\tc1.db", line); // files of the folder are listed by name
    unsetenv("TAVREL_HOME");
}

TEST(EmbeddedServer, TheCatalogListReadsOnlyWhatItsWriterWrites)
{
    // A line the writer could not write back would block every later change of the list.
    using namespace std::string_literals;
    for (const std::string& damaged : {"a\t\tb.db\n"s, "a\tb.db\r\n"s, "a\tb\0.db\n"s, "\n"s, "a\n"s, "\tb.db\n"s, "a\t\n"s})
        EXPECT_THROW(ParseCatalogList(damaged, "/srv"), ComError) << damaged;
    const std::vector<CatalogEntry> read = ParseCatalogList("Cases\tCases.db\nOld\t/x/Old.db", "/srv");
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("/srv/Cases.db", read[0].file);
    EXPECT_EQ("Cases\tCases.db\nOld\t/x/Old.db\n", FormatCatalogList(read, "/srv"));
    // The folder itself is no file of the folder to list by name.
    const std::vector<CatalogEntry> odd = ParseCatalogList(FormatCatalogList({{"Odd", "/srv/"}}, "/srv"), "/srv");
    ASSERT_EQ(1u, odd.size());
    EXPECT_EQ("/srv/", odd[0].file);
}

// A change of the list makes each listed file and its journals the owner's alone; a file this
// process secured before is passed over only while it is the same file under the same name.
TEST(EmbeddedServer, ListedFilesNewSinceTheLastChangeAreSecured)
{
    namespace fs = std::filesystem;
    adotest::TempFolder home;
    const std::string folder = home.Path() + "/srv";
    auto open = [](const std::string& path) {
        std::ofstream(path) << "x";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    };
    auto mode = [](const std::string& p) { return static_cast<int>(fs::status(p).permissions() & fs::perms::all); };
    auto add = [&](const std::string& name) {
        UpdateCatalogList(folder, [&](std::vector<CatalogEntry>& e) { e.push_back({name, folder + "/" + name + ".db"}); });
    };
    add("a");
    open(folder + "/a.db"); // listed before it was made
    add("b");
    EXPECT_EQ(0600, mode(folder + "/a.db"));

    const struct {
        const char* what;
        std::function<std::string()> make; // the file left open to others
    } cases[] = {
        {"a file put in place under a listed name",
         [&] {
             open(folder + "/new");
             fs::rename(folder + "/new", folder + "/a.db");
             return folder + "/a.db";
         }},
        {"a journal beside a listed file", [&] { open(folder + "/a.db-journal"); return folder + "/a.db-journal"; }},
        {"a listed file gone and back",
         [&] {
             fs::remove(folder + "/a.db-journal");
             add("c");
             open(folder + "/a.db-journal");
             return folder + "/a.db-journal";
         }},
        {"a file of another folder", [&] {
             UpdateCatalogList(folder, [&](std::vector<CatalogEntry>& e) { e.push_back({"far", home.Path() + "/far.db"}); });
             open(home.Path() + "/far.db");
             return home.Path() + "/far.db";
         }},
    };
    for (const auto& c : cases) {
        const std::string file = c.make();
        ASSERT_EQ(0644, mode(file)) << c.what;
        add(std::string("after ") + c.what);
        EXPECT_EQ(0600, mode(file)) << c.what;
    }
    EXPECT_EQ(0700, mode(folder));
}

TEST(CaseFold, ComparesLettersOfEveryCaseAsEqualAndAccentsAsDifferent)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"ÉLODIE", "élodie", 0},   {"Ærø Łódź", "ærø łódź", 0}, {"ΑΒΓΔ", "αβγδ", 0}, {"ДЖЁ", "джё", 0},
        {"e", "é", -1},            {"abc", "ABD", -1},          {"ab", "abc", -1},  {"", "", 0},
        {"\xff", "\xfe", 1},       {"Ÿ", "ÿ", 0},               {"İ", "i", 0},      {"Ǆ", "ǆ", 0},
    };
    for (const Case& c : cases) {
        const int r = CompareCaseBlind(c.a, c.b);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " / " << c.b;
        EXPECT_EQ(-c.sign, (CompareCaseBlind(c.b, c.a) > 0) - (CompareCaseBlind(c.b, c.a) < 0));
    }
    EXPECT_EQ("élodie ærø", FoldCase("ÉLODIE ÆRØ"));
}

TEST(GuidText, ReadsBackBracedUpperCase)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", nullptr},
        {"0a1b2c3d4e5f607182930a4b5c6d7e8f9abc", nullptr},
        {"0a1b-2c", nullptr},
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        EXPECT_EQ(c.out != nullptr, NormalizeGuidText(c.in, &out)) << c.in;
        EXPECT_EQ(c.out ? c.out : "unchanged", out);
    }
}
