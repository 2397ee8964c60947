// The number of statements the repository's common operations run, counted by the engine's
// own hook: a list is read by a fixed number of statements however many rows it has, adding
// one user, group, case member or group member runs the same statements and reads the same
// rows in a small and a larger repository, and no row makes the catalog be read again.
#include "repositorydb/database/CRepositoryManager.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/tests/support/UserFixture.h"

#include <functional>

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

class StatementCount : public repotest::UserTest {
protected:
    ado::IEngine::StatementCounts Now() { return m_db.GetConnection()->Engine().Counts(); }
    // The statements and catalog reads of one run of the operation.
    ado::IEngine::StatementCounts Of(const std::function<void()>& operation)
    {
        const ado::IEngine::StatementCounts before = Now();
        operation();
        const ado::IEngine::StatementCounts after = Now();
        return {after.statements - before.statements, after.catalog - before.catalog, after.rows - before.rows};
    }
    LIdent NewUser(const std::string& name)
    {
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(m_factory->CreateEntity().Get()));
        user->GetUserName() = name;
        user->GetFirstName() = "New";
        user->GetLastName() = "Person";
        user->GetPassword() = "typed";
        user->GetState() = 'A';
        const LIdent id = m_factory->Add(user, nullptr);
        EXPECT_FALSE(id.IsEmpty()) << name;
        EXPECT_TRUE(user->AddBusiness(LIdent(m_business))) << name;
        return id;
    }
    LIdent NewGroup(const std::string& name)
    {
        NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups.CreateEntity().Get()));
        group->GetName() = name;
        const LIdent id = groups.Add(group);
        EXPECT_FALSE(id.IsEmpty()) << name;
        return id;
    }
    bool Member(int32_t caseId, const LIdent& user)
    {
        return CRepositoryManager(&m_db, nullptr).SP_ADDCASEUSER(static_cast<uint32_t>(caseId),
                                                                 static_cast<uint32_t>(user.ToULong()));
    }
    // Users, groups and cases, each user a member of its group and case.
    void Grow(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(m_next++);
            const LIdent user = NewUser("user" + n);
            ASSERT_TRUE(NGDB::LQuarrelFactoryImpl(m_pDatabase).FindByUID(NewGroup("group" + n))->AddUser(user));
            const int32_t c = Case("case" + n);
            ASSERT_TRUE(Member(c, user));
        }
    }

    int m_next = 0;
};

TEST_P(StatementCount, ListsReadAFixedNumberOfStatementsWhateverTheRows)
{
    NGDB::LCaseFactoryImpl cases(m_pDatabase);
    NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
    const struct {
        const char* list;
        std::function<void()> read;
    } lists[] = {
        {"users", [&] {
             std::vector<QVDB::SUserEntryEx> rows;
             m_factory->GetUsersEx(rows, nullptr);
         }},
        {"users of the business", [&] {
             std::vector<QVDB::SUserEntryEx> rows;
             const LIdent business(m_business);
             m_factory->GetUsersEx(rows, &business);
         }},
        {"cases", [&] {
             std::vector<QVDB::SCaseEntry> rows;
             cases.GetCases(rows);
         }},
        {"groups", [&] {
             std::vector<QVDB::SQuarrelEntry> rows;
             groups.GetQuarrels(rows);
         }},
    };
    Grow(2);
    std::vector<ado::IEngine::StatementCounts> small;
    for (const auto& l : lists) {
        l.read(); // a first read may describe the tables once
        small.push_back(Of(l.read));
    }
    Grow(20);
    for (size_t i = 0; i < std::size(lists); ++i) {
        const ado::IEngine::StatementCounts large = Of(lists[i].read);
        EXPECT_EQ(small[i].statements, large.statements) << lists[i].list;
        EXPECT_EQ(0u, large.catalog) << lists[i].list;
    }
}

TEST_P(StatementCount, AddingAUserAGroupOrAMemberCostsTheSameInALargerRepository)
{
    Grow(1); // the first additions may describe the tables once
    const auto measure = [&](const std::string& suffix) {
        std::vector<ado::IEngine::StatementCounts> counts;
        LIdent user, group;
        const int32_t caseId = Case("counted" + suffix);
        counts.push_back(Of([&] { user = NewUser("added" + suffix); }));
        counts.push_back(Of([&] { group = NewGroup("added" + suffix); }));
        counts.push_back(Of([&] { EXPECT_TRUE(Member(caseId, user)); }));
        NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
        const TPtr<QVDB::IQuarrel> found = groups.FindByUID(group);
        counts.push_back(Of([&] { EXPECT_TRUE(found->AddUser(user)); }));
        const LIdent other = NewUser("other" + suffix);
        counts.push_back(Of([&] { EXPECT_TRUE(found->AddUsers({user, other, other})); }));
        return counts;
    };
    const std::vector<ado::IEngine::StatementCounts> small = measure("1");
    Grow(25);
    const std::vector<ado::IEngine::StatementCounts> large = measure("2");
    const char* what[] = {"user", "group", "case member", "group member", "group members"};
    for (size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(small[i].statements, large[i].statements) << what[i];
        EXPECT_EQ(small[i].rows, large[i].rows) << what[i]; // no table is read whole
        EXPECT_EQ(0u, small[i].catalog) << what[i];
        EXPECT_EQ(0u, large[i].catalog) << what[i];
    }
}

} // namespace

TAVREL_ENGINE_SUITE(StatementCount);
