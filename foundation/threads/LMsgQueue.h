#pragma once
// A thread-safe double-ended queue of messages whose semaphore counts the posted messages.
#include "foundation/threads/LMutex.h"
#include "foundation/threads/LSemaphore.h"

#include <deque>

namespace QVFC {

struct LMsg {
    int number = 0;
    void* first = nullptr;
    void* second = nullptr;
};

class LMsgQueue {
public:
    // wakeCount: how many waiting Get calls a Clear wakes.
    explicit LMsgQueue(int wakeCount);
    LMsgQueue(const LMsgQueue&) = delete;
    LMsgQueue& operator=(const LMsgQueue&) = delete;
    virtual ~LMsgQueue();

    void Post(int number, void* first, void* second);
    // Ahead of every waiting message.
    void PostFront(int number, void* first, void* second);
    // With wait: blocks until a message or a Clear comes; false on a Clear's wake-up. Without:
    // false at once when the queue is empty.
    bool Get(LMsg& message, bool wait);
    void Clear();
    int GetCount();

private:
    void Add(bool atFront, const LMsg& message);

    std::deque<LMsg> m_messages;
    LMutex m_lock;
    LSemaphore m_semaphore;
    int m_wakeCount;
};

} // namespace QVFC
