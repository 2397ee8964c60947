#pragma once
// A timer that posts a fixed message to a target whenever it fires: {number, the timer, the
// parameter}.
#include "foundation/threads/LMsgTarget.h"
#include "foundation/threads/LTimer.h"

#include <mutex>

namespace QVFC {

class LMsgTimer : public LTimer {
public:
    LMsgTimer() = default;
    LMsgTimer(LMsgTarget* target, int number, void* parameter);
    ~LMsgTimer() override;

    void SetTarget(LMsgTarget* target, int number, void* parameter);

protected:
    void OnTimer() override;

private:
    std::mutex m_targetLock; // the target may be set while the timer fires
    LMsgTarget* m_target = nullptr;
    int m_number = 0;
    void* m_parameter = nullptr;
};

} // namespace QVFC
