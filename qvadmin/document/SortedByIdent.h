#pragma once
// The load's lists in key order, as the document's caches hold them.
#include "foundation/text/LIdent.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace AdminLists {

// The entries of a list in key order, each key once (the first read of a key stays, as a map's
// emplace keeps it). The keys order by their bytes, so rows in number order are rarely in key
// order: the positions are sorted, and then each entry moves once to its place (an entry is
// large; a sort of the entries themselves moves each of them many times).
template <class Entry>
void SortedByIdent(std::vector<Entry>& list)
{
    const QVFC::LIdentCmp less;
    auto byIdent = [&](const Entry& a, const Entry& b) { return less(a.m_ident, b.m_ident); };
    if (std::is_sorted(list.begin(), list.end(), byIdent) &&
        std::adjacent_find(list.begin(), list.end(), [&](const Entry& a, const Entry& b) {
            return !less(a.m_ident, b.m_ident);
        }) == list.end())
        return;
    // The positions in key order, the first read of a key ahead of its doubles.
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = list[a].m_ident.Compare(list[b].m_ident);
        return c != 0 ? c < 0 : a < b;
    });
    // The doubles go behind the kept entries, to be cut off.
    std::vector<size_t> kept, doubles;
    kept.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && list[order[k]].m_ident.Compare(list[order[k - 1]].m_ident) == 0)
            doubles.push_back(order[k]);
        else
            kept.push_back(order[k]);
    }
    const size_t keep = kept.size();
    kept.insert(kept.end(), doubles.begin(), doubles.end());
    // kept[k] is the position whose entry goes to k: each cycle of that permutation moves its
    // entries once, through one held entry; a place filled points at itself.
    for (size_t start = 0; start < kept.size(); ++start) {
        if (kept[start] == start)
            continue;
        Entry held = std::move(list[start]);
        size_t to = start;
        for (size_t from = kept[to]; from != start; from = kept[to]) {
            list[to] = std::move(list[from]);
            kept[to] = to;
            to = from;
        }
        list[to] = std::move(held);
        kept[to] = to;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.end());
}

} // namespace AdminLists
