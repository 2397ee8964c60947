// The user-tracking options read from a seeded repository on every engine: the cases and users
// of the repository with a preselection, and before any session was audited no application,
// so OK gives the first refusal.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CUserTrackingOpts.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include "platform/registry/tests/TempHome.h"

#include <algorithm>
#include <memory>

using admintest::SeededRepositoryTest;

namespace {

class UserTrackingOptsOnRepository : public SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
    }
    void TearDown() override
    {
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    TempHome m_home;
    std::unique_ptr<CAdminDoc> m_doc;
};

bool Ticked(const std::vector<CUserTrackingOpts::SRow>& rows, const QVFC::LIdent& id)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.ident == id; });
    return it != rows.end() && it->checked;
}

} // namespace

TEST_P(UserTrackingOptsOnRepository, ListsTheRepositoryAndRefusesWithoutAuditedApplications)
{
    CUserTrackingOpts opts;
    opts.GetOptions().m_users = {m_alice, m_paul};
    opts.Load(*m_doc);
    EXPECT_EQ(opts.m_nGroupBy, 1);
    EXPECT_TRUE(opts.Applications().empty());
    EXPECT_EQ(opts.Cases().size(), 2u);
    EXPECT_TRUE(Ticked(opts.Cases(), m_managed) && Ticked(opts.Cases(), m_unmanaged));
    EXPECT_EQ(opts.Users().size(), 5u);
    EXPECT_TRUE(Ticked(opts.Users(), m_alice) && Ticked(opts.Users(), m_paul));
    EXPECT_FALSE(Ticked(opts.Users(), m_admin) || Ticked(opts.Users(), m_xena) || Ticked(opts.Users(), m_ivan));
    EXPECT_EQ(opts.Accept(), CUserTrackingOpts::kNoApplication);
}

TAVREL_ENGINE_SUITE(UserTrackingOptsOnRepository);
