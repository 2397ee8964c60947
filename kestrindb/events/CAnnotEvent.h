#pragma once
// The event of category 1100 that announces a change of one annotation, built when an
// annotation event row of the case event log is replayed and turned back into a row. A copy
// made through the event's clone is a plain CZelEvent with the base payload only.
#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/ContentLocation.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class CAnnotEvent : public CZelEvent {
public:
    static constexpr int kClass = CaseObjectEvents::kAnnotationEventCategory;

    // The replayed row; the location gives its six coordinates, the id vector is taken over.
    CAnnotEvent(int number, uint32_t annotationId, uint32_t relatedId, const CString& text, int32_t valueB,
                int32_t valueA, uint32_t contentValue, const CContentLocation& location, bool flag3, bool flag1,
                bool flag2, bool hasIssueIds, std::vector<int32_t> issueIds, int32_t valueD, int32_t valueE,
                const CString& note, bool flag4);
    // The same without the issue ids (the vector stays empty).
    CAnnotEvent(int number, uint32_t annotationId, uint32_t relatedId, const CString& text, int32_t valueB,
                int32_t valueA, uint32_t contentValue, const CContentLocation& location, bool flag3, bool flag1,
                bool flag2, bool hasIssueIds, int32_t valueD, int32_t valueE, const CString& note, bool flag4);
    // The note and the location's sixth coordinate only when given; every other field zero.
    CAnnotEvent(int number, uint32_t annotationId, int32_t valueB, int32_t valueA, bool flag3,
                const CString* note = nullptr, const uint32_t* coordinate = nullptr);

    // Whether a and b are value B and value A.
    bool Matches(int32_t a, int32_t b) const { return a == m_nValueB && b == m_nValueA; }
    uint32_t GetRelatedID() const { return m_nRelatedID; }

    uint32_t m_nAnnotationID = 0;
    uint32_t m_nRelatedID = 0;
    CString m_strText;
    int32_t m_nValueA = 0;
    int32_t m_nValueB = 0;
    CContentLocation m_location;
    uint32_t m_nContentValue = 0;
    bool m_bFlag1 = false;
    bool m_bFlag2 = false;
    bool m_bFlag3 = false;
    int32_t m_nValueD = 0;
    int32_t m_nValueE = 0;
    bool m_bHasIssueIDs = false;
    CString m_strNote;
    bool m_bFlag4 = false;
    std::vector<int32_t> m_vecIssueIDs;
};
