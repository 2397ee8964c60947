// The case lock of the Upgrade command on every engine: taken only while no other user holds a
// current lease, and given back as the administrator's state was.
#include "CorvantisDB/connection/ServerClock.h"
#include "qvadmin/cases/CKestrinDBSpecifiedUpgradeCallBack_UI.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/tests/support/CaseFixture.h"

using QVFC::LIdent;

namespace {
class SpecifiedUpgradeLock : public repotest::CaseTest {
protected:
    long Flags(int32_t caseId, int32_t user)
    {
        return Scalar("SELECT COALESCE(max(CU_STATE), -1) FROM QVCASEUSER WHERE CU_CUID = " + std::to_string(caseId) +
                      " AND CU_UUID = " + std::to_string(user));
    }
};
} // namespace

TEST_P(SpecifiedUpgradeLock, TakenWhenAloneAndGivenBackAsItWas)
{
    const int32_t admin = repotest::AddUser(m_db, "admin"), other = repotest::AddUser(m_db, "other");
    const int32_t caseId = Case("Smith");
    QVFC::TPtr<NGDB::LCaseFactoryImpl> factory = new NGDB::LCaseFactoryImpl(m_pDatabase);
    CKestrinDBSpecifiedUpgradeCallBack_UI callback(std::make_shared<CDBUpgradeRules>(0), nullptr, admin);
    callback.SetCase("Smith", factory->FindByUID(LIdent(caseId)));

    // No row before: the lock's row goes again.
    ASSERT_TRUE(callback.AcquireLock());
    EXPECT_EQ(8, Flags(caseId, admin));
    EXPECT_TRUE(callback.ReleaseLock());
    EXPECT_EQ(-1, Flags(caseId, admin));

    // The administrator had the case open: that state comes back.
    CaseUser(caseId, admin, ServerEpochSecondsOrLocal(m_db), 1);
    ASSERT_TRUE(callback.AcquireLock());
    EXPECT_EQ(8, Flags(caseId, admin));
    EXPECT_TRUE(callback.ReleaseLock());
    EXPECT_EQ(1, Flags(caseId, admin));

    // Another user with a current lease: refused with the lock message, nothing changed.
    CaseUser(caseId, other, ServerEpochSecondsOrLocal(m_db), 1);
    EXPECT_FALSE(callback.AcquireLock());
    EXPECT_EQ("This case has been locked by some other user, Please try again in a few moments",
              callback.GetMessageText());
    EXPECT_EQ(1, Flags(caseId, admin));

    // Without a case there is nothing to lock.
    callback.SetCase("none", {});
    EXPECT_TRUE(callback.AcquireLock());
    EXPECT_TRUE(callback.ReleaseLock());
}

TAVREL_ENGINE_SUITE(SpecifiedUpgradeLock);
