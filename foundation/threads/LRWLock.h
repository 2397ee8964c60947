#pragma once
// A reader-writer lock that prefers writers: while a writer waits, new readers queue behind
// it. Neither recursive nor upgradable.
#include "foundation/threads/LEvent.h"
#include "foundation/threads/LSemaphore.h"

#include <atomic>

namespace QVFC {

class LRWLock {
public:
    LRWLock();
    LRWLock(const LRWLock&) = delete;
    LRWLock& operator=(const LRWLock&) = delete;
    virtual ~LRWLock() = default;

    void ReadLock();
    void WriteLock();
    bool TryReadLock();
    bool TryWriteLock();
    void ReadUnlock();
    void WriteUnlock();
    // 0 free; n > 0 held by n readers; -100000 + n held by a writer while n readers back out.
    int GetState() const { return m_state.load(); }

private:
    bool TryRead(bool yieldToWriters);
    void WakeWaiters();

    std::atomic<int> m_state{0};
    std::atomic<int> m_waitingReaders{0};
    std::atomic<int> m_waitingWriters{0};
    LSemaphore m_readersGate;
    LEvent m_writersGate;
};

} // namespace QVFC
