/*
 * Drives the SLP client calls against a live service agent on loopback. The fixture starts the
 * agent, points the client's properties at it and registers three services; each call then passes
 * its results to a call-back, which gathers them in a Replies object given as the cookie. Errors
 * found before a request goes out are return values, while the agent's own refusals reach the
 * call-back. The last test needs no socket and hands encoded messages straight to the agent.
 */
#include "platform/slp/Slp.h"
#include "platform/slp/SlpServiceAgent.h"
#include "platform/slp/SlpWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Replies {
    std::vector<std::string> texts;
    std::vector<SLPError> errors;
    bool lastSeen = false;
    // A count of texts is never -1, so by default the call-back does not stop the call.
    int stopAfter = -1;
};

SLPBoolean OnUrl(SLPHandle, const char* url, unsigned short, SLPError error, void* cookie)
{
    auto* replies = static_cast<Replies*>(cookie);
    // The end mark arrives as an error code but is kept apart, so that tests can compare the error
    // list exactly.
    if (error == SLP_LAST_CALL) {
        replies->lastSeen = true;
    } else if (error != SLP_OK) {
        replies->errors.push_back(error);
    } else {
        replies->texts.push_back(url);
        // Compared after the text is stored: with stopAfter 1 the first URL is kept and the call
        // ends there.
        if (static_cast<int>(replies->texts.size()) == replies->stopAfter)
            return SLP_FALSE;
    }
    return SLP_TRUE;
}

SLPBoolean OnText(SLPHandle handle, const char* text, SLPError error, void* cookie)
{
    return OnUrl(handle, text, 0, error, cookie);
}

// SLP_OK is recorded too, so the list shows successes as well as failures, in order.
void OnReport(SLPHandle, SLPError error, void* cookie) { static_cast<Replies*>(cookie)->errors.push_back(error); }

// An agent on loopback at a port the system chose, with the user agent pointed at it.
class SlpOnLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose, so the agent must be started before Port() can be given
        // to the client.
        ASSERT_TRUE(agent.Start("127.0.0.1", 0));
        SLPSetProperty("net.slp.targetAddress", "127.0.0.1");
        SLPSetProperty("net.slp.port", std::to_string(agent.Port()).c_str());
        SLPSetProperty("net.slp.datagramTimeouts", "500,1000");
        ASSERT_EQ(agent.Register("service:repository.quorvane://repo1:1433/main", "service:repository.quorvane",
                                 "(type=enterprise),(version=1.1),(name=Main)", 300),
                  0);
        ASSERT_EQ(agent.Register("service:repository.quorvane://repo2", "service:repository.quorvane",
                                 "(type=personal),(version=1.1)", 300),
                  0);
        // The type is left empty and is taken from the URL: the tests below find this service as
        // service:printer:lpr.
        ASSERT_EQ(agent.Register("service:printer:lpr://printer/q", "", "(color=true)", 300), 0);
        ASSERT_EQ(SLPOpen("en", SLP_FALSE, &handle), SLP_OK);
    }
    void TearDown() override { SLPClose(handle); }

    slp::ServiceAgent agent;
    SLPHandle handle = nullptr;
};

} // namespace

TEST_F(SlpOnLoopback, FindsServicesByTypeAndFilter)
{
    Replies replies;
    // Both repositories have version 1.1, so the type alone rules out repo2. The empty scope list
    // reaches services in DEFAULT.
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "(&(type=enterprise)(version=1.1))", OnUrl, &replies),
              SLP_OK);
    EXPECT_EQ(replies.texts, (std::vector<std::string>{"service:repository.quorvane://repo1:1433/main"}));
    EXPECT_TRUE(replies.lastSeen);
    EXPECT_TRUE(replies.errors.empty());

    Replies all;
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "DEFAULT", "", OnUrl, &all), SLP_OK);
    EXPECT_EQ(all.texts.size(), 2u);

    Replies none;
    // No match is not an error: the call-back hears only the end mark.
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "(version=2.0)", OnUrl, &none), SLP_OK);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(none.lastSeen);

    Replies stopped;
    stopped.stopAfter = 1;
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "", OnUrl, &stopped), SLP_OK);
    EXPECT_EQ(stopped.texts.size(), 1u);
    EXPECT_FALSE(stopped.lastSeen); // a call-back that says stop hears nothing more
}

