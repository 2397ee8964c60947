/*
 * Converts a folder between its table row and its tree node, and sets up new and copied folders.
 * Reading fills both names from the one description; writing takes Title alone, so a change to
 * Name only is not stored.
 */
#include "kestrinconverter/model/CKestrinFolder.h"

#include "platform/win/Utf8.h"

namespace KestrinConv {

CKestrinFolder::CKestrinFolder(CKestrinNode* parent, const std::string& name, const std::string& title)
    : CKestrinNamedNode(parent, name, title)
{
    Kind = kFolder;
    auto* folder = dynamic_cast<const CKestrinFolder*>(parent);
    // The cast gives null for a null parent too, so a folder without a parent gets 0.
    ContentsType = folder && parent->Kind == kFolder ? folder->ContentsType : 0;
    ParentID = parent ? parent->ID : 0;
}

CKestrinFolder::CKestrinFolder(const CFolderAccessor& row)
{
    Kind = kFolder;
    ReadRecord(row);
}

bool CKestrinFolder::ReadRecord(const CFolderAccessor& row)
{
    ID = row.dwID;
    Title = row.szDescription;
    Name = row.szDescription;
    ContentsType = row.dwMayContain == kAnyContentsStored ? -1 : static_cast<int32_t>(row.dwMayContain);
    ParentID = row.dwFolderID;
    return true;
}

bool CKestrinFolder::WriteRecord(CFolderAccessor& row) const
{
    row.dwID = ID;
    // The -1 is mapped back to 1000; a plain cast would store 4294967295.
    row.dwMayContain = ContentsType == -1 ? kAnyContentsStored : static_cast<uint32_t>(ContentsType);
    row.dwFolderID = ParentID;
    row.szDescription = Utf8Left(Title, CFolderAccessor::kDescriptionWidth);
    return true;
}

CKestrinNode* CKestrinFolder::CopyMembers() const
{
    auto* copy = new CKestrinFolder;
    copy->CopyFrom(*this);
    copy->Value1 = Value1;
    copy->Extra = Extra;
    copy->Spare = Spare;
    copy->ContentsType = ContentsType;
    copy->Kind = kFolder;
    return copy;
}

} // namespace KestrinConv
