#pragma once
// A message target whose loop runs on a thread of its own, named "QVFC Msg Target Thread".
#include "foundation/threads/LMsgTarget.h"
#include "foundation/text/LString.h"
#include "foundation/threads/LThread.h"

namespace QVFC {

class LMsgThread : public LMsgTarget, public LThread {
public:
    explicit LMsgThread(const char* name);
    // Stops the thread first when it still runs. A subclass whose handlers use its own members
    // stops it in its own destructor, before they go.
    ~LMsgThread() override;

    // Starts the thread and returns at once. Run serves both bases: called from outside it
    // starts the thread; called as the thread's body it names the thread and runs the loop.
    void Run() override;
    // Starts the thread with its loop running; null when it could not start or already runs.
    std::shared_ptr<Win::Thread> Start();
    // Ends the loop, waits for the thread body to end and drops what is left in the queue.
    // Called from one of its own handlers it only ends the loop.
    void Stop() override;

    const LString& GetName() const { return m_name; }

private:
    LString m_name;
};

} // namespace QVFC
