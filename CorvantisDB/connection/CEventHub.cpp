#include "CorvantisDB/connection/CEventHub.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {
// Consumers that follow events (issue-id lists among them) are made and destroyed on any thread,
// so the subscriptions are changed under one lock; a delivery calls its consumers outside it.
std::recursive_mutex& HubLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::unique_ptr<CEventHub>& Instance()
{
    static std::unique_ptr<CEventHub> hub;
    return hub;
}

bool Alive()
{
    return Instance() != nullptr;
}
} // namespace

CEventHub& CEventHub::GetInstance()
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    if (!Instance())
        Instance().reset(new CEventHub());
    return *Instance();
}

void CEventHub::DestroyInstance()
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    Instance().reset();
}

void CEventHub::UnregisterFirst(int key)
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    auto it = m_producers.find(key);
    if (it != m_producers.end())
        m_producers.erase(it);
}

void CEventHub::UnregisterAll(CEventProducer* producer)
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    for (auto it = m_producers.begin(); it != m_producers.end();)
        it = it->second == producer ? m_producers.erase(it) : std::next(it);
}

void CEventHub::Subscribe(CEventConsumer* consumer, int key, int priority)
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    const int level = std::clamp(priority, 0, 9);
    auto at = std::lower_bound(m_levelsInUse.begin(), m_levelsInUse.end(), level);
    if (at == m_levelsInUse.end() || *at != level)
        m_levelsInUse.insert(at, level);
    ConsumerList& list = m_levels[level][key];
    list.push_back(consumer); // after the ones already under the key
    m_byConsumer[consumer].push_back({level, key, std::prev(list.end())});
}

void CEventHub::Unsubscribe(CEventConsumer* consumer, int key)
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    auto found = m_byConsumer.find(consumer);
    if (found == m_byConsumer.end())
        return;
    std::vector<SSubscription>& subs = found->second;
    // The earliest subscription of the consumer under the key, on every level.
    for (int level : m_levelsInUse) {
        auto it = std::find_if(subs.begin(), subs.end(),
                               [&](const SSubscription& s) { return s.level == level && s.key == key; });
        if (it == subs.end())
            continue;
        auto list = m_levels[level].find(key);
        list->second.erase(it->at);
        if (list->second.empty())
            m_levels[level].erase(list);
        subs.erase(it);
    }
    if (subs.empty())
        m_byConsumer.erase(found);
}

void CEventHub::UnsubscribeAll(CEventConsumer* consumer)
{
    std::lock_guard<std::recursive_mutex> hold(HubLock());
    auto found = m_byConsumer.find(consumer);
    if (found == m_byConsumer.end())
        return;
    for (const SSubscription& s : found->second) {
        auto list = m_levels[s.level].find(s.key);
        list->second.erase(s.at);
        if (list->second.empty())
            m_levels[s.level].erase(list);
    }
    m_byConsumer.erase(found);
}

bool CEventHub::IsSubscribed(CEventConsumer* consumer, int level, int key) const
{
    auto found = m_byConsumer.find(consumer);
    return found != m_byConsumer.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [&](const SSubscription& s) { return s.level == level && s.key == key; });
}

void CEventHub::Deliver(const CZelEvent& event)
{
    const int key = event.m_nEventClass + event.m_nEventNumber;
    std::vector<int> levels;
    {
        std::lock_guard<std::recursive_mutex> hold(HubLock());
        levels = m_levelsInUse;
    }
    for (int level : levels) {
        std::vector<CEventConsumer*> targets;
        {
            std::lock_guard<std::recursive_mutex> hold(HubLock());
            if (!Alive() || Instance().get() != this)
                return;
            auto list = m_levels[level].find(key);
            if (list == m_levels[level].end())
                continue;
            for (CEventConsumer* consumer : list->second)
                if (consumer->m_nSuspended == 0)
                    targets.push_back(consumer);
        }
        for (CEventConsumer* consumer : targets) {
            // A handler may have unsubscribed a later consumer, or ended the hub itself.
            bool still = false;
            {
                std::lock_guard<std::recursive_mutex> hold(HubLock());
                if (!Alive() || Instance().get() != this)
                    return;
                still = IsSubscribed(consumer, level, key);
            }
            if (still)
                consumer->OnEvent(event);
        }
    }
}

CEventProducer::~CEventProducer()
{
    UnregisterAll();
}

bool CEventProducer::RegisterEvent(int eventClass, int eventNumber)
{
    CEventHub::GetInstance().Register(this, eventClass + eventNumber);
    return true;
}

bool CEventProducer::IsEventRegistered(int eventClass, int eventNumber) const
{
    return CEventHub::GetInstance().IsRegistered(eventClass + eventNumber);
}

void CEventProducer::UnregisterEvent(int eventClass, int eventNumber)
{
    CEventHub::GetInstance().UnregisterFirst(eventClass + eventNumber);
}

void CEventProducer::UnregisterAll()
{
    if (Alive())
        CEventHub::GetInstance().UnregisterAll(this);
}

void CEventProducer::SendEvent(CZelEvent& event)
{
    if (m_nSuspended == 0)
        CEventHub::GetInstance().Deliver(event);
}

void CEventProducer::SendEvent(int eventClass, int eventNumber)
{
    CZelEvent event(eventClass, eventNumber);
    SendEvent(event);
}

CEventConsumer::~CEventConsumer()
{
    UnsubscribeAll();
}

void CEventConsumer::SubscribeWithPriority(int eventClass, int eventNumber, int priority)
{
    CEventHub::GetInstance().Subscribe(this, eventClass + eventNumber, priority);
}

void CEventConsumer::Unsubscribe(int eventClass, int eventNumber)
{
    CEventHub::GetInstance().Unsubscribe(this, eventClass + eventNumber);
}

void CEventConsumer::UnsubscribeAll()
{
    if (Alive())
        CEventHub::GetInstance().UnsubscribeAll(this);
}
