#pragma once
// A sorted list that owns its issues and follows issue events when asked: a deleted issue leaves
// the list, and a new issue order rearranges it.
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrinconverter/model/CKestrinIssue.h"

#include <memory>
#include <vector>

namespace KestrinConv {

class CIssueList : public CEventConsumer {
public:
    // 0: by the first flag, then the name; 2: by the second flag; any other: by name.
    enum SortMode : int32_t { kByFlagThenName = 0, kByName = 1, kBySecondFlag = 2 };

    explicit CIssueList(int32_t sortMode = kByName, bool descending = false, void* owner = nullptr,
                        bool subscribe = false);
    CIssueList(const CIssueList&) = delete;
    CIssueList& operator=(const CIssueList&) = delete;

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return "CIssueList"; }

    void DeleteAll() { m_issues.clear(); }
    // Before the first equal issue the search meets; answers 1.
    int InsertSorted(std::unique_ptr<CKestrinIssue> issue);
    // Appends without sorting, as a load in stored order does.
    void Add(std::unique_ptr<CKestrinIssue> issue) { m_issues.push_back(std::move(issue)); }
    CKestrinIssue* FindById(uint32_t id) const;
    void RemoveAt(int index);
    void RemoveById(uint32_t id);
    int GetCount() const { return static_cast<int>(m_issues.size()); }
    CKestrinIssue* GetAt(int index) const { return m_issues[static_cast<size_t>(index)].get(); }
    // Negative when a sorts before b.
    int Compare(const CKestrinIssue& a, const CKestrinIssue& b) const;

    int32_t SortModeValue;
    int32_t Descending;
    void* Owner;

private:
    std::vector<std::unique_ptr<CKestrinIssue>> m_issues;
};

} // namespace KestrinConv
