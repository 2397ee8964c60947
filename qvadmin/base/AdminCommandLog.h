#pragma once
// One line in the program's log for each command that writes (create, copy, move, delete,
// import, upgrade, ownership, relations): the command, what it acted on and how it ended, so
// the log answers who changed what even where no audit row is kept.
#include <string>
#include <vector>

namespace AdminLog {

// The names acted on: up to ten, then "and N more".
std::string Targets(const std::vector<std::string>& names);

// "<command>: <targets>: <result>" at the information level, whatever level the log keeps.
void Command(const std::string& command, const std::vector<std::string>& targets, const std::string& result);

// A command's line, written when it ends: "done" once Done() was called, else "failed" (an
// early return or an exception counts as failed); Result() sets a text of its own.
class CCommandLine {
public:
    CCommandLine(std::string command, std::vector<std::string> targets);
    ~CCommandLine();
    CCommandLine(const CCommandLine&) = delete;
    CCommandLine& operator=(const CCommandLine&) = delete;

    void Done() { m_result = "done"; }
    void Result(std::string text) { m_result = std::move(text); }

private:
    std::string m_command;
    std::vector<std::string> m_targets;
    std::string m_result = "failed";
};

} // namespace AdminLog
