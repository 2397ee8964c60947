/*
 * Builds search-group members from a transcript, an exhibit, a row or another member, and writes
 * them back as rows. A row gives only ids and the reference type, so a member built from one has
 * an empty FileBase, and GetFileName gives just ".ptx" or ".xml" until that is filled.
 */
#include "kestrinconverter/model/CKestrinGroupMember.h"

#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "kestrinconverter/model/CKestrinTranscript.h"

namespace KestrinConv {

CKestrinGroupMember::CKestrinGroupMember(CKestrinNode* parent, const std::string& name, const std::string& title)
    : CKestrinDocRef(parent, name, title)
{
    Kind = kGroupMember;
}

CKestrinGroupMember::CKestrinGroupMember(const CKestrinTranscript& transcript)
{
    Kind = kGroupMember;
    // RefType stays at its default, kRefTranscript.
    TakeTranscript(transcript);
}

CKestrinGroupMember::CKestrinGroupMember(const CKestrinPubExhibit& exhibit)
{
    Kind = kGroupMember;
    RefType = kRefPubExhibit;
    Parent = exhibit.Parent;
    Name = exhibit.PubExhibitName;
    Title = exhibit.FullTitle;
    FileBase = exhibit.GUID;
    Date = exhibit.IsDateValid() ? exhibit.Date : 0;
    ItemID = exhibit.ID;
}

CKestrinGroupMember::CKestrinGroupMember(const CSearchGroupMemberAccessor& row)
{
    Kind = kGroupMember;
    ReadRecord(row);
}

bool CKestrinGroupMember::ReadRecord(const CSearchGroupMemberAccessor& row)
{
    GroupID = row.dwGroupID;
    ItemID = row.dwDocID;
    ID = row.dwID;
    // A stored 300 becomes 256 here, and WriteRecord then writes 256.
    RefType = row.dwRefType == kRefPubExhibit ? kRefPubExhibit : kRefTranscript;
    return true;
}

bool CKestrinGroupMember::WriteRecord(CSearchGroupMemberAccessor& row) const
{
    row.dwID = ID;
    row.dwDocID = ItemID;
    row.dwGroupID = GroupID;
    row.dwRefType = RefType;
    return true;
}

std::string CKestrinGroupMember::GetFileName() const
{
    return FileBase + (RefType == kRefPubExhibit ? ".xml" : ".ptx");
}

void CKestrinGroupMember::Assign(const CKestrinGroupMember& other)
{
    // Without this test, self-assignment would clear the member's own Next and FirstChild in
    // CopyFrom. A target already linked in a tree would lose its later siblings the same way.
    if (&other == this)
        return;
    CopyDocRef(other);
    GroupID = other.GroupID;
    RefType = other.RefType;
    Kind = kGroupMember;
}

CKestrinNode* CKestrinGroupMember::CopyMembers() const
{
    auto* copy = new CKestrinGroupMember;
    copy->Assign(*this);
    return copy;
}

} // namespace KestrinConv
