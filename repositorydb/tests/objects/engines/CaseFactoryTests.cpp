// The case factory on every engine: the pattern finds and their upper-casing of the caller's
// text, the location's whole-text match, the user's cases once per group, the counts by
// state and offline holders, one case by id, and additions with and without an existing id.
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/tests/support/CaseFixture.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

using QVDB::SCaseEntry;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Runs the case factory against the repository of the engine under test. Rows go in through the
// fixture's helpers or plain SQL, and come back through one LCaseFactoryImpl that SetUp builds
// over the fixture's database. Expected lists are compared as multisets of names, so row order is
// free but repeats count. The finds append to the caller's vector, which is why the tests take a
// fresh vector where they want a single result. The last test stands apart from the fixture: it
// asks the builder for factories without any database.
class CaseFactory : public repotest::CaseTest {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp returns from that function only, so the flag is checked before
        // the database pointer is used.
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        m_factory = new NGDB::LCaseFactoryImpl(m_pDatabase);
    }
    // A multiset keeps duplicates: a case listed twice stays visible, which a plain set would
    // hide.
    static std::multiset<std::string> Names(const std::vector<SCaseEntry>& list)
    {
        std::multiset<std::string> names;
        for (const SCaseEntry& e : list)
            names.insert(e.m_strName);
        return names;
    }

    // Made anew for each test, as the framework builds a new fixture object per test; it stays
    // null when the test is skipped.
    TPtr<NGDB::LCaseFactoryImpl> m_factory;
};

TEST_P(CaseFactory, PatternFindsMatchAPrefixAndUpperCaseTheCallersText)
{
    Case("O'Brien v State", "A-100", "matter one");
    Case("Obelisk", "a-200", "Matter two");
    Case("Smith", "B-1", "other");
    Case("Back\\slash", "C\\1", "other");
    using Find = void (NGDB::LCaseFactoryImpl::*)(LString&, std::vector<SCaseEntry>&);
    // One table drives three finds through a member pointer. "ob" misses "O'Brien v State" because
    // the apostrophe is its second character, and "brien" finds nothing because a match starts at
    // the first character. "%-2" finds "a-200" but neither "A-100" nor "B-1". An empty pattern
    // matches all four cases.
    struct Row {
        Find find;
        const char* pattern;
        const char* after; // the caller's text afterwards
        std::multiset<std::string> names;
    } rows[] = {
        {&NGDB::LCaseFactoryImpl::FindByName, "o'b", "O'B", {"O'Brien v State"}},
        {&NGDB::LCaseFactoryImpl::FindByName, "ob", "OB", {"Obelisk"}},
        {&NGDB::LCaseFactoryImpl::FindByName, "", "", {"O'Brien v State", "Obelisk", "Smith", "Back\\slash"}},
        // A backslash is itself on every engine; "%" and "_" stay the caller's wildcards.
        {&NGDB::LCaseFactoryImpl::FindByName, "back\\s", "BACK\\S", {"Back\\slash"}},
        {&NGDB::LCaseFactoryImpl::FindByNumber, "c\\", "C\\", {"Back\\slash"}},
        {&NGDB::LCaseFactoryImpl::FindByNumber, "_\\1", "_\\1", {"Back\\slash"}},
        {&NGDB::LCaseFactoryImpl::FindByName, "brien", "BRIEN", {}},
        {&NGDB::LCaseFactoryImpl::FindByMatter, "MATTER", "MATTER", {"O'Brien v State", "Obelisk"}},
        {&NGDB::LCaseFactoryImpl::FindByNumber, "a-", "A-", {"O'Brien v State", "Obelisk"}},
        {&NGDB::LCaseFactoryImpl::FindByNumber, "%-2", "%-2", {"Obelisk"}},
    };
    for (const Row& row : rows) {
        // The find writes the upper-cased text back into its argument, so every row needs its own
        // LString rather than the table's literal.
        LString pattern(row.pattern);
        std::vector<SCaseEntry> list;
        ((*m_factory).*row.find)(pattern, list);
        EXPECT_EQ(row.names, Names(list)) << row.pattern;
        EXPECT_EQ(row.after, pattern);
        for (const SCaseEntry& e : list)
            EXPECT_TRUE(e.m_nOtherA == 0 && e.m_nOtherB == 0);
    }

    // Lists append: a second find leaves the first results in front.
    std::vector<SCaseEntry> list;
    LString smith("smith"), obelisk("obelisk");
    m_factory->FindByName(smith, list);
    m_factory->FindByName(obelisk, list);
    // A fatal check, since the next lines index the list.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Smith", list[0].m_strName);
    EXPECT_EQ("Obelisk", list[1].m_strName);
}

