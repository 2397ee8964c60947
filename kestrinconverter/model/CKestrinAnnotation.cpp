/*
 * Carries a transcript annotation between a database row, a packed buffer and the object in
 * memory. The row constructor and WriteRecord serve the row; Pack and Unpack serve the buffer and
 * must keep the same fields in the same order, since nothing in the buffer marks which field comes
 * next. Issue ids are held in a separate owned list, which is cloned rather than shared. MeetsLine
 * and Overlap work out which part of a transcript line the range covers.
 */
#include "kestrinconverter/model/CKestrinAnnotation.h"

#include "kestrinconverter/model/CPackedReader.h"
#include "platform/win/Utf8.h"

#include <algorithm>

namespace KestrinConv {

CKestrinAnnotation::CKestrinAnnotation()
{
    Type = kTranscriptAnnotation;
    Issues = std::make_unique<CIssueIDList>(true);
}

CKestrinAnnotation::CKestrinAnnotation(const CAnnotationAccessor& row, const std::string& userName,
                                       const std::string& fileName, const std::string& title,
                                       std::unique_ptr<CIssueIDList> issues, bool withLocation)
{
    Type = kTranscriptAnnotation;
    ID = row.dwID;
    UserName = userName;
    TranscriptFile = fileName;
    // A caller without a list still gets one that follows events, so Issues is set after either
    // constructor.
    Issues = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    Range.SetOrdered(CTranscriptPoint(row.dwStartPoint), CTranscriptPoint(row.dwEndPoint));
    TranscriptTitle = title;
    Date = row.dwDate;
    Comments = row.szComment;
    TranscriptItemID = row.dwFileID;
    Attachment = row.Attachment;
    FollowUp = row.FollowUp ? 1 : 0;
    Importance = row.Importance ? 1 : 0;
    CitationComment = row.CitationComment ? 1 : 0;
    Weight = row.Weight;
    Flags = row.Flags;
    if (withLocation)
        LocationText = row.CachedLocationStr;
}

std::unique_ptr<CKestrinAnnotation> CKestrinAnnotation::FromPacked(size_t length, const uint8_t* bytes)
{
    auto annotation = std::make_unique<CKestrinAnnotation>();
    // Unpack stores fields as it reads them, so after a failure the object may be partly filled;
    // it is destroyed here and never reaches the caller.
    if (!annotation->Unpack(length, bytes))
        return nullptr;
    return annotation;
}

std::unique_ptr<CKestrinAnnotationBase> CKestrinAnnotation::Clone() const
{
    auto copy = std::make_unique<CKestrinAnnotation>();
    copy->ID = ID;
    copy->Date = Date;
    copy->TranscriptItemID = TranscriptItemID;
    copy->IsOffline = IsOffline;
    copy->UserName = UserName;
    copy->TranscriptFile = TranscriptFile;
    copy->Comments = Comments;
    copy->Attachment = Attachment;
    copy->Range = Range;
    // Gives the copy a list of its own, so later changes to one annotation's issues do not show in
    // the other.
    copy->CopyIssuesFrom(*this);
    copy->Type = Type;
    copy->CitationComment = CitationComment;
    copy->FollowUp = FollowUp;
    copy->Importance = Importance;
    copy->LocationText = LocationText;
    copy->Flags = Flags;
    copy->Weight = Weight;
    return copy;
}

void CKestrinAnnotation::WriteRecord(CAnnotationAccessor& row) const
{
    row.dwID = ID;
    row.dwFileID = TranscriptItemID;
    row.dwStartPoint = Range.GetStart().GetPacked();
    row.dwEndPoint = Range.GetEnd().GetPacked();
    row.dwDate = Date;
    // The texts are limited to the accessor's column widths on the way out; the annotation's own
    // strings stay whole.
    row.Attachment = Utf8Left(Attachment, CAnnotationAccessor::kAttachmentWidth);
    row.szComment = Utf8Left(Comments, CAnnotationAccessor::kCommentWidth);
    row.CachedLocationStr = Utf8Left(LocationText, CAnnotationAccessor::kLocationWidth);
}

void CKestrinAnnotation::SetContent(uint32_t date, std::unique_ptr<CIssueIDList> issues, const char* comments,
                                    const char* attachment)
{
    Date = date;
    // A null or empty list ends up holding the single id 0, so GetPrimaryIssue then answers 0 and
    // not an empty optional.
    ReplaceIssues(std::move(issues));
    Comments = comments ? comments : "";
    if (attachment)
        Attachment = attachment;
}

void CKestrinAnnotation::SetLocation(const CTranscriptRange& range, const std::string& fileName, uint32_t transcriptID)
{
    Range.SetOrdered(range.GetStart(), range.GetEnd());
    TranscriptFile = fileName;
    TranscriptItemID = transcriptID;
}

std::optional<uint32_t> CKestrinAnnotation::GetPrimaryIssue(bool first) const
{
    // Covers both a missing and an empty list; without it the index below would be 0 or -1 on an
    // empty vector.
    if (!HasIssues())
        return std::nullopt;
    return first ? Issues->GetAt(0) : Issues->GetAt(Issues->GetCount() - 1);
}

std::vector<uint8_t> CKestrinAnnotation::Pack() const
{
    CPackedWriter w;
    w.U32(ID);
    w.Text(TranscriptFile);
    w.U32(Range.GetStart().GetPacked());
    w.U32(Range.GetEnd().GetPacked());
    // A missing list is written as a count of 0, the same two bytes an empty list packs to, so
    // Unpack needs no case for it.
    if (Issues)
        Issues->Pack(w);
    else
        w.U16(0);
    w.U32(Date);
    w.Text(Comments);
    w.Text(UserName);
    w.Text(Attachment);
    return std::move(w.Bytes());
}

bool CKestrinAnnotation::Unpack(size_t length, const uint8_t* bytes)
{
    CPackedReader r(bytes, length);
    Type = kTranscriptAnnotation;
    IsOffline = 0;
    uint32_t start = 0, end = 0;
    if (!r.U32(ID) || !r.Text(TranscriptFile) || !r.U32(start) || !r.U32(end))
        return false;
    Range.SetOrdered(CTranscriptPoint(start), CTranscriptPoint(end));
    // The ids go into a fresh list that replaces Issues once they have been read, so a failure
    // here leaves the current list in place.
    auto issues = std::make_unique<CIssueIDList>(true);
    if (!issues->Unpack(r))
        return false;
    Issues = std::move(issues);
    if (!r.U32(Date) || !r.Text(Comments) || !r.Text(UserName))
        return false;
    // An older form ends after the user name.
    if (!r.AtEnd() && !r.Text(Attachment))
        return false;
    return true;
}

bool CKestrinAnnotation::MeetsLine(unsigned page, unsigned line) const
{
    return !(Range.GetEnd() < CTranscriptPoint(page, line, 0)) && !(CTranscriptPoint(page, line, 255) < Range.GetStart());
}

bool CKestrinAnnotation::Overlap(const CKestrinAnnotation& other, unsigned page, unsigned line,
                                 CTranscriptPoint& start, CTranscriptPoint& end) const
{
    // Compares the two ranges with each other and not with the line, so the caller should pass a
    // line that both annotations meet. On false, start and end are left untouched.
    if (Range.GetEnd() < other.Range.GetStart() || other.Range.GetEnd() < Range.GetStart())
        return false;
    // The latest start and the earliest end bound the common part, which relies on packed values
    // sorting as the points do. On one line, columns 10 to 40 and 30 to 60 give 30 to 40.
    uint32_t s = std::max({Range.GetStart().GetPacked(), other.Range.GetStart().GetPacked(),
                           CTranscriptPoint(page, line, 0).GetPacked()});
    uint32_t e = std::min({Range.GetEnd().GetPacked(), other.Range.GetEnd().GetPacked(),
                           CTranscriptPoint(page, line, 255).GetPacked()});
    start = CTranscriptPoint(s);
    end = CTranscriptPoint(e);
    return true;
}

} // namespace KestrinConv
