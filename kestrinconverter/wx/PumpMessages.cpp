/*
 * Handles waiting user-interface events during long work, but skips calls that come too soon after
 * the last round.
 */
#include "kestrinconverter/wx/PumpMessages.h"

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>

namespace KestrinConv {

bool CMessagePumpThrottle::Pump(const std::function<void()>& pump)
{
    const uint32_t now = m_clock();
    // With m_last at 5000, a call at 5100 is skipped and one at 5101 pumps.
    if (static_cast<uint32_t>(m_last + kIntervalMs) >= now)
        return false;
    // Stamped before pumping, so a handler that calls PumpMessages again is normally throttled.
    m_last = m_clock();
    pump();
    return true;
}

uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PumpMessages()
{
    static CMessagePumpThrottle throttle(TickCount);
    throttle.Pump([] {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            // What waits now, painting included; a handler that pumps may so be entered again.
            while (loop->Pending())
                loop->Dispatch();
        } else if (wxTheApp) {
            wxTheApp->Yield(true);
        }
    });
}

} // namespace KestrinConv
