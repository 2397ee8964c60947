/*
 * Checks the logger through memory sinks and a real rolling file, and the exception functions
 * through the lines they log. The tests share the process-wide logger, so the fixture destroys it
 * after each one. The static log level outlives that, and the test that changes it has to put it
 * back.
 */
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct LoggerTest : ::testing::Test {
    // Without this, the null check that opens the first test could fail on a logger left by
    // another test.
    void TearDown() override { CCXLogger::Destroy(); }
};
} // namespace

TEST_F(LoggerTest, NoLoggerWritesNothingAndLevelsFilter)
{
    EXPECT_EQ(CCXLogger::GetLogger(), nullptr);
    CXLogPPError("dropped"); // must not crash without a logger
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_WARN);
    ASSERT_NE(CCXLogger::GetLogger(), nullptr);
    CXLogPPDebug("d");
    CXLogPPInfo("i");
    CXLogPPWarn("w");
    CXLogPPErrorF("e %d", 3);
    // At level 2 the debug (0) and info (1) lines are dropped, while warn (2) and error (3) arrive
    // in order.
    EXPECT_EQ(sink->Texts(), (std::vector<std::string>{"w", "e 3"}));
    EXPECT_FALSE(CCXLogger::GetLogger()->LoggingAtLevel(CXLOG_INFO));
    EXPECT_TRUE(CCXLogger::GetLogger()->LoggingAtLevel(CXLOG_FATAL));
}

TEST_F(LoggerTest, RollingFileKeepsBackupsAndUnwritableFileGivesNoName)
{
    TestFolder folder;
    const fs::path dir = folder.Path();
    fs::path file = dir / "test.log";
    CCXLogger::m_nStatedLogLevel = CXLOG_INFO;
    CCXLogger::InitLoggerWithLogFileName(file.string(), 2048, 2, false);
    EXPECT_EQ(CCXLogger::GetLogger()->GetLogFileName(), file.string());
    // A line takes about 82 bytes with its timestamp and level, so 200 lines make about 16,400
    // bytes, some eight times the 2048 limit. That is enough to fill both backups and to show that
    // no third one appears.
    for (int i = 0; i < 200; ++i)
        CXLogPPInfoF("line %03d of a log that must roll over at its size limit", i);
    EXPECT_TRUE(fs::exists(dir / "test.log.1"));
    EXPECT_TRUE(fs::exists(dir / "test.log.2"));
    EXPECT_FALSE(fs::exists(dir / "test.log.3"));
    // Both files are read because the last line may itself trigger the roll, which moves it into
    // test.log.1.
    EXPECT_NE((ReadAll(file) + ReadAll(dir / "test.log.1")).find("line 199"), std::string::npos);

    // Opening with O_CREAT creates a file but not its folder, so the try fails and the name stays
    // empty.
    CCXLogger::InitLoggerWithLogFileName((dir / "missing" / "x.log").string(), 2048, 2, false);
    EXPECT_EQ(CCXLogger::GetLogger()->GetLogFileName(), "");
    // Restores the static default, which Destroy does not reset.
    CCXLogger::m_nStatedLogLevel = CXLOG_ERROR;
}

TEST_F(LoggerTest, EnvironmentValuesAreNeverLogged)
{
    ::setenv("TAVREL_TEST_SECRET", "hunter2", 1);
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    CCXLogger::GetLogger()->LogEnvironmentalVariables(CXLOG_INFO);
    // The variable's name is checked as well as its value, since only the count may be logged.
    for (const auto& t : sink->Texts()) {
        EXPECT_EQ(t.find("hunter2"), std::string::npos);
        EXPECT_EQ(t.find("TAVREL_TEST_SECRET"), std::string::npos);
    }
    ::unsetenv("TAVREL_TEST_SECRET");
}

TEST_F(LoggerTest, ThrowFunctionCarriesKindTextsAndPlace)
{
    try {
        ThrowCXExceptionFn(2, "File Copy Error", "xfilesys", 91, "Unable to copy %s to %s", "a", "b");
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Kind(), 2);
        EXPECT_EQ(e.Text(), "File Copy Error");
        EXPECT_EQ(e.Detail(), "Unable to copy a to b");
        EXPECT_EQ(e.SourceFile(), "xfilesys");
        EXPECT_EQ(e.Line(), 91);
        auto sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
        LogCXException(e, "here", 7);
        ASSERT_EQ(sink->Texts().size(), 1u);
        // The detail appears because LogCXException writes the full text by default.
        EXPECT_NE(sink->Texts()[0].find("Unable to copy a to b"), std::string::npos);
    }
}

TEST_F(LoggerTest, ReportLinesCarryTheLocationSuffix)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_WARN);
    CXLOG_REPORT(CXLOG_INFO, "not written");
    CXLOG_REPORT(CXLOG_ERROR, "failed");
    ASSERT_EQ(sink->Texts().size(), 1u);
    // rfind with position 0 matches only at the start of the line, so the test does not depend on
    // the line number that follows the file name.
    EXPECT_EQ(sink->Texts()[0].rfind("failed\tCCXLoggerTests ", 0), 0u);
    EXPECT_EQ(CXLogLocation("src/dir/ProxyLookup.cpp", 12, "bool f()"), "\tProxyLookup 12 bool f()");
}

TEST_F(LoggerTest, CaughtExceptionIsLoggedByItsKind)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
    // Raises, catches and logs one exception and returns its line. If the number of lines is not
    // one, it returns that number as text, so a failed comparison shows what happened.
    const auto logged = [&](auto raise) {
        sink->Clear();
        try {
            raise();
        } catch (...) {
            // Passing false for full is why "detail" is missing from the first expected line.
            LogCaughtException("here", 7, false);
        }
        return sink->Texts().size() == 1 ? sink->Texts()[0]
                                         : std::string("lines: ") + std::to_string(sink->Texts().size());
    };
    // A CCXException is a std::exception too: its own form, with its kind, comes first.
    EXPECT_EQ(logged([] { throw CCXException(3, "text", "detail", "Raiser", 12); }),
              "Exception (kind 3): text [raised at Raiser 12]\there 7");
    EXPECT_EQ(logged([] { throw std::runtime_error("bad"); }), "Exception: bad\there 7");
    // An int does not derive from std::exception, so it reaches the last handler.
    EXPECT_EQ(logged([] { throw 42; }), "Unknown exception\there 7");
}
