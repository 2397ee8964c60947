#pragma once
// Copies a Jet database file, read-only, into a new SQLite file by running our program JetCopy
// as a child with an argument vector and a time limit. Whatever happens in the child (a file it
// cannot read, a crash of the reader, the time running out) stays there and comes back as a
// refusal; the target is then removed.
#include <string>

namespace jet {

// The JetCopy program: the one set, else "JetCopy" in the running program's folder or in its
// tools/ folder, or in the tools/ folder beside it.
std::string JetCopyProgram();
void SetJetCopyProgram(const std::string& path);

enum class CopyResult {
    Copied,
    NotJet,    // the source is no Jet file
    Damaged,   // a Jet file that cannot be read whole (truncated, damaged)
    Failed,    // the program could not run, the target could not be written, the time ran out
};

// The target must not exist. The error says why a copy was refused.
CopyResult CopyJetToSqlite(const std::string& source, const std::string& target, std::string& error,
                           unsigned timeLimitMs = 120000);

// The exit codes of the program.
enum ExitCode { kExitCopied = 0, kExitUsage = 1, kExitNotJet = 2, kExitDamaged = 3, kExitWriteFailed = 4 };

} // namespace jet
