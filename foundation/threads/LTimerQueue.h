#pragma once
// The timer base over the default timer queue: it starts and stops as LTimer does, and answers
// with the queue's results.
#include "foundation/threads/LTimer.h"

namespace QVFC {

class LTimerQueue : public LTimerBase {
public:
    LTimerQueue() : LTimerBase(Win::TimerService::DefaultQueue()) {}
    // 1 on success, else the last-error code.
    unsigned StartOnce(unsigned milliseconds);
    unsigned StartPeriodic(unsigned milliseconds);
};

} // namespace QVFC
