// Opening with retries: attempts, pauses and log levels, and no secret in the log.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

namespace {

struct Counts {
    int warnings = 0, errors = 0;
    bool secretSeen = false;
};

Counts Scan(const CCXMemorySink& sink, const std::string& secret)
{
    Counts c;
    for (const auto& line : sink.Lines()) {
        c.warnings += line.level == CXLOG_WARN;
        c.errors += line.level == CXLOG_ERROR;
        c.secretSeen |= line.text.find(secret) != std::string::npos;
    }
    return c;
}

class OpenRetry : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG); }
    void TearDown() override { CCXLogger::Destroy(); }
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

TEST_F(OpenRetry, FiveAttemptsThenFailure)
{
    adotest::TempFolder temp;
    CCorvantisDB db;
    std::string error;
    EXPECT_FALSE(db.Open((temp.Path() + "/missing.mdb").c_str(), &error));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_NE(error.find("missing.mdb"), std::string::npos);
    const Counts c = Scan(*m_sink, "\x01");
    EXPECT_EQ(c.warnings, 4);
    EXPECT_EQ(c.errors, 1);
}

TEST_F(OpenRetry, NewerProviderFallsBackToTheOlderWithSecretsMasked)
{
    const std::string secret = "s3cr;et\"pw";
    ISQLServerDBConnParams params;
    params.SetParam("Provider", "MSOLEDBSQL");
    params.SetParam("Data Source", "127.0.0.1,1"); // nothing listens on port 1
    params.SetParam("Initial Catalog", "none");
    params.SetParam("User Id", "someone");
    params.SetParam("Password", secret);
    params.SetParam("Connect Timeout", "2");
    CCorvantisDB db;
    std::string error;
    EXPECT_FALSE(db.Open(&params, &error));
    EXPECT_FALSE(error.empty());
    const Counts c = Scan(*m_sink, "s3cr");
    EXPECT_EQ(c.warnings, 4);
    EXPECT_EQ(c.errors, 6); // the fifth attempt and five through the older provider
    EXPECT_FALSE(c.secretSeen);
    EXPECT_EQ(Scan(*m_sink, "someone").secretSeen, false);
    bool masked = false;
    for (auto& t : m_sink->Texts())
        masked |= t.find("User Id=********;Password=********") != std::string::npos;
    EXPECT_TRUE(masked);
    // The held parameters are kept for a later open without parameters.
    EXPECT_EQ(db.GetPassword(), secret);
}

TEST_F(OpenRetry, NullParametersNeverGiven)
{
    CCorvantisDB db;
    std::string error;
    EXPECT_FALSE(db.Open(static_cast<IDBConnParamsInterface*>(nullptr), &error));
    EXPECT_EQ(error, "Database Connection parameters have never been defined for this object");
    EXPECT_EQ(db.GetProvider(), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_TRUE(db.Close());
    EXPECT_TRUE(db.Close());
}

} // namespace
