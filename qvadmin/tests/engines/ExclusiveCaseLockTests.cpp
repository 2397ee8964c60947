// The exclusive case lock on a seeded repository on every engine: the refusal's text for users
// holding the case open or offline, a held lock that asks the repository nothing more, the
// release that removes the administrator's case-user row, and the administrator who cannot be
// found.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/cases/CAutoExclusiveCaseLock.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "repositorydb/objects/LBGThread.h"

using QVFC::LIdent;

namespace {

const std::string kHint =
    "It takes 30 seconds to make a case available after someone else has closed it.\r\n\r\nPlease wait briefly and "
    "try again.";

class ExclusiveCaseLock : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
    }
    void TearDown() override
    {
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    QVFC::TPtr<QVDB::ICase> Case(const LIdent& id) { return Cases()->FindByUID(id); }
    long AdminRow(const LIdent& caseId)
    {
        return BuilderScalar("SELECT COALESCE(max(CU_STATE), -1) FROM QVCASEUSER WHERE CU_CUID = " +
                             std::to_string(caseId.ToULong()) + " AND CU_UUID = " + std::to_string(m_admin.ToULong()));
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }

    uitest::CScriptedUIServices m_ui;
    std::unique_ptr<CAdminDoc> m_doc;
};

TEST_P(ExclusiveCaseLock, ARefusalNamesWhoHoldsTheCase)
{
    // alice has "Managed One" open, xena holds it offline.
    {
        CAutoExclusiveCaseLock lock(m_doc.get(), Case(m_managed));
        EXPECT_FALSE(lock.Lock(true));
        EXPECT_EQ(AdminRow(m_managed), -1);
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "The case named Managed One is currently being accessed by the following users:\r\n"
                          "Alice Archer\r\nXena Fixed\r\n\r\n" + kHint);

    // Only offline: the secure-case heading.
    ASSERT_TRUE(User(m_alice)->ResetCaseFlags(m_managed, QVDB::IUser::kCaseOpen));
    m_ui.ClearCalls();
    {
        CAutoExclusiveCaseLock lock(m_doc.get(), Case(m_managed));
        EXPECT_FALSE(lock.Lock(true));
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "The secure case named Managed One is currently offline for the following users:\r\n"
                          "Xena Fixed\r\n\r\n" + kHint);

    // Refused without a report: nothing shown.
    m_ui.ClearCalls();
    CAutoExclusiveCaseLock quiet(m_doc.get(), Case(m_managed));
    EXPECT_FALSE(quiet.Lock(false));
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(ExclusiveCaseLock, HeldOnceReleasedOnce)
{
    const LIdent free = AddCase("Free Case", 0);
    {
        CAutoExclusiveCaseLock lock(m_doc.get(), Case(free));
        ASSERT_TRUE(lock.Lock(true));
        EXPECT_EQ(AdminRow(free), QVDB::IUser::kCaseExclusive);
        // The lease thread was started to keep the lease fresh.
        ASSERT_NE(m_doc->GetLeaseThread(), nullptr);
        EXPECT_TRUE(m_doc->GetLeaseThread()->IsRunning());

        // A second Lock asks the repository nothing: the row taken away behind its back stays away.
        BuilderExec("DELETE FROM QVCASEUSER WHERE CU_CUID = " + std::to_string(free.ToULong()));
        EXPECT_TRUE(lock.Lock(true));
        EXPECT_EQ(AdminRow(free), -1);

        BuilderExec("INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (" +
                    std::to_string(free.ToULong()) + ", " + std::to_string(m_admin.ToULong()) + ", 0, 8)");
        EXPECT_FALSE(lock.Unlock());
        EXPECT_EQ(AdminRow(free), -1);
        EXPECT_FALSE(lock.Unlock()) << "a second release has nothing to do";
        // Taken again after the release.
        EXPECT_TRUE(lock.Lock(false));
        EXPECT_EQ(AdminRow(free), QVDB::IUser::kCaseExclusive);
    }
    // The destructor released it.
    EXPECT_EQ(AdminRow(free), -1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(ExclusiveCaseLock, NoAdministratorNoCaseNoLock)
{
    m_doc->m_adminUserId = LIdent(999999u);
    CAutoExclusiveCaseLock lock(m_doc.get(), Case(m_managed));
    EXPECT_FALSE(lock.Lock(true));
    EXPECT_TRUE(Boxes().empty()) << "nothing is shown when the administrator is not found";

    CAutoExclusiveCaseLock none(m_doc.get(), {});
    EXPECT_FALSE(none.Lock(true));
    EXPECT_TRUE(Boxes().empty());
}

TEST(ExclusiveCaseLockText, RefusalTexts)
{
    QVDB::SUserEntry ann, bob;
    ann.m_strName = "Ann Able";
    bob.m_strName = "Bob Baker";
    struct Row {
        std::vector<QVDB::SUserEntry> open, offline, exclusive;
        std::string text;
    } table[] = {
        {{}, {}, {}, "The case named Smith is currently being accessed."},
        {{ann}, {}, {}, "The case named Smith is currently being accessed by the following users:\r\nAnn Able\r\n"},
        {{}, {}, {bob}, "The case named Smith is currently being accessed by the following users:\r\nBob Baker\r\n"},
        {{}, {ann, bob}, {},
         "The secure case named Smith is currently offline for the following users:\r\nAnn Able\r\nBob Baker\r\n"},
        // A user listed under two states is named twice; an open one decides the heading.
        {{ann}, {ann}, {},
         "The case named Smith is currently being accessed by the following users:\r\nAnn Able\r\nAnn Able\r\n"},
    };
    for (const Row& row : table)
        EXPECT_EQ(CAutoExclusiveCaseLock::RefusalText("Smith", row.open, row.offline, row.exclusive),
                  row.text + "\r\n" + kHint);
    // A name is never read as a format.
    EXPECT_EQ(CAutoExclusiveCaseLock::RefusalText("50%s %d", {}, {}, {}),
              "The case named 50%s %d is currently being accessed.\r\n" + kHint);
}

TAVREL_ENGINE_SUITE(ExclusiveCaseLock);

} // namespace
