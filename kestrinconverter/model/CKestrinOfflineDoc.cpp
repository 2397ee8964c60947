/*
 * Carries an offline document between its table row and its tree node, and also makes nodes from a
 * transcript or from given names. ReadRecord and WriteRecord are the two directions and must stay
 * in step. The active state has no field: it is a bit in the node's flag byte, reached through
 * SetActive and IsActive.
 */
#include "kestrinconverter/model/CKestrinOfflineDoc.h"

#include "kestrinconverter/model/CKestrinTranscript.h"
#include "platform/win/Utf8.h"

namespace KestrinConv {

CKestrinOfflineDoc::CKestrinOfflineDoc(CKestrinNode* parent, const std::string& name, const std::string& title,
                                       const std::string& computerName)
    : CKestrinDocRef(parent, name, title), ComputerName(computerName)
{
    Kind = kOfflineDoc;
    SetActive(true);
}

CKestrinOfflineDoc::CKestrinOfflineDoc(const CKestrinTranscript& transcript, const std::string& computerName)
    : ComputerName(computerName)
{
    Kind = kOfflineDoc;
    TakeTranscript(transcript);
    SetActive(true);
}

CKestrinOfflineDoc::CKestrinOfflineDoc(const COfflineDocAccessor& row)
{
    Kind = kOfflineDoc;
    ReadRecord(row);
}

bool CKestrinOfflineDoc::ReadRecord(const COfflineDocAccessor& row)
{
    ComputerName = row.ComputerName;
    ItemID = row.TranscriptItemID;
    ID = row.OfflineDocItemID;
    // Any nonzero IsInactive counts as inactive, and WriteRecord then stores 1, so a row value of
    // 5 goes back as 1.
    SetActive(row.IsInactive == 0);
    return true;
}

bool CKestrinOfflineDoc::WriteRecord(COfflineDocAccessor& row) const
{
    row.OfflineDocItemID = ID;
    row.TranscriptItemID = ItemID;
    row.ComputerName = Utf8Left(ComputerName, COfflineDocAccessor::kComputerNameWidth);
    row.IsInactive = IsActive() ? 0 : 1;
    return true;
}

// Changes bit 6 alone because the owner bit shares the byte: flags 1 become 65 when active and 1
// again when not.
void CKestrinOfflineDoc::SetActive(bool active)
{
    if (active)
        CKestrinNode::Flags |= kActive;
    else
        CKestrinNode::Flags &= static_cast<uint8_t>(~kActive);
}

CKestrinNode* CKestrinOfflineDoc::CopyMembers() const
{
    auto* copy = new CKestrinOfflineDoc;
    copy->CopyDocRef(*this);
    copy->ComputerName = ComputerName;
    // The default constructor leaves the active bit clear, so the state is carried over
    // explicitly.
    copy->SetActive(IsActive());
    copy->Kind = kOfflineDoc;
    return copy;
}

} // namespace KestrinConv
