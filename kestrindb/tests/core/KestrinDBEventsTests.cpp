/*
 * Pins the mapping from event table numbers to event classes, and the events that the shared
 * sender registers with the hub. An event built from a table number gets its class through the
 * same mapping, and unknown numbers end in class 3000.
 */
#include "kestrindb/core/KestrinDBEvents.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

TEST(KestrinDBEvents, EveryEventTableNumberHasItsClass)
{
    // The stored CaseEvent rows carry these numbers.
    const int expected[] = {4000,  4100,  4200,  4300,  4400,  30900, 4600,  4700,  4800,  4900,  5000,  5100,  5200,
                            5300,  5400,  5500,  5600,  5800,  5900,  6000,  6100,  6200,  6300,  6400,  6500,  6600,
                            6700,  6800,  30700, 7000,  7100,  7200,  7300,  7400,  7500,  6900,  30000, 30100, 30200,
                            30300, 30400, 30500, 30600, 30800, 31000, 31100, 31200, 31300, 31400, 31500, 31600, 31700,
                            31800, 31900, 32000, 32100, 32200, 32500, 32300, 32400, 32600};
    kestrintest::CEventRecorder unused;
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    for (int n = 0; n <= 60; ++n) {
        EXPECT_EQ(expected[n], GetEventClass(n)) << n;
        EXPECT_TRUE(IsTableEventClass(GetEventClass(n))) << n;
    }
    // -1 gives 3000 without a log line, while the other unknown numbers below also log an error.
    EXPECT_EQ(3000, GetEventClass(-1));
    EXPECT_TRUE(sink->Lines().empty());
    for (int n : {61, 67, 70, -2}) {
        sink->Clear();
        EXPECT_EQ(3000, GetEventClass(n));
        EXPECT_EQ(1, kestrintest::CountLines(*sink, "KestrinDB table does not have a matching event class", CXLOG_ERROR));
    }
    EXPECT_FALSE(IsTableEventClass(3000));
    EXPECT_FALSE(IsTableEventClass(7601));
    // Accepted although the highest class in the table above is 32600.
    EXPECT_TRUE(IsTableEventClass(32700));
    CCXLogger::Destroy();
}

TEST(KestrinDBEvents, SenderRegistersTheTableAndDatabaseEventsUntilReleased)
{
    CKestrinDBEventSender* sender = GetKestrinDBEventSender();
    ASSERT_NE(nullptr, sender);
    EXPECT_EQ(sender, GetKestrinDBEventSender());
    EXPECT_EQ("CKestrinDBEventSender", sender->GetName());
    // Checks events 8 to 13 on the first and last class of the table.
    for (int number = 8; number <= 13; ++number) {
        EXPECT_TRUE(sender->IsEventRegistered(4000, number));
        EXPECT_TRUE(sender->IsEventRegistered(32600, number));
    }
    EXPECT_TRUE(sender->IsEventRegistered(3000, 21));
    EXPECT_TRUE(sender->IsEventRegistered(3000, 22));
    EXPECT_FALSE(sender->IsEventRegistered(3000, 8));
    ReleaseKestrinDBEventSender();
    // The hub knows an event by the sum of its class and number, here 3021, and releasing the
    // sender must remove it.
    EXPECT_FALSE(CEventHub::GetInstance().IsRegistered(3000 + 21));

    // Table number 43 maps to class 30800, and the third argument becomes the object value.
    const CKestrinDBEvent event(12, 43, 7, 43);
    EXPECT_EQ(30800, event.GetEventClass());
    EXPECT_EQ(12, event.GetEventNumber());
    EXPECT_EQ(7u, event.m_nObjectValue);
}