TEST_P(CaseFactory, LocationMatchesTheWholeTextOnly)
{
    Case("one", "1", "", "Sydney");
    Case("two", "2", "", "Sydney North");
    Case("three", "3", "", "100%");
    struct Row {
        const char* location;
        std::multiset<std::string> names;
    } rows[] = {{"sydney", {"one"}}, {"Syd", {}}, {"Syd%", {}}, {"100%", {"three"}}};
    // "sydney" finds "Sydney", so letter case does not matter, but "Syd" and "Syd%" find nothing:
    // unlike in the pattern finds, "%" is an ordinary character here, and "100%" finds the case
    // stored with it.
    for (const Row& row : rows) {
        LString location(row.location);
        std::vector<SCaseEntry> list;
        m_factory->FindByLocation(location, list);
        EXPECT_EQ(row.names, Names(list)) << row.location;
    }
}

TEST_P(CaseFactory, AUsersCasesComeOncePerGroup)
{
    const int32_t shared = Case("shared"), single = Case("single");
    Case("unrelated");
    const int32_t alice = repotest::AddUser(m_db, "alice");
    const int32_t a = Group("A"), b = Group("B");
    // There are two paths from alice to "shared", through group A and through group B, and one to
    // "single" through B. "unrelated" is in no group.
    Link(a, shared);
    Link(b, shared);
    Link(b, single);
    Member(a, alice);
    Member(b, alice);
    std::vector<SCaseEntry> list;
    m_factory->FindByUser(LIdent(alice), list);
    EXPECT_EQ((std::multiset<std::string>{"shared", "shared", "single"}), Names(list));
}

