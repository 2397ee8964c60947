#pragma once
// The record through which the progress dialog starts the conversion's worker and learns its
// result. On Windows its fields sat behind a named semaphore with a 10-second wait, which every
// process loading the library shared and whose timeout made a reader guess; here one mutex of
// the record guards them, each access its own locked section, and nothing times out. No window
// toolkit: the worker tells the dialog through IConvertMessageTarget.
#include "kestrinconverter/convert/ConversionStep.h"

#include <cstdint>
#include <mutex>
#include <thread>

namespace KestrinConv {

// The dialog's window as the worker and the converter see it: each call posts to the
// user-interface thread and returns at once, from any thread.
class IConvertMessageTarget : public IConversionStepSink
{
public:
    // The worker was started (or refused: then PostDone follows at once).
    virtual void PostStarted() = 0;
    // The worker function has returned and its result is stored; the record is not touched
    // again by the worker.
    virtual void PostDone() = 0;
};

class CThreadInterface
{
public:
    // window: where the record posts its messages; may be null.
    explicit CThreadInterface(IConvertMessageTarget* window) : m_window(window) {}
    // Waits for a worker that still runs: its record must outlive it.
    ~CThreadInterface();
    CThreadInterface(const CThreadInterface&) = delete;
    CThreadInterface& operator=(const CThreadInterface&) = delete;

    // Starts function(a1, a2, window) on a thread of its own. While a worker runs nothing starts:
    // started and done are posted and the answer is false.
    bool Start(ConversionWorker function, const ConversionPaths* a1, uint32_t a2);
    // Waits until the worker (if one was started) has ended.
    void Join();

    bool IsRunning() const;
    void SetRunning(bool running);
    uint32_t GetResult() const;
    void SetResult(uint32_t result);
    ConversionWorker GetFunction() const;
    const ConversionPaths* GetFirstArgument() const;
    uint32_t GetSecondArgument() const;
    IConvertMessageTarget* GetWindow() const;

private:
    void ThreadProc();

    mutable std::mutex m_lock;
    uint32_t m_running = 0;
    uint32_t m_result = 0;
    ConversionWorker m_function = nullptr;
    const ConversionPaths* m_firstArgument = nullptr;
    uint32_t m_secondArgument = 0;
    IConvertMessageTarget* m_window = nullptr;
    // Touched by the thread that starts and joins only.
    std::thread m_thread;
};

} // namespace KestrinConv
