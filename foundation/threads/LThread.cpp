/*
 * Runs a subclass's Run on a new thread and tracks its end through a done event made afresh for
 * each start. Start, IsRunning, Wait and Thread share the two handles under one lock, and a start
 * is refused while the previous event is still unset. Current works through a thread-local pointer
 * that is set only around Run.
 */
#include "foundation/threads/LThread.h"

#include "platform/win/WinError.h"

namespace QVFC {

namespace {
thread_local LThread* t_current = nullptr;
} // namespace

LThread::~LThread() = default;

LThread* LThread::Current() { return t_current; }

std::shared_ptr<Win::Thread> LThread::Start()
{
    std::lock_guard<std::mutex> lock(m_handlesLock);
    if (m_thread && m_done && m_done->Wait(0) != WAIT_OBJECT_0) {
        SetLastError(ERROR_BUSY);
        return nullptr;
    }
    m_thread.reset();
    // The thread's body holds its own reference to the event, so setting it stays valid even if
    // the owner destroys this object as soon as the wait ends.
    auto done = std::make_shared<Win::Event>(true, false);
    m_done = done;
    // Nothing to initialise for COM on this platform; the body runs straight away.
    auto thread = Win::Thread::Create([this, done] {
        t_current = this;
        Run();
        t_current = nullptr;
        done->Set(); // the last touch of this object: the owner may destroy it from now on
    });
    if (!thread) {
        m_done.reset();
        return nullptr;
    }
    m_thread = thread;
    m_threadId = thread->GetId();
    return thread;
}

bool LThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_handlesLock);
    return m_thread && m_done->Wait(0) != WAIT_OBJECT_0;
}

void LThread::Wait(unsigned long milliseconds) const
{
    std::shared_ptr<Win::Event> done;
    {
        std::lock_guard<std::mutex> lock(m_handlesLock);
        if (!m_thread)
            return;
        done = m_done;
    }
    // Where unsigned long is wider than DWORD, the cast alone would turn 0x100000000 into 0, a
    // wait that ends at once.
    DWORD wait = milliseconds >= INFINITE ? INFINITE : static_cast<DWORD>(milliseconds);
    // Waits outside the lock, so other threads can still call IsRunning or Thread meanwhile.
    done->Wait(wait); // manual-reset: waiting leaves it set for every other waiter
}

std::shared_ptr<Win::Thread> LThread::Thread() const
{
    std::lock_guard<std::mutex> lock(m_handlesLock);
    return m_thread;
}

void LThread::SetPriority(int value)
{
    auto thread = Thread();
    if (!thread)
        return;
    int priority = THREAD_PRIORITY_NORMAL;
    switch (value) {
    case 1: priority = THREAD_PRIORITY_ABOVE_NORMAL; break;
    case 2: priority = THREAD_PRIORITY_BELOW_NORMAL; break;
    case 3: priority = THREAD_PRIORITY_TIME_CRITICAL; break;
    default: break;
    }
    thread->SetPriority(priority);
}

void LThread::SetName(const char* name)
{
    if (LThread::Current() == this) {
        Win::SetCurrentThreadName(name);
        return;
    }
    if (auto thread = Thread())
        thread->SetName(name);
}

} // namespace QVFC
