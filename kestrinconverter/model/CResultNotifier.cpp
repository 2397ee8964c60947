/*
 * Shares one event sender among results by counting its users. Each Acquire is to be paired with
 * one Release, which announces the result before it gives up its use.
 */
#include "kestrinconverter/model/CResultNotifier.h"

namespace KestrinConv {

CResultNotifier* CResultNotifier::s_notifier = nullptr;
int CResultNotifier::s_users = 0;

CResultNotifier::CResultNotifier()
{
    RegisterEvent(kResultEventClass, kResultGoneNumber);
    RegisterEvent(kResultEventClass, kResultRebuiltNumber);
}

CResultNotifier* CResultNotifier::Acquire()
{
    if (!s_notifier)
        s_notifier = new CResultNotifier;
    ++s_users;
    return s_notifier;
}

void CResultNotifier::Release(uint32_t resultId)
{
    // Sending comes before the count drops, since the last user's event still needs the notifier
    // that is deleted below.
    if (s_notifier) {
        CKestrinItemEvent event(kResultEventClass, kResultGoneNumber, resultId);
        s_notifier->SendEvent(event);
    }
    if (s_users > 0)
        --s_users;
    if (s_users == 0) {
        delete s_notifier;
        s_notifier = nullptr;
    }
}

void CResultNotifier::SendRebuilt(uint32_t resultId)
{
    CKestrinItemEvent event(kResultEventClass, kResultRebuiltNumber, resultId);
    SendEvent(event);
}

} // namespace KestrinConv
