/*
 * Translates event table numbers into event classes and keeps the one sender that registers the
 * case database events with the hub. Events and registrations both take their class from
 * GetEventClass, so the two agree. The sender is made on demand and lives until it is released.
 */
#include "kestrindb/core/KestrinDBEvents.h"

#include "platform/devkitcx/CCXLogger.h"

#include <memory>
#include <new>

namespace {
// Classes of the event table numbers 0..60; the stored CaseEvent rows carry these numbers.
constexpr EEventClass kTableClasses[] = {
    4000,  4100,  4200,  4300,  4400,  30900, 4600,  4700,  4800,  4900,  // 0..9
    5000,  5100,  5200,  5300,  5400,  5500,  5600,  5800,  5900,  6000,  // 10..19
    6100,  6200,  6300,  6400,  6500,  6600,  6700,  6800,  30700, 7000,  // 20..29
    7100,  7200,  7300,  7400,  7500,  6900,  30000, 30100, 30200, 30300, // 30..39
    30400, 30500, 30600, 30800, 31000, 31100, 31200, 31300, 31400, 31500, // 40..49
    31600, 31700, 31800, 31900, 32000, 32100, 32200, 32500, 32300, 32400, // 50..59
    32600,                                                                // 60
};
constexpr int kTableClassCount = static_cast<int>(sizeof kTableClasses / sizeof kTableClasses[0]);

// A static inside a function is built on first use, so callers do not depend on the order in which
// globals are initialised.
std::unique_ptr<CKestrinDBEventSender>& Sender()
{
    static std::unique_ptr<CKestrinDBEventSender> sender;
    return sender;
}
} // namespace

// The table index is the event table number: 5 gives 30900, and -1 gives 3000 without a log entry.
EEventClass GetEventClass(int eventTableNumber)
{
    if (eventTableNumber == -1)
        return kDatabaseEventClass;
    if (eventTableNumber >= 0 && eventTableNumber < kTableClassCount)
        return kTableClasses[eventTableNumber];
    CXLOG_REPORT(CXLOG_ERROR, "KestrinDB table does not have a matching event class");
    return kDatabaseEventClass;
}

bool IsTableEventClass(int eventClass)
{
    return (eventClass >= 4000 && eventClass <= 7600) || (eventClass >= 30000 && eventClass <= 32700);
}

CKestrinDBEvent::CKestrinDBEvent(int eventNumber, int eventTableNumber, uint32_t objectValue, uint32_t kindValue)
    : CZelEvent(::GetEventClass(eventTableNumber), eventNumber), m_nObjectValue(objectValue), m_nKindValue(kindValue)
{
    m_nState = 1;
}

CKestrinDBEventSender::CKestrinDBEventSender()
{
    // Ids 61..65 and 67 are stored procedures and 66 a view of the case schema: only the table
    // classes of 60 down to 0 carry row events.
    for (int n = 67; n >= 0; --n) {
        // GetEventClass would log an error for these numbers and answer the database class, which
        // would register row events under it.
        if (n >= 61)
            continue;
        // Relies on the six row event numbers, 8 to 13, being consecutive.
        for (int number = eBeforeDelete; number <= eAfterUpdate; ++number)
            RegisterEvent(GetEventClass(n), number);
    }
    RegisterEvent(kDatabaseEventClass, eDatabaseOpened);
    RegisterEvent(kDatabaseEventClass, eDatabaseClosed);
}

CKestrinDBEventSender::~CKestrinDBEventSender()
{
    UnregisterAll();
}

CKestrinDBEventSender* GetKestrinDBEventSender()
{
    std::unique_ptr<CKestrinDBEventSender>& sender = Sender();
    // A failed allocation leaves the holder empty and answers null, and the next call tries again.
    // The holder keeps ownership, so callers must not delete the pointer or use it after the
    // release.
    if (!sender)
        sender.reset(new (std::nothrow) CKestrinDBEventSender());
    return sender.get();
}

void ReleaseKestrinDBEventSender()
{
    Sender().reset();
}
