#pragma once
// Holds a lock for a scope: locks through the object's lock operation when made (unless told
// not to) and unlocks through its unlock operation on destruction, or earlier when asked; a
// lock taken is released exactly once.
#include "foundation/threads/LSyncObject.h"

namespace QVFC {

class LScopedLock {
public:
    explicit LScopedLock(LSyncObject* lock, bool lockNow = true) : m_pLock(lock)
    {
        if (lockNow)
            Lock();
    }
    explicit LScopedLock(LSyncObject& lock, bool lockNow = true) : LScopedLock(&lock, lockNow) {}
    LScopedLock(const LScopedLock&) = delete;
    LScopedLock& operator=(const LScopedLock&) = delete;
    ~LScopedLock() { Unlock(); }

    // Takes the lock when this object does not hold it already.
    void Lock()
    {
        if (m_pLock && !m_bHeld) {
            m_pLock->Lock();
            m_bHeld = true;
        }
    }
    // Releases the lock when this object holds it; a second call does nothing.
    void Unlock()
    {
        if (m_pLock && m_bHeld) {
            m_bHeld = false;
            m_pLock->Unlock();
        }
    }
    bool IsLocked() const { return m_bHeld; }

private:
    LSyncObject* m_pLock;
    bool m_bHeld = false;
};

} // namespace QVFC
