// The Firebird back end's entry: the search predicate, the search's call-back and a search of a
// repository server registered on loopback.
#include "legacyimport/firebird/FirebirdDiscovery.h"
#include "platform/slp/SlpServiceAgent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using QVFC::LOpenSLP;

// A given filter comes first, then whichever defaults it lacks, version before type, joined under
// one &.
TEST(FirebirdDiscovery, PredicateAddsTheDefaultsTheFilterDoesNotMention)
{
    const std::pair<const char*, const char*> rows[] = {
        {nullptr, "(&(version=1.1)(type=enterprise))"},
        {"(version=2.0)", "(&(version=2.0)(type=enterprise))"},
        {"(type=local)", "(&(type=local)(version=1.1))"},
        // Either word anywhere suppresses its default.
        {"(name=versioned)", "(&(name=versioned)(type=enterprise))"},
        {"(x=prototype)", "(&(x=prototype)(version=1.1))"},
    };
    // Under a locale with a decimal comma, a version formatted as a number would read 1,1 and
    // match no server.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_TRUE(german) << "the de_DE locale (locales-all) is missing";
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%.1f", 1.1);
    EXPECT_STREQ("1,1", decimal);  // the locale writes a decimal comma
    for (const auto& [filter, predicate] : rows)
        EXPECT_EQ(predicate, FBDB::DiscoveryPredicate(filter)) << (filter ? filter : "(null)");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

// The callback appends to the caller's list and does not own it.
TEST(FirebirdDiscovery, CallbackKeepsParsedUrlsAndAnErrorEmptiesTheList)
{
    // The entry already there must stay, so results start at index 1.
    std::vector<LOpenSLP::ServiceURL> list(1);
    FBDB::SLPCallback callback(&list);
    callback.OnServiceURL("service:repository.quorvane://fb1:3050/db/repo.fdb", 300, false);
    callback.OnServiceURL("service:repository.quorvane://fb2", 300, false);
    callback.OnServiceURL("not a url", 300, false);
    // The true flag keeps this URL out although it parses. Three entries remain: the first one,
    // fb1 and fb2.
    callback.OnServiceURL("service:repository.quorvane://fb3", 300, true);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("fb1", list[1].host);
    EXPECT_EQ(3050, list[1].port);
    EXPECT_EQ("db/repo.fdb", list[1].srvPart);
    EXPECT_EQ("fb2", list[2].host);
    EXPECT_EQ("", list[2].srvPart);
    // Everything goes, including the entry that was there before the search.
    callback.OnError(QVFC::LSLPException(SLP_NETWORK_ERROR, "search"));
    EXPECT_TRUE(list.empty());
}

TEST(FirebirdDiscovery, FindsARepositoryRegisteredOnLoopback)
{
    slp::ServiceAgent agent;
    // Port 0 lets the system choose a free one, so the agent must be started before its port can
    // be set below.
    ASSERT_TRUE(agent.Start("127.0.0.1", 0));
    // These properties hold for the whole process and send the search straight to the agent.
    SLPSetProperty("net.slp.targetAddress", "127.0.0.1");
    SLPSetProperty("net.slp.port", std::to_string(agent.Port()).c_str());
    SLPSetProperty("net.slp.datagramTimeouts", "500,1000");
    ASSERT_EQ(0, agent.Register("service:repository.quorvane://fbhost:3051/srv/repo.fdb", "",
                                "(type=enterprise),(version=1.1)", 300));
    ASSERT_EQ(0, agent.Register("service:repository.quorvane://newer", "", "(type=enterprise),(version=2.0)", 300));
    std::vector<LOpenSLP::ServiceURL> found(1);
    FBDB::Discover(found, nullptr);
    // The two are the entry already present and fbhost. The server of version 2.0 does not match
    // the default version.
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("fbhost", found[1].host);
    EXPECT_EQ(3051, found[1].port);
    EXPECT_EQ("srv/repo.fdb", found[1].srvPart);

    std::vector<LOpenSLP::ServiceURL> newer;
    // The filter replaces the default version, while the default type is still added.
    FBDB::Discover(newer, "(version=2.0)");
    ASSERT_EQ(1u, newer.size());
    EXPECT_EQ("newer", newer[0].host);
}

TEST(FirebirdDiscovery, NewBuilderHoldsTheDescription)
{
    QVDB::SConnect connect(QVDB::SConnect::eConnectFirebird);
    connect.m_strHost = "fbhost";
    connect.m_strDBName = "/srv/repo.fdb";
    FBDB::LFactoryBuilderImpl* made = FBDB::NewFirebirdFactoryBuilder(&connect);
    // A new builder has no references, so the caller must put it into a TPtr, which then owns it.
    EXPECT_EQ(0, made->GetRefCount());
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(made);
    EXPECT_EQ("fbhost", builder->GetConnection().m_strHost);
    EXPECT_EQ("/srv/repo.fdb", builder->GetConnection().m_strDBName);
    EXPECT_FALSE(builder->GetRepository());
    // A null description is allowed and leaves the connection empty.
    QVFC::TPtr<QVDB::IFactoryBuilder> empty(FBDB::NewFirebirdFactoryBuilder(nullptr));
    EXPECT_EQ("", empty->GetConnection().m_strDBName);
}

} // namespace
