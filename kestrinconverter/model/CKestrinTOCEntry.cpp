#include "kestrinconverter/model/CKestrinTOCEntry.h"

#include "platform/win/Utf8.h"

#include <utility>

namespace KestrinConv {

CKestrinTOCEntry::CKestrinTOCEntry()
{
    Kind = kTOCEntry;
}

CKestrinTOCEntry::CKestrinTOCEntry(CKestrinNode* parent, CKestrinNode* transcript, const std::string& title,
                                   const std::string& text, unsigned page, unsigned line, uint8_t type)
    : CKestrinNamedNode(parent, title, text), Transcript(transcript), Type(type)
{
    Kind = kTOCEntry;
    SetLineLocation(page, line);
    ParentItemID = ParentEntryIdOf(parent);
    if (transcript)
        TranscriptItemID = transcript->ID;
}

uint32_t CKestrinTOCEntry::ParentEntryIdOf(const CKestrinNode* parent) const
{
    return parent && parent->Kind == kTOCEntry ? parent->ID : 0;
}

void CKestrinTOCEntry::SetLineLocation(unsigned page, unsigned line)
{
    Top = CTranscriptPoint(page, line, 0);
    Bottom = CTranscriptPoint(page, line, 255);
}

CKestrinTOCEntry::CKestrinTOCEntry(const CTOCEntryAccessor& row, CKestrinNode* transcript) : Transcript(transcript)
{
    Kind = kTOCEntry;
    FromRecord(row);
}

void CKestrinTOCEntry::FromRecord(const CTOCEntryAccessor& row)
{
    ID = row.dwID;
    Type = static_cast<uint8_t>(row.dwEntryType);
    ParentItemID = row.dwParentsID;
    Top = CTranscriptPoint(row.dwTopRaw);
    Bottom = CTranscriptPoint(row.dwBottomRaw);
    if (Bottom < Top)
        std::swap(Top, Bottom);
    TranscriptItemID = row.dwTranscriptID;
    PubExhibitID = row.dwPubExhibitId;
    Action = row.nAction;
    Name = row.szEntry;
    MetaData = row.szMetaData;
}

int CKestrinTOCEntry::ToRecord(CTOCEntryAccessor& row)
{
    TranscriptItemID = Transcript ? Transcript->ID : 0;
    ParentItemID = ParentEntryIdOf(Parent);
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
    return 1;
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
    copy->Title.clear();
    copy->ParentItemID = ParentEntryIdOf(copy->Parent);
    copy->TranscriptItemID = TranscriptItemID;
    copy->PubExhibitID = PubExhibitID;
    copy->Action = Action;
    copy->MetaData = MetaData;
    return copy;
}

} // namespace KestrinConv
