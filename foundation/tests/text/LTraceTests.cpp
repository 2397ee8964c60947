/*
 * Checks the level and text of trace messages by pointing the global logger at a sink in memory. A
 * test opens the logger at a level, lets LTrace objects write, and reads the lines back. The
 * logger and the method-tracing switch are shared by the whole process, so TearDown resets both
 * after each test.
 */
#include "foundation/text/LTrace.h"

#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

using QVFC::LTrace;

namespace {
struct TraceTest : ::testing::Test {
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
    // Called by the test itself and not from SetUp, so that a test can also trace before a logger
    // exists.
    void Open(int level) { CCXLogger::InitLoggerWithSink(sink, level); }
    void TearDown() override
    {
        LTrace::SetMethodTracing(false);
        CCXLogger::Destroy();
    }
};
} // namespace

TEST_F(TraceTest, PrefixesAndSuffixes)
{
    Open(CXLOG_DEBUG);
    {
        LTrace t("CFoo", "Bar");
        t.Warning("failed %d", 5);
        t.Alarm("%s", "alarm");
        t.Error("%I64d", 7LL);
        t.Test("t");
        t.Info("info %s", "x");
    }
    LTrace("CFoo", nullptr).Info("c");
    LTrace(nullptr, "Bar").Info("m");
    LTrace(nullptr, nullptr).Info("plain %d%%", 100);
    // The names must be joined as data. Used as part of the format, their %s and %d would read
    // arguments that were not passed.
    LTrace("C%s", "M%d").Info("names keep their percent signs");
    // Info lines have no source suffix; the other four kinds add a tab and one. A missing method
    // leaves "CFoo:: ", a missing class leaves "Bar() ", and with both missing there is no prefix.
    std::vector<CCXMemorySink::Line> expected = {
        {CXLOG_WARN, "CFoo::Bar() failed 5\tsrc\\ltracelog 707 void __cdecl QVFC::LTrace::Warning(const char *,...)"},
        {CXLOG_WARN, "CFoo::Bar() alarm\tsrc\\ltracelog 737 void __cdecl QVFC::LTrace::Alarm(const char *,...)"},
        {CXLOG_ERROR, "CFoo::Bar() 7\tsrc\\ltracelog 677 void __cdecl QVFC::LTrace::Error(const char *,...)"},
        {CXLOG_DEBUG, "CFoo::Bar() t\tsrc\\ltracelog 797 void __cdecl QVFC::LTrace::Test(const char *,...)"},
        {CXLOG_INFO, "CFoo::Bar() info x"},
        {CXLOG_INFO, "CFoo:: c"},
        {CXLOG_INFO, "Bar() m"},
        {CXLOG_INFO, "plain 100%"},
        {CXLOG_INFO, "C%s::M%d() names keep their percent signs"},
    };
    auto lines = sink->Lines();
    // This has to stop the test on a mismatch, because the loop indexes both vectors by the same
    // i.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].level) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
}

TEST_F(TraceTest, LevelFilterAndNoLogger)
{
    LTrace("CFoo", "Bar").Error("no logger yet"); // must not crash
    Open(CXLOG_ERROR);
    LTrace t("CFoo", "Bar");
    t.Info("i");
    t.Warning("w");
    t.Alarm("a");
    t.Test("t");
    t.Error("e");
    auto texts = sink->Texts();
    // Alarm is logged at warning level, so the error filter drops it along with the rest.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].ends_with("QVFC::LTrace::Error(const char *,...)"));
}

TEST_F(TraceTest, EntryAndExitOnlyWithTheSwitch)
{
    // The level lets debug lines through, so the empty result below is due to the switch and not
    // to the filter.
    Open(CXLOG_DEBUG);
    { LTrace t("CFoo", "Bar"); }
    EXPECT_TRUE(sink->Texts().empty());
    // The inner braces end the object's life before the check, since the exit line is written on
    // destruction.
    LTrace::SetMethodTracing(true);
    { LTrace t("CFoo", "Bar"); }
    EXPECT_EQ(sink->Texts(), (std::vector<std::string>{"CFoo::Bar() [entering method]", "CFoo::Bar() [exiting method]"}));
}
