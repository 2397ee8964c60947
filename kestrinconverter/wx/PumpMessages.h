#pragma once
// The progress dialog's message pump: the events waiting on the user-interface thread are
// handled at most once per 100 ms, however often the dialog updates, so that frequent steps do
// not each cost a full round of the event loop.
#include <cstdint>
#include <functional>

namespace KestrinConv {

// When to pump, by a millisecond tick count that may wrap (compared unsigned, 32 bits).
class CMessagePumpThrottle
{
public:
    using Clock = std::function<uint32_t()>;
    explicit CMessagePumpThrottle(Clock clock) : m_clock(std::move(clock)) {}

    // Runs pump unless the last pump was 100 ms ago or less; true when it ran.
    bool Pump(const std::function<void()>& pump);

    static constexpr uint32_t kIntervalMs = 100;

private:
    Clock m_clock;
    uint32_t m_last = 0;
};

// Milliseconds of the system's monotonic clock, cut to 32 bits.
uint32_t TickCount();

// The process's throttle over TickCount, handling every event waiting on the calling thread.
void PumpMessages();

} // namespace KestrinConv
