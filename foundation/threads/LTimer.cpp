#include "foundation/threads/LTimer.h"

namespace QVFC {

LTimerBase::~LTimerBase() { Stop(); }

uint32_t LTimerBase::Arm(unsigned milliseconds, bool periodic)
{
    Stop();
    m_lock.Lock();
    m_delay = milliseconds;
    m_periodic = periodic;
    m_state = 1;
    m_timer = m_service.Start(milliseconds, periodic ? milliseconds : 0, &LTimerBase::Fired, this);
    if (m_timer == 0)
        m_state = 0;
    uint32_t timer = m_timer;
    m_lock.Unlock();
    return timer;
}

void LTimerBase::Stop()
{
    m_lock.Lock();
    uint32_t timer = m_timer;
    m_lock.Unlock();
    if (timer == 0)
        return;
    // Killing waits for a callback in progress, which takes the lock: so not under the lock.
    m_service.Kill(timer);
    m_lock.Lock();
    if (m_timer == timer) {
        m_timer = 0;
        if (m_state == 1)
            m_state = 0;
    }
    m_lock.Unlock();
}

void LTimerBase::Restart()
{
    m_lock.Lock();
    if (m_state == 0) {
        m_lock.Unlock();
        return;
    }
    unsigned delay = m_delay;
    bool periodic = m_periodic;
    m_lock.Unlock();
    Arm(delay, periodic);
}

int LTimerBase::GetState()
{
    m_lock.Lock();
    int state = m_state;
    m_lock.Unlock();
    return state;
}

void LTimerBase::Fired(void* context, uint32_t timer)
{
    auto* self = static_cast<LTimerBase*>(context);
    self->m_lock.Lock();
    self->m_state = 2;
    self->m_lock.Unlock();
    self->OnTimer();
    self->m_lock.Lock();
    // A periodic timer that was stopped or started anew from OnTimer keeps the state it got.
    if (self->m_periodic && self->m_timer == timer)
        self->m_state = 1;
    self->m_lock.Unlock();
}

} // namespace QVFC
