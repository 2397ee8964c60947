/*
 * Holds issues in a vector that owns them and changes it through appends, sorted inserts, removals
 * and two kinds of event. Append and InsertSorted, with their packed forms, pass through HasRoom,
 * which keeps the count within its limit. Only InsertSorted uses the sort key; Append and Reorder
 * set positions without it. Removing an issue destroys it, so pointers from Find or GetAt must not
 * be kept across a removal.
 */
#include "kestrindb/issues/CIssueList.h"

#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/core/OrderedItems.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

CIssueList::CIssueList(int32_t sortBy, bool descending, void* owner, bool followEvents)
    : m_nSortBy(sortBy), m_bDescending(descending ? 1 : 0), m_pOwner(owner)
{
    if (followEvents) {
        Subscribe(CaseObjectEvents::kIssueOrderCategory, CaseObjectEvents::kIssuesReordered);
        Subscribe(CaseObjectEvents::kIssueCategory, CaseObjectEvents::kIssueDeleted);
    }
}

bool CIssueList::HasRoom(const CIssue& issue) const
{
    // The test runs before the add: with 32766 issues held one more fits, and with 32767 it is
    // refused.
    if (GetCount() < kMaxCount)
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "CIssueList: an issue list holds 32767 issues already; issue " +
                                  std::to_string(issue.GetId()) + " was not added");
    return false;
}

bool CIssueList::Append(std::unique_ptr<CIssue> issue)
{
    // A null issue is refused without a log entry; HasRoom logs only a full list.
    if (!issue || !HasRoom(*issue))
        return false;
    m_ppIssues.push_back(std::move(issue));
    return true;
}

bool CIssueList::AppendPacked(const uint8_t* buffer, size_t length)
{
    auto issue = std::make_unique<CIssue>();
    issue->Unpack(buffer, length);
    return Append(std::move(issue));
}

int CIssueList::Compare(const CIssue& a, const CIssue& b) const
{
    int result = 0;
    if (m_nSortBy == 0) {
        // Ascending order puts inactive issues (0) before active ones (1). The name decides only
        // between issues with equal flags.
        result = static_cast<int>(a.m_bActive) - static_cast<int>(b.m_bActive);
        if (result == 0)
            result = a.m_strName.CompareNoCase(b.m_strName);
    } else if (m_nSortBy == 2) {
        result = static_cast<int>(a.m_bQuickMark) - static_cast<int>(b.m_bQuickMark);
    } else {
        result = a.m_strName.CompareNoCase(b.m_strName);
    }
    // Changing the sign reverses the order and leaves equal issues equal, since 0 stays 0.
    return m_bDescending ? -result : result;
}

int CIssueList::InsertSorted(std::unique_ptr<CIssue> issue)
{
    if (!issue || !HasRoom(*issue))
        return 0;
    // The place comes from comparing the new issue with those already held. The list is therefore
    // sorted only if it was filled through here, not by Append or Reorder.
    const int at =
        SortedInsertIndex(GetCount(), [&](int i) { return Compare(*issue, *m_ppIssues[static_cast<size_t>(i)]); });
    m_ppIssues.insert(m_ppIssues.begin() + at, std::move(issue));
    return 1;
}

int CIssueList::InsertPacked(const uint8_t* buffer, size_t length)
{
    return InsertSorted(std::make_unique<CIssue>(buffer, length));
}

CIssue* CIssueList::Find(int32_t id) const
{
    for (const auto& issue : m_ppIssues)
        if (issue->GetId() == id)
            return issue.get();
    return nullptr;
}

void CIssueList::RemoveAt(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < GetCount())
        m_ppIssues.erase(m_ppIssues.begin() + index);
}

void CIssueList::RemoveId(int32_t id)
{
    // Removes every issue with the id, whereas Find gives only the first.
    m_ppIssues.erase(std::remove_if(m_ppIssues.begin(), m_ppIssues.end(),
                                    [id](const std::unique_ptr<CIssue>& issue) { return issue->GetId() == id; }),
                     m_ppIssues.end());
}

std::unique_ptr<CIssueIDList> CIssueList::GetIdList() const
{
    auto ids = std::make_unique<CIssueIDList>(true);
    for (const auto& issue : m_ppIssues)
        ids->Add(static_cast<uint32_t>(issue->GetId()));
    return ids;
}

std::unique_ptr<CIssueList> CIssueList::Clone() const
{
    auto copy = std::make_unique<CIssueList>(1, false, nullptr, true);
    // Clones are added directly, without HasRoom, as a copy is never longer than its source. They
    // keep the list order and are not sorted again by name.
    for (const auto& issue : m_ppIssues)
        copy->m_ppIssues.push_back(issue->Clone());
    return copy;
}

void CIssueList::Reorder(const int32_t* ids, int32_t count)
{
    // The issues the new order names come first, in its order; the others keep their old order
    // after them, so no issue is lost when the order names fewer than the list holds.
    std::vector<std::unique_ptr<CIssue>> reordered = TakeInOrder(
        m_ppIssues, count, [](const std::unique_ptr<CIssue>& issue) { return issue->GetId(); },
        [&](int32_t i) { return ids[i]; });
    // Issues already moved to the new order have left null pointers behind, which the test skips.
    // Example: a list 5, 8, 3 given the order 3, 5 becomes 3, 5, 8.
    for (auto& issue : m_ppIssues)
        if (issue)
            reordered.push_back(std::move(issue));
    m_ppIssues = std::move(reordered);
}

void CIssueList::OnEvent(const CZelEvent& event)
{
    using namespace CaseObjectEvents;
    if (event.m_nEventClass == kIssueCategory && event.m_nEventNumber == kIssueDeleted) {
        RemoveId(GetNumber(event, kFirstSlot));
    } else if (event.m_nEventClass == kIssueOrderCategory && event.m_nEventNumber == kIssuesReordered) {
        // A missing array or a count of 0 or less leaves the order as it was.
        const int32_t* ids = GetArray(event, kSecondSlot);
        const int32_t count = GetNumber(event, kFourthSlot);
        if (ids && count > 0)
            Reorder(ids, count);
    }
}
