/*
 * Owns issues in a vector and places them by a configurable order: InsertSorted finds the position
 * by binary search through Compare, which reads the sort mode and direction on each call. Deletion
 * events destroy the matching issues, and order events rearrange the vector without regard to the
 * sort mode.
 */
#include "kestrinconverter/model/CIssueList.h"

#include "kestrinconverter/model/KestrinModelEvents.h"
#include "platform/ado/sqlite/CaseFold.h"

#include <algorithm>

namespace KestrinConv {

CIssueList::CIssueList(int32_t sortMode, bool descending, void* owner, bool subscribe)
    : SortModeValue(sortMode), Descending(descending ? 1 : 0), Owner(owner)
{
    if (subscribe) {
        Subscribe(kIssueOrderClass, kIssueOrderNumber);
        Subscribe(kIssueDeletedClass, kIssueDeletedNumber);
    }
}

int CIssueList::Compare(const CKestrinIssue& a, const CKestrinIssue& b) const
{
    const int sign = Descending ? -1 : 1;
    if (SortModeValue == kBySecondFlag)
        return sign * (static_cast<int>(a.Flag2) - static_cast<int>(b.Flag2));
    // Issues with equal first flags fall through to the name comparison below, so the name decides
    // ties in this mode.
    if (SortModeValue == kByFlagThenName && a.Flag1 != b.Flag1)
        return sign * (static_cast<int>(a.Flag1) - static_cast<int>(b.Flag1));
    const int c = ado::CompareCaseBlind(a.Name, b.Name);
    return sign * (c < 0 ? -1 : c > 0 ? 1 : 0);
}

int CIssueList::InsertSorted(std::unique_ptr<CKestrinIssue> issue)
{
    // The search needs the list to be in Compare order already, which Add and order events do not
    // see to. Inserting D by name into A, C, E tries C, then E, and ends with lo at 2, before E.
    int lo = 0, hi = GetCount() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(*issue, *m_issues[static_cast<size_t>(mid)]);
        if (c < 0) {
            hi = mid - 1;
        } else if (c > 0) {
            lo = mid + 1;
        } else {
            lo = mid;
            break;
        }
    }
    m_issues.insert(m_issues.begin() + lo, std::move(issue));
    return 1;
}

// The list keeps ownership. Reordering moves the owning pointers and not the issues, so the result
// stays valid until its issue is removed.
CKestrinIssue* CIssueList::FindById(uint32_t id) const
{
    for (const auto& issue : m_issues)
        if (issue->ID == id)
            return issue.get();
    return nullptr;
}

void CIssueList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_issues.erase(m_issues.begin() + index);
}

void CIssueList::RemoveById(uint32_t id)
{
    m_issues.erase(std::remove_if(m_issues.begin(), m_issues.end(), [&](const auto& i) { return i->ID == id; }),
                   m_issues.end());
}

void CIssueList::OnEvent(const CZelEvent& event)
{
    if (event.GetEventClass() == kIssueDeletedClass && event.GetEventNumber() == kIssueDeletedNumber) {
        if (auto* item = dynamic_cast<const CKestrinItemEvent*>(&event))
            RemoveById(item->ItemID);
        return;
    }
    if (event.GetEventClass() != kIssueOrderClass || event.GetEventNumber() != kIssueOrderNumber)
        return;
    auto* order = dynamic_cast<const CKestrinIdListEvent*>(&event);
    if (!order || order->ItemIDs.empty())
        return;
    // The issues the event names first, in its order; the others after them in theirs: an event
    // that lists other ids than the list holds loses no issue.
    std::vector<std::unique_ptr<CKestrinIssue>> ordered;
    ordered.reserve(m_issues.size());
    for (uint32_t id : order->ItemIDs) {
        // Issues already taken leave a null pointer behind, so the null test must come before the
        // id is read; an id named twice finds nothing the second time. Holding 1, 2, 3, an order
        // of {3, 9, 1} gives 3, 1, 2.
        auto it = std::find_if(m_issues.begin(), m_issues.end(), [&](const auto& i) { return i && i->ID == id; });
        if (it != m_issues.end())
            ordered.push_back(std::move(*it));
    }
    for (auto& issue : m_issues)
        if (issue)
            ordered.push_back(std::move(issue));
    m_issues = std::move(ordered);
}

} // namespace KestrinConv
