/*
 * Tests annotations against a set of optional criteria, which the constructors fill in and Accepts
 * reads. After a first look at the transcript id, the criteria are combined with AND: the first
 * one that fails rejects the annotation, and one left unset is passed over. Text and name
 * comparisons ignore case.
 */
#include "kestrinconverter/model/CKestrinAnnotationFilter.h"

#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "platform/ado/sqlite/CaseFold.h"

#include <algorithm>

namespace KestrinConv {

CKestrinAnnotationFilter::CKestrinAnnotationFilter(uint32_t owner, std::unique_ptr<CIssueIDList> issues,
                                                   const char* commentText,
                                                   std::optional<std::vector<std::string>> userNames,
                                                   uint32_t attachmentMode, uint32_t commentsOnly,
                                                   const CKestrinSearchGroup* group, uint32_t followUpOnly)
    : UserNames(std::move(userNames)), AttachmentMode(attachmentMode), CommentsOnly(commentsOnly),
      FollowUpOnly(followUpOnly), Group(group)
{
    Date = owner;
    // Must be read before the next line moves the list away, as issues would be null afterwards.
    ByIssues = issues ? 1 : 0;
    Issues = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    Comments = commentText ? commentText : "";
}

// Attachment mode 1 matches neither the test for 2 nor the one for 3 in Accepts, so attachments
// play no part.
CKestrinAnnotationFilter::CKestrinAnnotationFilter(const CTranscriptRange& range, const std::string& fileName,
                                                   const CKestrinSearchGroup* group)
    : AttachmentMode(1), Group(group), FilterRange(range), FileName(fileName)
{
    Type = kTranscriptAnnotation;
    Issues = std::make_unique<CIssueIDList>(true);
}

CKestrinAnnotationFilter::CKestrinAnnotationFilter(uint32_t transcriptID) : AttachmentMode(1), TranscriptID(transcriptID)
{
    Type = kTranscriptAnnotation;
    Issues = std::make_unique<CIssueIDList>(true);
}

bool CKestrinAnnotationFilter::Accepts(const CKestrinAnnotationBase& a) const
{
    // At most one of tx and ex is set, and the tests that need a file, a range or an item id apply
    // just to the kind that has them.
    auto* tx = a.Type == kTranscriptAnnotation ? dynamic_cast<const CKestrinAnnotation*>(&a) : nullptr;
    auto* ex = a.Type == kExhibitAnnotation ? dynamic_cast<const CKestrinExhibitAnnotation*>(&a) : nullptr;
    if (tx && TranscriptID != 0 && TranscriptID == tx->TranscriptItemID)
        return true;
    // One shared id is enough; an annotation without a list fails once issues are asked for.
    if (ByIssues && !(a.Issues && Issues && a.Issues->Intersects(*Issues)))
        return false;
    if (CommentsOnly && a.Comments.empty())
        return false;
    if (FollowUpOnly && !a.FollowUp)
        return false;
    if (!Comments.empty() && ado::FoldCase(a.Comments).find(ado::FoldCase(Comments)) == std::string::npos)
        return false;
    if (tx && !FileName.empty() && ado::CompareCaseBlind(tx->TranscriptFile, FileName) != 0)
        return false;
    // A range whose two points are both zero counts as not set.
    bool rangeSet = FilterRange.GetStart().GetPacked() != 0 || FilterRange.GetEnd().GetPacked() != 0;
    // Ranges that share a single point still overlap: one ending exactly where the filter starts
    // passes.
    if (tx && rangeSet &&
        (tx->Range.GetEnd() < FilterRange.GetStart() || FilterRange.GetEnd() < tx->Range.GetStart()))
        return false;
    // No array at all means any author. An empty array skips this test and is rejected further
    // down.
    if (UserNames && !UserNames->empty() &&
        std::none_of(UserNames->begin(), UserNames->end(),
                     [&](const std::string& n) { return ado::CompareCaseBlind(n, a.UserName) == 0; }))
        return false;
    if (AttachmentMode == 2 && a.Attachment.empty())
        return false;
    if (UserNames && UserNames->empty())
        return false;
    if (AttachmentMode == 3 && !a.Attachment.empty())
        return false;
    // Group is a plain pointer read on each call, so the search group must outlive the filter.
    if (Group) {
        if (tx && !Group->ContainsItem(tx->TranscriptItemID, 0))
            return false;
        if (ex && !Group->ContainsItem(ex->PubExhibitID, 12))
            return false;
    }
    return true;
}

} // namespace KestrinConv