TEST_F(SlpOnLoopback, AgentErrorsReachTheCallback)
{
    Replies badScope;
    // The request itself succeeds, hence SLP_OK; the refusal comes through the call-back, and no
    // end mark follows it.
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "elsewhere", "", OnUrl, &badScope), SLP_OK);
    EXPECT_EQ(badScope.errors, (std::vector<SLPError>{SLP_SCOPE_NOT_SUPPORTED}));
    EXPECT_FALSE(badScope.lastSeen);

    Replies badFilter;
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "(type=enterprise", OnUrl, &badFilter), SLP_OK);
    EXPECT_EQ(badFilter.errors, (std::vector<SLPError>{SLP_PARSE_ERROR}));

    // A null service type is refused by the return value, before the call-back has any part in it.
    EXPECT_EQ(SLPFindSrvs(handle, nullptr, "", "", OnUrl, &badFilter), SLP_PARAMETER_BAD);
}

TEST_F(SlpOnLoopback, AttributesAndServiceTypes)
{
    Replies byUrl;
    // The result keeps the registered order and drops version, which the tag list does not name.
    ASSERT_EQ(SLPFindAttrs(handle, "service:repository.quorvane://repo1:1433/main", "", "type,name", OnText, &byUrl), SLP_OK);
    EXPECT_EQ(byUrl.texts, (std::vector<std::string>{"(type=enterprise),(name=Main)"}));
    EXPECT_TRUE(byUrl.lastSeen);

    Replies byType;
    // An abstract type stands for its concrete ones, so service:printer finds service:printer:lpr.
    ASSERT_EQ(SLPFindAttrs(handle, "service:printer", "", "", OnText, &byType), SLP_OK);
    EXPECT_EQ(byType.texts, (std::vector<std::string>{"(color=true)"}));

    Replies types;
    // The types come as one comma-separated text, and the type shared by two registrations appears
    // once.
    ASSERT_EQ(SLPFindSrvTypes(handle, "*", "", OnText, &types), SLP_OK);
    EXPECT_EQ(types.texts, (std::vector<std::string>{"service:repository.quorvane,service:printer:lpr"}));
    Replies quorvane;
    ASSERT_EQ(SLPFindSrvTypes(handle, "quorvane", "", OnText, &quorvane), SLP_OK);
    EXPECT_EQ(quorvane.texts, (std::vector<std::string>{"service:repository.quorvane"}));
    Replies iana;
    // An empty naming authority asks for types that have none, which leaves out the quorvane type;
    // "*" above asks for all.
    ASSERT_EQ(SLPFindSrvTypes(handle, "", "", OnText, &iana), SLP_OK);
    EXPECT_EQ(iana.texts, (std::vector<std::string>{"service:printer:lpr"}));
}

