/*
 * Adds a list id and a user id to a plain id list, and accepts null annotations, null lists and
 * indexes out of range without failing.
 */
#include "kestrinconverter/model/CProperIssueList.h"

#include "kestrinconverter/model/CKestrinAnnotationBase.h"

namespace KestrinConv {

std::unique_ptr<CProperIssueList> CProperIssueList::Clone() const
{
    auto copy = std::make_unique<CProperIssueList>(IsSubscribed());
    copy->ListID = ListID;
    copy->UserID = UserID;
    // The ids are taken over as a whole, without passing through Add.
    copy->m_ids = m_ids;
    return copy;
}

void CProperIssueList::AddAnnotation(const CKestrinAnnotationBase* annotation)
{
    if (annotation)
        Add(annotation->ID);
}

bool CProperIssueList::ContainsAnnotation(const CKestrinAnnotationBase* annotation) const
{
    return annotation && Contains(annotation->ID);
}

void CProperIssueList::AddUnique(const CIssueIDList* other)
{
    // The overload declared in this class hides the base's, so the call has to be qualified.
    if (other)
        CIssueIDList::AddUnique(*other);
}

std::optional<CProperIssueEntry> CProperIssueList::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::nullopt;
    return CProperIssueEntry{ListID, GetAt(index), UserID};
}

} // namespace KestrinConv
