#pragma once
// The events of the event hub that the case object model (issue lists, issue-id lists,
// annotation sets) follows, and where their values sit in the event's 260-byte payload. The
// producers fill the payload with the Set functions, the consumers read it with the Get ones;
// no one overlays a struct on it.
//
// Payload slots after the base event: the first at byte 0 (a 32-bit number), the second at 8
// and the third at 16 (each a pointer-wide array address), the fourth at 24 (a 32-bit count).
// The hub delivers on the sending thread, so an array named by an event only has to live until
// SendEvent returns; a copy of the event made by its clone keeps the addresses, not the arrays.
#include "CorvantisDB/connection/CZelEvent.h"

#include <cstddef>
#include <cstdint>

namespace CaseObjectEvents {

// An issue was deleted: the first slot holds its id.
constexpr int kIssueCategory = 400;
constexpr int kIssueDeleted = 8;
// The case's issues have a new order: the second slot holds the ids in that order, the fourth
// their count.
constexpr int kIssueOrderCategory = 1900;
constexpr int kIssuesReordered = 4;
// The case's annotations have a new order: the second slot holds their ids, the third their
// kinds (arrays of the same length), the fourth the count.
constexpr int kAnnotationOrderCategory = 1800;
constexpr int kAnnotationsReordered = 4;
// An event of the annotation sets' owner that every set subscribes to and passes over.
constexpr int kAnnotationSetCategory = 500;
constexpr int kAnnotationSetNotice = 9;
// The category of CAnnotEvent, the change of one annotation.
constexpr int kAnnotationEventCategory = 1100;

constexpr size_t kFirstSlot = 0;
constexpr size_t kSecondSlot = 8;
constexpr size_t kThirdSlot = 16;
constexpr size_t kFourthSlot = 24;

void SetNumber(CZelEvent& event, size_t slot, int32_t value);
int32_t GetNumber(const CZelEvent& event, size_t slot);
void SetArray(CZelEvent& event, size_t slot, const int32_t* values);
const int32_t* GetArray(const CZelEvent& event, size_t slot);

// An issue-deleted event naming the id.
CZelEvent MakeIssueDeleted(int32_t issueId);
// An issue-order event over ids[0..count); the array must outlive the sending.
CZelEvent MakeIssuesReordered(const int32_t* ids, int32_t count);
// An annotation-order event over the pairs (ids[i], kinds[i]); the arrays must outlive the sending.
CZelEvent MakeAnnotationsReordered(const int32_t* ids, const int32_t* kinds, int32_t count);

} // namespace CaseObjectEvents
