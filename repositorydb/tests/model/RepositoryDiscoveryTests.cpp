/*
 * Tests how repositories are found on the network: a listing tool is tried first, and a browse
 * source is asked only when that tool cannot run. The browse is shallow at first, with one
 * question for all servers, and then deep, with one question per server if the shallow answer
 * names no repository instance. Answers are cut into names, and names with the wanted instance
 * become one record per host. A scripted source and progress object stand in for network and user,
 * and record the calls so that the tests can check order, cancelling and closing.
 */
#include "CorvantisDB/tests/support/FakeListing.h"
#include "platform/win/tests/support/TestFolder.h"
#include "repositorydb/model/CConfiguredBrowseSource.h"
#include "repositorydb/model/RepositoryDiscovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

using NGDB::AddDiscoveredServers;
using Records = std::vector<QVFC::LOpenSLP::ServiceURL>;

namespace {

CStringArray Names(std::initializer_list<const char*> names)
{
    CStringArray out;
    for (const char* n : names)
        out.emplace_back(n);
    return out;
}

// Keeps the order of the records, so the tests also check the order in which hosts were found.
std::vector<std::string> Hosts(const Records& records)
{
    std::vector<std::string> hosts;
    for (const auto& r : records)
        hosts.push_back(r.host);
    return hosts;
}

TEST(BrowseAnswer, ExtractAndSplit)
{
    // In the first row "ALPHA\OTHER;tail" is cut at the semicolon, the blanks around BETA go and
    // the blank entry is dropped, which leaves three names. A list counts as found only with the
    // whole marker and both braces; an empty pair of braces is a found list without names.
    struct Case {
        const char* answer;
        bool found;
        CStringArray names;
    } cases[] = {
        {"SERVER:Server={ALPHA\\OTHER;tail, BETA\\TALMERREPOSITORY , ,GAMMA};UID:Login ID=?", true,
         Names({"ALPHA\\OTHER", "BETA\\TALMERREPOSITORY", "GAMMA"})},
        {"DRIVER:x;SERVER:Server={A,B,};UID:Login ID=?", true, Names({"A", "B"})},
        {"SERVER:Server={  }", true, Names({})},
        {"SERVER:Server={;only a tail, C ;x}", true, Names({"C"})},
        {"SERVER:Server=A,B", false, Names({})},
        {"SERVER:Server={A,B", false, Names({})},
        {"Server={A}", false, Names({})},
        {"", false, Names({})},
    };
    for (const Case& c : cases) {
        CString text = c.answer;
        CStringArray names;
        // The text is changed in place: after success it holds the list between the braces, which
        // SplitServerList then takes apart.
        const bool found = NGDB::ExtractBrowseList(text, "SERVER:Server=");
        EXPECT_EQ(found, c.found) << c.answer;
        if (found) {
            EXPECT_EQ(NGDB::SplitServerList(names, text), static_cast<int>(c.names.size()));
        }
        EXPECT_EQ(names, c.names) << c.answer;
    }
}

TEST(BrowseAnswer, RecordsPerHostCarryingTheInstance)
{
    Records records;
    // The four-entry list: another instance, the repository instance amid blanks, an empty
    // entry and a bare server give one record.
    CStringArray names;
    NGDB::SplitServerList(names, "ALPHA\\OTHER;x, BETA\\TALMERREPOSITORY , , DELTA");
    // The result counts the records added by this call, not the size of the list.
    EXPECT_EQ(AddDiscoveredServers(records, "TALMERREPOSITORY", names), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].host, "BETA");
    EXPECT_EQ(records[0].srvType, "TALMERREPOSITORY");
    EXPECT_EQ(records[0].port, 3050);
    EXPECT_EQ(records[0].netFamily, "");
    EXPECT_EQ(records[0].srvPart, "TALMERQVADMINREPOSITORY_1");

    // The instance matches without regard to case; hosts compare exactly.
    EXPECT_EQ(AddDiscoveredServers(records, "TALMERREPOSITORY",
                                   Names({"beta\\talmerrepository", "BETA\\TalmerRepository", "Gamma\\talmerREPOSITORY"})),
              2);
    // Three names added two records, because BETA was there already, while "beta" counts as
    // another host.
    EXPECT_EQ(Hosts(records), (std::vector<std::string>{"BETA", "beta", "Gamma"}));
    // Without an instance name every text is a host.
    EXPECT_EQ(AddDiscoveredServers(records, "", Names({"EPSILON", "BETA"})), 1);
    // A zero byte in a name from the network is part of the host, compared whole.
    const CString zero(std::string("Z\0x", 4));
    // The four-byte host occurs twice and adds one record; "Z" alone is a different host and adds
    // the second.
    EXPECT_EQ(AddDiscoveredServers(records, "", {zero, zero, CString("Z")}), 2);
}

