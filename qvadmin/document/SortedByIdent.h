#pragma once
// The load's lists in key order, as the document's caches hold them.
#include "foundation/text/LIdent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
    // The positions in key order, the first read of a key ahead of its doubles. A key orders by
    // its length and then its bytes, so up to 8 bytes it is one number beside its position;
    // longer keys compare their entries' keys.
    struct SKey {
        uint64_t bytes;
        int length;
        size_t at;
    };
    std::vector<SKey> keys(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const QVFC::LIdent& ident = list[i].m_ident;
        uint64_t bytes = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(ident.GetData());
        for (int b = 0; b < 8; ++b)
            bytes = bytes << 8 | (b < ident.GetLength() ? data[b] : 0u);
        keys[i] = {bytes, ident.GetLength(), i};
    }
    const bool shortKeys =
        std::all_of(keys.begin(), keys.end(), [](const SKey& k) { return k.length <= 8; });
    if (shortKeys) {
        // A stable sort by digits, the least significant first (the bytes from the last, then the
        // length), so that doubles keep their read order; a digit all keys share is passed over
        // (row ids of a few thousand differ in two bytes).
        std::vector<SKey> sorted(keys.size());
        for (int digit = 0; digit <= 8; ++digit) {
            auto digitOf = [digit](const SKey& k) {
                return digit < 8 ? static_cast<size_t>(k.bytes >> (8 * digit) & 0xFF) : static_cast<size_t>(k.length);
            };
            size_t count[257] = {};
            for (const SKey& k : keys)
                ++count[digitOf(k) + 1];
            if (std::find(std::begin(count), std::end(count), keys.size()) != std::end(count))
                continue;
            for (size_t d = 1; d < 257; ++d)
                count[d] += count[d - 1];
            for (const SKey& k : keys)
                sorted[count[digitOf(k)]++] = k;
            keys.swap(sorted);
        }
    } else {
        std::sort(keys.begin(), keys.end(), [&](const SKey& a, const SKey& b) {
            if (a.length != b.length)
                return a.length < b.length;
            if (a.bytes != b.bytes)
                return a.bytes < b.bytes;
            if (a.length > 8) {
                const int c = list[a.at].m_ident.Compare(list[b.at].m_ident);
                if (c != 0)
                    return c < 0;
            }
            return a.at < b.at;
        });
    }
    std::vector<size_t> order(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].at;
    std::vector<SKey>().swap(keys);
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
