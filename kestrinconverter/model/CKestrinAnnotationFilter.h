#pragma once
// The criteria by which an annotation set accepts annotations. A filter is an annotation of its
// own kind: its Issues are the issues to match, its Comments a text to find, its Date the owner.
#include "kestrinconverter/model/CKestrinAnnotationBase.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <vector>

namespace KestrinConv {

class CKestrinSearchGroup;

class CKestrinAnnotationFilter : public CKestrinAnnotationBase {
public:
    // By content: issues given (then matched), a text the comments must hold, authors (an empty
    // array accepts nobody), attachment mode 2 (with) or 3 (without), comments and follow-up only,
    // members of a search group. The group is not owned.
    CKestrinAnnotationFilter(uint32_t owner, std::unique_ptr<CIssueIDList> issues, const char* commentText,
                             std::optional<std::vector<std::string>> userNames, uint32_t attachmentMode,
                             uint32_t commentsOnly, const CKestrinSearchGroup* group, uint32_t followUpOnly);
    // By place: annotations of that file overlapping the range.
    CKestrinAnnotationFilter(const CTranscriptRange& range, const std::string& fileName,
                             const CKestrinSearchGroup* group);
    // Every annotation of one transcript.
    explicit CKestrinAnnotationFilter(uint32_t transcriptID);

    std::unique_ptr<CKestrinAnnotationBase> Clone() const override { return nullptr; }
    bool IsBlank() const override { return true; }
    bool IsEmpty() const override { return true; }
    std::optional<std::string> GetFlatComments() const override { return std::nullopt; }
    int MergeIssues(const CIssueIDList&) override { return 0; }

    bool Accepts(const CKestrinAnnotationBase& annotation) const;

    std::optional<std::vector<std::string>> UserNames;
    uint32_t AttachmentMode = 0;
    uint32_t CommentsOnly = 0;
    uint32_t FollowUpOnly = 0;
    uint8_t ByIssues = 0;
    const CKestrinSearchGroup* Group = nullptr;
    uint32_t TranscriptID = 0;
    CTranscriptRange FilterRange;
    std::string FileName;
    uint32_t Value1 = 0, Value2 = 0, Value3 = 0;
    int32_t Rect[4] = {};
};

} // namespace KestrinConv
