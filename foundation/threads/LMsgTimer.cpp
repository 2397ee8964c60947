/*
 * Each firing posts the stored message from OnTimer, and a null target makes it do nothing. The
 * lock keeps SetTarget from swapping target, number and parameter halfway through a post.
 */
#include "foundation/threads/LMsgTimer.h"

namespace QVFC {

LMsgTimer::LMsgTimer(LMsgTarget* target, int number, void* parameter)
    : m_target(target), m_number(number), m_parameter(parameter)
{
}

LMsgTimer::~LMsgTimer() { Stop(); } // before OnTimer's members go

void LMsgTimer::SetTarget(LMsgTarget* target, int number, void* parameter)
{
    std::lock_guard<std::mutex> lock(m_targetLock);
    m_target = target;
    m_number = number;
    m_parameter = parameter;
}

void LMsgTimer::OnTimer()
{
    std::lock_guard<std::mutex> lock(m_targetLock);
    if (m_target)
        m_target->PostMessage(m_number, this, m_parameter);
}

} // namespace QVFC
