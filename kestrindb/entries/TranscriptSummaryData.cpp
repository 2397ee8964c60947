#include "kestrindb/entries/TranscriptSummaryData.h"

#include "transcripts/file/CTranscriptPoint.h"

namespace {
CString PointText(uint32_t packed)
{
    const CTranscriptPoint point(packed);
    CString text;
    text.Format("%d:%d", static_cast<int>(point.GetPage()), static_cast<int>(point.GetLine()));
    return text;
}
// One line of a packed point.
constexpr int64_t kLineStep = 256;
} // namespace

bool CTranscriptSummaryData::operator==(const CTranscriptSummaryData& other) const
{
    return m_nSummaryId == other.m_nSummaryId && m_nTranscriptId == other.m_nTranscriptId &&
           m_strSubject.str() == other.m_strSubject.str() && m_strSummaryText.str() == other.m_strSummaryText.str() &&
           m_nStartLocation == other.m_nStartLocation && m_nEndLocation == other.m_nEndLocation &&
           m_nDisplayLocationStart == other.m_nDisplayLocationStart &&
           m_nDisplayLocationEnd == other.m_nDisplayLocationEnd;
}

CString CTranscriptSummaryData::GetStartText() const
{
    return PointText(m_nDisplayLocationStart);
}

CString CTranscriptSummaryData::GetEndText() const
{
    return PointText(m_nDisplayLocationEnd);
}

CString CTranscriptSummaryData::GetRangeText() const
{
    CString text;
    text.Format("%s - %s", GetStartText().GetString(), GetEndText().GetString());
    return text;
}

bool CTranscriptSummaryData::HasContent() const
{
    if (!m_strSubject.IsEmpty() || !m_strSummaryText.IsEmpty())
        return true;
    return static_cast<int64_t>(m_nEndLocation) - static_cast<int64_t>(m_nStartLocation) > kLineStep;
}
