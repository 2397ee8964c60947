/*
 * Builds Win32-style locks and waitable objects on pthread, standard library and POSIX primitives.
 * WaitableObject::Wait has the waiting loop; Mutex, Semaphore and Event supply TryAcquireLocked,
 * which decides under m_lock whether the caller may take the object. Whatever makes an object
 * available changes its state under that same lock and notifies m_changed, and the woken threads
 * try again. CriticalSection and NamedSemaphore stand apart from this scheme and wrap a pthread
 * mutex and a named semaphore.
 */
#include "platform/win/WinSync.h"

#include "platform/win/WinError.h"

#include <chrono>
#include <climits>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <cerrno>

namespace Win {

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }

CriticalSection::CriticalSection()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive mutexes check their owner on unlock (EPERM), which gives the no-op release.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CriticalSection::~CriticalSection() { pthread_mutex_destroy(&m_mutex); }

void CriticalSection::Enter() { pthread_mutex_lock(&m_mutex); }

// Also succeeds for a thread that already holds the lock; each success needs its own Leave.
bool CriticalSection::TryEnter() { return pthread_mutex_trylock(&m_mutex) == 0; }

bool CriticalSection::Leave() { return pthread_mutex_unlock(&m_mutex) == 0; }

DWORD WaitableObject::Wait(DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const DWORD self = GetCurrentThreadId();
    // Tells waiters from latecomers. A thread that began at generation 4 may take the pulse that
    // makes it 5 (4 < 5); one that arrives afterwards has 5 and may not. UINT64_MAX below bars the
    // first attempt from taking any pulse.
    const uint64_t since = m_pulseGeneration;
    if (TryAcquireLocked(self, UINT64_MAX))
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    // One fixed deadline keeps repeated wake-ups from stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Counted without giving up the lock since the failed attempt, so Pulse cannot slip in between
    // and miss this thread.
    ++m_waiters;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        bool timedOut = false;
        if (milliseconds == INFINITE)
            m_changed.wait(lock);
        else
            timedOut = m_changed.wait_until(lock, deadline) == std::cv_status::timeout;
        // A wake-up proves nothing, as another thread may have been quicker. The attempt is made
        // after a time-out too, so a signal that comes just at the deadline is not lost.
        if (TryAcquireLocked(self, since)) {
            result = WAIT_OBJECT_0;
            break;
        }
        if (timedOut)
            break;
    }
    --m_waiters;
    return result;
}

Mutex::Mutex(bool initialOwner)
{
    if (initialOwner) {
        m_owner = GetCurrentThreadId();
        m_recursion = 1;
    }
}

bool Mutex::TryAcquireLocked(DWORD thread, uint64_t)
{
    if (m_recursion == 0) {
        m_owner = thread;
        m_recursion = 1;
        return true;
    }
    if (m_owner == thread) {
        ++m_recursion;
        return true;
    }
    return false;
}

bool Mutex::Release()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_recursion == 0 || m_owner != GetCurrentThreadId()) {
        SetLastError(ERROR_NOT_OWNER);
        return false;
    }
    // Three acquisitions need three releases; only the last one frees the mutex and wakes waiters.
    if (--m_recursion == 0) {
        m_owner = 0;
        m_changed.notify_all();
    }
    return true;
}

// Out-of-range arguments are adjusted, not refused: (5, 3) starts at 3, and a maximum of 0 becomes
// 1.
Semaphore::Semaphore(LONG initialCount, LONG maximumCount)
    : m_count(initialCount < 0 ? 0 : initialCount), m_maximum(maximumCount < 1 ? 1 : maximumCount)
{
    if (m_count > m_maximum)
        m_count = m_maximum;
}

bool Semaphore::TryAcquireLocked(DWORD, uint64_t)
{
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

bool Semaphore::Release(LONG count, LONG* previousCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (count < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Subtracting avoids the overflow that m_count + count could cause. With 8 of 10 in use as the
    // count, 2 more are accepted and 3 are refused.
    if (count > m_maximum - m_count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return false;
    }
    if (previousCount)
        *previousCount = m_count;
    m_count += count;
    m_changed.notify_all();
    return true;
}

Event::Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}

bool Event::TryAcquireLocked(DWORD, uint64_t waitingSince)
{
    if (m_signalled) {
        if (!m_manualReset)
            m_signalled = false;
        return true;
    }
    // A pulse releases only threads that were already waiting when it came.
    if (m_pulseReleases > 0 && waitingSince < m_pulseGeneration) {
        --m_pulseReleases;
        return true;
    }
    return false;
}

void Event::Set()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_signalled = true;
    // All waiters wake, but with an auto-reset event the first to get the lock clears the flag and
    // the others sleep again.
    m_changed.notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_signalled = false;
}

void Event::Pulse()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_signalled = false;
    // A pulse that finds nobody waiting is not remembered.
    if (m_waiters == 0)
        return;
    ++m_pulseGeneration;
    m_pulseReleases = m_manualReset ? m_waiters : 1;
    m_changed.notify_all();
}

DWORD WaitForSingleObject(WaitableObject* object, DWORD milliseconds)
{
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}

NamedSemaphore::~NamedSemaphore() { Close(); }

std::string NamedSemaphore::PosixName(const std::string& name)
{
    std::string posix = "/" + name;
    // Starts at 1 to keep the leading slash: "Global\App" becomes "/Global_App".
    for (size_t i = 1; i < posix.size(); ++i)
        if (posix[i] == '/' || posix[i] == '\\')
            posix[i] = '_';
    return posix;
}

bool NamedSemaphore::Open(const std::string& name)
{
    // Whatever was open goes first, so after a failure the object is closed.
    Close();
    sem_t* handle = ::sem_open(PosixName(name).c_str(), 0);
    if (handle == SEM_FAILED) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    m_handle = handle;
    return true;
}

bool NamedSemaphore::Create(const std::string& name, unsigned initialCount)
{
    Close();
    const std::string posix = PosixName(name);
    // O_EXCL shows whether this call made the semaphore; only then is the name noted for removal
    // in Close.
    sem_t* handle = ::sem_open(posix.c_str(), O_CREAT | O_EXCL, 0600, initialCount);
    if (handle != SEM_FAILED) {
        m_unlinkName = posix;
    } else if (errno == EEXIST) {
        // The existing semaphore keeps its own count; initialCount has no effect on it.
        handle = ::sem_open(posix.c_str(), 0);
    }
    if (handle == SEM_FAILED) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    m_handle = handle;
    return true;
}

void NamedSemaphore::Close()
{
    if (m_handle)
        ::sem_close(static_cast<sem_t*>(m_handle));
    m_handle = nullptr;
    // Only the name goes: processes that have the semaphore open can still use it, but it can no
    // longer be found by name.
    if (!m_unlinkName.empty())
        ::sem_unlink(m_unlinkName.c_str());
    m_unlinkName.clear();
}

} // namespace Win
