// Two sessions on two connections racing for one case, round after round: the claims on a case
// never both succeed.
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LCaseImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/tests/support/UserFixture.h"

#include <barrier>
#include <mutex>
#include <thread>

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// Which claim comes first depends on thread scheduling, so a single round would prove little.
constexpr int kRounds = 40;

// Holds the same case twice, each object on its own connection, so that two claims can meet only
// in the database and not in a shared object. Reset() clears the claims and Race() runs one from
// each side.
class LeaseRace : public repotest::UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        if (IsSkipped())
            return;
        m_alice = User("alice");
        m_bob = User("bob");
        m_caseId = Case("Contested");
        // The second session: its own connection to the same repository.
        ASSERT_TRUE(m_other.OpenDB(m_user.c_str(), m_password.c_str(), m_catalogs.front().c_str(), m_server.c_str()));
        m_otherDatabase = new NGDB::IDatabase(nullptr);
        // m_other is a member of the fixture, while m_otherDatabase is counted. The extra
        // reference taken next keeps the release in TearDown from deleting the member.
        m_otherDatabase->SetRepositoryDB(&m_other);
        m_other.AddRef(); // owned here
        m_firstCase = CaseOn(m_pDatabase);
        m_secondCase = CaseOn(m_otherDatabase);
    }
    void TearDown() override
    {
        // Taken down from the top: the cases use the database object, which uses m_other, so the
        // connection is closed after both are released.
        m_firstCase.Reset();
        m_secondCase.Reset();
        m_otherDatabase.Reset();
        m_other.Close();
        UserTest::TearDown();
    }
    TPtr<QVDB::ICase> CaseOn(const TPtr<NGDB::IDatabase>& database)
    {
        TPtr<NGDB::LCaseFactoryImpl> factory = new NGDB::LCaseFactoryImpl(database);
        return factory->FindByUID(LIdent(m_caseId));
    }
    void Reset()
    {
        // The winner's claim of the last round would otherwise still stand and decide the next
        // one.
        Exec("DELETE FROM QVCASEUSER");
        Exec("UPDATE QVCASE SET C_STATE = 0 WHERE C_UID = " + std::to_string(m_caseId));
    }
    // Runs both claims at once, each on its own connection.
    // Runs both claims at once, each on its own connection; a claim that throws is reported
    // with the repository's text.
    template <typename First, typename Second>
    void Race(First first, Second second)
    {
        // Neither claim starts before both threads have arrived. Without this the time needed to
        // start the thread would mostly let the first claim finish alone.
        std::barrier start(2);
        std::string failures;
        std::mutex failuresLock;
        // An exception leaving the second thread would end the process, and so would one on this
        // thread that passed the join, because a joinable std::thread would be destroyed.
        auto guarded = [&](auto& claim) {
            try {
                claim();
            } catch (const QVDB::Exception& e) {
                std::lock_guard<std::mutex> hold(failuresLock);
                failures += e.Info() + "; ";
            }
        };
        std::thread other([&] {
            start.arrive_and_wait();
            guarded(second);
        });
        start.arrive_and_wait();
        guarded(first);
        // After the join the results and the failure text can be read here without the lock.
        other.join();
        EXPECT_EQ("", failures);
    }

    int32_t m_alice = 0, m_bob = 0, m_caseId = 0;
    CRepositoryDB m_other;
    TPtr<NGDB::IDatabase> m_otherDatabase;
    TPtr<QVDB::ICase> m_firstCase, m_secondCase;
};

} // namespace

TEST_P(LeaseRace, TwoSessionsOfOneUserNeverBothHoldTheUpgradeLock)
{
    // Both sessions claim for the same user, so the exclusion has to tell sessions apart and not
    // just users.
    LIdent alice(m_alice);
    for (int round = 0; round < kRounds; ++round) {
        Reset();
        // A claim that throws leaves its -1, which counts neither as the winning 0 nor as the
        // loser's 2.
        int a = -1, b = -1;
        unsigned long previousA = 0, previousB = 0;
        Race([&] { a = m_firstCase->SetUserFlagsIfNoOtherActive(alice, QVDB::ICase::kUserExclusive, previousA); },
             [&] { b = m_secondCase->SetUserFlagsIfNoOtherActive(alice, QVDB::ICase::kUserExclusive, previousB); });
        // Exactly one 0 is wanted: 0 and 2 add up to 1 and pass, 0 and 0 give 2, and 2 and 2 give
        // 0, which both fail.
        ASSERT_EQ(1, (a == 0) + (b == 0)) << "round " << round << ": " << a << ", " << b;
        EXPECT_EQ(2, a == 0 ? b : a) << "round " << round;
    }
}

TEST_P(LeaseRace, AnOpenAndAnExclusiveTakingNeverBothSucceed)
{
    TPtr<NGDB::LUserImpl> alice = Entity(m_alice);
    ASSERT_TRUE(alice);
    LIdent bob(m_bob), caseIdent(m_caseId);
    int opened = 0, locked = 0;
    for (int round = 0; round < kRounds; ++round) {
        Reset();
        int open = -1, lock = -1;
        Race([&] { open = alice->OpenCase(caseIdent); }, [&] { lock = m_secondCase->Lock(bob); });
        const bool openWon = open == QVDB::IUser::kOpened, lockWon = lock == 0;
        // Two checks, so that the message tells both winning from neither winning.
        ASSERT_FALSE(openWon && lockWon) << "round " << round;
        ASSERT_TRUE(openWon || lockWon) << "round " << round << ": " << open << ", " << lock;
        opened += openWon;
        locked += lockWon;
        // The same user object serves all the rounds, so it gives the case up before the next one,
        // also when its open was refused.
        alice->CloseCase(caseIdent);
    }
    // How the wins are shared out depends on timing, so the numbers go into the test report and
    // are not checked.
    RecordProperty("opened", opened);
    RecordProperty("locked", locked);
}

TAVREL_ENGINE_SUITE(LeaseRace);
