#pragma once
// A recursive lock over a critical section.
#include "foundation/threads/LSyncObject.h"
#include "platform/win/WinSync.h"

namespace QVFC {

class LMutex : public LSyncObject {
public:
    LMutex() = default;
    LMutex(const LMutex&) = delete;
    LMutex& operator=(const LMutex&) = delete;

    void Lock() override { m_section.Enter(); }
    // Does nothing when the calling thread does not hold the lock.
    void Unlock() override { m_section.Leave(); }
    bool TryLock() override { return m_section.TryEnter(); }

private:
    Win::CriticalSection m_section;
};

} // namespace QVFC
