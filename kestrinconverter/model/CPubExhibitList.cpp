/*
 * Keeps owned exhibits in the order that SortKey and Descending describe, both read by Compare at
 * each call. InsertSorted finds its place by halving, so it relies on the list already being in
 * that order; Append and Reorder place nodes without comparing, and a changed setting moves
 * nothing by itself.
 */
#include "kestrinconverter/model/CPubExhibitList.h"

#include "platform/ado/sqlite/CaseFold.h"

namespace KestrinConv {

int CPubExhibitList::Compare(const CKestrinPubExhibit* a, const CKestrinPubExhibit* b) const
{
    if (!a || !b) {
        if (!Descending || a == b)
            return 0;
        return a ? -1 : 1; // descending: the missing one last
    }
    int c = SortKey == 1 ? ado::CompareCaseBlind(a->FullTitle, b->FullTitle)
                         : ado::CompareCaseBlind(a->ExhibitNum, b->ExhibitNum);
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return Descending ? -c : c;
}

void CPubExhibitList::InsertSorted(std::unique_ptr<CKestrinPubExhibit> node)
{
    int lo = 0, hi = GetCount() - 1, pos = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(node.get(), m_items[static_cast<size_t>(mid)].get());
        if (c < 0) {
            hi = mid - 1;
        } else if (c == 0) {
            // An equal node ends the search and the new one goes directly before it.
            pos = mid;
            break;
        } else {
            lo = mid + 1;
        }
    }
    if (pos < 0)
        pos = lo;
    m_items.insert(m_items.begin() + pos, std::move(node));
}

CKestrinPubExhibit* CPubExhibitList::Find(uint32_t id) const
{
    for (const auto& node : m_items) {
        if (node && node->ID == id)
            return node.get();
    }
    return nullptr;
}

std::unique_ptr<CPubExhibitList> CPubExhibitList::Clone() const
{
    auto copy = std::make_unique<CPubExhibitList>(1, 0);
    for (const auto& node : m_items) {
        // An empty entry is copied as an empty one, so indexes agree in both lists.
        copy->Append(node ? std::unique_ptr<CKestrinPubExhibit>(static_cast<CKestrinPubExhibit*>(node->CloneAlone()))
                          : nullptr);
    }
    return copy;
}

void CPubExhibitList::Reorder(const std::vector<uint32_t>& ids)
{
    if (ids.empty())
        return;
    // The length stays the same: nodes 7, 8, 9 with ids {9, 7} become 9, 7, empty, and 8 is
    // destroyed.
    std::vector<std::unique_ptr<CKestrinPubExhibit>> reordered(m_items.size());
    for (size_t i = 0; i < reordered.size() && i < ids.size(); ++i) {
        for (auto& node : m_items) {
            if (node && node->ID == ids[i]) {
                // The moved node leaves null behind, so a repeated id gives an empty entry.
                reordered[i] = std::move(node);
                break;
            }
        }
    }
    m_items = std::move(reordered);
}

} // namespace KestrinConv
