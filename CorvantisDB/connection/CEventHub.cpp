/*
 * Keeps one hub, made on first use, and carries events from producers to consumers through ten
 * priority levels. Subscribing files a consumer in a level's map and notes that place under the
 * consumer; both records must change together, since leaving works from the noted places. Sending
 * goes straight to delivery, lowest level first, without asking whether the event was registered.
 * Producers and consumers leave the hub in their destructors.
 */
#include "CorvantisDB/connection/CEventHub.h"

#include <algorithm>
#include <memory>

namespace {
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
    if (!Instance())
        Instance().reset(new CEventHub());
    return *Instance();
}

void CEventHub::DestroyInstance()
{
    Instance().reset();
}

void CEventHub::UnregisterFirst(int key)
{
    auto it = m_producers.find(key);
    if (it != m_producers.end())
        m_producers.erase(it);
}

void CEventHub::UnregisterAll(CEventProducer* producer)
{
    for (auto it = m_producers.begin(); it != m_producers.end();)
        it = it->second == producer ? m_producers.erase(it) : std::next(it);
}

void CEventHub::Subscribe(CEventConsumer* consumer, int key, int priority)
{
    // A priority outside the range goes to the nearest end, 12 to 9 and -3 to 0, because it
    // indexes the array of ten levels.
    const int level = std::clamp(priority, 0, 9);
    // Inserting at the lower bound keeps the list ascending, the order Deliver goes by; a level
    // stays listed after its last subscriber leaves.
    auto at = std::lower_bound(m_levelsInUse.begin(), m_levelsInUse.end(), level);
    if (at == m_levelsInUse.end() || *at != level)
        m_levelsInUse.insert(at, level);
    auto at_key = m_levels[level].emplace(key, consumer); // after the ones already under the key
    // The noted place stays valid while other subscriptions come and go, because a multimap does
    // not move its elements.
    m_byConsumer[consumer].emplace_back(level, at_key);
}

// Takes back at most one subscription per level: a consumer holding the key twice on level 5 and
// once on level 2 keeps one, on level 5.
void CEventHub::Unsubscribe(CEventConsumer* consumer, int key)
{
    auto found = m_byConsumer.find(consumer);
    if (found == m_byConsumer.end())
        return;
    auto& subs = found->second;
    // The first subscription under the key on each level: a consumer's subscriptions are kept
    // in the order made, as the level holds them under one key.
    for (int level : m_levelsInUse) {
        auto sub = std::find_if(subs.begin(), subs.end(),
                                [&](const auto& s) { return s.first == level && s.second->first == key; });
        if (sub != subs.end()) {
            m_levels[level].erase(sub->second);
            subs.erase(sub);
        }
    }
    if (subs.empty())
        m_byConsumer.erase(found);
}

void CEventHub::UnsubscribeAll(CEventConsumer* consumer)
{
    auto found = m_byConsumer.find(consumer);
    if (found == m_byConsumer.end())
        return;
    for (auto& [level, at] : found->second)
        m_levels[level].erase(at);
    m_byConsumer.erase(found);
}

bool CEventHub::IsSubscribed(CEventConsumer* consumer, int level, int key) const
{
    auto found = m_byConsumer.find(consumer);
    if (found == m_byConsumer.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const auto& sub) { return sub.first == level && sub.second->first == key; });
}

void CEventHub::Deliver(const CZelEvent& event)
{
    const int key = event.m_nEventClass + event.m_nEventNumber;
    // Copied because a handler may subscribe on a level not used before, which inserts into the
    // original list; such a level waits for the next event.
    const std::vector<int> levels = m_levelsInUse;
    for (int level : levels) {
        // Gathered before this level's handlers run, as they may change its map; a consumer is
        // listed once for each of its subscriptions under the key.
        std::vector<CEventConsumer*> targets;
        auto range = m_levels[level].equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->m_nSuspended == 0)
                targets.push_back(it->second);
        for (CEventConsumer* consumer : targets) {
            // A handler may have unsubscribed a later consumer, or ended the hub itself.
            if (!Alive() || Instance().get() != this)
                return;
            if (IsSubscribed(consumer, level, key))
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
    // The hub holds plain pointers, and one left behind would still be called after the consumer
    // is gone.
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
    // With no hub there is nothing to leave, and GetInstance would make a new one just for this.
    if (Alive())
        CEventHub::GetInstance().UnsubscribeAll(this);
}
