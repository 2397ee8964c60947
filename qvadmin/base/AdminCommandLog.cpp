/*
 * Builds a command's log line and hands it to the shared logger. CCommandLine does so from its
 * destructor, so an early return or an exception still logs the result last set.
 */
#include "qvadmin/base/AdminCommandLog.h"

#include "platform/devkitcx/CCXLogger.h"

namespace AdminLog {

std::string Targets(const std::vector<std::string>& names)
{
    constexpr size_t kShown = 10;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        text += (i ? ", \"" : "\"") + names[i] + "\"";
    // Twelve names give the first ten and " and 2 more"; exactly ten give no suffix.
    if (names.size() > kShown)
        text += " and " + std::to_string(names.size() - kShown) + " more";
    return text.empty() ? "nothing" : text;
}

void Command(const std::string& command, const std::vector<std::string>& targets, const std::string& result)
{
    if (CCXLogger* logger = CCXLogger::GetLogger())
        logger->Record(CXLOG_INFO, command + ": " + Targets(targets) + ": " + result);
}

CCommandLine::CCommandLine(std::string command, std::vector<std::string> targets)
    : m_command(std::move(command)), m_targets(std::move(targets))
{
}

CCommandLine::~CCommandLine()
{
    // Destructors are noexcept by default, so an exception leaving this one, such as a failed
    // allocation, would end the program.
    try {
        Command(m_command, m_targets, m_result);
    } catch (...) {
        // The log must not turn the command's end into a second failure.
    }
}

} // namespace AdminLog
