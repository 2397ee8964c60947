/*
 * Runs a body on a detached thread and lets other threads set its priority and name through a
 * shared Thread object. Create waits until the new thread has recorded its id, handle and starting
 * nice value, which stay unchanged from then on. m_lock guards m_ended, so SetPriority,
 * GetPriority and SetName cannot act on an id or handle whose thread is already gone.
 */
#include "platform/win/WinThread.h"

#include "platform/win/Utf8.h"
#include "platform/win/WinError.h"
#include "platform/win/WinSync.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace Win {

namespace {
constexpr size_t kThreadNameBytes = 15; // TASK_COMM_LEN less the terminating zero

int CurrentNice()
{
    // -1 is a valid nice value, so only errno, cleared beforehand, shows a failure.
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, 0); // on Linux: the calling thread
    return errno == 0 ? nice : 0;
}
} // namespace

std::shared_ptr<Thread> Thread::Create(Body body)
{
    std::shared_ptr<Thread> thread(new Thread);
    std::mutex startLock;
    std::condition_variable started;
    bool known = false;
    try {
        std::thread worker([thread, body = std::move(body), &startLock, &started, &known] {
            {
                std::lock_guard<std::mutex> lock(startLock);
                thread->m_id = GetCurrentThreadId();
                thread->m_handle = pthread_self();
                thread->m_baseNice = CurrentNice();
                known = true;
                started.notify_one(); // under the lock: the creator's locals live until it is released
            }
            body();
            // Waits for any call that is still using this thread's id or handle. The captured
            // pointer keeps the object alive until the lock is released.
            std::lock_guard<std::mutex> lock(thread->m_lock);
            thread->m_ended = true;
        });
        worker.detach();
    } catch (const std::system_error& e) {
        SetLastError(Win32ErrorFromErrno(e.code().value()));
        return nullptr;
    }
    // The identifier is known when Create returns, as the caller may ask for it at once.
    std::unique_lock<std::mutex> lock(startLock);
    // The predicate covers spurious wake-ups and a thread that reported before this wait began.
    started.wait(lock, [&] { return known; });
    return thread;
}

bool Thread::HasEnded() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ended;
}

bool Thread::SetPriority(int priority)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A higher priority is a lower nice value: base 0 with priority 2 gives -2. Base 10 with -15
    // would give 25 and is cut to 19, which GetPriority then reports as -9.
    int nice = std::clamp(m_baseNice - priority, -20, 19);
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(m_id), nice) != 0) {
        SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

int Thread::GetPriority() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended)
        return THREAD_PRIORITY_NORMAL;
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(m_id));
    if (errno != 0)
        return THREAD_PRIORITY_NORMAL;
    return m_baseNice - nice;
}

bool Thread::SetName(const char* name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return pthread_setname_np(m_handle, PlatformThreadName(name).c_str()) == 0;
}

std::string PlatformThreadName(const char* name)
{
    return Utf8LeftBytes(name ? name : "", kThreadNameBytes);
}

bool SetCurrentThreadName(const char* name)
{
    return pthread_setname_np(pthread_self(), PlatformThreadName(name).c_str()) == 0;
}

} // namespace Win
