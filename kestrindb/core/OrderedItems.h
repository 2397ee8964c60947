#pragma once
// What the case's ordered lists (annotation sets, issue lists) do alike: find where an item goes
// in a sorted list, and take out the items a new order names, in its order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

// The index an item goes to in a sorted list of count items: that of an item that compares
// equal to it, else the first one greater. compareAt(i) compares the item with the list's i-th
// (below 0: the item comes first).
template <class CompareAt>
int SortedInsertIndex(int count, CompareAt compareAt)
{
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = compareAt(middle);
        if (c < 0)
            high = middle - 1;
        else if (c > 0)
            low = middle + 1;
        else
            return middle;
    }
    return low;
}

// The items an order of count keys names, moved out of items in the order's order: each key
// takes the first item of that key not taken yet, and a key without one is passed over. What
// was taken stays behind in items moved from (empty, for owning pointers).
template <class Item, class KeyOfItem, class KeyAt>
std::vector<Item> TakeInOrder(std::vector<Item>& items, int32_t count, KeyOfItem keyOfItem, KeyAt keyAt)
{
    using Key = decltype(keyOfItem(items.front()));
    std::unordered_map<Key, std::deque<size_t>> positions;
    for (size_t i = 0; i < items.size(); ++i)
        positions[keyOfItem(items[i])].push_back(i);
    std::vector<Item> taken;
    taken.reserve(items.size());
    for (int32_t i = 0; i < count; ++i) {
        auto found = positions.find(keyAt(i));
        if (found == positions.end() || found->second.empty())
            continue;
        taken.push_back(std::move(items[found->second.front()]));
        found->second.pop_front();
    }
    return taken;
}
