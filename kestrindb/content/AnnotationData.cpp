/*
 * Carries annotation data between records and answers where an annotation lies, what date it bears
 * and which issues it has. Copy construction and assignment both end in Copy, which
 * CAnnotationData's AssignData extends with the id, the names and the issue id list. Four content
 * ids sit side by side, and a non-zero transcript id is what makes the location count as page and
 * line. Issue names and ids are parallel lists matched by index.
 */
#include "kestrindb/content/AnnotationData.h"

#include "transcripts/file/CTXFile.h"

#include <algorithm>
#include <charconv>
#include <string>

CAnnotationBaseData::CAnnotationBaseData(const CAnnotationBaseData& other) : CContentLocatableItem()
{
    Copy(other);
}

CAnnotationBaseData& CAnnotationBaseData::Assign(const CAnnotationBaseData& other)
{
    if (&other != this)
        Copy(other);
    return *this;
}

// Fields are listed by hand, so a new member stays behind in copies and assignments until it is
// added here.
void CAnnotationBaseData::Copy(const CAnnotationBaseData& other)
{
    m_nTranscriptId = other.m_nTranscriptId;
    m_nDocumentId = other.m_nDocumentId;
    m_nPleadingId = other.m_nPleadingId;
    m_nResearchId = other.m_nResearchId;
    CopyLocation(other);
    m_nUserId = other.m_nUserId;
    m_dtDateTime = other.m_dtDateTime;
    m_strComments = other.m_strComments;
    m_bFollowUp = other.m_bFollowUp;
    m_strAttachment = other.m_strAttachment;
    m_nPrimaryIssue = other.m_nPrimaryIssue;
    m_bQuickMark = other.m_bQuickMark;
    m_nAutoTagId = other.m_nAutoTagId;
    m_nType = other.m_nType;
}

CString CContentLocatableItem::GetDisplayLocationText() const
{
    const CTranscriptPoint place(m_nDisplayLocation);
    CString text;
    text.Format("%d:%d", static_cast<int>(place.GetPage()), static_cast<int>(place.GetLine()));
    return text;
}

CString CAnnotationBaseData::GetDisplayLocationText() const
{
    if (IsTranscriptLocation())
        return CContentLocatableItem::GetDisplayLocationText();
    CString text;
    text.Format("%d", static_cast<int>(CTranscriptPoint(m_nDisplayLocation).GetPage()));
    return text;
}

CString CAnnotationBaseData::GetLocationRangeText(const CTXFile& pages) const
{
    return CContentLocatableItem::GetLocationRangeText(pages);
}

CString CContentLocatableItem::GetLocationRangeText(const CTXFile& pages) const
{
    const CTranscriptPoint start = pages.ToPrintedPoint(CTranscriptPoint(m_nRawLocation1));
    const CTranscriptPoint end = pages.ToPrintedPoint(CTranscriptPoint(m_nRawLocation2));
    CString text;
    text.Format("%d:%d - %d:%d", static_cast<int>(start.GetPage()), static_cast<int>(start.GetLine()),
                static_cast<int>(end.GetPage()), static_cast<int>(end.GetLine()));
    return text;
}

// With document 7 and pleading 9 set, the answer is type 12 and id 7. On false both outputs keep
// what the caller put in.
bool CAnnotationBaseData::GetContentItem(int& dataType, uint32_t& id) const
{
    const std::pair<int, uint32_t> order[] = {
        {0, m_nTranscriptId}, {12, m_nDocumentId}, {20, m_nResearchId}, {19, m_nPleadingId}};
    for (const auto& [type, value] : order)
        if (value != 0) {
            dataType = type;
            id = value;
            return true;
        }
    return false;
}

bool CAnnotationBaseData::GetContentItemKind(int& kind, uint32_t& id) const
{
    int type = 0;
    if (!GetContentItem(type, id))
        return false;
    kind = type == 0 ? 13 : type == 12 ? 15 : type == 20 ? 17 : 16;
    return true;
}

// The other three ids stay. Moving an annotation from a transcript to a document also takes a call
// with data type 0 and id 0, or GetContentItem goes on answering the transcript.
void CAnnotationBaseData::SetContentId(int dataType, uint32_t id)
{
    switch (dataType) {
    case 0: m_nTranscriptId = id; break;
    case 12: m_nDocumentId = id; break;
    case 19: m_nPleadingId = id; break;
    case 20: m_nResearchId = id; break;
    default: break;
    }
}

void CAnnotationBaseData::SetDate(const COleDateTime& date, int status)
{
    if (status != 0) {
        SetDateValidity(false);
        return;
    }
    m_dtDateTime = date;
}

uint32_t CAnnotationBaseData::GetDateAsCDate() const
{
    return IsDateSet() ? CDate(m_dtDateTime).Get() : 0u;
}

