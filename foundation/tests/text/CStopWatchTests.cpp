/*
 * Checks the lines a CStopWatch formats and logs, using regular expressions because the times vary
 * from run to run. A memory sink stands in for the log output, so a test can compare the returned
 * text with what was logged.
 */
#include "foundation/text/CStopWatch.h"

#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>

using namespace QVFC;

namespace {
class StopWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(sink, CXLOG_INFO);
    }
    void TearDown() override { CCXLogger::Destroy(); }
    std::shared_ptr<CCXMemorySink> sink;
};

// Only the seconds figure is captured, so each use of this pattern adds exactly one group to a
// match.
const std::string kTime = R"((\d+\.\d{6})s, \d+\.\d{4}ms, \d+\.\d{2}us)";
} // namespace

TEST_F(StopWatchTest, LinesOfTheThreeKinds)
{
    std::string first, second;
    {
        // The watch ends with this scope, and its destructor logs the "Ended" line, the third one
        // counted below.
        CStopWatch watch("load", true);
        watch.FormatElapsed(first, false, "step");
        // A null text leaves its place empty, hence two spaces after the name.
        watch.FormatElapsed(second, false, nullptr);
    }
    EXPECT_TRUE(std::regex_match(first, std::regex("<load> step : Elapsed time = " + kTime + "\n"))) << first;
    EXPECT_TRUE(std::regex_match(second, std::regex("<load>  : Elapsed time = " + kTime + " : Delta time = " + kTime +
                                                    "\n")))
        << second;
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, first);
    EXPECT_EQ(lines[0].level, CXLOG_INFO);
    EXPECT_EQ(lines[2].text.rfind("<load> Ended : Elapsed time = ", 0), 0u);
}

TEST_F(StopWatchTest, ResumedWatchReportsTheAverage)
{
    static const char name[] = "resumed";
    CStopWatch watch(name, false);
    watch.Start();
    watch.Stop();
    watch.Resume();
    // Resuming a running watch does not count: Start and the first Resume make the 2 starts
    // reported.
    watch.Resume();
    watch.Stop();
    std::string line;
    watch.FormatElapsed(line, false, "avg");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex("<resumed> avg : Elapsed time = " + kTime +
                                                     " : Started 2 times, average time = " + kTime + "\n")))
        << line;
    // Both figures are rounded to six decimals: the average may be off by 0.5e-6 and half the
    // total by 0.25e-6, together still under 1e-6.
    EXPECT_NEAR(std::stod(m[2].str()), std::stod(m[1].str()) / 2, 1e-6);
}
