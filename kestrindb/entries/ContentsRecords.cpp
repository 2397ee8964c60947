#include "kestrindb/entries/ContentsRecords.h"

#include "kestrindb/core/PackedBytes.h"

bool STranscriptRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(TranscriptItemID);
    in.ReadU32(dwFlags);
    in.ReadU32(dwFileFormat);
    in.ReadU32(dwDate);
    in.ReadU32(dwTime);
    in.ReadU32(dwDocType);
    in.ReadFixedText(szFileBaseName, 256);
    in.ReadFixedText(szDescription, 128);
    in.ReadFixedText(szNotes, 256);
    for (std::string* text : {&szDeponent, &szDepoAttorney, &szDepoParty, &szVolume, &szDefendant, &szPlaintiff,
                              &szCaseNumber})
        in.ReadFixedText(*text, kDepositionTextSize);
    in.ReadFixedText(szGUID, 44);
    in.ReadI32(FolderItemID);
    in.ReadI32(BundleID);
    return !in.IsShort();
}

std::vector<uint8_t> STranscriptRecord::Write() const
{
    std::vector<uint8_t> out;
    out.reserve(kSize);
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(TranscriptItemID);
    w.WriteU32(dwFlags);
    w.WriteU32(dwFileFormat);
    w.WriteU32(dwDate);
    w.WriteU32(dwTime);
    w.WriteU32(dwDocType);
    w.WriteFixedText(szFileBaseName, 256);
    w.WriteFixedText(szDescription, 128);
    w.WriteFixedText(szNotes, 256);
    for (const std::string* text : {&szDeponent, &szDepoAttorney, &szDepoParty, &szVolume, &szDefendant,
                                    &szPlaintiff, &szCaseNumber})
        w.WriteFixedText(*text, kDepositionTextSize);
    w.WriteFixedText(szGUID, 44);
    w.WriteI32(FolderItemID);
    w.WriteI32(BundleID);
    return out;
}

bool SFolderRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(FolderItemID);
    in.ReadI32(ContentsTypeID);
    in.ReadI32(ParentFolderItemID);
    in.ReadFixedText(FolderName, 256);
    return !in.IsShort();
}

std::vector<uint8_t> SFolderRecord::Write() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(FolderItemID);
    w.WriteI32(ContentsTypeID);
    w.WriteI32(ParentFolderItemID);
    w.WriteFixedText(FolderName, 256);
    return out;
}

bool STXGroupRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(SearchGroupItemID);
    in.ReadU8(IsVisible);
    in.ReadFixedText(Description, 256);
    return !in.IsShort();
}

std::vector<uint8_t> STXGroupRecord::Write() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(SearchGroupItemID);
    w.WriteU8(IsVisible);
    w.WriteFixedText(Description, 256);
    return out;
}

bool SGroupMemberRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(SearchGroupMemberID);
    in.ReadI32(ItemID);
    in.ReadI32(SearchGroupItemID);
    in.ReadI32(RefType);
    return !in.IsShort();
}

std::vector<uint8_t> SGroupMemberRecord::Write() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(SearchGroupMemberID);
    w.WriteI32(ItemID);
    w.WriteI32(SearchGroupItemID);
    w.WriteI32(RefType);
    return out;
}

bool SOfflineDocRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(OfflineDocItemID);
    in.ReadI32(TranscriptItemID);
    in.ReadI32(IsInactive);
    in.ReadFixedText(ComputerName, 16);
    return !in.IsShort();
}

std::vector<uint8_t> SOfflineDocRecord::Write() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(OfflineDocItemID);
    w.WriteI32(TranscriptItemID);
    w.WriteI32(IsInactive);
    w.WriteFixedText(ComputerName, 16);
    return out;
}

bool STOCEntryRecord::Read(const uint8_t* data, size_t length)
{
    CPackedReader in(data, length);
    in.ReadI32(CaseItemID);
    in.ReadI32(TOCEntryItemID);
    in.ReadI32(EntryTypeID);
    in.ReadI32(ParentItemID);
    in.ReadU32(TopPoint);
    in.ReadU32(BottomPoint);
    in.ReadI32(TranscriptItemID);
    in.ReadI32(PubExhibitID);
    in.ReadU8(ActionID);
    in.ReadFixedText(EntryTitle, 126);
    in.ReadFixedText(MetaData, 256);
    return !in.IsShort();
}

std::vector<uint8_t> STOCEntryRecord::Write() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(CaseItemID);
    w.WriteI32(TOCEntryItemID);
    w.WriteI32(EntryTypeID);
    w.WriteI32(ParentItemID);
    w.WriteU32(TopPoint);
    w.WriteU32(BottomPoint);
    w.WriteI32(TranscriptItemID);
    w.WriteI32(PubExhibitID);
    w.WriteU8(ActionID);
    w.WriteFixedText(EntryTitle, 126);
    w.WriteFixedText(MetaData, 256);
    return out;
}
