#pragma once
// A user's summary of a stretch of transcript lines: a subject, a text, the stretch it covers
// and the stretch it shows, as packed transcript points (page, line, column). The change events
// of summaries carry it as it is.
#include "platform/mfc/CString.h"

#include <cstdint>

class CTranscriptSummaryData {
public:
    CTranscriptSummaryData() = default;
    CTranscriptSummaryData(uint32_t summaryId, uint32_t transcriptId, const CString& subject, const CString& text,
                           uint32_t startLocation, uint32_t endLocation, uint32_t displayStart, uint32_t displayEnd,
                           uint32_t userId = 0)
        : m_nSummaryId(summaryId), m_nTranscriptId(transcriptId), m_strSubject(subject), m_strSummaryText(text),
          m_nStartLocation(startLocation), m_nEndLocation(endLocation), m_nDisplayLocationStart(displayStart),
          m_nDisplayLocationEnd(displayEnd), m_nUserId(userId)
    {
    }
    CTranscriptSummaryData(const CTranscriptSummaryData&) = default;
    CTranscriptSummaryData& operator=(const CTranscriptSummaryData&) = default;
    virtual ~CTranscriptSummaryData() = default;

    // Texts compare with regard to case; the writer (user id) is not compared.
    bool operator==(const CTranscriptSummaryData& other) const;
    bool operator!=(const CTranscriptSummaryData& other) const { return !(*this == other); }

    const CString& GetSubject() const { return m_strSubject; }
    const CString& GetSummaryText() const { return m_strSummaryText; }
    // "page:line" of the shown start and end; "start - end".
    CString GetStartText() const;
    CString GetEndText() const;
    CString GetRangeText() const;
    // False only for a summary without subject and text that spans at most one line step.
    bool HasContent() const;

    uint32_t m_nSummaryId = 0;
    uint32_t m_nTranscriptId = 0;
    CString m_strSubject;
    CString m_strSummaryText;
    uint32_t m_nStartLocation = 0;
    uint32_t m_nEndLocation = 0;
    uint32_t m_nDisplayLocationStart = 0;
    uint32_t m_nDisplayLocationEnd = 0;
    uint32_t m_nUserId = 0;
};
