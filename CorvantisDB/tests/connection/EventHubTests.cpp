#include "CorvantisDB/connection/CEventHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

std::vector<std::string> g_seen;

class Consumer : public CEventConsumer {
public:
    explicit Consumer(std::string name) : m_name(std::move(name)) {}
    void OnEvent(const CZelEvent& e) override
    {
        g_seen.push_back(m_name + ":" + std::to_string(e.m_nEventClass + e.m_nEventNumber));
        if (m_then)
            m_then();
    }
    std::string GetName() const override { return "Consumer"; }
    std::string m_name;
    std::function<void()> m_then;
};

class Producer : public CEventProducer {
public:
    std::string GetName() const override { return "Producer"; }
};

class EventHub : public ::testing::Test {
protected:
    void SetUp() override { g_seen.clear(); }
    void TearDown() override { CEventHub::DestroyInstance(); }
};

TEST_F(EventHub, DeliversLevelByLevelInSubscriptionOrder)
{
    Producer p;
    Consumer late("late"), early("early"), a("a"), b("b");
    late.SubscribeWithPriority(3000, 21, 12);
    a.Subscribe(3000, 21);
    b.Subscribe(3000, 21);
    early.SubscribeWithPriority(3000, 21, -3);
    p.SendEvent(3010, 11); // the same key: 3021
    EXPECT_EQ(g_seen, (std::vector<std::string>{"early:3021", "a:3021", "b:3021", "late:3021"}));
}

TEST_F(EventHub, SubscriptionsCountAndUnsubscribeRemovesOne)
{
    Producer p;
    Consumer c("c");
    c.Subscribe(1, 1);
    c.Subscribe(1, 1);
    p.SendEvent(1, 1);
    EXPECT_EQ(g_seen.size(), 2u);
    c.Unsubscribe(1, 1);
    p.SendEvent(1, 1);
    EXPECT_EQ(g_seen.size(), 3u);
    c.UnsubscribeAll();
    p.SendEvent(1, 1);
    EXPECT_EQ(g_seen.size(), 3u);
}

TEST_F(EventHub, HandlerUnsubscribingALaterConsumerKeepsTheEventFromIt)
{
    Producer p;
    Consumer first("first"), second("second"), third("third");
    first.Subscribe(5, 0);
    second.Subscribe(5, 0);
    third.SubscribeWithPriority(5, 0, 7);
    first.m_then = [&] {
        second.Unsubscribe(5, 0);
        third.Unsubscribe(5, 0);
    };
    p.SendEvent(5, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"first:5"}));
}

TEST_F(EventHub, SubscriptionsAddedDuringDeliveryToLaterLevelsAreVisited)
{
    Producer p;
    Consumer first("first"), added("added"), newLevel("newLevel");
    Consumer anchor("anchor");
    first.SubscribeWithPriority(9, 0, 1);
    anchor.SubscribeWithPriority(4, 0, 6); // level 6 in use, other kind
    first.m_then = [&] {
        added.SubscribeWithPriority(9, 0, 6);
        newLevel.SubscribeWithPriority(9, 0, 8);
    };
    p.SendEvent(9, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"first:9", "added:9"}));
}

TEST_F(EventHub, SuspensionSilencesProducersAndPassesConsumersOver)
{
    Producer p;
    Consumer a("a"), b("b");
    a.Subscribe(2, 0);
    b.Subscribe(2, 0);
    p.m_nSuspended = 1;
    p.SendEvent(2, 0);
    EXPECT_TRUE(g_seen.empty());
    p.m_nSuspended = 0;
    a.m_nSuspended = 1;
    p.SendEvent(2, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"b:2"}));
}

TEST_F(EventHub, RegistrationsByKind)
{
    Producer p, q;
    EXPECT_FALSE(p.IsEventRegistered(3000, 21));
    p.UnregisterEvent(3000, 21); // nothing registered: nothing changes
    EXPECT_TRUE(p.RegisterEvent(3000, 21));
    EXPECT_TRUE(q.IsEventRegistered(3010, 11));
    q.RegisterEvent(3000, 21);
    q.UnregisterEvent(3000, 21); // removes the first one, whoever made it
    EXPECT_TRUE(p.IsEventRegistered(3000, 21));
    q.UnregisterAll();
    EXPECT_FALSE(p.IsEventRegistered(3000, 21));
}

TEST_F(EventHub, ObjectsLeaveTheHubWhenDestroyed)
{
    Producer p;
    {
        Consumer gone("gone");
        gone.Subscribe(1, 0);
    }
    p.SendEvent(1, 0);
    EXPECT_TRUE(g_seen.empty());
    CEventHub::DestroyInstance();
    Consumer fresh("fresh");
    fresh.Subscribe(1, 0);
    p.SendEvent(1, 0);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(EventHub, ConsumersOfManyThreadsComeAndGo)
{
    // Consumers that follow events are made on worker threads as well as on the sending one.
    Producer p;
    Consumer steady("steady");
    steady.Subscribe(7, 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                Consumer passing("passing");
                passing.Subscribe(7, 2);
                passing.Subscribe(7, 3);
            }
        });
    for (int i = 0; i < 200; ++i)
        p.SendEvent(7, 1);
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(g_seen.size(), 200u);
}

} // namespace
