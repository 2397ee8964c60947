// The time functions of each engine's dialect and the read of the server's clock.
#include "CorvantisDB/tests/support/DbEngineTest.h"
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/connection/ServerClock.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

// Opens a connection for each test and evaluates the dialect's time expressions on the engine
// itself, as whole seconds. Fixed date literals check the arithmetic exactly, while readings of
// the current time are compared with this machine's clock within a tolerance. One test closes the
// connection to reach the local fallback.
class ServerClock : public corvantistest::DbEngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        std::unique_ptr<IDBConnParamsInterface> params = Params(Database());
        std::string error;
        ASSERT_TRUE(m_db.Open(params.get(), &error)) << error;
    }
    void TearDown() override
    {
        m_db.Close();
        EngineTest::TearDown();
    }
    // Evaluates one expression without a table. The result is read as 64 bits because epoch
    // seconds after January 2038 exceed a signed 32-bit value.
    int64_t Number(const std::string& expression)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar("SELECT " + expression, v)) << expression;
        return v.ToInt64();
    }
    const CDbDialect& D() const { return m_db.GetDialect(); }
    CCorvantisDB m_db;
};

TEST_P(ServerClock, ArithmeticOnDateTimes)
{
    const std::string t = D().TextLiteral("2014-03-07 15:04:59");
    const std::string u = D().TextLiteral("2014-03-08 15:05:00");
    // The literal t is second 1394204699, so adding 61 gives 1394204760 and adding 90 minutes
    // (5400 seconds) gives 1394210099. From t to u is one day and one second, 86401, with the sign
    // turned when the arguments are swapped.
    struct Case {
        std::string expression;
        int64_t expected;
    } cases[] = {
        {D().EpochSeconds(t), 1394204699},
        {D().EpochSeconds(D().TextLiteral("1970-01-01 00:00:00")), 0},
        {D().EpochSeconds(D().TextLiteral("2040-01-01 00:00:00")), 2208988800}, // past 32 bits
        {D().SecondsBetween(t, u), 86401},
        {D().SecondsBetween(u, t), -86401},
        {D().EpochSeconds(D().AddSeconds(t, "61")), 1394204760},
        {D().EpochSeconds(D().AddSeconds(t, "-59")), 1394204640},
        {D().EpochSeconds(D().AddMinutes(t, "90")), 1394210099},
        {D().EpochSeconds(D().AddMinutes(t, "-1")), 1394204639},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.expression), c.expected) << c.expression;
}

TEST_P(ServerClock, ServerNowIsTheStatementsTimeInUtc)
{
    int64_t first = 0;
    ASSERT_TRUE(ReadServerEpochSeconds(m_db, first));
    // The fixture's server runs on this machine: its clock is ours.
    const int64_t local = static_cast<int64_t>(std::time(nullptr));
    // Five seconds allow for the time that passes between the two readings.
    EXPECT_LE(std::llabs(first - local), 5);

    // The result is the second argument minus the first, so local time ahead of UTC is positive.
    // Offsets reach 14 hours; the extra minute is slack.
    const int64_t offset = Number(D().SecondsBetween(D().UtcNow(), D().LocalNow()));
    EXPECT_LE(std::llabs(offset), 14 * 3600 + 60) << "local time is a zone offset away from UTC";

    // Inside one transaction every statement still reads the clock anew.
    m_db.BeginTransaction();
    ASSERT_TRUE(ReadServerEpochSeconds(m_db, first));
    // Longer than one second, so readings in whole seconds must differ by at least 1. A time fixed
    // at the start of the transaction, as now() is on PostgreSQL, would give the same value twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    int64_t second = 0;
    ASSERT_TRUE(ReadServerEpochSeconds(m_db, second));
    m_db.RollbackTransaction();
    EXPECT_GE(second, first + 1);
}

TEST_P(ServerClock, FallsBackToThisMachinesClockWhenTheServerCannotBeRead)
{
    // With the connection closed the read must return false and leave its output at 7, while the
    // variant with fallback still returns a usable time.
    m_db.Close();
    int64_t untouched = 7;
    EXPECT_FALSE(ReadServerEpochSeconds(m_db, untouched));
    EXPECT_EQ(untouched, 7);
    EXPECT_LE(std::llabs(ServerEpochSecondsOrLocal(m_db) - static_cast<int64_t>(std::time(nullptr))), 5);
}

TAVREL_ENGINE_SUITE(ServerClock);

} // namespace