TEST_P(CaseFactory, CountsByStateAndOfflineHolders)
{
    // The states are 0, 2 and 6. Mask 2 counts the cases with 2 and 6, and mask 6 also gives 2,
    // because one common bit is enough. Mask 0 shares a bit with no state, yet must count all
    // three cases.
    const int32_t plain = Case("plain", "1", "", "", 0);
    const int32_t open = Case("open", "2", "", "", 2);
    Case("open and locked", "3", "", "", 6);
    const int32_t alice = repotest::AddUser(m_db, "alice"), bob = repotest::AddUser(m_db, "bob");
    // Three holder rows lie on two cases. The expected associated count is 2, so simply counting
    // the rows would fail.
    CaseUser(plain, alice, 0, 4);
    CaseUser(open, alice, 0, 12);
    CaseUser(open, bob, 0, 1);

    EXPECT_EQ(3, m_factory->Count());
    struct Row {
        int32_t mask;
        int count;
    } rows[] = {{0, 3}, {2, 2}, {4, 1}, {6, 2}, {1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(row.count, m_factory->CountWithState(row.mask)) << row.mask;
    EXPECT_EQ(2, m_factory->CountAssociated());
}

TEST_P(CaseFactory, FindByUidReadsEveryField)
{
    const int32_t id = Case("O'Brien", "N-1", "M-1", "Perth", 2);
    // Fills the columns the Case helper was not given. The date goes through the dialect because
    // engines differ in how they write date literals.
    Exec("UPDATE QVCASE SET C_CITY = 'Perth', C_COURTTYPE = 'High', C_COURTNAME = 'Court', C_COMMENT = 'c', "
         "C_RUID = 77, C_CATALOG = 'cat', C_ESTSTART = " +
         m_db.GetDialect().DateLiteral(COleDateTime(2020, 3, 4, 5, 6, 7).GetDate()) + " WHERE C_UID = " +
         std::to_string(id));
    TPtr<QVDB::ICase> c = m_factory->FindByUID(LIdent(id));
    ASSERT_TRUE(c);
    EXPECT_EQ(static_cast<uint32_t>(id), c->GetIdent().ToULong());
    EXPECT_EQ(static_cast<uint32_t>(m_business), c->GetBusinessIdent().ToULong());
    EXPECT_EQ("O'Brien|N-1|M-1|Perth|Perth|High|Court|c|cat",
              c->GetName() + "|" + c->GetNumber() + "|" + c->GetClientRef() + "|" + c->GetLocation() + "|" +
                  c->GetCity() + "|" + c->GetCourtType() + "|" + c->GetCourtName() + "|" + c->GetComment() + "|" +
                  c->GetCatalog());
    EXPECT_EQ(2, c->GetState());
    EXPECT_EQ(77u, c->GetRepositoryIdent().ToULong());
    EXPECT_EQ("2020-03-04 05:06:07", c->GetEstimatedStart().Format("%Y-%m-%d %H:%M:%S"));

    // The table holds one case, so id + 100 has no row. An unknown and an empty identifier both
    // give a null pointer, not an exception.
    EXPECT_FALSE(m_factory->FindByUID(LIdent(id + 100)));
    EXPECT_FALSE(m_factory->FindByUID(LIdent()));
}

// The document's load thread lists the cases through the factory the user-interface thread
// looks cases up with: a lookup never sees the other thread's row or a closed one.
TEST_P(CaseFactory, OneFactoryServesTwoThreadsWithoutMixingTheirRows)
{
    // The wanted case sits among five others, so a row taken from the listing thread would show a
    // different name or identifier.
    const int32_t wanted = Case("Brown");
    for (int i = 0; i < 5; ++i)
        Case("Other " + std::to_string(i));
    std::atomic<bool> stop{false};
    // The thread uses locals by reference, so it must be joined before they go out of scope. The
    // list is new in each pass because results append.
    std::thread lister([&] {
        while (!stop.load()) {
            std::vector<SCaseEntry> list;
            m_factory->GetCases(list);
        }
    });
    int wrong = 0;
    // Misses are counted instead of asserted: a fatal assertion would leave the function with the
    // thread still joinable, and its destructor would end the process.
    for (int round = 0; round < 2000; ++round) {
        TPtr<QVDB::ICase> c = m_factory->FindByUID(LIdent(wanted));
        if (!c || c->GetIdent().ToULong() != static_cast<uint32_t>(wanted) || c->GetName() != "Brown")
            ++wrong;
    }
    // The flag must be set before the join, or the loop never ends and the join never returns.
    stop = true;
    lister.join();
    EXPECT_EQ(0, wrong);
}

TEST_P(CaseFactory, AddStoresAFreshCaseAndOnlyConfirmsAnExistingId)
{
    TPtr<QVDB::ICase> fresh(dynamic_cast<QVDB::ICase*>(m_factory->CreateEntity().Get()));
    ASSERT_TRUE(fresh);
    fresh->GetName() = "Fresh";
    fresh->GetNumber() = "F-1";
    fresh->GetCountry() = "AU";
    fresh->GetBusinessIdent() = LIdent(m_business);
    // Copied by value before Add, so the comparison below uses the date as it was at creation.
    const QVFC::LDate made = fresh->GetActualEnd();
    const LIdent id = m_factory->Add(fresh);
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_EQ(id, fresh->GetIdent());

    TPtr<QVDB::ICase> stored = m_factory->FindByUID(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ("Fresh", stored->GetName());
    // All four dates are the time the case object was made.
    for (QVFC::LDate* date : {&stored->GetEstimatedStart(), &stored->GetEstimatedEnd(), &stored->GetActualStart(),
                              &stored->GetActualEnd()})
        EXPECT_EQ(made.GetTime(), date->GetTime());

    // The baseline for both calls with an existing id. The id that has a row is handed back, the
    // one 50 higher gives an empty identifier, and neither may insert.
    const long rows = Scalar("SELECT count(*) FROM QVCASE");
    const LIdent missing(static_cast<int>(id.ToULong()) + 50);
    EXPECT_EQ(id, m_factory->Add(fresh, &id));
    EXPECT_TRUE(m_factory->Add(fresh, &missing).IsEmpty());
    EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVCASE"));
}

TAVREL_ENGINE_SUITE(CaseFactory);

TEST(CaseFactoryKinds, TheBuilderHandsOutTheCaseAndBookkeepingFactories)
{
    // Built without a database, so handing out a factory must not need one.
    TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(nullptr));
    ASSERT_TRUE(builder);
    TPtr<QVDB::IFactory> cases = builder->GetFactory(3);
    ASSERT_TRUE(dynamic_cast<QVDB::ICaseFactory*>(cases.Get()));
    // The second request must give the same object. The first pointer is still held, so equal
    // addresses cannot come from freed memory being used again.
    EXPECT_EQ(cases.Get(), builder->GetFactory(3).Get());
    ASSERT_TRUE(builder->GetFactoryOf<QVDB::IUpgradeFactory>().Get());
    EXPECT_EQ(22, builder->GetFactory(22)->GetKind());
}

} // namespace
