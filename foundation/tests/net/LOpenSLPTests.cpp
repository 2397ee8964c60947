/*
 * Checks the service location wrapper at three levels: the exception texts, the static callbacks
 * that turn library results into sink calls, and whole searches against an agent on loopback.
 * Results and errors of a search reach the caller through ISLPCallback, while the text and URL
 * helpers return theirs through out-arguments and throw LSLPException on failure. The loopback
 * test needs the agent started and the net.slp properties set before its first search.
 */
#include "foundation/net/LOpenSLP.h"
#include "platform/slp/SlpServiceAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QVFC;

namespace {

// Records what the callbacks deliver, so that a test can compare whole lists afterwards. A null
// text is not stored, as the closing call of a search carries none, but it still updates the last
// flag. The lists grow over successive searches until a test clears them.
class Sink : public ISLPCallback {
public:
    std::vector<std::string> urls, types, attributes, errors;
    std::vector<int> codes;
    bool last = false;
    void OnError(const LSLPException& e) override
    {
        errors.push_back(e.Message());
        codes.push_back(e.ErrorCode());
    }
    void OnServiceType(const char* t, bool isLast) override
    {
        if (t)
            types.push_back(t);
        last = isLast;
    }
    void OnServiceURL(const char* url, unsigned short, bool isLast) override
    {
        if (url)
            urls.push_back(url);
        last = isLast;
    }
    void OnAttributes(const char* a, bool isLast) override
    {
        if (a)
            attributes.push_back(a);
        last = isLast;
    }
};

} // namespace

TEST(LSLPException, MessagesRunTogether)
{
    EXPECT_EQ(LSLPException(-20).Message(), "LSLPException: SLP_NETWORK_INIT_FAILED");
    EXPECT_EQ(LSLPException(-20).ErrorCode(), -20);
    // The prefix, the context and the code name are joined without separators, so a caller who
    // wants a space must end the context with one, as "ctx " does below.
    EXPECT_EQ(LSLPException(-19, "Error in Service URL CB").Message(),
              "LSLPException: Error in Service URL CBSLP_NETWORK_TIMED_OUT");
    EXPECT_EQ(LSLPException(5, LString("ctx ")).Message(), "LSLPException: ctx (unknown error)");
    // The cast picks the text overload; a null context adds nothing to the message.
    EXPECT_EQ(LSLPException(1, static_cast<const char*>(nullptr)).Message(), "LSLPException: SLP_LAST_CALL");
    struct Case {
        int code;
        // Codes with no name of their own, such as -5, which lies between named ones, and -27,
        // just past the last, fall back to the unknown text.
        const char* name;
    } cases[] = {{0, "SLP_OK"}, {-1, "SLP_LANGUAGE_NOT_SUPPORTED"}, {-4, "SLP_SCOPE_NOT_SUPPORTED"},
                 {-5, "(unknown error)"}, {-13, "SLP_INVALID_UPDATE"}, {-15, "SLP_REFRESH_REJECTED"},
                 {-26, "SLP_TYPE_ERROR"}, {-27, "(unknown error)"}, {2, "(unknown error)"}};
    for (const auto& c : cases)
        EXPECT_STREQ(LSLPException::CodeName(c.code), c.name) << c.code;
}

TEST(LOpenSLP, CallbackAdapters)
{
    Sink sink;
    // SLP_TRUE asks the library for further results and SLP_FALSE stops the search. The closing
    // SLP_LAST_CALL also returns SLP_TRUE, and an error code returns SLP_FALSE once the sink has
    // been told.
    EXPECT_EQ(LOpenSLP::ServiceURLCallback(nullptr, "service:a://h", 10, SLP_OK, &sink), SLP_TRUE);
    EXPECT_EQ(LOpenSLP::ServiceURLCallback(nullptr, nullptr, 0, SLP_LAST_CALL, &sink), SLP_TRUE);
    EXPECT_TRUE(sink.last);
    EXPECT_EQ(sink.urls, (std::vector<std::string>{"service:a://h"}));
    EXPECT_EQ(LOpenSLP::ServiceURLCallback(nullptr, nullptr, 0, SLP_NETWORK_TIMED_OUT, &sink), SLP_FALSE);
    EXPECT_EQ(sink.codes, (std::vector<int>{-19}));
    EXPECT_EQ(sink.errors.back(), "LSLPException: Error in Service URL CBSLP_NETWORK_TIMED_OUT");
    EXPECT_EQ(LOpenSLP::ServiceTypeCallback(nullptr, nullptr, SLP_PARSE_ERROR, &sink), SLP_FALSE);
    EXPECT_EQ(sink.errors.back(), "LSLPException: Error in Service Type CBSLP_PARSE_ERROR");
    EXPECT_EQ(LOpenSLP::AttributeCallback(nullptr, "(a=1)", SLP_OK, &sink), SLP_TRUE);
    EXPECT_EQ(LOpenSLP::AttributeCallback(nullptr, nullptr, SLP_MEMORY_ALLOC_FAILED, &sink), SLP_FALSE);
    EXPECT_EQ(sink.errors.back(), "LSLPException: Error in Attribute CBSLP_MEMORY_ALLOC_FAILED");
    LOpenSLP::RegisterReport(nullptr, SLP_OK, &sink);
    LOpenSLP::RegisterReport(nullptr, SLP_INVALID_REGISTRATION, &sink);
    EXPECT_EQ(sink.errors.back(), "LSLPException: Error in Register Report CBSLP_INVALID_REGISTRATION");
    // One error each came from the URL, type, attribute and registration callbacks; the
    // registration report with SLP_OK added none.
    EXPECT_EQ(sink.errors.size(), 4u);

    // Without a sink every search stops at once and registration errors are dropped.
    EXPECT_EQ(LOpenSLP::ServiceURLCallback(nullptr, "service:a://h", 10, SLP_OK, nullptr), SLP_FALSE);
    EXPECT_EQ(LOpenSLP::ServiceTypeCallback(nullptr, "service:a", SLP_OK, nullptr), SLP_FALSE);
    EXPECT_EQ(LOpenSLP::AttributeCallback(nullptr, "(a=1)", SLP_OK, nullptr), SLP_FALSE);
    LOpenSLP::RegisterReport(nullptr, SLP_INVALID_REGISTRATION, nullptr);
}