// A browse source that answers from a script, one answer per browse, and notes what was asked.
class FakeSource : public IServerBrowseSource {
public:
    struct Answer {
        EBrowseResult result;
        std::string text;
        size_t fullLength = 0; // 0: the text's own length
    };
    bool Open(const char* server) override
    {
        // A null server is noted as an empty string, so answers[""] is the script for the shallow
        // browse. Refused attempts are noted as well.
        opens.push_back(server ? server : "");
        open = !refuseOpen;
        return open;
    }
    EBrowseResult Browse(const char*, std::string& answer, size_t capacity, size_t& fullLength) override
    {
        ++browses;
        // The answer belongs to the server opened last, so Open must have been called before the
        // first Browse.
        const std::string& server = opens.back();
        auto& queue = answers[server];
        // A server without a script, or with its script used up, fails. Tests use this to make a
        // browse go wrong simply by leaving an answer out.
        if (queue.empty())
            return eBrowseError;
        Answer a = queue.front();
        // With repeatLast the final answer stays in the queue, which makes a source that never
        // finishes.
        if (queue.size() > 1 || !repeatLast)
            queue.pop_front();
        // One position of the capacity is kept for a closing zero, as in a C buffer: capacity 20
        // gives at most 19 characters. The full length still tells the caller that text was cut.
        answer = a.text.substr(0, capacity - 1);
        fullLength = a.fullLength ? a.fullLength : a.text.size();
        return a.result;
    }
    void Close() override
    {
        ++closes;
        open = false;
    }
    std::map<std::string, std::deque<Answer>> answers;
    std::vector<std::string> opens;
    bool refuseOpen = false;
    bool repeatLast = false;
    bool open = false;
    int browses = 0, closes = 0;
};

// A progress object that answers "stop" at the first continue test after the given status.
class ScriptedProgress : public uicore::IProgress {
public:
    explicit ScriptedProgress(std::string cancelAt = {}) : m_cancelAt(std::move(cancelAt)) {}
    void Update(int, int) override {}
    bool Step(int count) override
    {
        // The search is expected to call Step only to ask whether to go on, without advancing the
        // count.
        EXPECT_EQ(count, 0);
        steps.push_back(status);
        // Tests whether the status begins with the given text, so "Performing deep search ( ALPHA
        // )" also matches the status with dots after it. An empty text never cancels.
        return m_cancelAt.empty() || status.rfind(m_cancelAt, 0) != 0;
    }
    bool StepOne(const char*) override { return true; }
    void SetTitle(const char* text) override { titles.push_back(text); }
    void SetMessage(const char* text) override
    {
        status = text;
        statuses.push_back(text);
    }
    std::vector<std::string> titles, statuses, steps;
    std::string status;

private:
    std::string m_cancelAt;
};

class Discovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TAVREL_HOME", m_home.Path().c_str(), 1);
        // No listing tool: the primary search cannot run and the browse follows.
        findertest::FakeListing::Configure(1, m_home.Path() + "/no-listing-tool -L");
    }
    void TearDown() override { unsetenv("TAVREL_HOME"); }
    // Wraps the names in the form ExtractBrowseList accepts, together with the result that asks
    // for more data.
    static FakeSource::Answer Need(std::string list)
    {
        return {IServerBrowseSource::eBrowseNeedData, "SERVER:Server={" + list + "};UID:Login ID=?"};
    }
    // Must stay declared before m_tool, whose initializer uses its path; members are built in the
    // order of declaration.
    TestFolder m_home;
    findertest::FakeListing m_tool{m_home.Path()};
};

