#pragma once
// A recursive mutex whose waits may end after a time-out, and the process-wide timed mutex
// that lets one word-index build run at a time.
#include "foundation/text/LException.h"
#include "foundation/threads/LSyncObject.h"
#include "platform/win/WinSync.h"

#include <memory>

namespace QVFC {

class LTimedMutex : public LSyncObject {
public:
    // Thrown when a wait did not acquire the mutex.
    class Exception : public LException {};

    LTimedMutex();
    LTimedMutex(const LTimedMutex&) = delete;
    LTimedMutex& operator=(const LTimedMutex&) = delete;

    void Lock() override { Lock(INFINITE); }
    // Throws Exception when the mutex was not acquired within the time, LWin32Exception when
    // the mutex could not be made.
    virtual void Lock(unsigned long milliseconds);
    // Does nothing when the calling thread does not own the mutex.
    void Unlock() override;
    bool TryLock() override;

private:
    std::shared_ptr<Win::Mutex> m_mutex; // null: the mutex could not be made
};

// The process-wide timed mutex, made during static initialisation.
void LockProcessTimedMutex(unsigned long milliseconds);
void LockProcessTimedMutex();
void UnlockProcessTimedMutex();

// Releases the process-wide timed mutex when it goes; locks it at once when asked to.
class ProcessTimedMutexGuard {
public:
    explicit ProcessTimedMutexGuard(bool lockNow);
    ~ProcessTimedMutexGuard();
    ProcessTimedMutexGuard(const ProcessTimedMutexGuard&) = delete;
    ProcessTimedMutexGuard& operator=(const ProcessTimedMutexGuard&) = delete;
};

} // namespace QVFC
