#pragma once
// Processes, pipes and the process tether of the platform: children are started with an
// argument vector (never through a shell), their output can be joined into one pipe, and a
// job ends every child still running, with its whole process group, when it is closed.
// Failures answer false and set the calling thread's last error (WinError.h).
#include "platform/win/WinTypes.h"

#include <sys/types.h>

#include <string>
#include <vector>

// An owned file descriptor: the handle of a pipe end or of a duplicate.
class WinFd {
public:
    WinFd() = default;
    explicit WinFd(int fd) : m_fd(fd) {}
    ~WinFd();
    WinFd(WinFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    WinFd& operator=(WinFd&& other) noexcept;
    WinFd(const WinFd&) = delete;
    WinFd& operator=(const WinFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes the descriptor; false (last error set) when the system refused.
    bool Close();

private:
    int m_fd = -1;
};

// An anonymous pipe; neither end is passed on to children unless given to them explicitly.
bool CreatePipe(WinFd& readEnd, WinFd& writeEnd);
bool DuplicateHandle(const WinFd& source, WinFd& copy);
// Whether the program's own standard input is open.
bool StdInputValid();
// Reads up to size bytes; false with ERROR_BROKEN_PIPE once the writers have all closed.
bool ReadFile(const WinFd& fd, void* buffer, DWORD size, DWORD* read);

// The arguments of a Windows-style command line: blanks separate, double quotes group, and
// backslashes escape a quote only when they precede one.
std::vector<std::string> CommandLineToArgv(const char* commandLine);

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
    // Waits until the child has ended and gives its exit code (128 + signal after a signal).
    bool GetExitCode(DWORD* code);
    // Releases the child: reaps it unless a job took it over.
    bool Close();

    pid_t Id() const { return m_pid; }
    bool Running() const { return m_pid > 0; }

private:
    friend class WinJob;
    pid_t m_pid = -1;
    bool m_ownedByJob = false;
};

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
