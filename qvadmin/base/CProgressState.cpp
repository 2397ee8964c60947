#include "qvadmin/base/CProgressState.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
// One value for the whole process; the dialogs live on the user-interface thread, the atomics
// only keep a stray caller from tearing them.
std::atomic<uint64_t> g_lastPump{0};
std::atomic<bool> g_pumpedOnce{false};
std::atomic<int> g_dialogsUp{0};
} // namespace

CProgressState::CProgressState(const char* cancelText, bool keepStatusOnCancel)
    : m_bKeepStatusOnCancel(keepStatusOnCancel)
{
    SetCancelText(cancelText);
}

void CProgressState::Cancel()
{
    if (!m_bKeepStatusOnCancel)
        m_status = "Canceling...";
    m_bCancelled = true;
}

bool CProgressState::SetStatus(const char* text)
{
    if (m_bCancelled && !m_bKeepStatusOnCancel)
        return false;
    m_status = text ? text : "";
    return true;
}

void CProgressState::SetCancelText(const char* text) { m_cancelText = (text && *text) ? text : "Cancel"; }

void CProgressState::SetRange(int lower, int upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    m_pos = std::clamp(m_pos, m_lower, m_upper);
}

void CProgressState::SetPos(int pos) { m_pos = std::clamp(pos, m_lower, m_upper); }

bool CProgressState::Step(int count)
{
    if (m_bCancelled)
        return false;
    const long long moved = static_cast<long long>(m_pos) + count;
    m_pos = static_cast<int>(std::clamp<long long>(moved, m_lower, m_upper));
    return true;
}

bool CProgressState::PumpDue(uint64_t nowMs)
{
    // The first pass is always due; after it, a pass at most every 100 ms.
    if (g_pumpedOnce.load() && nowMs - g_lastPump.load() <= 100)
        return false;
    g_lastPump = nowMs;
    g_pumpedOnce = true;
    return true;
}

uint64_t CProgressState::SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CProgressState::DialogOpened() { ++g_dialogsUp; }

void CProgressState::DialogClosed()
{
    if (g_dialogsUp > 0)
        --g_dialogsUp;
}

bool CProgressState::AnyDialogUp() { return g_dialogsUp.load() > 0; }
