#pragma once
// Threads as the system's code uses them: created running, with a kernel thread identifier,
// a relative priority and a name for debuggers. The creator and the thread share one Thread
// object; the handle (a std::shared_ptr) may be dropped while the thread runs on.
#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <pthread.h>
#include <sys/types.h>

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

namespace Win {

class Thread {
public:
    using Body = std::function<void()>;

    // Starts a thread that runs the body; null with the last error set when it cannot start.
    static std::shared_ptr<Thread> Create(Body body);

    DWORD GetId() const { return m_id; }
    bool HasEnded() const;

    // Priorities are the Win32 relative levels, applied as the thread's nice value below or
    // above the one it started with. Raising a priority needs the right to lower nice values;
    // without it the call fails with ERROR_ACCESS_DENIED and nothing changes.
    bool SetPriority(int priority);
    // THREAD_PRIORITY_NORMAL also for an ended thread.
    int GetPriority() const;

    bool SetName(const char* name);

private:
    Thread() = default;

    mutable std::mutex m_lock; // held while another thread touches the running thread
    DWORD m_id = 0;
    pthread_t m_handle{};
    int m_baseNice = 0;
    bool m_ended = false;
};

// The name as Linux keeps it: at most 15 bytes, cut at a UTF-8 character boundary.
std::string PlatformThreadName(const char* name);
bool SetCurrentThreadName(const char* name);

} // namespace Win
