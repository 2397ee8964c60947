/*
 * Copies the owning lists element by element, numbers exhibit files and adds cases from packed
 * bytes.
 */
#include "kestrinconverter/model/CKestrinLists.h"

namespace KestrinConv {

std::unique_ptr<CPubExhibitFileList> CPubExhibitFileList::Clone() const
{
    auto copy = std::make_unique<CPubExhibitFileList>();
    // The cast needs CloneAlone to give a CKestrinPubExhibitFile, which depends on that class
    // having its own CopyMembers; the base one makes a plain CKestrinNode.
    for (const auto& file : m_items)
        copy->Append(std::unique_ptr<CKestrinPubExhibitFile>(static_cast<CKestrinPubExhibitFile*>(file->CloneAlone())));
    return copy;
}

void CPubExhibitFileList::Renumber()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->OrderNum = static_cast<uint32_t>(i + 1);
}

std::unique_ptr<CKestrinCaseList> CKestrinCaseList::Clone() const
{
    auto copy = std::make_unique<CKestrinCaseList>();
    for (const auto& c : m_items)
        copy->Append(c->Copy());
    return copy;
}

int CKestrinCaseList::AddPacked(size_t length, const uint8_t* bytes)
{
    auto c = std::make_unique<CKestrinCase>();
    // A failed Unpack may leave the case half filled, so it is dropped here; the caller sees the
    // failure as an unchanged count.
    if (c->Unpack(length, bytes))
        Append(std::move(c));
    return GetCount();
}

std::unique_ptr<CExhibitItemList> CExhibitItemList::Clone() const
{
    auto copy = std::make_unique<CExhibitItemList>();
    for (const auto& e : m_items)
        copy->Append(e->Clone());
    return copy;
}

} // namespace KestrinConv