TEST(LOpenSLP, HelpersCopyResultsAndThrowOnFailure)
{
    LOpenSLP slp(nullptr);
    LString out("kept");
    slp.Escape("", out, false);
    EXPECT_EQ(out, "kept"); // an empty result leaves the out-argument alone
    slp.Escape("a,b", out, false);
    // The comma separates list items in SLP, so it is written as a backslash and its hex code 2C.
    EXPECT_EQ(out, "a\\2Cb");
    slp.Unescape("a\\2Cb", out, false);
    EXPECT_EQ(out, "a,b");
    try {
        slp.Escape("bad*", out, true);
        // Reached only when Escape returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const LSLPException& e) {
        EXPECT_EQ(e.ErrorCode(), SLP_PARSE_ERROR);
        EXPECT_EQ(e.Message(), "LSLPException: SLP_PARSE_ERROR");
    }
    slp.ParseAttrs("(type=enterprise),(version=1.1)", "version", out);
    EXPECT_EQ(out, "1.1");

    LOpenSLP::ServiceURL url;
    slp.ParseSrvURL("service:repository.quorvane://srv/path", url);
    EXPECT_EQ(url.srvType, "service:repository.quorvane");
    EXPECT_EQ(url.host, "srv");
    // The URL names no port, which is reported as 0 rather than as a default port.
    EXPECT_EQ(url.port, 0);
    EXPECT_EQ(url.netFamily, "");
    EXPECT_EQ(url.srvPart, "/path");
    EXPECT_THROW(slp.ParseSrvURL("nonsense", url), LSLPException);
    EXPECT_STREQ(slp.GetProperty("net.slp.useScopes"), "DEFAULT");
    // Searches need an open handle.
    EXPECT_THROW(slp.FindSrvs("service:repository.quorvane", "", ""), LSLPException);
}

TEST(LOpenSLP, FindsTheRepositoryServiceOnLoopback)
{
    slp::ServiceAgent agent;
    // Port 0 leaves the choice of a free port to the system, so the number is read back through
    // agent.Port() for the property below.
    ASSERT_TRUE(agent.Start("127.0.0.1", 0));
    // These properties belong to the library and not to one LOpenSLP object. They send the
    // requests straight to the local agent, so the test does not depend on the network around it.
    SLPSetProperty("net.slp.targetAddress", "127.0.0.1");
    SLPSetProperty("net.slp.port", std::to_string(agent.Port()).c_str());
    SLPSetProperty("net.slp.datagramTimeouts", "500,1000");
    ASSERT_EQ(agent.Register("service:repository.quorvane://repo1:1433", "", "(type=enterprise),(version=1.1)", 300), 0);
    // This entry differs from the first in its version, so the search filter must leave it out.
    ASSERT_EQ(agent.Register("service:repository.quorvane://old1", "", "(type=enterprise),(version=1.0)", 300), 0);

    Sink sink;
    LOpenSLP slp(&sink, false);
    // Formats to (&(type=enterprise)(version=1.1)), where both conditions must hold.
    LString filter = LString::Formatted("(&(type=enterprise)(version=%.1f))", 1.1);
    slp.FindSrvs("service:repository.quorvane", "", filter.c_str());
    EXPECT_EQ(sink.urls, (std::vector<std::string>{"service:repository.quorvane://repo1:1433"}));
    EXPECT_TRUE(sink.last);
    EXPECT_TRUE(sink.errors.empty());

    slp.FindAttrs("service:repository.quorvane://old1", "", "version");
    // The request names only "version", so the type attribute of the same entry is left out of the
    // answer.
    EXPECT_EQ(sink.attributes, (std::vector<std::string>{"(version=1.0)"}));
    slp.FindSrvTypes("quorvane", "");
    EXPECT_EQ(sink.types, (std::vector<std::string>{"service:repository.quorvane"}));

    slp.Reg("service:repository.quorvane://repo2", 60, "", "(type=enterprise),(version=1.1)");
    slp.Dereg("service:repository.quorvane://nowhere");
    // Removing an unknown URL reaches the sink as an error and does not throw. It is also the only
    // code recorded, so the registration before it succeeded.
    EXPECT_EQ(sink.codes, (std::vector<int>{SLP_INVALID_REGISTRATION}));
    // Without this the first search's result would be counted again. The new search finds repo1
    // and repo2, the two entries with version 1.1.
    sink.urls.clear();
    slp.FindSrvs("service:repository.quorvane", "", filter.c_str());
    EXPECT_EQ(sink.urls.size(), 2u);

    LString scopes;
    slp.FindScopes(scopes);
    EXPECT_EQ(scopes, "DEFAULT");
    slp.Close();
    slp.Close(); // once closed, closing again does nothing
}
