/*
 * Packs numbers and array addresses into an event's payload and builds the issue and annotation
 * events from them. Values are stored byte by byte, lowest first, so slots need no alignment and
 * each Set matches its Get on any byte order. The Make functions store only the address of a
 * caller's array, which stays the caller's.
 */
#include "kestrindb/core/CaseObjectEvents.h"

#include <cstring>

namespace CaseObjectEvents {

void SetNumber(CZelEvent& event, size_t slot, int32_t value)
{
    // Shifting the unsigned form keeps negative numbers intact: -2 is stored as FE FF FF FF.
    const uint32_t v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        event.m_payload[slot + i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetNumber(const CZelEvent& event, size_t slot)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(event.m_payload[slot + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void SetArray(CZelEvent& event, size_t slot, const int32_t* values)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(values);
    // Eight bytes are written whatever the pointer size, so an array slot must have eight bytes to
    // itself.
    for (size_t i = 0; i < 8; ++i)
        event.m_payload[slot + i] = static_cast<uint8_t>(address >> (8 * i));
}

const int32_t* GetArray(const CZelEvent& event, size_t slot)
{
    uint64_t address = 0;
    for (size_t i = 0; i < 8; ++i)
        address |= static_cast<uint64_t>(event.m_payload[slot + i]) << (8 * i);
    return reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(address));
}

CZelEvent MakeIssueDeleted(int32_t issueId)
{
    CZelEvent event(kIssueCategory, kIssueDeleted);
    SetNumber(event, kFirstSlot, issueId);
    return event;
}

CZelEvent MakeIssuesReordered(const int32_t* ids, int32_t count)
{
    CZelEvent event(kIssueOrderCategory, kIssuesReordered);
    SetArray(event, kSecondSlot, ids);
    SetNumber(event, kFourthSlot, count);
    return event;
}

CZelEvent MakeAnnotationsReordered(const int32_t* ids, const int32_t* kinds, int32_t count)
{
    CZelEvent event(kAnnotationOrderCategory, kAnnotationsReordered);
    SetArray(event, kSecondSlot, ids);
    SetArray(event, kThirdSlot, kinds);
    SetNumber(event, kFourthSlot, count);
    return event;
}

} // namespace CaseObjectEvents
