/*
 * Keeps a vector of issue ids in insertion order and can keep it in step with the case's issues. A
 * list that follows events subscribes on construction; from then on OnEvent drops deleted ids and
 * takes over a new issue order. Pack and Unpack store the ids as a 16-bit count followed by 32
 * bits for each id.
 */
#include "kestrindb/core/IssueIDList.h"

#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/PackedBytes.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {
// Minimum starts from this value, so an empty list answers 32767 and sorts after a list holding a
// smaller id.
constexpr int32_t kNoMinimum = 32767;

int32_t Minimum(const std::vector<uint32_t>& ids)
{
    int32_t least = kNoMinimum;
    for (uint32_t id : ids)
        least = std::min(least, static_cast<int32_t>(id));
    return least;
}
} // namespace

CIssueIDList::CIssueIDList(bool followEvents) : m_bFollowEvents(followEvents)
{
    if (m_bFollowEvents)
        Follow();
}

// The event base is built afresh rather than copied, so a following copy has to make its own
// subscriptions.
CIssueIDList::CIssueIDList(const CIssueIDList& other)
    : CEventConsumer(), m_bFollowEvents(other.m_bFollowEvents), m_ids(other.m_ids)
{
    if (m_bFollowEvents)
        Follow();
}

// Only the ids are taken over; the target keeps its own follow flag and subscriptions.
CIssueIDList& CIssueIDList::operator=(const CIssueIDList& other)
{
    if (this != &other)
        m_ids = other.m_ids;
    return *this;
}

CIssueIDList::~CIssueIDList() = default;

void CIssueIDList::Follow()
{
    Subscribe(CaseObjectEvents::kIssueOrderCategory, CaseObjectEvents::kIssuesReordered);
    Subscribe(CaseObjectEvents::kIssueCategory, CaseObjectEvents::kIssueDeleted);
}

bool CIssueIDList::Add(uint32_t id)
{
    if (GetCount() >= kMaxCount) {
        CXLOG_REPORT(CXLOG_ERROR, "CIssueIDList: an issue id list holds 32767 ids already; id " + std::to_string(id) +
                                      " was not added");
        return false;
    }
    m_ids.push_back(id);
    return true;
}

void CIssueIDList::AddUnique(const CIssueIDList& list)
{
    // Ids the other list holds twice are added once.
    const std::vector<uint32_t> others = list.m_ids;
    for (uint32_t id : others)
        if (!Contains(id) && !Add(id))
            return;
}

// Unlike AddUnique this keeps duplicates. It stops at the first refused id, and those added before
// it stay.
void CIssueIDList::AddVector(const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        if (!Add(static_cast<uint32_t>(id)))
            return;
}

void CIssueIDList::ToVector(std::vector<int32_t>& ids) const
{
    ids.assign(m_ids.begin(), m_ids.end());
}

int CIssueIDList::Contains(uint32_t id) const
{
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end() ? 1 : 0;
}

void CIssueIDList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_ids.erase(m_ids.begin() + index);
}

void CIssueIDList::RemoveId(uint32_t id)
{
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end());
}

// The clone follows events even when this list does not, whereas the copy constructor takes over
// the flag.
std::unique_ptr<CIssueIDList> CIssueIDList::Clone() const
{
    auto copy = std::make_unique<CIssueIDList>(true);
    copy->m_ids = m_ids;
    return copy;
}

// Order does not matter: {1,2} equals {2,1}. The size test is needed because the lookup runs one
// way only; without it {1} would equal {1,2}.
int CIssueIDList::Equals(const CIssueIDList& list) const
{
    if (m_ids.size() != list.m_ids.size())
        return 0;
    for (uint32_t id : m_ids)
        if (!list.Contains(id))
            return 0;
    return 1;
}

int CIssueIDList::Intersects(const CIssueIDList& list) const
{
    for (uint32_t id : m_ids)
        if (list.Contains(id))
            return 1;
    return 0;
}

// Orders lists by their smallest id: {5,3} against {4} compares 3 with 4 and gives -1.
int CIssueIDList::CompareByMinimum(const CIssueIDList& list) const
{
    const int32_t mine = Minimum(m_ids);
    const int32_t theirs = Minimum(list.m_ids);
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

void CIssueIDList::Pack(CPackedWriter& out) const
{
    out.WriteU16(static_cast<uint16_t>(m_ids.size()));
    for (uint32_t id : m_ids)
        out.WriteU32(id);
}

void CIssueIDList::Pack(std::vector<uint8_t>& out, size_t& size) const
{
    CPackedWriter writer(out);
    Pack(writer);
    size = GetPackedSize();
}

bool CIssueIDList::Unpack(const uint8_t* buffer, size_t length, size_t& size)
{
    CPackedReader in(buffer, length);
    const bool whole = Unpack(in);
    size = in.GetConsumed();
    return whole;
}

bool CIssueIDList::Unpack(CPackedReader& in)
{
    // The old ids go first, so after a failed read the list holds just the ids read before the
    // data ended.
    m_ids.clear();
    int16_t count = 0;
    if (!in.ReadI16(count))
        return false;
    for (int i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!in.ReadU32(id))
            return false;
        m_ids.push_back(id);
    }
    return true;
}

void CIssueIDList::OnEvent(const CZelEvent& event)
{
    using namespace CaseObjectEvents;
    if (event.m_nEventClass == kIssueCategory && event.m_nEventNumber == kIssueDeleted) {
        RemoveId(static_cast<uint32_t>(GetNumber(event, kFirstSlot)));
    } else if (event.m_nEventClass == kIssueOrderCategory && event.m_nEventNumber == kIssuesReordered) {
        const int32_t* order = GetArray(event, kSecondSlot);
        const int32_t count = GetNumber(event, kFourthSlot);
        // An event without a usable order leaves the list as it is instead of emptying it.
        if (!order || count <= 0)
            return;
        // Walking the event's order gives the new sequence, and ids it does not name drop out:
        // {7,3,9} with the order 9,3,5 becomes {9,3}.
        std::vector<uint32_t> kept;
        for (int32_t i = 0; i < count; ++i)
            if (Contains(static_cast<uint32_t>(order[i])))
                kept.push_back(static_cast<uint32_t>(order[i]));
        m_ids = std::move(kept);
    }
}
