#pragma once
// Timer bases: a subclass supplies OnTimer, the base arms the timer once or periodically and
// keeps its state (0 idle, 1 armed, 2 firing) under its own lock. OnTimer runs on the timer
// service's thread, never under that lock. LTimer stands on the multimedia timers.
#include "foundation/threads/LMutex.h"
#include "platform/win/WinTimer.h"

#include <cstdint>

namespace QVFC {

class LTimerBase {
public:
    LTimerBase(const LTimerBase&) = delete;
    LTimerBase& operator=(const LTimerBase&) = delete;
    // Stops the timer. A subclass whose OnTimer uses its own members stops it in its own
    // destructor, before they go.
    virtual ~LTimerBase();

    // After Stop no callback starts, and none runs unless Stop was called from OnTimer itself.
    // An armed timer becomes idle; a firing one stays firing.
    void Stop();
    void Restart();
    int GetState();

protected:
    explicit LTimerBase(Win::TimerService& service) : m_service(service) {}
    virtual void OnTimer() = 0;
    // The timer's identifier, 0 on failure (the last error tells why).
    uint32_t Arm(unsigned milliseconds, bool periodic);

private:
    static void Fired(void* context, uint32_t timer);

    Win::TimerService& m_service;
    uint32_t m_timer = 0;
    unsigned m_delay = 0;
    int m_state = 0;
    bool m_periodic = false;
    LMutex m_lock;
};

class LTimer : public LTimerBase {
public:
    LTimer() : LTimerBase(Win::TimerService::Multimedia()) {}
    // The timer's identifier; 0 on failure.
    unsigned StartOnce(unsigned milliseconds) { return Arm(milliseconds, false); }
    unsigned StartPeriodic(unsigned milliseconds) { return Arm(milliseconds, true); }
};

} // namespace QVFC
