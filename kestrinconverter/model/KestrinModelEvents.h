#pragma once
// The change events that the object model's lists follow, and the producer that raises them:
// an issue deleted (400, 8: one item id), issues reordered (1900, 4: the ids in their new
// order), annotations reordered (1800, 4: ids with their annotation types) and the annotation
// notice (500, 9), which the sets subscribe to and pass over. The converter's own database
// sender raises none of these; whoever changes issues or annotations beside a converter does.
#include "CorvantisDB/connection/CEventHub.h"

#include <cstdint>
#include <vector>

namespace KestrinConv {

constexpr int kIssueDeletedClass = 400, kIssueDeletedNumber = 8;
constexpr int kAnnotationNoticeClass = 500, kAnnotationNoticeNumber = 9;
constexpr int kAnnotationOrderClass = 1800, kAnnotationOrderNumber = 4;
constexpr int kIssueOrderClass = 1900, kIssueOrderNumber = 4;

// An event about one item.
class CKestrinItemEvent : public CZelEvent {
public:
    CKestrinItemEvent(int eventClass, int eventNumber, uint32_t itemId)
        : CZelEvent(eventClass, eventNumber), ItemID(itemId)
    {
    }
    CZelEvent* Clone() const override { return new CKestrinItemEvent(*this); }
    uint32_t ItemID;
};

// An event carrying item ids and, for annotations, their types in a parallel array.
class CKestrinIdListEvent : public CZelEvent {
public:
    CKestrinIdListEvent(int eventClass, int eventNumber, std::vector<uint32_t> ids, std::vector<uint32_t> types = {})
        : CZelEvent(eventClass, eventNumber), ItemIDs(std::move(ids)), ItemTypes(std::move(types))
    {
    }
    CZelEvent* Clone() const override { return new CKestrinIdListEvent(*this); }
    std::vector<uint32_t> ItemIDs;
    std::vector<uint32_t> ItemTypes; // empty, or one per id
};

class CKestrinModelEventProducer : public CEventProducer {
public:
    CKestrinModelEventProducer();
    std::string GetName() const override { return "CKestrinModelEventProducer"; }

    void SendIssueDeleted(uint32_t issueId);
    void SendIssueOrder(std::vector<uint32_t> issueIds);
    void SendAnnotationOrder(std::vector<uint32_t> ids, std::vector<uint32_t> types);
    void SendAnnotationNotice(uint32_t annotationId);
};

} // namespace KestrinConv
