/*
 * Keeps the issue list behind annotations, creating one that follows events where none exists.
 */
#include "kestrinconverter/model/CKestrinAnnotationBase.h"

namespace KestrinConv {

std::optional<std::string> CKestrinAnnotationBase::GetFlatComments() const
{
    return FlattenText(Comments);
}

int CKestrinAnnotationBase::MergeIssues(const CIssueIDList& list)
{
    if (!Issues)
        Issues = std::make_unique<CIssueIDList>(true);
    Issues->AddUnique(list);
    // Counts the ids offered, not those added: merging {1, 2} into {2} adds one id and returns 2.
    return list.GetCount();
}

void CKestrinAnnotationBase::ReplaceIssues(std::unique_ptr<CIssueIDList> issues)
{
    Issues = issues ? std::move(issues) : std::make_unique<CIssueIDList>(true);
    if (Issues->GetCount() == 0)
        Issues->Add(0);
}

void CKestrinAnnotationBase::CopyIssuesFrom(const CKestrinAnnotationBase& other)
{
    Issues = other.Issues ? other.Issues->Clone() : std::make_unique<CIssueIDList>(true);
}

} // namespace KestrinConv
