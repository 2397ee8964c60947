/*
 * Wraps a shared mutex handle whose waits can time out, and keeps one instance for the whole
 * process behind free functions and a scope guard. A failed allocation leaves the handle null,
 * which Lock reports by throwing and TryLock by returning false.
 */
#include "foundation/threads/LTimedMutex.h"

#include "platform/win/WinError.h"

#include <new>

namespace QVFC {

namespace {
LTimedMutex g_processTimedMutex;
} // namespace

LTimedMutex::LTimedMutex()
{
    try {
        // Made unowned, so the constructing thread must lock it like any other.
        m_mutex = std::make_shared<Win::Mutex>(false);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
}

void LTimedMutex::Lock(unsigned long milliseconds)
{
    if (!m_mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        throw LWin32Exception("Inavlid MUTEX handle");
    }
    DWORD wait = milliseconds >= INFINITE ? INFINITE : static_cast<DWORD>(milliseconds);
    // A normal return therefore means that the mutex is held; a time-out ends in the exception.
    if (Win::WaitForSingleObject(m_mutex.get(), wait) != WAIT_OBJECT_0)
        throw Exception();
}

void LTimedMutex::Unlock()
{
    if (m_mutex)
        m_mutex->Release();
}

bool LTimedMutex::TryLock() { return m_mutex && Win::WaitForSingleObject(m_mutex.get(), 0) == WAIT_OBJECT_0; }

void LockProcessTimedMutex(unsigned long milliseconds) { g_processTimedMutex.Lock(milliseconds); }

void LockProcessTimedMutex() { g_processTimedMutex.Lock(); }

void UnlockProcessTimedMutex() { g_processTimedMutex.Unlock(); }

ProcessTimedMutexGuard::ProcessTimedMutexGuard(bool lockNow)
{
    if (lockNow)
        LockProcessTimedMutex();
}

ProcessTimedMutexGuard::~ProcessTimedMutexGuard() { UnlockProcessTimedMutex(); }

} // namespace QVFC
