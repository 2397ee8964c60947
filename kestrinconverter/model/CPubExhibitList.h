#pragma once
// The published exhibits of a case, sorted case-blind by full title (sort key 1) or by exhibit
// number. It owns its nodes; a reorder may leave empty entries.
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"

#include <memory>
#include <vector>

namespace KestrinConv {

class CPubExhibitList : public CEventConsumer {
public:
    explicit CPubExhibitList(uint32_t sortKey = 1, uint32_t descending = 0) : SortKey(sortKey), Descending(descending) {}
    std::string GetName() const override { return "CPubExhibitList"; }

    // Before the first node that sorts after it, equal ones included.
    void InsertSorted(std::unique_ptr<CKestrinPubExhibit> node);
    void Append(std::unique_ptr<CKestrinPubExhibit> node) { m_items.push_back(std::move(node)); }
    // Destroys every node; the list is empty.
    void RemoveAll() { m_items.clear(); }
    CKestrinPubExhibit* Find(uint32_t id) const;
    std::unique_ptr<CPubExhibitList> Clone() const;
    // Entry i becomes the node of the i-th id, or empty; nodes no id names leave the list.
    void Reorder(const std::vector<uint32_t>& ids);
    int Compare(const CKestrinPubExhibit* a, const CKestrinPubExhibit* b) const;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CKestrinPubExhibit* GetAt(int index) const { return m_items[static_cast<size_t>(index)].get(); }

    uint32_t SortKey;
    uint32_t Descending;

private:
    std::vector<std::unique_ptr<CKestrinPubExhibit>> m_items;
};

} // namespace KestrinConv
