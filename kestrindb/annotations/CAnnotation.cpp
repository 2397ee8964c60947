/*
 * Builds transcript annotations from a packed buffer, a table record or a user name, and turns
 * them back into the packed form or a record. Pack writes the fields in the order in which the
 * buffer constructor reads them, so the two must change together. Both record constructors go
 * through FromRecord, and one of them then adds the cached location. The packed form carries only
 * part of the state: title, transcript id, weight and the flags do not travel in it and have their
 * defaults after a read.
 */
#include "kestrindb/annotations/CAnnotation.h"

#include "kestrindb/core/PackedBytes.h"

#include <algorithm>
#include <string>

CAnnotation::CAnnotation(size_t length, const uint8_t* buffer)
{
    m_nKind = eTranscript;
    m_pIssueIDs = std::make_unique<CIssueIDList>(true);
    CPackedReader in(buffer, length);
    in.ReadU32(m_nID);
    std::string text;
    in.ReadText(text);
    m_strTranscriptFile = text;
    uint32_t start = 0, end = 0;
    in.ReadU32(start);
    in.ReadU32(end);
    // SetOrdered takes the two points here and in FromRecord, whereas SetLocation stores a range
    // as it is given.
    m_range.SetOrdered(CTranscriptPoint(start), CTranscriptPoint(end));
    // Every id the list announces is read, so the fields after a long list stay in place.
    m_pIssueIDs->Unpack(in);
    in.ReadU32(m_nDate);
    text.clear();
    in.ReadText(text);
    m_strComment = text;
    text.clear();
    in.ReadText(text);
    m_strUser = text;
    // The attachment is an optional tail. A buffer that ends with the user name leaves it empty,
    // and after a short read nothing more is taken.
    if (in.GetConsumed() < length && !in.IsShort()) {
        text.clear();
        in.ReadText(text);
        m_strAttachment = text;
    }
    m_bShort = in.IsShort();
}

void CAnnotation::FromRecord(const SAnnotationRecord& record, const CString& user, const CString& transcriptFile,
                             const CString& transcriptTitle, std::unique_ptr<CIssueIDList> issues)
{
    m_nKind = eTranscript;
    // Without a list from the caller an empty one is made, so an annotation built from a record
    // starts with a list in either case.
    m_pIssueIDs = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    m_nID = static_cast<uint32_t>(record.AnnotationItemID);
    m_range.SetOrdered(CTranscriptPoint(record.StartPoint), CTranscriptPoint(record.EndPoint));
    m_nDate = record.Chronology;
    m_strComment = record.Comments;
    m_nTranscriptID = record.TranscriptItemID;
    m_strAttachment = record.Attachment;
    m_bFollowUp = record.FollowUp ? 1 : 0;
    m_bImportance = record.Importance ? 1 : 0;
    m_bCitationComment = record.CitationComment ? 1 : 0;
    m_nWeight = record.Weight;
    m_nFlags = static_cast<int32_t>(record.Flags);
    m_strUser = user;
    m_strTranscriptFile = transcriptFile;
    m_strTranscriptTitle = transcriptTitle;
}

CAnnotation::CAnnotation(const SAnnotationRecord& record, const CString& user, const CString& transcriptFile,
                         const CString& transcriptTitle, std::unique_ptr<CIssueIDList> issues)
{
    FromRecord(record, user, transcriptFile, transcriptTitle, std::move(issues));
    m_strCachedLocation = record.CachedLocationStr;
}

CAnnotation::CAnnotation(SWithoutCachedLocation, const SAnnotationRecord& record, const CString& user,
                         const CString& transcriptFile, const CString& transcriptTitle,
                         std::unique_ptr<CIssueIDList> issues)
{
    FromRecord(record, user, transcriptFile, transcriptTitle, std::move(issues));
}

CAnnotation::CAnnotation(const IAnnotationUserSource& source)
{
    m_nKind = eTranscript;
    m_pIssueIDs = std::make_unique<CIssueIDList>(true);
    m_strUser = source.GetUserName();
}

// Copies field by field because the base class deletes its copy constructor, so a field added to
// the class has to be added here as well. The short-read mark is not carried over: a copy answers
// false to WasShort.
std::unique_ptr<CGenericAnnotation> CAnnotation::Clone() const
{
    auto copy = std::make_unique<CAnnotation>();
    copy->m_nKind = m_nKind;
    copy->m_nID = m_nID;
    copy->m_nDate = m_nDate;
    copy->m_nTranscriptID = m_nTranscriptID;
    copy->m_nSortNumber = m_nSortNumber;
    copy->m_strUser = m_strUser;
    copy->m_strTranscriptFile = m_strTranscriptFile;
    // The title goes along too, so that a copy sorts by location where its source does.
    copy->m_strTranscriptTitle = m_strTranscriptTitle;
    copy->m_strComment = m_strComment;
    copy->m_strAttachment = m_strAttachment;
    copy->m_range = m_range;
    copy->m_bFollowUp = m_bFollowUp;
    copy->m_bImportance = m_bImportance;
    copy->m_bCitationComment = m_bCitationComment;
    copy->m_nWeight = m_nWeight;
    copy->m_nFlags = m_nFlags;
    copy->m_strCachedLocation = m_strCachedLocation;
    // The copy gets a list of its own, so later tagging of one does not reach the other. A source
    // without a list gives a copy without one.
    if (m_pIssueIDs)
        copy->m_pIssueIDs = m_pIssueIDs->Clone();
    return copy;
}

