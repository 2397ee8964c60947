// The older back end's entry points, its search predicate, the case status look-up and the
// small user record.
#include "legacyimport/repository/CMiniUser.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

namespace {

// Checks small parts of the older back end that need no open connection: the builder factory, the
// search predicate, the status look-up, the converter maker and the user record. The logger and
// the converter maker are shared by the whole process, so the tests that set them also reset them
// at their end. The other tests work on local values alone.
TEST(LegacyRepository, BuildersAreTheFirebirdBackEndsAndTakeTheDirectory)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectFirebird);
    connect.m_strHost = "oldhost";
    QVFC::TPtr<QVDB::IFactoryBuilder> builder = NewLegacyFactoryBuilder(&connect);
    auto* firebird = dynamic_cast<FBDB::LFactoryBuilderImpl*>(builder.Get());
    ASSERT_TRUE(firebird);
    EXPECT_EQ("oldhost", firebird->GetConnection().m_strHost);
    // No connection is made until the builder is initialised.
    for (const auto& line : sink->Lines())
        EXPECT_EQ(std::string::npos, line.text.find("not available")) << line.text;
    // Neither a null authority nor a null builder may crash the call; there is no result to check.
    SetLegacyDirectoryAuthority(builder.Get(), nullptr);
    SetLegacyDirectoryAuthority(nullptr, nullptr);
    CCXLogger::Destroy();
}

TEST(LegacyRepository, SearchPredicateAddsTheVersionAndTypeTheExtraTextDoesNotName)
{
    // The extra text comes first, then version and type, each added only if the extra text does
    // not name it. "(version=2.0)" therefore keeps its own version and gains the type alone.
    const std::pair<const char*, const char*> rows[] = {
        {nullptr, "(&(version=1.1)(type=enterprise))"},
        {"", "(&(version=1.1)(type=enterprise))"},
        {"(host=a)", "(&(host=a)(version=1.1)(type=enterprise))"},
        {"(version=2.0)", "(&(version=2.0)(type=enterprise))"},
        {"(type=workgroup)", "(&(type=workgroup)(version=1.1))"},
    };
    for (const auto& [extra, predicate] : rows)
        EXPECT_EQ(predicate, LegacyDiscoveryPredicate(extra)) << (extra ? extra : "(null)");
}

TEST(LegacyRepository, CaseStatusIsTheMapsOrZero)
{
    QVDB::SCaseEntry entry;
    entry.m_ident = QVFC::LIdent("CASE1");
    std::map<QVFC::LIdent, uint32_t> statuses{{QVFC::LIdent("CASE2"), 1}};
    // The map holds another case only, so the look-up must give 0 and not that case's status.
    EXPECT_EQ(0u, LookupIdentStatus(entry, statuses));
    statuses[entry.m_ident] = 4;
    EXPECT_EQ(4u, LookupIdentStatus(entry, statuses));
}

TEST(LegacyRepository, ConvertersComeFromTheInstalledMakerOnly)
{
    // With no maker installed the result is null.
    EXPECT_FALSE(NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr));
    int made = 0;
    SetQVProjectConverterMaker([&made](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr*) {
        // The comparison adds 1 only when both arguments match, which also pins the values of the
        // two constants.
        made += dtd == 251 && std::string(type) == "KSTR_DTD";
        return std::unique_ptr<IQVProjectConverter>();
    });
    NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr);
    EXPECT_EQ(1, made);
    // The installed maker refers to the local counter, so it must be removed before the test
    // returns.
    SetQVProjectConverterMaker({});
}

TEST(LegacyRepository, MiniUserOfNullTextsHoldsEmptyOnes)
{
    const CMiniUser user("ann", 7, nullptr, "Archer", nullptr);
    EXPECT_EQ("", user.GetFirstName());
    EXPECT_EQ("", user.GetLegacyName());
    EXPECT_EQ(7u, user.GetUserNumber());
    // A copy must compare equal, including the texts that were given as null.
    const CMiniUser copy(user);
    EXPECT_EQ(user, copy);
}

} // namespace
