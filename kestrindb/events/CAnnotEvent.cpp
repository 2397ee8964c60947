/*
 * Fills an annotation event from loose values, either as a full row or in a short form that leaves
 * the untouched fields at their defaults. The full form with issue ids delegates to the one
 * without, so the shared fields are set in one place.
 */
#include "kestrindb/events/CAnnotEvent.h"

namespace {
// Carries over just the six coordinates; anything else the source location holds does not reach
// the event.
CContentLocation Coordinates(const CContentLocation& l)
{
    return CContentLocation(l.m_nRawLocation1, l.m_nRawLocation2, l.m_nRawLocation3, l.m_nRawLocation4,
                            l.m_nRawLocation5, l.m_nDisplayLocation);
}
} // namespace

CAnnotEvent::CAnnotEvent(int number, uint32_t annotationId, uint32_t relatedId, const CString& text, int32_t valueB,
                         int32_t valueA, uint32_t contentValue, const CContentLocation& location, bool flag3,
                         bool flag1, bool flag2, bool hasIssueIds, std::vector<int32_t> issueIds, int32_t valueD,
                         int32_t valueE, const CString& note, bool flag4)
    : CAnnotEvent(number, annotationId, relatedId, text, valueB, valueA, contentValue, location, flag3, flag1, flag2,
                  hasIssueIds, valueD, valueE, note, flag4)
{
    // A delegating constructor cannot also initialise members, so the ids are moved in here. The
    // has-issue-ids flag is stored as passed and is not derived from this vector.
    m_vecIssueIDs = std::move(issueIds);
}

// Value B comes before value A in the parameters, and both are int32_t, so swapped arguments would
// compile unnoticed.
CAnnotEvent::CAnnotEvent(int number, uint32_t annotationId, uint32_t relatedId, const CString& text, int32_t valueB,
                         int32_t valueA, uint32_t contentValue, const CContentLocation& location, bool flag3,
                         bool flag1, bool flag2, bool hasIssueIds, int32_t valueD, int32_t valueE,
                         const CString& note, bool flag4)
    : CZelEvent(kClass, number), m_nAnnotationID(annotationId), m_nRelatedID(relatedId), m_strText(text),
      m_nValueA(valueA), m_nValueB(valueB), m_location(Coordinates(location)), m_nContentValue(contentValue),
      m_bFlag1(flag1), m_bFlag2(flag2), m_bFlag3(flag3), m_nValueD(valueD), m_nValueE(valueE),
      m_bHasIssueIDs(hasIssueIds), m_strNote(note), m_bFlag4(flag4)
{
}

CAnnotEvent::CAnnotEvent(int number, uint32_t annotationId, int32_t valueB, int32_t valueA, bool flag3,
                         const CString* note, const uint32_t* coordinate)
    : CZelEvent(kClass, number), m_nAnnotationID(annotationId), m_nValueA(valueA), m_nValueB(valueB), m_bFlag3(flag3)
{
    // A null pointer leaves the note empty, the same as passing an empty text.
    if (note)
        m_strNote = *note;
    if (coordinate)
        m_location.m_nDisplayLocation = *coordinate;
}
