#include "foundation/threads/LMsgQueue.h"

namespace QVFC {

LMsgQueue::LMsgQueue(int wakeCount) : m_semaphore(wakeCount), m_wakeCount(wakeCount) {}

LMsgQueue::~LMsgQueue()
{
    try {
        Clear();
    } catch (...) {
    }
}

void LMsgQueue::Post(int number, void* first, void* second) { Add(false, LMsg{number, first, second}); }

void LMsgQueue::PostFront(int number, void* first, void* second) { Add(true, LMsg{number, first, second}); }

void LMsgQueue::Add(bool atFront, const LMsg& message)
{
    m_lock.Lock();
    try {
        if (atFront)
            m_messages.push_front(message);
        else
            m_messages.push_back(message);
    } catch (...) {
        m_lock.Unlock();
        throw;
    }
    m_lock.Unlock();
    m_semaphore.Release(1);
}

bool LMsgQueue::Get(LMsg& message, bool wait)
{
    try {
        if (wait)
            m_semaphore.Lock();
        m_lock.Lock();
        if (m_messages.empty()) {
            m_lock.Unlock();
            return false; // a Clear's wake-up, or nothing waiting
        }
        message = m_messages.front();
        m_messages.pop_front();
        m_lock.Unlock();
        if (!wait)
            m_semaphore.TryLock(); // keep counts and messages in step
        return true;
    } catch (...) {
        return false;
    }
}

void LMsgQueue::Clear()
{
    m_lock.Lock();
    m_messages.clear();
    m_lock.Unlock();
    if (m_wakeCount > 0)
        m_semaphore.Release(m_wakeCount);
}

int LMsgQueue::GetCount()
{
    m_lock.Lock();
    int count = static_cast<int>(m_messages.size());
    m_lock.Unlock();
    return count;
}

} // namespace QVFC
