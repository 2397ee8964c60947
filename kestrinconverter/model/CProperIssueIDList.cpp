/*
 * Hands out copies that outlive changes to the list: its ids as a plain list, or one issue joined
 * with the user and list id held now.
 */
#include "kestrinconverter/model/CProperIssueIDList.h"

namespace KestrinConv {

std::unique_ptr<CIssueIDList> CProperIssueIDList::CopyIds() const
{
    auto copy = std::make_unique<CIssueIDList>(true);
    for (uint32_t id : GetIds())
        copy->Add(id);
    return copy;
}

std::unique_ptr<CProperIssueLink> CProperIssueIDList::GetLink(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return std::make_unique<CProperIssueLink>(GetAt(index), m_userId, m_listId);
}

} // namespace KestrinConv