TEST_F(Discovery, APrimaryListingThatRanNeverBrowses)
{
    FakeSource source;
    for (const char* listing : {"Servers:\r\n    ALPHA\\TALMERREPOSITORY\r\n    beta\\TalmerRepository\r\n    GAMMA\r\n",
                                "Servers:\r\n    GAMMA\r\n"}) {
        m_tool.Install(1, listing);
        Records records;
        ScriptedProgress progress;
        // In the first listing ALPHA is excluded and GAMMA names no instance, so only beta
        // remains. The second listing yields nothing, and even then no browse follows, since the
        // tool did run.
        CStringArray excluded = Names({"ALPHA\\TALMERREPOSITORY"});
        NGDB::Discover(records, nullptr, &progress, &excluded, source);
        EXPECT_TRUE(source.opens.empty()) << listing;
        EXPECT_EQ(progress.statuses.back(), "Processing primary search results...");
        if (std::string(listing).find("beta") != std::string::npos)
            EXPECT_EQ(Hosts(records), (std::vector<std::string>{"beta"}));
        else
            EXPECT_TRUE(records.empty());
    }
}

TEST_F(Discovery, ShallowThenDeep)
{
    FakeSource source;
    // Both names come without an instance, so the shallow answer settles nothing and each server
    // is opened in turn.
    source.answers[""] = {Need("ALPHA,BETA")};
    source.answers["ALPHA"] = {Need("ALPHA\\OTHER")};
    source.answers["BETA"] = {Need("BETA\\TALMERREPOSITORY;x")};
    Records records;
    ScriptedProgress progress;
    NGDB::Discover(records, nullptr, &progress, nullptr, source);
    EXPECT_EQ(Hosts(records), (std::vector<std::string>{"BETA"}));
    EXPECT_EQ(source.opens, (std::vector<std::string>{"", "ALPHA", "BETA"}));
    EXPECT_EQ(progress.statuses,
              (std::vector<std::string>{"Primary search...", "Initializing search...", "Performing shallow search...",
                                        "Processing shallow search results...", "Performing deep search ( ALPHA )...",
                                        "Performing deep search ( BETA )...", "Finalizing search results..."}));
    EXPECT_EQ(progress.titles, (std::vector<std::string>{"Locating Repositories...", "Locating Repositories..."}));
    // Three opens are matched by a single close at the end of the whole search.
    EXPECT_EQ(source.closes, 1);

    // A shallow hit that carries the instance ends the search there.
    FakeSource direct;
    direct.answers[""] = {Need("ALPHA\\TALMERREPOSITORY,BETA")};
    Records found;
    NGDB::Discover(found, nullptr, nullptr, nullptr, direct);
    EXPECT_EQ(Hosts(found), (std::vector<std::string>{"ALPHA"}));
    // BETA is not asked: one instance in the shallow answer is enough to leave out the deep
    // search.
    EXPECT_EQ(direct.opens.size(), 1u);
}

TEST_F(Discovery, ACancelAtAnyStepEndsTheBrowseAndClosesTheSource)
{
    // The continue test comes before a server is opened: stopping at ALPHA leaves only the shallow
    // open, stopping at BETA makes two. In the latter case ALPHA's repository was already seen,
    // yet no record is added, because the deep results are added together after the last server.
    struct Case {
        const char* cancelAt;
        size_t records;
        size_t opens;
    } cases[] = {
        {"Performing shallow search...", 0, 1},
        {"Processing shallow search results...", 0, 1},
        {"Performing deep search ( ALPHA )", 0, 1},
        {"Performing deep search ( BETA )", 0, 2},
        {"Finalizing search results...", 1, 3}, // too late: the records stay
    };
    for (const Case& c : cases) {
        FakeSource source;
        source.answers[""] = {Need("ALPHA,BETA")};
        source.answers["ALPHA"] = {Need("ALPHA\\TALMERREPOSITORY")};
        source.answers["BETA"] = {Need("BETA\\OTHER")};
        Records records;
        ScriptedProgress progress(c.cancelAt);
        NGDB::Discover(records, nullptr, &progress, nullptr, source);
        EXPECT_EQ(records.size(), c.records) << c.cancelAt;
        EXPECT_EQ(source.opens.size(), c.opens) << c.cancelAt;
        EXPECT_EQ(source.closes, 1) << c.cancelAt;
        EXPECT_FALSE(source.open) << c.cancelAt;
        // The closing status is shown after a cancel as well.
        EXPECT_EQ(progress.statuses.back(), "Finalizing search results...") << c.cancelAt;
    }
}

