#include "foundation/text/CStopWatch.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"

#include <chrono>
#include <thread>

namespace QVFC {

int64_t CStopWatch::Counter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CStopWatch::CStopWatch(const std::string& name, bool startNow) : m_frequency(1000000000), m_ownedName(name)
{
    if (startNow)
        Start();
}

CStopWatch::CStopWatch(const char* name, bool startNow) : m_frequency(1000000000), m_name(name ? name : "")
{
    if (startNow)
        Start();
}

CStopWatch::~CStopWatch()
{
    std::string text;
    FormatElapsed(text, false, "Ended");
}

void CStopWatch::Start()
{
    m_stopped = false;
    std::this_thread::yield();
    m_start = Counter();
}

void CStopWatch::Stop()
{
    if (!m_stopped) {
        m_stopped = true;
        m_mark = Counter();
    }
}

void CStopWatch::Resume()
{
    ++m_resumes;
    if (!m_stopped)
        return;
    m_stopped = false;
    if (m_start != 0) {
        std::this_thread::yield();
        const int64_t now = Counter();
        m_start += now - m_mark;
        m_mark = now;
    } else {
        Start();
    }
}

std::string& CStopWatch::FormatElapsed(std::string& text, bool restart, const char* label)
{
    const int64_t now = Counter();
    const double f = static_cast<double>(m_frequency);
    auto secs = [f](int64_t ticks) { return static_cast<double>(ticks) / f; };
    const char* lbl = label ? label : "";
    if (m_mark == 0) {
        const double s = secs(now - m_start);
        text = LString::Formatted("<%s> %s : Elapsed time = %.6fs, %.4fms, %.2fus\n", Name(), lbl, s, s * 1e3,
                                  s * 1e6);
    } else if (m_resumes == 0) {
        const double s = secs(now - m_start);
        const double d = secs(now - m_mark);
        text = LString::Formatted(
            "<%s> %s : Elapsed time = %.6fs, %.4fms, %.2fus : Delta time = %.6fs, %.4fms, %.2fus\n", Name(), lbl, s,
            s * 1e3, s * 1e6, d, d * 1e3, d * 1e6);
    } else {
        const double s = secs(m_mark - m_start);
        const double a = s / m_resumes;
        text = LString::Formatted(
            "<%s> %s : Elapsed time = %.6fs, %.4fms, %.2fus : Started %d times, average time = %.6fs, %.4fms, "
            "%.2fus\n",
            Name(), lbl, s, s * 1e3, s * 1e6, m_resumes, a, a * 1e3, a * 1e6);
    }
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo(text.c_str());
    m_mark = now;
    if (restart)
        m_start = now;
    return text;
}

} // namespace QVFC
