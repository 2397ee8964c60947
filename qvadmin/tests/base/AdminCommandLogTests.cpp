// The log line of a command that writes: kept whatever level the log is at, naming the command,
// its targets (ten, then how many more) and how it ended, failed unless it said it was done.
#include "qvadmin/base/AdminCommandLog.h"

#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class AdminCommandLog : public ::testing::Test {
protected:
    // The program's own level: errors only.
    void SetUp() override { CCXLogger::InitLoggerWithSink(m_sink, CXLOG_ERROR); }
    void TearDown() override { CCXLogger::Destroy(); }
    std::vector<std::string> Lines() const { return m_sink->Texts(); }
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

TEST_F(AdminCommandLog, TargetsNameTenThenCountTheRest)
{
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back("c" + std::to_string(i));
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{}, "nothing"},
        {{"Smith v Jones"}, "\"Smith v Jones\""},
        {{"a", "b"}, "\"a\", \"b\""},
        {many, "\"c1\", \"c2\", \"c3\", \"c4\", \"c5\", \"c6\", \"c7\", \"c8\", \"c9\", \"c10\" and 2 more"},
    };
    for (const auto& [names, text] : rows)
        EXPECT_EQ(text, AdminLog::Targets(names));
}

TEST_F(AdminCommandLog, OneLinePerCommandWhateverTheLevelFailedUnlessDone)
{
    { AdminLog::CCommandLine done("Create user", {"nora"}); done.Done(); }
    { AdminLog::CCommandLine early("Copy case", {"Smith"}); }
    try {
        AdminLog::CCommandLine thrown("Move case", {"Jones"});
        throw std::runtime_error("lost connection");
    } catch (const std::exception&) {
    }
    { AdminLog::CCommandLine moved("Move case", {"Lee"}); moved.Result("moved to /cases/lee.qvp"); }
    EXPECT_EQ((std::vector<std::string>{"Create user: \"nora\": done", "Copy case: \"Smith\": failed",
                                         "Move case: \"Jones\": failed",
                                         "Move case: \"Lee\": moved to /cases/lee.qvp"}),
              Lines());
}

} // namespace
