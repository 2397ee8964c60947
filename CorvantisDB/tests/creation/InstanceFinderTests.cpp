/*
 * Checks how server names are read from the text a listing command prints and how the finder
 * narrows them down. Parsing is tested on plain strings; the finder tests put a fake listing tool
 * into a temporary home folder, which the fixture announces through TAVREL_HOME before each test.
 * The finder runs the command for its mode, keeps the raw names, and filters them by instance,
 * exclusion list and an optional database test. The tool counts its runs, so the tests can tell a
 * new listing from a new filtering of the old one.
 */
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "CorvantisDB/tests/support/FakeListing.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

CStringArray Names(std::initializer_list<const char*> names)
{
    CStringArray out;
    for (const char* n : names)
        out.emplace_back(n);
    return out;
}

TEST(InstanceListing, Parse)
{
    // A row gives the tool's text, the header to skip (null for none) and the names expected in
    // order. Blank lines vanish, names are trimmed, and a name that differs only in case from an
    // earlier one is dropped, so the first spelling stays: A, b, B, a\x, A\X gives A, b, a\x.
    struct Case {
        const char* output;
        const char* header;
        CStringArray expected;
    } cases[] = {
        {"Servers:\r\n    ALPHA\\TALMERQUORVANE\r\n    alpha\\talmerquorvane\r\n\r\n", "servers:",
         Names({"ALPHA\\TALMERQUORVANE"})},
        {"  SERVERS:  \r\n BETA \nGAMMA\rDELTA\r\n\r\n\r\n", "servers:", Names({"BETA", "GAMMA", "DELTA"})},
        {"Servers:\r\nBETA\r\n", nullptr, Names({"Servers:", "BETA"})}, // the sqlcmd listing has no header
        {"\r\n   \r\n\t\r\n", "servers:", Names({})},
        {"", "servers:", Names({})},
        {"A\r\nb\r\nB\r\na\\x\r\nA\\X", "", Names({"A", "b", "a\\x"})},
    };
    for (const Case& c : cases) {
        CStringArray found;
        // CR and LF are passed as a set of separators: the second row ends its lines with CRLF, LF
        // alone and CR alone, and still gives three names.
        ParseInstanceListing(c.output, "\r\n", c.header, found);
        EXPECT_EQ(found, c.expected) << c.output;
    }
}

