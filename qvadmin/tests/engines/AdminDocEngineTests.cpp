// The document on a seeded repository on every engine: taking the factories and the business,
// the repository options as stored, the authentication domain, and closing.
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include "platform/registry/tests/TempHome.h"

#include <map>
#include <string>
#include <utility>

using admintest::CRecordingMainWindow;
using admintest::SeededRepositoryTest;
using QVFC::LString;

namespace {

// Gives each test a document that already holds the seeded repository's factories and its
// business. The document is handed the fixture's open builder and makes no connection of its own,
// so the tests can compare what it reports with what the builder and plain SQL say.
class AdminDocument : public SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        // The builder has to come first, because LoadBusinessId looks for the business in the
        // repository the builder brings.
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        ASSERT_TRUE(m_doc->LoadBusinessId());
    }
    void TearDown() override
    {
        // The document uses the builder's factories, so it is let go before the base takes the
        // repository down.
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    // Reads and writes options past the document, so that its own option methods are checked
    // against the stored text.
    LString StoredOption(const char* key) { return m_pBuilder->GetRepository()->GetOption(LString(key)); }
    void StoreOption(const char* key, const char* value)
    {
        ASSERT_TRUE(m_pBuilder->GetRepository()->AddOption(LString(key), LString(value), false));
    }

    TempHome m_home; // the document reads and writes its user-list option
    std::unique_ptr<CAdminDoc> m_doc;
};

TEST_P(AdminDocument, TakesTheFactoriesTheRepositoryAndTheFirstBusiness)
{
    EXPECT_TRUE(m_doc->GetCaseFactory());
    EXPECT_TRUE(m_doc->GetUserFactory());
    EXPECT_TRUE(m_doc->GetQuarrelFactory());
    EXPECT_TRUE(m_doc->GetPermissionFactory());
    EXPECT_TRUE(m_doc->GetRoleFactory());
    EXPECT_TRUE(m_doc->GetWebSessionFactory());
    ASSERT_TRUE(m_doc->GetRepository());
    EXPECT_EQ(m_pBuilder->GetRepository()->GetIdent(), m_doc->GetRepository()->GetIdent());
    EXPECT_EQ(m_business, m_doc->m_businessId);
    ASSERT_NE(nullptr, m_doc->GetSConnect());
    EXPECT_EQ(m_pBuilder->GetConnection().m_strDBName, m_doc->GetSConnect()->m_strDBName);
    // Taking the factories and the business does not yet make anybody the acting user.
    EXPECT_TRUE(m_doc->m_adminUserId.IsEmpty());

}