TEST_F(SlpOnLoopback, RegisterUpdateAndDeregisterOverTheWire)
{
    const char* url = "service:repository.quorvane://repo3";
    Replies report;
    ASSERT_EQ(SLPReg(handle, url, 60, "", "(type=enterprise),(version=1.1)", SLP_TRUE, OnReport, &report), SLP_OK);
    // SLP_FALSE makes this an update of the registration above: owner is added, and the count
    // stays at three from the fixture plus one.
    ASSERT_EQ(SLPReg(handle, url, 60, "", "(owner=x)", SLP_FALSE, OnReport, &report), SLP_OK);
    EXPECT_EQ(report.errors, (std::vector<SLPError>{SLP_OK, SLP_OK}));
    EXPECT_EQ(agent.RegistrationCount(), 4u);

    Replies found;
    // Matches only if the update kept the earlier type attribute beside the new owner.
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "(&(owner=x)(type=enterprise))", OnUrl, &found), SLP_OK);
    EXPECT_EQ(found.texts, (std::vector<std::string>{url}));

    ASSERT_EQ(SLPDelAttrs(handle, url, "owner", OnReport, &report), SLP_OK);
    Replies attributes;
    ASSERT_EQ(SLPFindAttrs(handle, url, "", "", OnText, &attributes), SLP_OK);
    EXPECT_EQ(attributes.texts, (std::vector<std::string>{"(type=enterprise),(version=1.1)"}));

    ASSERT_EQ(SLPDereg(handle, url, OnReport, &report), SLP_OK);
    ASSERT_EQ(SLPDereg(handle, url, OnReport, &report), SLP_OK); // not registered any more
    // The report also holds the results of the earlier calls, so only the last entry belongs to
    // the second removal.
    EXPECT_EQ(report.errors.back(), SLP_INVALID_REGISTRATION);
    Replies update;
    // An update needs an existing registration, and the agent says so through the call-back. The
    // malformed URL below fails in the call itself.
    ASSERT_EQ(SLPReg(handle, "service:x://unknown", 60, "", "(a=1)", SLP_FALSE, OnReport, &update), SLP_OK);
    EXPECT_EQ(update.errors, (std::vector<SLPError>{SLP_INVALID_UPDATE}));
    EXPECT_EQ(SLPReg(handle, "not a url", 60, "", "", SLP_TRUE, OnReport, &update), SLP_PARSE_ERROR);
    // Back to the fixture's three: repo3 is gone, and neither failed registration left anything
    // behind.
    EXPECT_EQ(agent.RegistrationCount(), 3u);

    char* scopes = nullptr;
    ASSERT_EQ(SLPFindScopes(handle, &scopes), SLP_OK);
    EXPECT_STREQ(scopes, "DEFAULT");
    // The caller owns the scope text and releases it with SLPFree.
    SLPFree(scopes);
}

TEST_F(SlpOnLoopback, SilentTargetTimesOut)
{
    // A port that was free a moment ago: nobody answers there.
    int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is still 0, so the system picks one; getsockname reads it back
    // before the socket is closed.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    // The handle is already open, so this relies on the port being read at the time of the call.
    // SetUp sets port and timeouts afresh for the next test.
    SLPSetProperty("net.slp.port", std::to_string(ntohs(address.sin_port)).c_str());
    SLPSetProperty("net.slp.datagramTimeouts", "100,100");

    Replies replies;
    ASSERT_EQ(SLPFindSrvs(handle, "service:repository.quorvane", "", "", OnUrl, &replies), SLP_OK);
    EXPECT_EQ(replies.errors, (std::vector<SLPError>{SLP_NETWORK_TIMED_OUT}));
    EXPECT_FALSE(replies.lastSeen);
}

TEST(SlpAgent, HostileRequestsGetAParseError)
{
    slp::ServiceAgent agent;
    ASSERT_EQ(agent.Register("service:a://h", "", "(a=1)", 300), 0);
    // Takes a request through the wire format and back, as a datagram would go, without a socket.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    auto answer = [&](const slp::Message& request) {
        std::vector<uint8_t> bytes = slp::Encode(request);
        std::vector<uint8_t> reply = agent.Answer(bytes.data(), bytes.size(), "127.0.0.1");
        slp::Message decoded;
        EXPECT_TRUE(slp::Decode(reply.data(), reply.size(), decoded));
        return decoded;
    };
    // A filter nested 32,000 deep in one datagram.
    slp::Message rqst;
    rqst.header.function = slp::SrvRqst;
    rqst.serviceType = "service:a";
    rqst.scopes = "DEFAULT";
    // Two characters each time make 64,000 bytes, which still fits a 16-bit length.
    for (int i = 0; i < 32000; ++i)
        rqst.predicate += "(!";
    EXPECT_EQ(answer(rqst).error, slp::ParseError);
    // The same agent must still answer an ordinary request after the refusal.
    rqst.predicate = "(a=1)";
    EXPECT_EQ(answer(rqst).urls.size(), 1u);

    // A registration whose tag is an escaped "*".
    slp::Message reg;
    reg.header.function = slp::SrvReg;
    reg.header.flags = slp::kFlagFresh;
    reg.urls.push_back({60, "service:b://h"});
    reg.scopes = "DEFAULT";
    // On the wire the tag is \2a, which unescapes to "*", a character a tag may not hold. The
    // count below stays at 1 because a refused registration is not stored.
    reg.attributes = "(\\2a=x)";
    EXPECT_EQ(answer(reg).error, slp::ParseError);
    EXPECT_EQ(agent.RegistrationCount(), 1u);
}
