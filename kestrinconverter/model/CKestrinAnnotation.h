#pragma once
// A transcript annotation (type 1): one AnnotationCX row, a note on a stretch of a transcript,
// with a packed form (little-endian; texts end with their NUL).
#include "kestrinconverter/model/CKestrinAnnotationBase.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <vector>

namespace KestrinConv {

class CKestrinAnnotation : public CKestrinAnnotationBase {
public:
    CKestrinAnnotation();
    // From a row with the names the record set looked up; takes the issue list. With location,
    // LocationText comes from the row's cached location too.
    CKestrinAnnotation(const CAnnotationAccessor& row, const std::string& userName, const std::string& fileName,
                       const std::string& title, std::unique_ptr<CIssueIDList> issues, bool withLocation = true);
    // The packed form; null for a short or malformed buffer.
    static std::unique_ptr<CKestrinAnnotation> FromPacked(size_t length, const uint8_t* bytes);

    std::unique_ptr<CKestrinAnnotationBase> Clone() const override;
    bool IsBlank() const override { return !HasIssues() && IsEmpty(); }
    bool IsEmpty() const override { return Date == 0 && Comments.empty() && Attachment.empty(); }

    // UserID and the byte and flag columns are the record set's to fill.
    void WriteRecord(CAnnotationAccessor& row) const;
    // Null comments give an empty text; a null attachment keeps the one there is.
    void SetContent(uint32_t date, std::unique_ptr<CIssueIDList> issues, const char* comments, const char* attachment);
    void SetLocation(const CTranscriptRange& range, const std::string& fileName, uint32_t transcriptID);
    void SetRange(const CTranscriptPoint& start, const CTranscriptPoint& end) { Range.SetOrdered(start, end); }
    // The first or last issue id; none for an empty list.
    std::optional<uint32_t> GetPrimaryIssue(bool first) const;

    std::vector<uint8_t> Pack() const;
    bool Unpack(size_t length, const uint8_t* bytes);

    // The part of the line (page, line, columns 0 to 255) that both annotations cover.
    bool Overlap(const CKestrinAnnotation& other, unsigned page, unsigned line, CTranscriptPoint& start,
                 CTranscriptPoint& end) const;
    // Whether the range touches the line: it ends at or after its start and starts at or
    // before its end.
    bool MeetsLine(unsigned page, unsigned line) const;

    std::string TranscriptTitle;
    uint32_t IsOffline = 0;
    uint32_t TranscriptItemID = 0;
    CTranscriptRange Range;
    std::string TranscriptFile;
    std::string LocationText;
};

} // namespace KestrinConv