// Tags count here but not in IsEmpty: an annotation with one issue and no date, comment or
// attachment is empty, yet not blank. The range counts in neither.
bool CAnnotation::IsBlank() const
{
    return (!m_pIssueIDs || m_pIssueIDs->GetCount() == 0) && IsEmpty();
}

bool CAnnotation::IsEmpty() const
{
    return m_nDate == 0 && m_strComment.IsEmpty() && m_strAttachment.IsEmpty();
}

// Each character is replaced one for one in a copy, so a CR LF pair becomes two spaces and the
// stored comment keeps its line breaks.
CString CAnnotation::GetCommentLine() const
{
    std::string line = m_strComment.str();
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return CString(line);
}

// The answer is not the number of ids that were new: adding 3 and 5 to a list that holds 3 appends
// only 5 but returns 2.
int CAnnotation::AddIssues(const CIssueIDList& ids)
{
    if (!m_pIssueIDs)
        m_pIssueIDs = std::make_unique<CIssueIDList>(true);
    m_pIssueIDs->AddUnique(ids);
    return ids.GetCount();
}

std::vector<uint8_t> CAnnotation::Pack() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteU32(m_nID);
    w.WriteText(m_strTranscriptFile.str());
    w.WriteU32(m_range.GetStart().GetPacked());
    w.WriteU32(m_range.GetEnd().GetPacked());
    // A missing list is written as a zero count, which keeps the date that follows at the place
    // where the reader expects it.
    if (m_pIssueIDs)
        m_pIssueIDs->Pack(w);
    else
        w.WriteU16(0);
    w.WriteU32(m_nDate);
    w.WriteText(m_strComment.str());
    w.WriteText(m_strUser.str());
    w.WriteText(m_strAttachment.str());
    return out;
}

// Writes only part of the record. Weight, flags, follow-up, importance and citation comment keep
// whatever the caller's record held.
void CAnnotation::FillRecord(SAnnotationRecord& record) const
{
    record.AnnotationItemID = static_cast<int32_t>(m_nID);
    record.TranscriptItemID = m_nTranscriptID;
    record.StartPoint = m_range.GetStart().GetPacked();
    record.EndPoint = m_range.GetEnd().GetPacked();
    record.Chronology = m_nDate;
    // Texts are cut to one less than the size constant of their field, so a long comment loses its
    // end in the record while the annotation keeps it whole.
    record.Comments = CutText(m_strComment.str(), SAnnotationRecord::kCommentsSize - 1);
    record.Attachment = CutText(m_strAttachment.str(), SAnnotationRecord::kAttachmentSize - 1);
    record.CachedLocationStr = CutText(m_strCachedLocation.str(), SAnnotationRecord::kCachedLocationSize - 1);
}

void CAnnotation::SetDetails(uint32_t date, std::unique_ptr<CIssueIDList> issues, const CString* comment,
                             const CString* attachment)
{
    m_nDate = date;
    m_pIssueIDs = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    m_strComment = comment ? *comment : CString();
    if (attachment)
        m_strAttachment = *attachment;
}

void CAnnotation::SetLocation(const CTranscriptRange& range, const CString& transcriptFile, int32_t transcriptId)
{
    m_range = range;
    m_strTranscriptFile = transcriptFile;
    m_nTranscriptID = transcriptId;
}

uint32_t CAnnotation::GetFirstOrLastIssue(bool first) const
{
    if (!m_pIssueIDs || m_pIssueIDs->GetCount() == 0)
        return 0;
    return m_pIssueIDs->GetAt(first ? 0 : m_pIssueIDs->GetCount() - 1);
}

// Both ends belong to a range, so two ranges that share a single point overlap. The test relies on
// each start not lying after its end.
bool CAnnotation::RangesOverlap(const CTranscriptRange& a, const CTranscriptRange& b)
{
    return !(a.GetEnd() < b.GetStart()) && !(b.GetEnd() < a.GetStart());
}

int CAnnotation::OverlapInLine(const CAnnotation& other, unsigned page, unsigned line, CTranscriptPoint& start,
                               CTranscriptPoint& end) const
{
    if (!RangesOverlap(m_range, other.m_range))
        return 0;
    start = std::max(m_range.GetStart(), other.m_range.GetStart());
    end = std::min(m_range.GetEnd(), other.m_range.GetEnd());
    const CTranscriptPoint lineStart(page, line, 0);
    const CTranscriptPoint lineEnd(page, line, 255);
    if (start < lineStart)
        start = lineStart;
    if (lineEnd < end)
        end = lineEnd;
    return 1;
}
