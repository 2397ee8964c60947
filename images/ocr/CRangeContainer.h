#pragma once
// A set of one-dimensional ranges (low <= v < high) kept in two orders, by low and by high
// (equal keys in the order of insertion), and unique by object; hit tests are logarithmic
// searches with short walks.
#include "platform/win/WinPlacement.h"

#include <iterator>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

template <class T>
class IRange {
public:
    virtual T GetLow() const = 0;
    virtual T GetHigh() const = 0;
    virtual ~IRange() = default;
};

// T implements IRange<int> and has a box m_rect.
template <class T>
class CRangeContainer {
public:
    using Ptr = std::shared_ptr<T>;
    using ByLow = std::multimap<int, Ptr>;
    using ByHigh = std::multimap<int, Ptr>;
    using const_iterator = typename ByLow::const_iterator;

    virtual ~CRangeContainer() = default;

    // Nothing when the object is there already.
    void Insert(const Ptr& item)
    {
        if (!item || !m_objects.insert(item.get()).second)
            return;
        m_byLow.emplace_hint(m_byLow.upper_bound(item->GetLow()), item->GetLow(), item);
        m_byHigh.emplace_hint(m_byHigh.upper_bound(item->GetHigh()), item->GetHigh(), item);
    }
    size_t Count() const { return m_byLow.size(); }
    bool Empty() const { return m_byLow.empty(); }

    // Low order.
    const_iterator begin() const { return m_byLow.begin(); }
    const_iterator end() const { return m_byLow.end(); }
    Ptr First() const { return Empty() ? nullptr : m_byLow.begin()->second; }
    Ptr Last() const { return Empty() ? nullptr : std::prev(m_byLow.end())->second; }
    std::vector<Ptr> InLowOrder() const
    {
        std::vector<Ptr> out;
        out.reserve(m_byLow.size());
        for (const auto& entry : m_byLow)
            out.push_back(entry.second);
        return out;
    }
    // The element's place in low order; end() when it is not here.
    const_iterator Find(const Ptr& item) const
    {
        if (!item)
            return end();
        auto range = m_byLow.equal_range(item->GetLow());
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == item)
                return it;
        return end();
    }

    // The element covering v (the last whose low is at most v, when v is below its high), else
    // the first starting after v; null when none.
    Ptr FindFirstFrom(int v) const
    {
        auto after = m_byLow.upper_bound(v);
        if (after != m_byLow.begin()) {
            const Ptr& p = std::prev(after)->second;
            if (v < p->GetHigh())
                return p;
        }
        return after == m_byLow.end() ? nullptr : after->second;
    }

    // The element covering v, else the nearest one before v in low order that starts at or
    // before v; with nearest, else the one ending last at or before v.
    Ptr FindLastUpTo(int v, bool nearest) const
    {
        auto x = m_byHigh.upper_bound(v);
        if (x != m_byHigh.end() && x->second->GetLow() <= v)
            return x->second;
        if (x != m_byHigh.end()) {
            auto at = Find(x->second);
            while (at != m_byLow.begin()) {
                if (at->second->GetHigh() <= v && at->second != x->second)
                    break;
                --at;
                if (at->second->GetLow() <= v)
                    return at->second;
            }
        }
        if (!nearest || x == m_byHigh.begin())
            return nullptr;
        return std::prev(x)->second;
    }

    Ptr FindByTopLeft(int x, const POINT& point) const
    {
        auto range = m_byLow.equal_range(x);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->m_rect.left == point.x && it->second->m_rect.top == point.y)
                return it->second;
        return nullptr;
    }

    Ptr FindByBottomRight(int x, const POINT& point) const
    {
        auto range = m_byHigh.equal_range(x);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->m_rect.right == point.x && it->second->m_rect.bottom == point.y)
                return it->second;
        return nullptr;
    }

private:
    ByLow m_byLow;
    ByHigh m_byHigh;
    std::unordered_set<const T*> m_objects;
};
