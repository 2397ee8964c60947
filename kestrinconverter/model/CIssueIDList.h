#pragma once
// The issue ids of an annotation (or of a filter), following issue events when asked: a deleted
// issue leaves the list, and a new issue order keeps only the ids it names, in its order. The
// packed form keeps at most 64 ids.
#include "CorvantisDB/connection/CEventHub.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace KestrinConv {

class CPackedReader;
class CPackedWriter;

class CIssueIDList : public CEventConsumer {
public:
    static constexpr int kMaxPackedIds = 64;

    explicit CIssueIDList(bool subscribe = false);
    CIssueIDList(const CIssueIDList&) = delete;
    CIssueIDList& operator=(const CIssueIDList&) = delete;

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return "CIssueIDList"; }

    void Add(uint32_t id) { m_ids.push_back(id); }
    bool Contains(uint32_t id) const;
    void AddUnique(const CIssueIDList& other);
    void RemoveAll() { m_ids.clear(); }
    void RemoveAt(int index);
    // A new list with the same ids, following events.
    std::unique_ptr<CIssueIDList> Clone() const;
    bool Equals(const CIssueIDList& other) const;
    bool Intersects(const CIssueIDList& other) const;
    // By the smallest id of each side; an empty list sorts after every other.
    int CompareBySmallestId(const CIssueIDList& other) const;
    // Removes every occurrence of the id.
    void RemoveId(uint32_t id);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    uint32_t GetAt(int index) const { return m_ids[static_cast<size_t>(index)]; }
    const std::vector<uint32_t>& GetIds() const { return m_ids; }
    bool IsSubscribed() const { return m_bSubscribed; }

    // The packed form holds the first 64 ids: no reader keeps more.
    size_t GetPackedSize() const { return 2 + 4 * std::min<size_t>(m_ids.size(), kMaxPackedIds); }
    // The 16-bit count and the first 64 ids.
    void Pack(CPackedWriter& out) const;
    // Reads the count (negative as 0) and the ids, keeping the first 64 and stepping over the
    // rest; false when the ids announced do not fit in the buffer, the list then unchanged.
    bool Unpack(CPackedReader& in);

protected:
    std::vector<uint32_t> m_ids;
    bool m_bSubscribed;
};

} // namespace KestrinConv
