/*
 * Fills and copies a note placed on an exhibit page. The constructor gives it an issue list and,
 * if one is passed, an author; SetPlacement and SetContent then set separate members, so their
 * order does not matter.
 */
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"

namespace KestrinConv {

CKestrinExhibitAnnotation::CKestrinExhibitAnnotation(const SAnnotationUser* user)
{
    Type = kExhibitAnnotation;
    Issues = std::make_unique<CIssueIDList>(true);
    if (user) {
        UserID = user->UserID;
        UserName = user->UserName;
    }
}

std::unique_ptr<CKestrinAnnotationBase> CKestrinExhibitAnnotation::Clone() const
{
    // Built without a user, so the author comes from the member copies below.
    auto copy = std::make_unique<CKestrinExhibitAnnotation>();
    copy->ID = ID;
    copy->Date = Date;
    copy->DateValid = DateValid;
    copy->FileID = FileID;
    copy->PubExhibitID = PubExhibitID;
    copy->PageNum = PageNum;
    copy->ProperIssueListID = ProperIssueListID;
    copy->UserName = UserName;
    copy->UserID = UserID;
    copy->Comments = Comments;
    copy->Attachment = Attachment;
    copy->Rect = Rect;
    copy->CopyIssuesFrom(*this);
    copy->Type = Type;
    return copy;
}

void CKestrinExhibitAnnotation::SetPlacement(const SAnnotationRect& rect, uint32_t fileID, uint32_t pageNum,
                                             uint32_t pubExhibitID)
{
    Rect = rect;
    FileID = fileID;
    PageNum = pageNum;
    PubExhibitID = pubExhibitID;
}

void CKestrinExhibitAnnotation::SetContent(uint32_t date, std::unique_ptr<CIssueIDList> issues,
                                           uint32_t properIssueListID, const char* comments, const char* attachment)
{
    Date = date;
    // A date of 0 means none: GetDate then gives 0, and IsEmpty is true if both texts are empty.
    DateValid = date != 0;
    ReplaceIssues(std::move(issues));
    ProperIssueListID = properIssueListID;
    // Building a std::string from a null pointer is undefined, hence the test.
    Comments = comments ? comments : "";
    Attachment = attachment ? attachment : "";
}

} // namespace KestrinConv
