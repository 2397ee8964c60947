/*
 * Holds issue ids in order, optionally kept in step with issue events, and moves them to and from
 * a packed buffer. A deletion event ends in RemoveId, while an order event rebuilds the whole
 * vector. Comparisons between lists use linear searches through Contains and ignore order.
 */
#include "kestrinconverter/model/CIssueIDList.h"

#include "kestrinconverter/model/CPackedReader.h"
#include "kestrinconverter/model/KestrinModelEvents.h"

#include <algorithm>

namespace KestrinConv {

CIssueIDList::CIssueIDList(bool subscribe) : m_bSubscribed(subscribe)
{
    if (subscribe) {
        Subscribe(kIssueOrderClass, kIssueOrderNumber);
        Subscribe(kIssueDeletedClass, kIssueDeletedNumber);
    }
}

void CIssueIDList::OnEvent(const CZelEvent& event)
{
    if (event.GetEventClass() == kIssueDeletedClass && event.GetEventNumber() == kIssueDeletedNumber) {
        if (auto* item = dynamic_cast<const CKestrinItemEvent*>(&event))
            RemoveId(item->ItemID);
    } else if (event.GetEventClass() == kIssueOrderClass && event.GetEventNumber() == kIssueOrderNumber) {
        auto* list = dynamic_cast<const CKestrinIdListEvent*>(&event);
        // An event of another type, or one that names no ids, is ignored; an empty order would
        // otherwise clear the list.
        if (!list || list->ItemIDs.empty())
            return;
        std::vector<uint32_t> kept;
        // Walking the event's ids rather than the held ones gives the new order: holding {3, 5,
        // 9}, an order of {9, 4, 3} leaves {9, 3}.
        for (uint32_t id : list->ItemIDs) {
            if (Contains(id))
                kept.push_back(id);
        }
        m_ids = std::move(kept);
    }
}

bool CIssueIDList::Contains(uint32_t id) const
{
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

void CIssueIDList::AddUnique(const CIssueIDList& other)
{
    for (uint32_t id : other.m_ids) {
        if (!Contains(id))
            m_ids.push_back(id);
    }
}

void CIssueIDList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_ids.erase(m_ids.begin() + index);
}

std::unique_ptr<CIssueIDList> CIssueIDList::Clone() const
{
    // The copy subscribes through its own constructor, whatever the source's flag says; only the
    // ids are carried over.
    auto copy = std::make_unique<CIssueIDList>(true);
    copy->m_ids = m_ids;
    return copy;
}

bool CIssueIDList::Equals(const CIssueIDList& other) const
{
    if (m_ids.size() != other.m_ids.size())
        return false;
    return std::all_of(m_ids.begin(), m_ids.end(), [&](uint32_t id) { return other.Contains(id); });
}

bool CIssueIDList::Intersects(const CIssueIDList& other) const
{
    return std::any_of(m_ids.begin(), m_ids.end(), [&](uint32_t id) { return other.Contains(id); });
}

int CIssueIDList::CompareBySmallestId(const CIssueIDList& other) const
{
    // Settles the empty cases first, because min_element on an empty list returns the end
    // iterator, which must not be dereferenced.
    if (m_ids.empty() || other.m_ids.empty())
        return m_ids.empty() == other.m_ids.empty() ? 0 : (m_ids.empty() ? 1 : -1);
    const uint32_t a = *std::min_element(m_ids.begin(), m_ids.end());
    const uint32_t b = *std::min_element(other.m_ids.begin(), other.m_ids.end());
    return a < b ? -1 : (a > b ? 1 : 0);
}

void CIssueIDList::RemoveId(uint32_t id)
{
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end());
}

void CIssueIDList::Pack(CPackedWriter& out) const
{
    const size_t n = std::min<size_t>(m_ids.size(), kMaxPackedIds);
    out.U16(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i)
        out.U32(m_ids[i]);
}

bool CIssueIDList::Unpack(CPackedReader& in)
{
    uint16_t raw = 0;
    if (!in.U16(raw))
        return false;
    // The count is taken as signed, so 0xFFFF reads as -1, becomes 0 and gives an empty list.
    int count = static_cast<int16_t>(raw);
    if (count < 0)
        count = 0;
    // Tests the full announced count before m_ids is touched: 70 ids need 280 bytes here, though
    // 64 are kept.
    if (in.Remaining() < static_cast<size_t>(count) * 4)
        return false;
    int kept = std::min(count, kMaxPackedIds);
    std::vector<uint32_t> ids(static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i)
        in.U32(ids[static_cast<size_t>(i)]);
    // Moves past the ids not kept, 6 of 70 or 24 bytes, so that the caller goes on reading at the
    // field after the list.
    in.Skip(static_cast<size_t>(count - kept) * 4);
    m_ids = std::move(ids);
    return true;
}

} // namespace KestrinConv
