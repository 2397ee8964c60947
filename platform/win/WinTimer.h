#pragma once
// Timer services in place of the multimedia timers and the default timer queue. Each service
// runs every callback of its timers on one thread of its own, one callback at a time, and
// kills timers synchronously.
#include "platform/win/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace Win {

class TimerService {
public:
    using Callback = void (*)(void* context, uint32_t timer);

    // The service of the multimedia timers and that of the default timer queue. Both live as
    // long as the process: a timer may still be killed while static objects are destroyed.
    static TimerService& Multimedia();
    static TimerService& DefaultQueue();

    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Arms a timer that fires after dueMilliseconds and then every periodMilliseconds (0: once).
    // Returns its identifier, never 0; 0 with the last error set on failure.
    uint32_t Start(DWORD dueMilliseconds, DWORD periodMilliseconds, Callback callback, void* context);

    // Once Kill returns, no callback of the timer starts and none is running, with one
    // exception: called from that timer's own callback it returns at once, and the callback in
    // progress is the last. False when the timer is not armed (a one-shot timer that fired).
    bool Kill(uint32_t timer);

    bool IsServiceThread() const;

private:
    explicit TimerService(const char* threadName);
    void Loop();

    struct Entry {
        Callback callback;
        void* context;
        DWORD period;
        std::chrono::steady_clock::time_point due;
    };

    const char* m_threadName;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_callbackDone;
    std::map<uint32_t, Entry> m_timers;
    uint32_t m_lastId = 0;
    uint32_t m_running = 0; // the timer whose callback runs now
    std::atomic<DWORD> m_threadId{0};
    bool m_started = false;
};

} // namespace Win
