#pragma once
// An owning list of issues, optionally kept sorted by InsertSorted: key 0 by the active flag,
// then name; key 2 by the quick-mark flag; any other key by name (ASCII letters compared
// without regard to case); descending reverses the order. A list made to follow events drops
// a deleted issue and takes the case's new issue order. The count is 16-bit: an append past
// 32767 issues is refused and logged.
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrindb/issues/CIssue.h"

#include <memory>
#include <string>
#include <vector>

class CIssueIDList;

class CIssueList : public CEventConsumer {
public:
    static constexpr int kMaxCount = 32767;

    CIssueList(int32_t sortBy, bool descending, void* owner, bool followEvents);
    ~CIssueList() override = default;
    CIssueList(const CIssueList&) = delete;
    CIssueList& operator=(const CIssueList&) = delete;

    // False (logged, the issue destroyed) when the list is full.
    bool Append(std::unique_ptr<CIssue> issue);
    bool AppendPacked(const uint8_t* buffer, size_t length);
    // 1, or 0 (logged, the issue destroyed) when the list is full.
    int InsertSorted(std::unique_ptr<CIssue> issue);
    int InsertPacked(const uint8_t* buffer, size_t length);
    // The first issue with the id; none when there is none.
    CIssue* Find(int32_t id) const;
    void RemoveAt(int index);
    void RemoveId(int32_t id);
    void RemoveAll() { m_ppIssues.clear(); }
    // A new id list following events, holding the issues' ids in list order.
    std::unique_ptr<CIssueIDList> GetIdList() const;
    // A new list following events, sorted by name ascending, no owner, holding clones of the
    // issues in list order.
    std::unique_ptr<CIssueList> Clone() const;

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return GetClassName(); }
    static const char* GetClassName() { return "CIssueList"; }

    int GetCount() const { return static_cast<int>(m_ppIssues.size()); }
    CIssue* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_ppIssues[static_cast<size_t>(index)].get() : nullptr;
    }
    int32_t GetSortBy() const { return m_nSortBy; }
    bool IsDescending() const { return m_bDescending != 0; }
    void* GetOwner() const { return m_pOwner; }

private:
    bool HasRoom(const CIssue& issue) const;
    int Compare(const CIssue& a, const CIssue& b) const;
    void Reorder(const int32_t* ids, int32_t count);

    int32_t m_nSortBy;
    int32_t m_bDescending;
    void* m_pOwner;
    std::vector<std::unique_ptr<CIssue>> m_ppIssues;
};
