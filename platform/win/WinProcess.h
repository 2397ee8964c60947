#pragma once
// Processes, pipes and the process tether of the platform: children are started with an
// argument vector (never through a shell), their output can be joined into one pipe, and a
// job ends every child still running, with its whole process group, when it is closed.
// Failures answer false and set the calling thread's last error (WinError.h).
#include "platform/win/WinHandle.h"
#include "platform/win/WinTypes.h"

#include <sys/types.h>

#include <string>
#include <vector>

// An anonymous pipe; neither end is passed on to children unless given to them explicitly.
bool CreatePipe(WinFd& readEnd, WinFd& writeEnd);
bool DuplicateHandle(const WinFd& source, WinFd& copy);
// Whether the program's own standard input is open.
bool StdInputValid();
// Reads up to size bytes; false with ERROR_BROKEN_PIPE once the writers have all closed.
bool ReadFile(const WinFd& fd, void* buffer, DWORD size, DWORD* read);

// The arguments of a Windows-style command line, split as the Windows run time splits them:
// blanks separate, double quotes group (a doubled quote inside quotes is a quote), and
// backslashes escape a quote only when they precede one. The program name, first, is a quoted
// run or a run up to the first blank, without escapes.
std::vector<std::string> CommandLineToArgv(const char* commandLine);
// The arguments alone (what follows the program name), by the same rules.
std::vector<std::string> SplitCommandArguments(const char* arguments);

// A started child. It is reaped by Close, or by the job it was assigned to.
class WinProcess {
public:
    WinProcess() = default;
    ~WinProcess();
    WinProcess(const WinProcess&) = delete;
    WinProcess& operator=(const WinProcess&) = delete;

    // Starts the program named first in the command line (searched on PATH) with the given
    // descriptors as its standard input, output and error (-1 leaves the program's own). The
    // child leads a process group of its own, so that a job can end it with its children.
    bool Create(const char* commandLine, int stdinFd, int stdoutFd, int stderrFd);
    // As above, with the argument vector as given: argv[0] names the program (searched on PATH
    // unless it holds a slash).
    bool Create(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd);
    // Waits until the child has ended and gives its exit code (128 + signal after a signal).
    bool GetExitCode(DWORD* code);
    // As GetExitCode, waiting at most the milliseconds: false with ERROR_TIMEOUT when the child
    // is still running then.
    bool WaitForExit(DWORD milliseconds, DWORD* code);
    // Releases the child: reaps it unless a job took it over.
    bool Close();
    // Lets the child run on by itself: nobody waits for it, and it is reaped in the background
    // when it ends. False (last error set) when no reaper could be started; the child runs on.
    bool Detach();

    pid_t Id() const { return m_pid; }
    bool Running() const { return m_pid > 0; }

private:
    friend class WinJob;
    pid_t m_pid = -1;
    bool m_ownedByJob = false;
};

// Starts the program with the arguments and lets it run on by itself: nobody waits for it.
// False with the error (the last error) when it could not be started.
bool StartDetachedProcess(const std::vector<std::string>& argv, DWORD& error);

// Ends its processes' groups when closed or destroyed.
class WinJob {
public:
    WinJob() = default;
    ~WinJob();
    WinJob(const WinJob&) = delete;
    WinJob& operator=(const WinJob&) = delete;

    // Takes the process's group into the job; false when the child does not lead its group.
    bool Assign(WinProcess& process);
    void Close();

private:
    std::vector<pid_t> m_leaders;
};
