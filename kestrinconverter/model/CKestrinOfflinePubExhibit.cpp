/*
 * Marks a published exhibit as offline on one computer, either from the exhibit's node or from a
 * table row, and writes the marker back to a row. The exhibit is held by id, so the marker keeps
 * no pointer to it.
 */
#include "kestrinconverter/model/CKestrinOfflinePubExhibit.h"

#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "platform/win/Utf8.h"

namespace KestrinConv {

CKestrinOfflinePubExhibit::CKestrinOfflinePubExhibit(const CKestrinPubExhibit& exhibit, const std::string& computerName)
    : PubExhibitID(exhibit.ID), ComputerName(computerName)
{
    Kind = kOfflinePubExhibit;
    // Only the upward link is set; the marker is not entered among the parent's children here.
    Parent = exhibit.Parent;
}

CKestrinOfflinePubExhibit::CKestrinOfflinePubExhibit(const COfflineExAccessor& row)
{
    ReadRecord(row);
}

bool CKestrinOfflinePubExhibit::ReadRecord(const COfflineExAccessor& row)
{
    ComputerName = row.ComputerName;
    PubExhibitID = row.PubExhibitID;
    ID = row.OfflinePubExhibitItemID;
    IsInactive = row.IsInactive;
    // CKestrinOfflineDoc uses kind 8 too, so the kind alone does not tell which class to cast to.
    Kind = kOfflineDoc;
    Spare = 0;
    return true;
}

bool CKestrinOfflinePubExhibit::WriteRecord(COfflineExAccessor& row) const
{
    row.OfflinePubExhibitItemID = ID;
    row.PubExhibitID = PubExhibitID;
    row.ComputerName = Utf8Left(ComputerName, COfflineExAccessor::kComputerNameWidth);
    // Written back as it was read, not reduced to 0 or 1.
    row.IsInactive = IsInactive;
    return true;
}

void CKestrinOfflinePubExhibit::CopyFrom(const CKestrinOfflinePubExhibit& other)
{
    CKestrinNode::CopyFrom(other);
    Parent = other.Parent;
    PubExhibitID = other.PubExhibitID;
    ComputerName = other.ComputerName;
    IsInactive = other.IsInactive;
}

} // namespace KestrinConv
