#include "foundation/threads/LMsgThread.h"

namespace QVFC {

namespace {
constexpr const char* kThreadName = "QVFC Msg Target Thread";
} // namespace

LMsgThread::LMsgThread(const char* name) : m_name(name ? name : "") {}

LMsgThread::~LMsgThread()
{
    if (IsRunning())
        LMsgThread::Stop();
}

std::shared_ptr<Win::Thread> LMsgThread::Start()
{
    if (IsRunning())
        return nullptr;
    // The flag is set before the thread exists, so that a Stop right after the start ends it.
    m_running = true;
    auto thread = LThread::Start();
    if (!thread)
        m_running = false;
    return thread;
}

void LMsgThread::Run()
{
    if (LThread::Current() != this) {
        Start();
        return;
    }
    SetName(kThreadName);
    RunLoop();
}

void LMsgThread::Stop()
{
    LMsgTarget::Stop();
    if (LThread::Current() == this)
        return; // the thread cannot wait for its own end
    Wait(INFINITE);
    m_queue.Clear();
}

} // namespace QVFC
