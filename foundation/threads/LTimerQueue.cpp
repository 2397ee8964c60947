/*
 * Turns Arm's timer identifier into a plain 1, and its 0 into the last-error code, read straight
 * afterwards.
 */
#include "foundation/threads/LTimerQueue.h"

#include "platform/win/WinError.h"

namespace QVFC {

unsigned LTimerQueue::StartOnce(unsigned milliseconds)
{
    return Arm(milliseconds, false) != 0 ? 1 : GetLastError();
}

unsigned LTimerQueue::StartPeriodic(unsigned milliseconds)
{
    return Arm(milliseconds, true) != 0 ? 1 : GetLastError();
}

} // namespace QVFC
