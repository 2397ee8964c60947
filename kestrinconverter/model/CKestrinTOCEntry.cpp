#include "kestrinconverter/model/CKestrinTOCEntry.h"

#include "platform/win/Utf8.h"

namespace KestrinConv {

CKestrinTOCEntry::CKestrinTOCEntry()
{
    Kind = kTOCEntry;
}

CKestrinTOCEntry::CKestrinTOCEntry(CKestrinNode* parent, CKestrinNode* transcript, const std::string& title,
                                   const std::string& text, unsigned page, unsigned line, uint8_t type)
    : CKestrinNamedNode(parent, title, text), Transcript(transcript), Top(page, line, 0), Type(type)
{
    Kind = kTOCEntry;
    if (transcript)
        TranscriptItemID = transcript->ID;
}

CKestrinTOCEntry::CKestrinTOCEntry(const CTOCEntryAccessor& row, CKestrinNode* transcript) : Transcript(transcript)
{
    Kind = kTOCEntry;
    ReadRecord(row);
}

void CKestrinTOCEntry::ReadRecord(const CTOCEntryAccessor& row)
{
    ID = row.dwID;
    Type = static_cast<uint8_t>(row.dwEntryType);
    ParentItemID = row.dwParentsID;
    Top = CTranscriptPoint(row.dwTopRaw);
    Bottom = CTranscriptPoint(row.dwBottomRaw);
    TranscriptItemID = row.dwTranscriptID;
    PubExhibitID = row.dwPubExhibitId;
    Action = row.nAction;
    Name = row.szEntry;
    MetaData = row.szMetaData;
}

void CKestrinTOCEntry::WriteRecord(CTOCEntryAccessor& row) const
{
    row.dwID = ID;
    row.dwEntryType = Type;
    row.dwParentsID = ParentItemID;
    row.dwTopRaw = Top.GetPacked();
    row.dwBottomRaw = Bottom.GetPacked();
    row.dwTranscriptID = TranscriptItemID;
    row.dwPubExhibitId = PubExhibitID;
    row.nAction = Action;
    row.szEntry = Utf8Left(Name, CTOCEntryAccessor::kEntryWidth);
    row.szMetaData = Utf8Left(MetaData, CTOCEntryAccessor::kMetaDataWidth);
}

int CKestrinTOCEntry::CompareStart(const CKestrinTOCEntry& other) const
{
    auto a = static_cast<int32_t>(Top.GetPacked());
    auto b = static_cast<int32_t>(other.Top.GetPacked());
    return a < b ? -1 : (a > b ? 1 : 0);
}

CKestrinNode* CKestrinTOCEntry::CopyMembers() const
{
    auto* copy = new CKestrinTOCEntry;
    copy->CopyFrom(*this);
    copy->Value1 = Value1;
    copy->Extra = Extra;
    copy->Transcript = Transcript;
    copy->Top = Top;
    copy->Bottom = Bottom;
    copy->Type = Type;
    copy->ParentItemID = ParentItemID;
    copy->TranscriptItemID = TranscriptItemID;
    copy->PubExhibitID = PubExhibitID;
    copy->Action = Action;
    copy->MetaData = MetaData;
    return copy;
}

} // namespace KestrinConv
