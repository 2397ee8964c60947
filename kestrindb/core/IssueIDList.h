#pragma once
// A list of issue ids in the order they were added, as annotations, items and their events
// carry them. Duplicates are allowed (AddUnique avoids them). A list made to follow events
// keeps itself in step with the issue changes announced on the event hub: a deleted issue
// leaves it, and a new order of the case's issues reorders it (ids the new order does not name
// leave it). The count is 16-bit, as the packed form stores it: an append past 32767 ids is
// refused and logged.
#include "CorvantisDB/connection/CEventHub.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPackedReader;
class CPackedWriter;

class CIssueIDList : public CEventConsumer {
public:
    static constexpr int kMaxCount = 32767;

    // With followEvents the list subscribes to the issue order and issue deletion events.
    explicit CIssueIDList(bool followEvents = false);
    // The same ids; the copy follows events when the source does.
    CIssueIDList(const CIssueIDList& other);
    // Takes the ids; this list keeps its own subscriptions.
    CIssueIDList& operator=(const CIssueIDList& other);
    ~CIssueIDList() override;

    // False (logged) when the list holds kMaxCount ids already.
    bool Add(uint32_t id);
    // Appends, in order, each id of the list that this list does not hold yet.
    void AddUnique(const CIssueIDList& list);
    // Appends every id, in order, duplicates included.
    void AddVector(const std::vector<int32_t>& ids);
    // Fills the vector (emptied first) with the ids in order.
    void ToVector(std::vector<int32_t>& ids) const;
    int Contains(uint32_t id) const;
    void RemoveAt(int index);
    void RemoveId(uint32_t id);
    void RemoveAll() { m_ids.clear(); }
    // A new list following events with the same ids in the same order.
    std::unique_ptr<CIssueIDList> Clone() const;
    // 1 when both lists have the same count and every id of this list occurs in the other
    // (order and multiplicity are not compared).
    int Equals(const CIssueIDList& list) const;
    int Intersects(const CIssueIDList& list) const;
    // Compares the smallest of 32767 and each list's ids (ids read as signed): -1, 0 or 1.
    int CompareByMinimum(const CIssueIDList& list) const;

    // Packed form: a 16-bit count and that many 32-bit ids, little-endian.
    size_t GetPackedSize() const { return 2 + 4 * m_ids.size(); }
    void Pack(CPackedWriter& out) const;
    // Appends the packed form to out; size is GetPackedSize().
    void Pack(std::vector<uint8_t>& out, size_t& size) const;
    // Replaces the ids by those of a packed list: every id the count announces (a negative count
    // reads as 0), as far as the buffer holds them. Size is the bytes consumed. False when the
    // buffer ends before the count or the ids it announces.
    bool Unpack(const uint8_t* buffer, size_t length, size_t& size);
    bool Unpack(CPackedReader& in);

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return GetClassName(); }
    static const char* GetClassName() { return "CIssueIDList"; }

    int GetCount() const { return static_cast<int>(m_ids.size()); }
    uint32_t GetAt(int index) const { return m_ids.at(static_cast<size_t>(index)); }
    const std::vector<uint32_t>& GetIds() const { return m_ids; }
    bool FollowsEvents() const { return m_bFollowEvents; }

private:
    void Follow();

    bool m_bFollowEvents;
    std::vector<uint32_t> m_ids;
};