// Pins down the seed that other tests build on; a changed fixture shows here first and not as an
// odd count elsewhere.
TEST_P(AdminDocument, TheSeededRepositoryHoldsWhatItsFixtureSays)
{
    EXPECT_EQ(1, BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSENTITY"));
    std::vector<QVDB::SUserEntryEx> users;
    m_doc->GetUserFactory()->GetUsersEx(users, &m_business);
    // Keyed by name, so the order in which the factory lists the users does not matter.
    std::map<std::string, std::pair<char, std::string>> byName;
    for (const auto& user : users)
        byName[user.m_strUserName] = {user.m_cState, user.m_strRoleName};
    const std::map<std::string, std::pair<char, std::string>> expected{
        {"Admin", {'A', "Case Manager"}}, {"alice", {'A', "Reader User"}}, {"ivan", {'I', "Reader User"}},
        {"xena", {'X', "Author User"}},   {"paul", {'P', "Editor User"}}};
    EXPECT_EQ(expected, byName);

    QVFC::TPtr<QVDB::IBusiness> firm = Factory<QVDB::IBusinessFactory>(1)->FindByUID(m_business);
    ASSERT_TRUE(firm);
    std::vector<QVDB::SUserEntry> admins;
    firm->GetUsersWithPerm("TM", "ADM", admins);
    // Exactly one user may hold this permission, and it has to be the administrator.
    ASSERT_EQ(1u, admins.size());
    EXPECT_EQ(m_admin, admins[0].m_ident);

    std::vector<QVDB::SRoleEntry> roles;
    m_doc->GetRoleFactory()->GetRoles(roles);
    EXPECT_EQ(6u, roles.size());
    std::vector<QVDB::SPermissionEntry> permissions;
    m_doc->GetPermissionFactory()->GetPermissions(permissions, 0);
    EXPECT_EQ(11u, permissions.size());

    EXPECT_EQ(2, BuilderScalar("SELECT COUNT(*) FROM QVQUARREL WHERE Q_TYPE = 0"));
    EXPECT_EQ(1, BuilderScalar("SELECT COUNT(*) FROM QVQUARREL WHERE Q_TYPE = 1"));
    EXPECT_EQ(1, BuilderScalar("SELECT COUNT(*) FROM QVCASE WHERE C_STATE = 2"));
    EXPECT_EQ(1, BuilderScalar("SELECT COUNT(*) FROM QVCASE WHERE C_STATE = 0"));
    EXPECT_EQ(13, BuilderScalar("SELECT SUM(CU_STATE) FROM QVCASEUSER"));
    EXPECT_EQ(3, BuilderScalar("SELECT COUNT(*) FROM QVCASEUSER"));
}

TEST_P(AdminDocument, BooleanOptionsAreTheWordsTrueAndFalse)
{
    struct Row {
        const char* stored; // null: no option
        int read;
    } rows[] = {{"TRUE", 1}, {"true", 1}, {"True", 1}, {"yes", 0}, {"1", 0}, {"FALSE", 0}, {"", 0}, {nullptr, 0}};
    // The row without an option comes last, so RemoveOption has a stored value to take away.
    for (const Row& row : rows) {
        if (row.stored)
            StoreOption("DefaultManagedKey", row.stored);
        else
            m_pBuilder->GetRepository()->RemoveOption("DefaultManagedKey");
        const char* shown = row.stored ? row.stored : "(none)";
        // The fallback passed is 1 in each round, so the rows that read 0 show that it is not
        // used, not even when the option is missing.
        EXPECT_EQ(row.read, m_doc->readBoolOptionFromRepository("DefaultManagedKey", 1)) << shown;
        EXPECT_EQ(row.read == 1, m_doc->IsCaseDefaultManaged()) << shown;
    }

    // 5 is stored as the word TRUE and not as a number, so a caller's non-zero value is not kept.
    EXPECT_TRUE(m_doc->writeBoolOptionToRepository("DefaultManagedKey", 5));
    EXPECT_EQ("TRUE", StoredOption("DefaultManagedKey"));
    EXPECT_TRUE(m_doc->writeBoolOptionToRepository("DefaultManagedKey", 0));
    EXPECT_EQ("FALSE", StoredOption("DefaultManagedKey"));
    EXPECT_EQ(0, m_doc->readBoolOptionFromRepository("DefaultManagedKey", 1));

    // Per user: without the option (and without security answers) 0, whatever the fallback.
    const int alice = static_cast<int>(m_alice.ToULong());
    EXPECT_EQ(0, m_doc->GetDontShowCBStatus(alice, "SecurityQuestionOptions", 1));
    EXPECT_TRUE(m_doc->writeDontShowToDB(alice, "SecurityQuestionOptions", 1));
    EXPECT_EQ(1, m_doc->GetDontShowCBStatus(alice, "SecurityQuestionOptions", 0));
    // Alice's stored answer must not show for paul, so the option is kept for each user apart.
    EXPECT_EQ(0, m_doc->GetDontShowCBStatus(static_cast<int>(m_paul.ToULong()), "SecurityQuestionOptions", 1));
    EXPECT_FALSE(m_doc->IsCloseRequested());
}

TEST_P(AdminDocument, AuthDomainOnlyWhenOneIsSet)
{
    EXPECT_FALSE(m_doc->HasAuthDomain());
    m_doc->GetUserFactory()->SetAuthDomain("corp.example", "S-1-5-21-1-2-3");
    EXPECT_TRUE(m_doc->HasAuthDomain());
    // An empty domain with an empty identifier counts as none set, which is how the domain is
    // taken away again.
    m_doc->GetUserFactory()->SetAuthDomain("", "");
    EXPECT_FALSE(m_doc->HasAuthDomain());
}

TEST_P(AdminDocument, ClosingShutsTheBuilderDownAndSaysByeBye)
{
    // Must exist before the document closes, or there is no window to receive the message.
    CRecordingMainWindow mainWindow;
    // Makes sure the connection is open first, so that finding it closed below is the work of
    // OnCloseDocument.
    ASSERT_TRUE(Db().IsOpen());
    m_doc->OnCloseDocument();
    EXPECT_FALSE(Db().IsOpen());
    ASSERT_EQ(1u, mainWindow.Messages().size());
    EXPECT_EQ(AdminIds::kStrByeBye, mainWindow.Messages()[0].wParam);
}

TAVREL_ENGINE_SUITE(AdminDocument);

// Starts from the plain repository fixture without the seed, so there is no business to find.
class EmptyRepositoryDocument : public admintest::AdminRepositoryTest {
protected:
    TempHome m_home;
};

TEST_P(EmptyRepositoryDocument, WithoutABusinessNothingIsShownAndTheBuilderIsShutDown)
{
    CAdminDoc doc;
    ASSERT_TRUE(doc.UseFactoryBuilder(m_pBuilder));
    // The failure does more than return false: the business stays empty and the connection is
    // closed at once, without a call to OnCloseDocument.
    EXPECT_FALSE(doc.LoadBusinessId());
    EXPECT_TRUE(doc.m_businessId.IsEmpty());
    EXPECT_FALSE(Db().IsOpen());
}

TAVREL_ENGINE_SUITE(EmptyRepositoryDocument);

} // namespace
