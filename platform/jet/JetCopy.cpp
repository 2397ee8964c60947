/*
 * Turns one Jet file into one SQLite file by starting a separate program and translating how it
 * ended into a CopyResult and an error text. CopyJetToSqlite first rejects sources and targets
 * that make a run pointless, then asks JetCopyProgram which program to start. The child's exit
 * code picks the result, and the last line it wrote to standard error, when there is one, usually
 * becomes the error. The path stored by SetJetCopyProgram is shared by all threads behind a mutex
 * and has to be set before the copy that should use it.
 */
#include "platform/jet/JetCopy.h"

#include "platform/jet/JetFile.h"
#include "platform/win/WinProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace jet {
namespace {
std::mutex g_programLock;
std::string g_program;

bool IsProgram(const std::string& path)
{
    // Directories usually carry the execute bit too, so access alone would accept a folder named
    // JetCopy.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string RunningProgramFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What the child wrote to its standard error, its last line kept short.
std::string ChildMessage(int fd)
{
    std::string text;
    // Writing moved the file offset to the end, so without the rewind the read could find nothing.
    if (lseek(fd, 0, SEEK_SET) == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536;)
            text.append(buffer, static_cast<size_t>(n));
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const size_t line = text.rfind('\n');
    if (line != std::string::npos)
        text.erase(0, line + 1);
    return text.substr(0, 1024);
}
} // namespace

std::string JetCopyProgram()
{
    {
        std::lock_guard<std::mutex> lock(g_programLock);
        if (!g_program.empty())
            return g_program;
    }
    const std::string folder = RunningProgramFolder();
    for (const char* place : {"/JetCopy", "/tools/JetCopy", "/../tools/JetCopy"})
        if (IsProgram(folder + place))
            return folder + place;
    // Nothing was found, yet a path is still returned, so that the caller's error can name where
    // the program was expected.
    return folder + "/tools/JetCopy";
}

void SetJetCopyProgram(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_programLock);
    // An empty path brings back the search through the folders.
    g_program = path;
}

CopyResult CopyJetToSqlite(const std::string& source, const std::string& target, std::string& error,
                           unsigned timeLimitMs)
{
    // The cheap refusals need no child.
    switch (SniffFile(source)) {
    case FileKind::Unreadable:
        error = "The file " + source + " cannot be read";
        return CopyResult::Failed;
    case FileKind::Jet:
        break;
    default:
        error = "The file " + source + " is no Jet database";
        return CopyResult::NotJet;
    }
    if (access(target.c_str(), F_OK) == 0) {
        error = "The copy " + target + " exists already";
        return CopyResult::Failed;
    }
    const std::string program = JetCopyProgram();
    if (!IsProgram(program)) {
        error = "The Jet copy program " + program + " is missing";
        return CopyResult::Failed;
    }
    // A memory file takes the messages without a reader; a pipe could fill up and block the child
    // while this process waits for it to end.
    WinFd messages(memfd_create("jetcopy-messages", MFD_CLOEXEC));
    WinFd nothing(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!messages || !nothing) {
        error = "The Jet copy cannot be started";
        return CopyResult::Failed;
    }
    WinProcess child;
    WinJob job;
    // The "--" ends the options, so a source whose name starts with a dash is still taken as a
    // file name.
    if (!child.Create({program, "--", source, target}, nothing.Get(), nothing.Get(), messages.Get())) {
        error = "The Jet copy program " + program + " cannot be started";
        return CopyResult::Failed;
    }
    job.Assign(child);
    DWORD code = 0;
    const bool ended = child.WaitForExit(timeLimitMs, &code);
    job.Close(); // a child still running ends here, with whatever it started
    child.Close();
    const std::string said = ChildMessage(messages.Get());
    // Exit code 0 alone is not enough: the target must also be there, else the run falls through
    // to the clean-up and ends as Damaged.
    if (ended && code == kExitCopied && access(target.c_str(), F_OK) == 0)
        return CopyResult::Copied;
    ::unlink(target.c_str());
    ::unlink((target + ".~part").c_str());
    if (!ended) {
        error = "The copy of " + source + " took longer than " + std::to_string(timeLimitMs / 1000) + " seconds";
        return CopyResult::Failed;
    }
    switch (code) {
    case kExitNotJet:
        error = said.empty() ? "The file " + source + " is no Jet database" : said;
        return CopyResult::NotJet;
    case kExitDamaged:
        error = said.empty() ? "The Jet database " + source + " is damaged" : said;
        return CopyResult::Damaged;
    case kExitWriteFailed:
    case kExitUsage:
        error = said.empty() ? "The copy of " + source + " failed" : said;
        return CopyResult::Failed;
    default:
        // The reader ended without a word of its own: a crash on a damaged file.
        error = "The Jet database " + source + " is damaged (the reader ended with " + std::to_string(code) + ")";
        return CopyResult::Damaged;
    }
}

} // namespace jet
