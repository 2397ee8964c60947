/*
 * Runs one conversion function at a time on a thread of its own and hands back its result through
 * fields guarded by a mutex. Start stores the arguments and launches ThreadProc, which calls the
 * function, stores the result, clears the running flag and posts the finish last. The owner then
 * joins and reads the result.
 */
#include "kestrinconverter/wx/CThreadInterface.h"

#include "platform/devkitcx/CCXLogger.h"

#include <exception>

namespace KestrinConv {

CThreadInterface::~CThreadInterface()
{
    Join();
}

bool CThreadInterface::Start(ConversionWorker function, const ConversionPaths* a1, uint32_t a2)
{
    IConvertMessageTarget* window = GetWindow();
    // This check and SetRunning(true) below are separate locked sections, so calls to Start must
    // not overlap.
    if (IsRunning()) {
        if (window) {
            window->PostStarted();
            // This finish does not mean the worker has ended; the receiver has to ask IsRunning,
            // as CConvertProgressDlg does.
            window->PostDone();
        }
        return false;
    }
    // A worker that has ended is joined before the next one takes its place.
    Join();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_firstArgument = a1;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_function = function;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_secondArgument = a2;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_result = 0;
    }
    // Set before the thread exists: a quick worker could otherwise clear the flag first and the
    // record would then count as running for good.
    SetRunning(true);
    if (window)
        window->PostStarted();
    try {
        // Assigning over a thread that is still joinable would end the process, hence the Join
        // above.
        m_thread = std::thread(&CThreadInterface::ThreadProc, this);
    } catch (const std::system_error& e) {
        CXLogPPErrorF("The conversion's worker thread could not be started: %s", e.what());
        SetResult(1);
        SetRunning(false);
        if (window)
            window->PostDone();
        return false;
    }
    return true;
}

void CThreadInterface::Join()
{
    // Not joinable when nothing was started or it was joined already, so Join may be repeated.
    if (m_thread.joinable())
        m_thread.join();
}

void CThreadInterface::ThreadProc()
{
    const ConversionWorker function = GetFunction();
    // Only the pointer is held here; the paths must stay alive while the function uses them.
    const ConversionPaths* a1 = GetFirstArgument();
    const uint32_t a2 = GetSecondArgument();
    IConvertMessageTarget* window = GetWindow();
    uint32_t result = 0;
    if (function) {
        // Nothing may leave the thread: an exception there would end the host program.
        try {
            result = function(a1, a2, window);
        } catch (const std::exception& e) {
            CXLogPPErrorF("The conversion ended with an exception: %s", e.what());
            result = 1;
        } catch (...) {
            CXLogPPError("The conversion ended with an unknown exception.");
            result = 1;
        }
    }
    // Stored before the message, so that the dialog finds them when it reacts.
    SetResult(result);
    // Cleared after the result is stored, so whoever sees the worker as ended reads its final
    // answer.
    SetRunning(false);
    if (window)
        window->PostDone();
}

bool CThreadInterface::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running != 0;
}

void CThreadInterface::SetRunning(bool running)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = running ? 1 : 0;
}

uint32_t CThreadInterface::GetResult() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_result;
}

void CThreadInterface::SetResult(uint32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_result = result;
}

ConversionWorker CThreadInterface::GetFunction() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_function;
}

const ConversionPaths* CThreadInterface::GetFirstArgument() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_firstArgument;
}

uint32_t CThreadInterface::GetSecondArgument() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_secondArgument;
}

IConvertMessageTarget* CThreadInterface::GetWindow() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_window;
}

} // namespace KestrinConv
