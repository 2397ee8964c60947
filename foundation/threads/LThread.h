#pragma once
// The worker-thread base: a subclass supplies Run, the base runs it on a thread of its own and
// sets a manual-reset done event when it returns.
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

#include <memory>
#include <mutex>

namespace QVFC {

class LThread {
public:
    LThread() = default;
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;
    // Neither stops nor waits for the thread: owners wait for the end first.
    virtual ~LThread();

    // Starts Run on a new thread and returns its handle; null when the thread could not be
    // made, or while an earlier start still runs (a second thread would lose the first one's
    // handles).
    std::shared_ptr<Win::Thread> Start();
    bool IsRunning() const;
    // Waits up to the time for the body to return; at once when never started.
    void Wait(unsigned long milliseconds) const;
    // 1 above normal, 2 below normal, 3 time-critical, anything else normal.
    void SetPriority(int value);
    void SetName(const char* name);

    unsigned long GetThreadId() const { return m_threadId; }
    // The LThread whose body runs on the calling thread, or null.
    static LThread* Current();

protected:
    virtual void Run() = 0;

private:
    std::shared_ptr<Win::Thread> Thread() const;

    mutable std::mutex m_handlesLock; // Start may race with IsRunning and Wait from elsewhere
    std::shared_ptr<Win::Thread> m_thread;
    std::shared_ptr<Win::Event> m_done;
    unsigned long m_threadId = 0;
};

} // namespace QVFC
