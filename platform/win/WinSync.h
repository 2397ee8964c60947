#pragma once
// Synchronisation objects with the behaviour the system's code expects of the Win32 ones.
// Critical sections and mutexes are recursive and know their owner: a release by a thread that
// does not own them fails and changes nothing. Semaphores count up to a maximum; events are
// auto- or manual-reset. Waitable objects are shared through std::shared_ptr, which stands for
// a handle: a copy of the pointer is a duplicated handle on the same object.
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <pthread.h>

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

namespace Win {

// The kernel's identifier of the calling thread.
DWORD GetCurrentThreadId();

// A recursive lock without a wait time-out, the cheapest lock of the family.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    bool TryEnter();
    // False, and nothing changes, when the calling thread does not hold it.
    bool Leave();

private:
    pthread_mutex_t m_mutex;
};

// Base of the objects a thread can wait for.
class WaitableObject {
public:
    WaitableObject() = default;
    WaitableObject(const WaitableObject&) = delete;
    WaitableObject& operator=(const WaitableObject&) = delete;
    virtual ~WaitableObject() = default;

    // WAIT_OBJECT_0 when the object was signalled and taken within the time, else WAIT_TIMEOUT.
    DWORD Wait(DWORD milliseconds);

protected:
    // Called with m_lock held: takes the object for the thread when it is signalled. A waiter
    // passes the pulse generation it saw when it began to wait (only events pulse).
    virtual bool TryAcquireLocked(DWORD thread, uint64_t waitingSince) = 0;

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_waiters = 0;
    uint64_t m_pulseGeneration = 0;
};

// A recursive mutex with timed waits.
class Mutex : public WaitableObject {
public:
    explicit Mutex(bool initialOwner = false);
    // False with ERROR_NOT_OWNER when the calling thread does not own it.
    bool Release();

private:
    bool TryAcquireLocked(DWORD thread, uint64_t waitingSince) override;
    DWORD m_owner = 0;
    unsigned m_recursion = 0;
};

class Semaphore : public WaitableObject {
public:
    Semaphore(LONG initialCount, LONG maximumCount);
    // False with ERROR_TOO_MANY_POSTS when the count would pass the maximum (nothing changes),
    // ERROR_INVALID_PARAMETER for a count below 1.
    bool Release(LONG count, LONG* previousCount = nullptr);

private:
    bool TryAcquireLocked(DWORD thread, uint64_t waitingSince) override;
    LONG m_count;
    LONG m_maximum;
};

class Event : public WaitableObject {
public:
    Event(bool manualReset, bool initialState);
    void Set();
    void Reset();
    // Releases the threads waiting at this moment (a manual-reset event) or one of them (an
    // auto-reset event) and leaves the event non-signalled.
    void Pulse();

private:
    bool TryAcquireLocked(DWORD thread, uint64_t waitingSince) override;
    bool m_manualReset;
    bool m_signalled;
    int m_pulseReleases = 0;
};

// WAIT_FAILED with ERROR_INVALID_HANDLE for a null object.
DWORD WaitForSingleObject(WaitableObject* object, DWORD milliseconds);

// A semaphore that other processes find by its name: a POSIX named semaphore. The Windows name
// becomes "/" and the name with every "/" and backslash as "_". Closed when the owner goes; the
// name is removed again by the owner that created it.
class NamedSemaphore {
public:
    NamedSemaphore() = default;
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Opens the semaphore of the name when one exists; false (with the last error set) when none.
    bool Open(const std::string& name);
    // Creates it with the count, or opens the one of the name that exists already.
    bool Create(const std::string& name, unsigned initialCount);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    static std::string PosixName(const std::string& name);

private:
    void* m_handle = nullptr;
    std::string m_unlinkName;
};

} // namespace Win
