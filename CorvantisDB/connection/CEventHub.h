#pragma once
// The process-wide meeting place of change events: producers register the kinds they raise,
// consumers subscribe to kinds at a priority level from 0 to 9, and an event is delivered
// synchronously on the sending thread, level by level. A kind is keyed by class + number.
#include "CorvantisDB/connection/CZelEvent.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CEventProducer;
class CEventConsumer;

class CEventHub {
public:
    static CEventHub& GetInstance();
    static void DestroyInstance();

    void Register(CEventProducer* producer, int key) { m_producers.emplace(key, producer); }
    bool IsRegistered(int key) const { return m_producers.count(key) > 0; }
    void UnregisterFirst(int key);
    void UnregisterAll(CEventProducer* producer);

    void Subscribe(CEventConsumer* consumer, int key, int priority);
    void Unsubscribe(CEventConsumer* consumer, int key);
    void UnsubscribeAll(CEventConsumer* consumer);
    void Deliver(const CZelEvent& event);

private:
    using Level = std::multimap<int, CEventConsumer*>;
    CEventHub() = default;
    bool IsSubscribed(CEventConsumer* consumer, int level, int key) const;

    std::multimap<int, CEventProducer*> m_producers;
    Level m_levels[10];
    // Each consumer's subscriptions (level and place), so that leaving or checking one costs the
    // consumer's own subscriptions, not everyone's: thousands of lists may follow one kind.
    std::unordered_map<CEventConsumer*, std::vector<std::pair<int, Level::iterator>>> m_byConsumer;
    std::vector<int> m_levelsInUse; // ascending, each once
};

class CEventProducer {
public:
    CEventProducer() = default;
    virtual ~CEventProducer();
    virtual std::string GetName() const = 0;

    bool RegisterEvent(int eventClass, int eventNumber);
    bool IsEventRegistered(int eventClass, int eventNumber) const;
    void UnregisterEvent(int eventClass, int eventNumber);
    void UnregisterAll();
    void SendEvent(CZelEvent& event);
    void SendEvent(int eventClass, int eventNumber);

    int m_nSuspended = 0; // while not 0, nothing is sent
};

class CEventConsumer {
public:
    CEventConsumer() = default;
    virtual ~CEventConsumer();
    virtual void OnEvent(const CZelEvent& event) {}
    virtual std::string GetName() const = 0;

    void Subscribe(int eventClass, int eventNumber) { SubscribeWithPriority(eventClass, eventNumber, 5); }
    void SubscribeWithPriority(int eventClass, int eventNumber, int priority);
    void Unsubscribe(int eventClass, int eventNumber);
    void UnsubscribeAll();

    int m_nSuspended = 0; // while not 0, deliveries pass this consumer over
};