class InstanceFinder : public ::testing::Test {
protected:
    void SetUp() override { setenv("TAVREL_HOME", m_home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TAVREL_HOME"); }
    // m_home must stay declared before m_tool, whose initializer reads its path; members are built
    // in the order of declaration.
    TestFolder m_home;
    findertest::FakeListing m_tool{m_home.Path()};
};

TEST_F(InstanceFinder, DefaultsAndSettingsOfTheCommands)
{
    EXPECT_EQ(CSQLServerInstanceFinder::ListingCommand(0), "SQLCMD -Lc");
    EXPECT_EQ(CSQLServerInstanceFinder::ListingCommand(1), "OSQL -L");
    findertest::FakeListing::Configure(1, "/opt/tools/osql -L");
    EXPECT_EQ(CSQLServerInstanceFinder::ListingCommand(1), "/opt/tools/osql -L");
    EXPECT_EQ(CSQLServerInstanceFinder::ListingCommand(0), "SQLCMD -Lc");
}

TEST_F(InstanceFinder, FiltersTheOneListingAgainWhenASettingChanges)
{
    m_tool.Install(1, "Servers:\r\n    BETA\r\n    beta\\talmerquorvane\r\n    GAMMA\\TalmerQuorvane\r\n    DELTA\r\n");
    const CStringArray excluded = Names({"gamma\\TALMERQUORVANE"});
    // Of the four names, BETA and DELTA have no instance part and fall to the filter, and GAMMA
    // falls to the exclusion list. Both comparisons ignore case, so beta\talmerquorvane alone
    // remains.
    CSQLServerInstanceFinder finder(1, "TALMERQUORVANE", &excluded);
    EXPECT_EQ(finder.FindServers(), 1);
    EXPECT_TRUE(finder.IsSearched());
    EXPECT_EQ(finder.GetServers(), Names({"beta\\talmerquorvane"}));
    EXPECT_EQ(finder.GetFoundServers().size(), 4u);

    EXPECT_EQ(finder.FindServers(), 1);
    EXPECT_EQ(m_tool.Runs(), 1) << "a second call lists nothing anew";

    // An empty filter lets every instance through, so only the excluded GAMMA is missing: 4 - 1 =
    // 3. Clearing the list next brings the count to 4, still from the first run.
    finder.SetInstanceFilter("");
    EXPECT_EQ(finder.FindServers(), 3);
    EXPECT_EQ(finder.GetServers(), Names({"BETA", "beta\\talmerquorvane", "DELTA"}));
    finder.SetExcludedList(nullptr);
    EXPECT_EQ(finder.FindServers(), 4);
    EXPECT_EQ(m_tool.Runs(), 1);

    // Another mode lists anew, with its own command and without a header.
    m_tool.Install(0, "EPSILON\r\n");
    finder.SetMode(0);
    EXPECT_EQ(finder.FindServers(), 1);
    EXPECT_EQ(finder.GetServers(), Names({"EPSILON"}));
    EXPECT_EQ(m_tool.Runs(), 2);
}

TEST_F(InstanceFinder, ListingsThatFailFindNothing)
{
    struct Case {
        const char* what;
        std::function<void()> install;
    } cases[] = {
        {"non-zero exit", [&] { m_tool.Install(1, "Servers:\r\nBETA\r\n", 1); }},
        {"no output", [&] { m_tool.Install(1, ""); }},
        {"no such program", [&] { findertest::FakeListing::Configure(1, m_home.Path() + "/missing-tool -L"); }},
    };
    for (const Case& c : cases) {
        c.install();
        CSQLServerInstanceFinder finder(1, "", nullptr);
        EXPECT_EQ(finder.FindServers(), 0) << c.what;
        EXPECT_FALSE(finder.IsSearched()) << c.what;
    }

    // Mode 2 has no listing: Search reports 1, and the finder stays unsearched with no names.
    CSQLServerInstanceFinder other(2, "", nullptr);
    EXPECT_EQ(other.Search(), 1);
    EXPECT_EQ(other.FindServers(), 0);
    EXPECT_TRUE(other.GetFoundServers().empty());
    EXPECT_FALSE(other.IsSearched());
}

TEST_F(InstanceFinder, TheCommandNeverPassesThroughAShell)
{
    const std::string marker = m_home.Path() + "/marker";
    // The last argument ends up in the command line. A shell would run the touch and create the
    // marker; without one, these are plain arguments and the listing still yields BETA.
    m_tool.Install(1, "Servers:\r\nBETA\r\n", 0, "; touch " + marker + " && echo $HOME");
    CSQLServerInstanceFinder finder(1, "", nullptr);
    EXPECT_EQ(finder.FindServers(), 1);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(InstanceFinder, TheDatabaseTestKeepsOnlyServersHoldingTheDatabase)
{
    m_tool.Install(1, "Servers:\r\nA\r\nB\r\nC\r\n");
    CSQLServerInstanceFinder finder(1, "", nullptr);
    finder.SetDatabaseName("QVRepository");
    std::vector<std::string> asked;
    finder.SetDatabaseTest([&](const CString& server, const CString& database, const CString&, const CString&) {
        asked.push_back(server.str() + "/" + database.str());
        // A test that throws counts as a server without the database, and the remaining servers
        // are still asked. The order C, B, A shows that the list is walked from its end, so
        // dropping an entry leaves the places of those still to come unchanged.
        if (server == "B")
            throw std::runtime_error("unreachable");
        return server == "C";
    });
    EXPECT_EQ(finder.FindServers(), 1);
    EXPECT_EQ(finder.GetServers(), Names({"C"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"C/QVRepository", "B/QVRepository", "A/QVRepository"}));
}

} // namespace