void CAnnotationBaseData::SetDateFromCDate(uint32_t packed)
{
    if (packed == 0) {
        SetDateValidity(false);
        return;
    }
    const CDate parts(packed);
    COleDateTime date;
    // Built in a local first, so a packing that is no date costs the member its valid status but
    // not its old value.
    if (date.SetDateTime(parts.GetYear(), parts.GetMonth(), parts.GetDay(), 0, 0, 0) != 0) {
        SetDateValidity(false);
        return;
    }
    m_dtDateTime = date;
}

void CAnnotationBaseData::CopyLocation(const CContentLocation& location)
{
    m_nRawLocation1 = location.m_nRawLocation1;
    m_nRawLocation2 = location.m_nRawLocation2;
    m_nRawLocation3 = location.m_nRawLocation3;
    m_nRawLocation4 = location.m_nRawLocation4;
    m_nRawLocation5 = location.m_nRawLocation5;
    m_nDisplayLocation = location.m_nDisplayLocation;
}

void CAnnotationBaseData::SetDateValidity(bool valid)
{
    // Works one way only: valid turns to invalid, a status such as null stays, and true changes
    // nothing. A date gets set again by storing a new value.
    if (!valid && m_dtDateTime.GetStatus() == COleDateTime::valid)
        m_dtDateTime.SetStatus(COleDateTime::invalid);
}

bool CAnnotationBaseData::IsUndatedWithCommentAndAttachment() const
{
    return !IsDateSet() && !m_strComments.IsEmpty() && !m_strAttachment.IsEmpty();
}

bool CAnnotationBaseData::GetTranscriptOverlap(const CAnnotationBaseData& other, const CTranscriptPoint& window,
                                               CTranscriptPoint& start, CTranscriptPoint& end) const
{
    if (!IsTranscriptLocation() || !other.IsTranscriptLocation())
        return false;
    const uint32_t from = std::max(m_nRawLocation1, other.m_nRawLocation1);
    const uint32_t to = std::min(m_nRawLocation2, other.m_nRawLocation2);
    // Stretches that share just one point still meet, as only from > to is refused.
    if (from > to)
        return false;
    const uint32_t lineStart = CTranscriptPoint(window.GetPage(), window.GetLine(), 0).GetPacked();
    const uint32_t lineEnd = CTranscriptPoint(window.GetPage(), window.GetLine(), 255).GetPacked();
    start = CTranscriptPoint(std::clamp(from, lineStart, lineEnd));
    end = CTranscriptPoint(std::clamp(to, lineStart, lineEnd));
    return true;
}

CString CAnnotationBaseData::GetIssueName(int index) const
{
    return index >= 0 && index < GetIssueNameCount() ? m_issueNames[static_cast<size_t>(index)] : CString();
}

uint32_t CAnnotationBaseData::GetIssueId(int index) const
{
    // Checked against the id list's own size, as SetIssueListsFromText can leave names and ids
    // with different counts.
    return index >= 0 && static_cast<size_t>(index) < m_issueIds.size() ? m_issueIds[static_cast<size_t>(index)] : 0u;
}

bool CAnnotationBaseData::AddIssueName(const CString& name, uint32_t id)
{
    m_issueNames.push_back(name);
    m_issueIds.push_back(id);
    return true;
}

namespace {
template <class Fn>
void ForEachEndedPiece(const std::string& text, Fn fn)
{
    static const std::string kSeparator = "#|$";
    size_t start = 0;
    // "A#|$B#|$C" gives A and B. Empty pieces are passed on too, which keeps later pieces at their
    // index.
    for (size_t end = text.find(kSeparator); end != std::string::npos; end = text.find(kSeparator, start)) {
        fn(text.substr(start, end - start));
        start = end + kSeparator.size();
    }
}
} // namespace

void CAnnotationBaseData::SetIssueListsFromText(const CString& names, const CString& ids)
{
    m_issueNames.clear();
    m_issueIds.clear();
    ForEachEndedPiece(names.str(), [&](const std::string& piece) { m_issueNames.emplace_back(piece); });
    ForEachEndedPiece(ids.str(), [&](const std::string& piece) {
        uint32_t id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // A bad piece still takes its place as 0, so ids stay level with names: "12x" stops before
        // its end and an overflowing number sets ec, and both give 0.
        m_issueIds.push_back(ec == std::errc() && end == piece.data() + piece.size() ? id : 0u);
    });
}

CAnnotationData::CAnnotationData(const CAnnotationData& other) : CAnnotationBaseData(other)
{
    AssignData(other);
}

// An overload, not an override: through a CAnnotationBaseData reference the base's Assign runs and
// copies the base fields alone.
CAnnotationData& CAnnotationData::Assign(const CAnnotationData& other)
{
    if (&other != this)
        AssignData(other);
    return *this;
}

// Not for an object's own self: RemoveAll would empty the list before the loop reads it, which is
// why Assign compares addresses first.
void CAnnotationData::AssignData(const CAnnotationData& other)
{
    Copy(other);
    m_nAnnotationId = other.m_nAnnotationId;
    m_strContentName = other.m_strContentName;
    m_strUserName = other.m_strUserName;
    m_issueIdList.RemoveAll();
    for (uint32_t id : other.m_issueIdList.GetIds())
        m_issueIdList.Add(id);
}
