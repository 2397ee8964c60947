#pragma once
// An event as a wait object: Lock waits for it, Unlock resets it.
#include "foundation/threads/LSyncObject.h"
#include "platform/win/WinSync.h"

#include <memory>

namespace QVFC {

class LEvent : public LSyncObject {
public:
    explicit LEvent(bool autoReset);
    // Shares the other's event: both objects then wait on one event.
    LEvent(const LEvent& other) : m_event(other.m_event) {}
    LEvent& operator=(const LEvent&) = delete;

    void Lock() override { m_event->Wait(INFINITE); }
    void Unlock() override { m_event->Reset(); }
    bool TryLock() override { return m_event->Wait(0) == WAIT_OBJECT_0; }
    void Set() { m_event->Set(); }
    void Pulse() { m_event->Pulse(); }
    void Reset() { m_event->Reset(); }

private:
    std::shared_ptr<Win::Event> m_event;
};

} // namespace QVFC
