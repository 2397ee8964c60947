/*
 * Keeps a published exhibit's texts, date and flags in a tree node and copies them when the tree
 * is cloned. Two flag words are in play: plain Flags is the row's value, while CKestrinNode::Flags
 * holds the node's own bits, among them the one that makes Date valid.
 */
#include "kestrinconverter/model/CKestrinPubExhibit.h"

#include "fileutil/text/GuidText.h"

namespace KestrinConv {

void EnsureGUIDText(std::string& guid)
{
    if (!guid.empty())
        return;
    ::GUID fresh;
    CoCreateGuid(&fresh);
    guid = GuidText(fresh, true);
}

CKestrinPubExhibit::CKestrinPubExhibit()
{
    Kind = kPubExhibit;
    // Becomes 0xFFFFFFFF in the unsigned ID, so a test for a missing row must compare with the
    // same cast.
    ID = static_cast<uint32_t>(-1);
    CKestrinNode::Flags &= static_cast<uint8_t>(~(4u | kDateValid));
}

void CKestrinPubExhibit::SetNumberAndTitle(const std::string& exhibitNum, const std::string& fullTitle)
{
    ExhibitNum = exhibitNum;
    FullTitle = fullTitle;
}

void CKestrinPubExhibit::SetDate(uint32_t date, bool valid)
{
    // The value is stored even when it is not valid; readers must ask IsDateValid first.
    Date = date;
    if (valid)
        CKestrinNode::Flags |= kDateValid;
    else
        CKestrinNode::Flags &= static_cast<uint8_t>(~kDateValid);
}

void CKestrinPubExhibit::SetFlagBit0(bool set)
{
    Flags = set ? (Flags | 1u) : (Flags & ~1u);
}

bool CKestrinPubExhibit::SetFlagBit2(bool set)
{
    Flags = set ? (Flags | 4u) : (Flags & ~4u);
    return (Flags & 4u) != 0;
}

std::string CKestrinPubExhibit::GetBatesRange() const
{
    // Equal ends give one number, and two empty ends give an empty text: "A1" and "A1" give "A1",
    // while "A1" and "A9" go on to "A1 - A9".
    if (BeginBatesStr == EndBatesStr || EndBatesStr.empty())
        return BeginBatesStr;
    if (BeginBatesStr.empty())
        return EndBatesStr;
    return BeginBatesStr + " - " + EndBatesStr;
}

CKestrinNode* CKestrinPubExhibit::CopyMembers() const
{
    auto* copy = new CKestrinPubExhibit;
    copy->CopyFrom(*this);
    // The node's CopyFrom does not take Value1, so it is copied here.
    copy->Value1 = Value1;
    copy->ExhibitNum = ExhibitNum;
    copy->FullTitle = FullTitle;
    copy->PubExhibitName = PubExhibitName;
    copy->Type = Type;
    copy->Author = Author;
    copy->Recipient = Recipient;
    copy->BeginBatesStr = BeginBatesStr;
    copy->EndBatesStr = EndBatesStr;
    copy->SetDate(Date, IsDateValid());
    copy->Prefix = Prefix;
    copy->GUID = GUID;
    copy->BundleID = BundleID;
    copy->Flags = Flags;
    constexpr uint8_t kKept = 2 | 4;
    // Takes bits 1 and 2 from the source and leaves the copy's other bits alone, so the date bit
    // set above survives: 8 in the copy and 7 in the source give 14.
    copy->CKestrinNode::Flags = static_cast<uint8_t>((copy->CKestrinNode::Flags & ~kKept) | (CKestrinNode::Flags & kKept));
    return copy;
}

} // namespace KestrinConv
