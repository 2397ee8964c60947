/*
 * Runs timer callbacks on one thread per service, created by the first successful Start. Start
 * puts an entry into m_timers under m_lock and wakes Loop, which scans for the earliest due time,
 * sleeps until then and calls back with the lock released. Loop names the running timer in
 * m_running, so that Kill, having erased the entry, can wait on m_callbackDone until that callback
 * has returned.
 */
#include "platform/win/WinTimer.h"

#include "platform/win/WinError.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

#include <new>

namespace Win {

using Clock = std::chrono::steady_clock;

TimerService& TimerService::Multimedia()
{
    static TimerService* service = new TimerService("Multimedia timer");
    return *service;
}

TimerService& TimerService::DefaultQueue()
{
    static TimerService* service = new TimerService("Timer queue");
    return *service;
}

TimerService::TimerService(const char* threadName) : m_threadName(threadName) {}

bool TimerService::IsServiceThread() const { return GetCurrentThreadId() == m_threadId.load(); }

uint32_t TimerService::Start(DWORD dueMilliseconds, DWORD periodMilliseconds, Callback callback, void* context)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_started) {
        auto thread = Thread::Create([this] { Loop(); });
        if (!thread)
            return 0;
        // Loop cannot get past m_lock until Start releases it, so the thread id is stored before a
        // callback can ask IsServiceThread.
        m_threadId = thread->GetId();
        m_started = true;
    }
    uint32_t id = m_lastId;
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped as the failure value. A running
    // one-shot timer has already left m_timers, so its id is checked separately; reusing it would
    // make Kill confuse the two timers.
    do {
        ++id;
    } while (id == 0 || m_timers.count(id) || id == m_running);
    m_lastId = id;
    try {
        m_timers[id] = Entry{callback, context, periodMilliseconds,
                             Clock::now() + std::chrono::milliseconds(dueMilliseconds)};
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    m_wake.notify_one();
    return id;
}

bool TimerService::Kill(uint32_t timer)
{
    std::unique_lock<std::mutex> lock(m_lock);
    bool armed = m_timers.erase(timer) > 0;
    if (m_running == timer && timer != 0) {
        // On the service thread this wait would never end, as only Loop, further up the same
        // stack, clears m_running.
        if (!IsServiceThread())
            m_callbackDone.wait(lock, [&] { return m_running != timer; });
        return true;
    }
    return armed;
}

void TimerService::Loop()
{
    SetCurrentThreadName(m_threadName);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (next == m_timers.end() || it->second.due < next->second.due)
                next = it;
        if (next == m_timers.end()) {
            m_wake.wait(lock);
            continue;
        }
        auto now = Clock::now();
        if (next->second.due > now) {
            // wait_until reads its deadline again after waking, when the entry may be gone:
            // it gets a copy.
            const Clock::time_point due = next->second.due;
            m_wake.wait_until(lock, due);
            continue; // the set may have changed meanwhile
        }
        uint32_t id = next->first;
        // A copy, because Kill may erase the entry while the callback runs unlocked.
        Entry entry = next->second;
        if (entry.period == 0) {
            m_timers.erase(next);
        } else {
            // Keep the rate, but a callback that overran starts the period afresh rather than
            // firing a burst to catch up.
            auto period = std::chrono::milliseconds(entry.period);
            // With a period of 10 and a due time of 100, a pass at 104 sets 110, but a pass at 125
            // finds 110 already past and sets 135.
            next->second.due += period;
            if (next->second.due <= now)
                next->second.due = now + period;
        }
        m_running = id;
        lock.unlock();
        entry.callback(entry.context, id);
        lock.lock();
        m_running = 0;
        m_callbackDone.notify_all();
    }
}

} // namespace Win
