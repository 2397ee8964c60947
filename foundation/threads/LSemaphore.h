#pragma once
// A counting semaphore; its count starts at 0 whatever value it is built with.
#include "foundation/threads/LSyncObject.h"
#include "platform/win/WinSync.h"

namespace QVFC {

class LSemaphore : public LSyncObject {
public:
    // The value is only kept, for GetValue.
    explicit LSemaphore(int value);
    LSemaphore(const LSemaphore&) = delete;
    LSemaphore& operator=(const LSemaphore&) = delete;

    void Lock() override { m_semaphore.Wait(INFINITE); }
    void Unlock() override { m_semaphore.Release(1); }
    bool TryLock() override { return m_semaphore.Wait(0) == WAIT_OBJECT_0; }
    // False when the count would pass its maximum of 2147483647.
    bool Release(int count) { return m_semaphore.Release(count); }
    int GetValue() const { return m_value; }

private:
    Win::Semaphore m_semaphore;
    int m_value;
};

} // namespace QVFC
