#pragma once
// A message target: a queue of messages and a loop that hands each message to the handler its
// class's message map names for the message's number.
//
// A class that handles messages defines a static map chained to its base class's map:
//
//   const LMsgMapEntry CWorker::s_entries[] = {
//       {0x1001, static_cast<LMsgHandler>(&CWorker::OnInit)},
//       {0, nullptr}};
//   const LMsgMap CWorker::s_map = {LMsgTarget::BaseMessageMap(), CWorker::s_entries};
//   const LMsgMap* CWorker::GetMessageMap() const { return &s_map; }
#include "foundation/threads/LMsgQueue.h"

#include <atomic>

namespace QVFC {

class LMsgTarget;

using LMsgHandler = int (LMsgTarget::*)(void* first, void* second);

struct LMsgMapEntry {
    unsigned number;
    LMsgHandler handler; // null ends the entries
};

struct LMsgMap {
    const LMsgMap* base;
    const LMsgMapEntry* entries;
};

class LMsgTarget {
public:
    LMsgTarget();
    LMsgTarget(const LMsgTarget&) = delete;
    LMsgTarget& operator=(const LMsgTarget&) = delete;

    // The base target has no map of its own.
    virtual const LMsgMap* GetMessageMap() const { return nullptr; }
    static const LMsgMap* BaseMessageMap() { return nullptr; }
    virtual void OnUnhandledMessage(const LMsg& message) {}
    // Clears the running flag and posts message 0 to wake the loop.
    virtual void Stop();
    virtual ~LMsgTarget();
    // The message loop, on the calling thread, until stopped.
    virtual void Run();

    // The first handler for the number, walking the derived map before its bases; the
    // handler's result, 0 when the message went to OnUnhandledMessage.
    int Dispatch(const LMsg& message);

    void PostMessage(int number, void* first = nullptr, void* second = nullptr)
    {
        m_queue.Post(number, first, second);
    }
    LMsgQueue& GetQueue() { return m_queue; }

protected:
    // The loop without setting the flag first, for a starter that set it already.
    void RunLoop();

    std::atomic<bool> m_running{false};
    LMsgQueue m_queue{1};
};

} // namespace QVFC
