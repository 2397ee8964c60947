/*
 * Registers four kinds of change event in the constructor and raises each through its own Send
 * method. Every Send builds the event on the stack and passes it to SendEvent, so that object is
 * gone once the method returns.
 */
#include "kestrinconverter/model/KestrinModelEvents.h"

namespace KestrinConv {

CKestrinModelEventProducer::CKestrinModelEventProducer()
{
    RegisterEvent(kIssueDeletedClass, kIssueDeletedNumber);
    RegisterEvent(kAnnotationNoticeClass, kAnnotationNoticeNumber);
    // Both order events carry number 4, so only the class, 1800 or 1900, tells them apart.
    RegisterEvent(kAnnotationOrderClass, kAnnotationOrderNumber);
    RegisterEvent(kIssueOrderClass, kIssueOrderNumber);
}

void CKestrinModelEventProducer::SendIssueDeleted(uint32_t issueId)
{
    CKestrinItemEvent event(kIssueDeletedClass, kIssueDeletedNumber, issueId);
    SendEvent(event);
}

void CKestrinModelEventProducer::SendIssueOrder(std::vector<uint32_t> issueIds)
{
    CKestrinIdListEvent event(kIssueOrderClass, kIssueOrderNumber, std::move(issueIds));
    SendEvent(event);
}

void CKestrinModelEventProducer::SendAnnotationOrder(std::vector<uint32_t> ids, std::vector<uint32_t> types)
{
    // ids[i] belongs with types[i]; the lengths are not compared here.
    CKestrinIdListEvent event(kAnnotationOrderClass, kAnnotationOrderNumber, std::move(ids), std::move(types));
    SendEvent(event);
}

void CKestrinModelEventProducer::SendAnnotationNotice(uint32_t annotationId)
{
    CKestrinItemEvent event(kAnnotationNoticeClass, kAnnotationNoticeNumber, annotationId);
    SendEvent(event);
}

} // namespace KestrinConv
