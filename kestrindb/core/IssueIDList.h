#pragma once
// A list of issue ids in the order they were added, as annotations and their events carry them.
// Following issue changes through the event hub is the job of the owner that asked for it; the
// list itself only keeps the ids.
#include <algorithm>
#include <cstdint>
#include <vector>

class CIssueIDList {
public:
    // The flag says whether the owner means the list to follow issue events.
    explicit CIssueIDList(bool followEvents = false) : m_bFollowEvents(followEvents) {}
    CIssueIDList(const CIssueIDList& other) = default;
    CIssueIDList& operator=(const CIssueIDList& other) = default;
    virtual ~CIssueIDList() { RemoveAll(); }

    // The stored count is 16 bits wide: a list holds at most kMaxCount ids, and an id beyond
    // them is refused (false) rather than wrapping the count.
    static constexpr size_t kMaxCount = 0xFFFF;
    bool Add(uint32_t id)
    {
        if (m_ids.size() >= kMaxCount)
            return false;
        m_ids.push_back(id);
        return true;
    }
    void RemoveAll() { m_ids.clear(); }
    bool Contains(uint32_t id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    uint32_t GetAt(int index) const { return m_ids.at(static_cast<size_t>(index)); }
    const std::vector<uint32_t>& GetIds() const { return m_ids; }
    bool FollowsEvents() const { return m_bFollowEvents; }

private:
    bool m_bFollowEvents;
    std::vector<uint32_t> m_ids;
};
