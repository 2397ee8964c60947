#pragma once
// What the word-index tests share: a log sink, the retry pause and the file fault seam put in
// place for one test and taken out after it, and a child process that holds a file.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinMappedFile.h"
#include "wordindex/files/CMemoryMapFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace witest {

class CLogScope {
public:
    CLogScope() { CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG); }
    ~CLogScope() { CCXLogger::Destroy(); }
    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;
    int Count(const std::string& text, int level = -1) const
    {
        int n = 0;
        for (const auto& line : sink->Lines())
            if (line.text.find(text) != std::string::npos && (level < 0 || line.level == level))
                ++n;
        return n;
    }
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

// Records the pauses of the sharing retries instead of sleeping, running an action at each.
class CRetryPauses {
public:
    explicit CRetryPauses(std::function<void(size_t pause)> atPause = {}) : m_atPause(std::move(atPause))
    {
        CMemoryMapFile::SetRetrySleep([this](uint32_t ms) {
            pauses.push_back(ms);
            if (m_atPause)
                m_atPause(pauses.size());
        });
    }
    ~CRetryPauses() { CMemoryMapFile::SetRetrySleep({}); }
    CRetryPauses(const CRetryPauses&) = delete;
    CRetryPauses& operator=(const CRetryPauses&) = delete;
    std::vector<uint32_t> pauses;

private:
    std::function<void(size_t)> m_atPause;
};

// Fails the steps the predicate picks with the error, as a permission would.
class CFileFaults {
public:
    using Pick = std::function<bool(WinFileOp, const std::string&)>;
    CFileFaults(Pick pick, DWORD error)
    {
        SetWinFileFaultHook([pick, error](WinFileOp op, const std::string& path) -> DWORD {
            return pick(op, path) ? error : 0;
        });
    }
    // Only records the steps.
    CFileFaults()
    {
        SetWinFileFaultHook([this](WinFileOp op, const std::string& path) -> DWORD {
            steps.emplace_back(op, path);
            return 0;
        });
    }
    ~CFileFaults() { SetWinFileFaultHook({}); }
    CFileFaults(const CFileFaults&) = delete;
    CFileFaults& operator=(const CFileFaults&) = delete;
    std::vector<std::pair<WinFileOp, std::string>> steps;
};

inline bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A child process that runs its part until it has told the parent it is ready, then waits for
// the parent's go before it finishes; its exit code is its part's answer.
class CChildProcess {
public:
    // part runs in the child: ready() tells the parent, waitForGo() waits for the parent.
    using Part = std::function<int(const std::function<void()>& ready, const std::function<void()>& waitForGo)>;
    explicit CChildProcess(const Part& part)
    {
        if (::pipe(m_toParent) != 0 || ::pipe(m_toChild) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_toParent[0]);
            ::close(m_toChild[1]);
            const int code = part([this] { Signal(m_toParent[1]); }, [this] { Await(m_toChild[0]); });
            ::_exit(code);
        }
        ::close(m_toParent[1]);
        ::close(m_toChild[0]);
    }
    ~CChildProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            Go();
            Wait();
        }
        ::close(m_toParent[0]);
        ::close(m_toChild[1]);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    void AwaitReady() { Await(m_toParent[0]); }
    void Go() { Signal(m_toChild[1]); }
    // The exit code, or -1 when the child did not exit normally (killed by a signal).
    int Wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static void Signal(int fd)
    {
        const char byte = 1;
        (void)!::write(fd, &byte, 1);
    }
    static void Await(int fd)
    {
        char byte = 0;
        (void)!::read(fd, &byte, 1);
    }
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_reaped = false;
};

} // namespace witest
