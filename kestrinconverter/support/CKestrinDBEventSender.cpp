/*
 * Registers the change events of every data type when the one sender is made, then passes events
 * on through it if the caller's flag allows.
 */
#include "kestrinconverter/support/CKestrinDBEventSender.h"

namespace KestrinConv {

CKestrinDBEventSender::CKestrinDBEventSender()
{
    // Type 0 gives class 4000 and type 18 class 5800, each with numbers 8 to 13.
    for (int type = 0; type < kKestrinDataTypes; ++type)
        for (int number = kFirstChangeEvent; number <= kLastChangeEvent; ++number)
            RegisterEvent(EventClassOfDataType(type), number);
}

CKestrinDBEventSender* GetKestrinDBEventSender()
{
    // Never destroyed: consumers may still unsubscribe while the process ends.
    static CKestrinDBEventSender* const sender = new CKestrinDBEventSender();
    return sender;
}

bool SendKestrinChangeEvent(bool eventsEnabled, CZelEvent& event)
{
    if (!eventsEnabled)
        return false;
    CKestrinDBEventSender* sender = GetKestrinDBEventSender();
    if (!sender)
        return false;
    sender->SendEvent(event);
    return true;
}

} // namespace KestrinConv
