#include "platform/win/WinProcess.h"

#include <chrono>
#include <thread>

#include "platform/win/WinError.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace {
void SetErrno(int err) { SetLastError(Win32ErrorFromErrno(err)); }
} // namespace

bool CreatePipe(WinFd& readEnd, WinFd& writeEnd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        SetErrno(errno);
        return false;
    }
    readEnd = WinFd(fds[0]);
    writeEnd = WinFd(fds[1]);
    return true;
}

bool DuplicateHandle(const WinFd& source, WinFd& copy)
{
    const int fd = fcntl(source.Get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetErrno(errno);
        return false;
    }
    copy = WinFd(fd);
    return true;
}

bool StdInputValid()
{
    if (fcntl(STDIN_FILENO, F_GETFD) == -1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

bool ReadFile(const WinFd& fd, void* buffer, DWORD size, DWORD* read)
{
    *read = 0;
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, size);
        if (n > 0) {
            *read = static_cast<DWORD>(n);
            return true;
        }
        if (n == 0) {
            SetLastError(ERROR_BROKEN_PIPE);
            return false;
        }
        if (errno != EINTR) {
            SetErrno(errno);
            return false;
        }
    }
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* SkipBlanks(const char* p)
{
    while (*p && IsBlank(*p))
        ++p;
    return p;
}
} // namespace

std::vector<std::string> SplitCommandArguments(const char* arguments)
{
    std::vector<std::string> args;
    for (const char* p = SkipBlanks(arguments ? arguments : ""); *p; p = SkipBlanks(p)) {
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || !IsBlank(*p))) {
            if (*p == '\\') {
                size_t slashes = 0;
                while (*p == '\\') {
                    ++slashes;
                    ++p;
                }
                if (*p == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (*p == '"') {
                if (quoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::vector<std::string> CommandLineToArgv(const char* commandLine)
{
    std::vector<std::string> args;
    const char* p = SkipBlanks(commandLine ? commandLine : "");
    if (!*p)
        return args;
    std::string program;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            program += *p++;
        if (*p == '"')
            ++p;
    } else {
        while (*p && !IsBlank(*p))
            program += *p++;
    }
    args.push_back(program);
    for (std::string& arg : SplitCommandArguments(p))
        args.push_back(std::move(arg));
    return args;
}

namespace {
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes() { posix_spawnattr_init(&attr); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};
} // namespace

WinProcess::~WinProcess() { Close(); }

bool WinProcess::Create(const char* commandLine, int stdinFd, int stdoutFd, int stderrFd)
{
    return Create(CommandLineToArgv(commandLine), stdinFd, stdoutFd, stderrFd);
}

bool WinProcess::Create(const std::vector<std::string>& args, int stdinFd, int stdoutFd, int stderrFd)
{
    Close();
    if (args.empty() || args[0].empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    SpawnActions fa;
    const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    const int sources[3] = {stdinFd, stdoutFd, stderrFd};
    for (int i = 0; i < 3; ++i)
        if (sources[i] >= 0)
            posix_spawn_file_actions_adddup2(&fa.actions, sources[i], targets[i]);
    SpawnAttributes sa;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&sa.attr, &none);
    posix_spawnattr_setsigdefault(&sa.attr, &defaults);
    posix_spawnattr_setpgroup(&sa.attr, 0);
    posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa.actions, &sa.attr, argv.data(), environ);
    if (rc != 0) {
        SetErrno(rc);
        return false;
    }
    m_pid = pid;
    m_ownedByJob = false;
    return true;
}

bool WinProcess::GetExitCode(DWORD* code)
{
    if (m_pid <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    siginfo_t info{};
    // The child stays a zombie until it is reaped, so its process group id is not reused
    // while a job may still signal that group.
    while (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            SetErrno(errno);
            return false;
        }
    }
    *code = info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status) : 128u + static_cast<DWORD>(info.si_status);
    return true;
}

bool WinProcess::WaitForExit(DWORD milliseconds, DWORD* code)
{
    if (m_pid <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) {
            if (errno == EINTR)
                continue;
            SetErrno(errno);
            return false;
        }
        if (info.si_pid == m_pid) {
            *code = info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status)
                                               : 128u + static_cast<DWORD>(info.si_status);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool WinProcess::Close()
{
    if (m_pid <= 0)
        return true;
    const pid_t pid = m_pid;
    m_pid = -1;
    if (m_ownedByJob)
        return true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            SetErrno(errno);
            return false;
        }
    }
    return true;
}

bool WinProcess::Detach()
{
    if (m_pid <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const pid_t pid = std::exchange(m_pid, -1);
    if (m_ownedByJob)
        return true;
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

WinJob::~WinJob() { Close(); }

bool WinJob::Assign(WinProcess& process)
{
    if (process.m_pid <= 0 || getpgid(process.m_pid) != process.m_pid) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    process.m_ownedByJob = true;
    m_leaders.push_back(process.m_pid);
    return true;
}

void WinJob::Close()
{
    for (pid_t leader : m_leaders) {
        kill(-leader, SIGKILL);
        int status = 0;
        while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_leaders.clear();
}

bool StartDetachedProcess(const std::vector<std::string>& argv, DWORD& error)
{
    WinProcess process;
    if (!process.Create(argv, -1, -1, -1)) {
        error = GetLastError();
        return false;
    }
    process.Detach();
    return true;
}