TEST_F(Discovery, FailuresEndTheBrowseQuietlyKeepingWhatWasFound)
{
    // A failed browse of the second server: the deep list is not added.
    FakeSource source;
    // BETA has no script, so its browse fails and the hit from ALPHA is lost with it.
    source.answers[""] = {Need("ALPHA,BETA")};
    source.answers["ALPHA"] = {Need("ALPHA\\TALMERREPOSITORY")};
    Records records;
    NGDB::Discover(records, nullptr, nullptr, nullptr, source);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(source.closes, 1);

    FakeSource refusing;
    refusing.refuseOpen = true;
    NGDB::Discover(records, nullptr, nullptr, nullptr, refusing);
    EXPECT_EQ(refusing.browses, 0);
    // The source is closed even though it refused to open, so Close must cope with that.
    EXPECT_EQ(refusing.closes, 1);

    // An answer without braces is no list: no deep search follows.
    FakeSource noList;
    // Without the braces ExtractBrowseList finds no list, so ALPHA is not taken as a server to
    // open.
    noList.answers[""] = {{IServerBrowseSource::eBrowseNeedData, "SERVER:Server=ALPHA"}};
    NGDB::Discover(records, nullptr, nullptr, nullptr, noList);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(noList.opens.size(), 1u);
}

TEST_F(Discovery, AnswersLongerThanTheBufferAreAskedForAgainABoundedNumberOfTimes)
{
    FakeSource source;
    // The claimed length of 40000 makes a short text look cut, so ShallowSearch asks again. The
    // names of both rounds are kept.
    source.answers[""] = {{IServerBrowseSource::eBrowseNeedData, "SERVER:Server={A\\TALMERREPOSITORY}", 40000},
                          {IServerBrowseSource::eBrowseSuccess, "SERVER:Server={B\\TALMERREPOSITORY}"}};
    CStringArray servers;
    source.Open(nullptr);
    EXPECT_TRUE(NGDB::ShallowSearch(source, servers));
    EXPECT_EQ(servers, Names({"A\\TALMERREPOSITORY", "B\\TALMERREPOSITORY"}));

    FakeSource endless;
    // The same overlong answer comes back each time, so only the limit on rounds ends the loop.
    // Reaching the limit is still a success.
    endless.repeatLast = true;
    endless.answers[""] = {{IServerBrowseSource::eBrowseNeedData, "SERVER:Server={A}", 40000}};
    endless.Open(nullptr);
    servers.clear();
    EXPECT_TRUE(NGDB::ShallowSearch(endless, servers));
    EXPECT_EQ(endless.browses, NGDB::kMaxBrowseRounds);

    FakeSource failing;
    failing.answers[""] = {{IServerBrowseSource::eBrowseNeedData, "SERVER:Server={A}", 40000}};
    failing.Open(nullptr);
    // The second question finds the script used up and fails. ShallowSearch reports that by an
    // exception, whereas Discover ends quietly after a failed browse.
    EXPECT_THROW(NGDB::ShallowSearch(failing, servers), NGDB::CDiscoveryFailed);
}

TEST_F(Discovery, TheConfiguredSourceAnswersInTheBrowseForm)
{
    {
        // The block ends the key's life before the source reads the value.
        QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kInstanceFinderKey, true, true);
        ASSERT_TRUE(key.WriteString("BrowseServers", " ALPHA , beta\\TalmerRepository,BETA\\OTHER,, GAMMA\\x "));
    }
    CConfiguredBrowseSource source;
    std::string answer;
    size_t length = 0;
    EXPECT_EQ(source.Browse("Driver={SQL Server}", answer, 100, length), IServerBrowseSource::eBrowseError)
        << "not opened";
    ASSERT_TRUE(source.Open(nullptr));
    EXPECT_EQ(source.Browse("Driver={SQL Server}", answer, NGDB::kBrowseBufferSize, length),
              IServerBrowseSource::eBrowseNeedData);
    // The blanks around names and the empty entry are gone, while both spellings of the beta host
    // stay, since they name different instances.
    EXPECT_EQ(answer, CConfiguredBrowseSource::FormatAnswer({"ALPHA", "beta\\TalmerRepository", "BETA\\OTHER", "GAMMA\\x"}));
    EXPECT_EQ(length, answer.size());
    ASSERT_TRUE(source.Open("Beta"));
    source.Browse("", answer, 20, length);
    EXPECT_EQ(answer.size(), 19u) << "cut to the capacity";
    EXPECT_GT(length, 19u);

    // Through the whole discovery: the shallow list carries the instance.
    Records records;
    // No source is passed here, so the configured servers are used. ALPHA has no instance and the
    // others name different ones, which leaves beta alone.
    NGDB::Discover(records, nullptr, nullptr, nullptr);
    EXPECT_EQ(Hosts(records), (std::vector<std::string>{"beta"}));
}

} // namespace
