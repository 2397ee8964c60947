// Table-of-contents entries, the entry lists, and the transcript item's record, packed form and
// structure items.
#include "kestrindb/entries/ContentsTree.h"

#include "kestrindb/core/PackedBytes.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <string>

namespace {

// A packed text into the field; a text cut short still counts when anything of it was read.
void ReadTextInto(CPackedReader& in, CString& field)
{
    std::string value;
    if (in.ReadSizedText(value) || !value.empty())
        field = value;
}

} // namespace

// ---- entries ----

CContentsEntry::CContentsEntry()
{
    m_nType = eEntry;
}

void CContentsEntry::Belong(CContentsItem* parent, CContentsDoc* transcript)
{
    m_pParent = parent;
    m_pDoc = transcript;
    m_nParentEntryID = parent && parent->m_nType == eEntry ? parent->m_nID : 0;
    m_nTranscriptID = transcript ? transcript->m_nID : 0;
}

CContentsEntry::CContentsEntry(const uint8_t* buffer, size_t length, CContentsDoc* transcript) : CContentsEntry()
{
    Unpack(buffer, length);
    m_pDoc = transcript;
    m_nTranscriptID = transcript ? transcript->m_nID : 0;
}

CContentsEntry::CContentsEntry(CContentsItem* parent, CContentsDoc* transcript, const CString& title,
                               const CString& metadata, const CTranscriptRange& range, uint8_t entryType,
                               int32_t pubExhibitId, uint8_t action)
    : CContentsEntry()
{
    Belong(parent, transcript);
    m_strName = title;
    m_strTitle = metadata;
    m_range = range;
    m_nEntryType = entryType;
    m_nPubExhibitID = pubExhibitId;
    m_nAction = action;
}

CContentsEntry::CContentsEntry(CContentsItem* parent, CContentsDoc* transcript, const CString& title,
                               const CString& metadata, unsigned page, unsigned line, uint8_t entryType)
    : CContentsEntry(parent, transcript, title, metadata,
                     CTranscriptRange(CTranscriptPoint(page, line, 0), CTranscriptPoint(page, line, 255)), entryType,
                     0, 0)
{
}

CContentsEntry::CContentsEntry(const STOCEntryRecord& record, CContentsDoc* transcript) : CContentsEntry()
{
    m_nID = record.TOCEntryItemID;
    m_nEntryType = static_cast<uint8_t>(record.EntryTypeID);
    m_nParentEntryID = record.ParentItemID;
    m_range.SetOrdered(CTranscriptPoint(record.TopPoint), CTranscriptPoint(record.BottomPoint));
    m_nTranscriptID = record.TranscriptItemID;
    m_nPubExhibitID = record.PubExhibitID;
    m_nAction = record.ActionID;
    m_strName = record.EntryTitle;
    m_strTitle = record.MetaData;
    m_pDoc = transcript;
    if (transcript)
        m_nTranscriptID = transcript->m_nID;
}

CContentsEntry* CContentsEntry::AddSubEntry(const CString& title, const CString& metadata,
                                            const CTranscriptRange& range, uint8_t entryType, int32_t pubExhibitId,
                                            uint8_t action)
{
    auto* entry = new CContentsEntry(this, m_pDoc, title, metadata, range, entryType, pubExhibitId, action);
    AddChild(this, entry);
    return entry;
}

CContentsEntry* CContentsEntry::AddSubEntry(const CString& title, const CString& metadata, unsigned page,
                                            unsigned line, uint8_t entryType)
{
    auto* entry = new CContentsEntry(this, m_pDoc, title, metadata, page, line, entryType);
    AddChild(this, entry);
    return entry;
}

void CContentsEntry::RecomputeIds()
{
    // An entry read from a record and not placed yet keeps the ids it was read with.
    if (m_pParent)
        m_nParentEntryID = m_pParent->m_nType == eEntry ? m_pParent->m_nID : 0;
    if (m_pDoc)
        m_nTranscriptID = m_pDoc->m_nID;
}

void CContentsEntry::FillRecord(STOCEntryRecord& record)
{
    RecomputeIds();
    record.TOCEntryItemID = m_nID;
    record.EntryTypeID = m_nEntryType;
    record.ParentItemID = m_nParentEntryID;
    record.TopPoint = m_range.GetStart().GetPacked();
    record.BottomPoint = m_range.GetEnd().GetPacked();
    record.TranscriptItemID = m_nTranscriptID;
    record.PubExhibitID = m_nPubExhibitID;
    record.ActionID = m_nAction;
    record.EntryTitle = m_strName.str();
    record.MetaData = m_strTitle.str();
}

// Packed entry: id, the two carried numbers, entry type (1 byte), parent entry id, the top and
// the bottom point, four texts with 16-bit lengths (the transcript's file name, title, file key,
// metadata), published exhibit id, action (1 byte).
std::vector<uint8_t> CContentsEntry::Pack()
{
    RecomputeIds();
    std::vector<uint8_t> out;
    out.reserve(42 + m_strName.str().size() + m_strFile.str().size() + m_strTitle.str().size() +
                (m_pDoc ? m_pDoc->m_strName.str().size() : 0));
    CPackedWriter w(out);
    w.WriteI32(m_nID);
    w.WriteI32(m_nValue1);
    w.WriteI32(m_nValue2);
    w.WriteU8(m_nEntryType);
    w.WriteI32(m_nParentEntryID);
    w.WriteU32(m_range.GetStart().GetPacked());
    w.WriteU32(m_range.GetEnd().GetPacked());
    w.WriteSizedText(m_pDoc ? m_pDoc->m_strName.str() : std::string());
    w.WriteSizedText(m_strName.str());
    w.WriteSizedText(m_strFile.str());
    w.WriteSizedText(m_strTitle.str());
    w.WriteI32(m_nPubExhibitID);
    w.WriteU8(m_nAction);
    return out;
}

bool CContentsEntry::Unpack(const uint8_t* buffer, size_t length)
{
    CPackedReader in(buffer, length);
    in.ReadI32(m_nID);
    in.ReadI32(m_nValue1);
    in.ReadI32(m_nValue2);
    in.ReadU8(m_nEntryType);
    in.ReadI32(m_nParentEntryID);
    uint32_t top = m_range.GetStart().GetPacked();
    uint32_t bottom = m_range.GetEnd().GetPacked();
    in.ReadU32(top);
    in.ReadU32(bottom);
    m_range.SetOrdered(CTranscriptPoint(top), CTranscriptPoint(bottom));
    std::string transcriptName;
    in.ReadSizedText(transcriptName); // the transcript is the caller's
    ReadTextInto(in, m_strName);
    ReadTextInto(in, m_strFile);
    ReadTextInto(in, m_strTitle);
    in.ReadI32(m_nPubExhibitID);
    in.ReadU8(m_nAction);
    return !in.IsShort();
}

bool CContentsEntry::PackedTranscriptIs(const uint8_t* buffer, size_t length, const CString& name)
{
    CPackedReader in(buffer, length);
    if (!in.Skip(4 * 3 + 1 + 4 + 8))
        return false;
    std::string transcriptName;
    return in.ReadSizedText(transcriptName) && CString(transcriptName).CompareNoCase(name) == 0;
}

CContentsItem* CContentsEntry::CloneSelf() const
{
    auto* copy = new CContentsEntry();
    CopyFields(copy);
    copy->m_strName = m_strName;
    copy->m_strFile = m_strFile;
    copy->m_strTitle = m_strTitle;
    copy->m_range = m_range;
    copy->m_nEntryType = m_nEntryType;
    copy->m_nPubExhibitID = m_nPubExhibitID;
    copy->m_nAction = m_nAction;
    copy->m_nParentEntryID = m_nParentEntryID;
    copy->m_nTranscriptID = m_nTranscriptID;
    copy->m_pDoc = m_pDoc;
    return copy;
}

// ---- entry lists ----

bool CAllEntryList::Add(CContentsEntry* entry)
{
    if (!entry)
        return false;
    if (GetCount() >= kMaxCount) {
        CXLOG_REPORT(CXLOG_ERROR, "CAllEntryList: an entry list holds 32767 entries already; entry " +
                                      std::to_string(entry->m_nID) + " was not added");
        return false;
    }
    m_ppEntries.emplace_back(entry);
    return true;
}

std::unique_ptr<CAllEntryList> CAllEntryList::Copy() const
{
    std::unique_ptr<CAllEntryList> copy = MakeEmpty();
    for (const auto& entry : m_ppEntries) {
        auto* clone = static_cast<CContentsEntry*>(entry->Clone(false, nullptr));
        if (!copy->Add(clone))
            delete clone;
    }
    return copy;
}

bool CExhibitEntryList::Add(CContentsEntry* entry)
{
    if (!entry || entry->m_nEntryType != CContentsEntry::kExhibitEntry)
        return false;
    return CAllEntryList::Add(entry);
}

// ---- the transcript's record, packed form and structure items ----

void CContentsDoc::FillRecord(STranscriptRecord& record) const
{
    record.TranscriptItemID = m_nID;
    record.dwFlags = m_nDocFlags;
    record.dwFileFormat = static_cast<uint32_t>(m_nFileFormat);
    record.dwDate = m_date.Get();
    record.dwTime = static_cast<uint32_t>(static_cast<uint16_t>(m_nTime));
    record.dwDocType = static_cast<uint32_t>(m_nDocType);
    record.szFileBaseName = m_strName.str();
    record.szDescription = m_strTitle.str();
    record.szNotes = m_strNotes.str();
    record.szDeponent = m_strDeponent.str();
    record.szDepoAttorney = m_strDepoAttorney.str();
    record.szDepoParty = m_strDepoParty.str();
    record.szVolume = m_strVolume.str();
    record.szDefendant = m_strDefendant.str();
    record.szPlaintiff = m_strPlaintiff.str();
    record.szCaseNumber = m_strCaseNumber.str();
    CString guid = m_strFile;
    guid.MakeUpper();
    record.szGUID = CutText(guid.str(), 40);
    record.FolderItemID = m_nFolderID;
    record.BundleID = m_nBundleID;
}

// Packed transcript: id, the two carried numbers, name, title and notes with 16-bit lengths,
// flag word, file format (1 byte), date, time (2 bytes), deponent, attorney, party and volume,
// bundle id, doc type (1 byte).
std::vector<uint8_t> CContentsDoc::Pack() const
{
    std::vector<uint8_t> out;
    CPackedWriter w(out);
    w.WriteI32(m_nID);
    w.WriteI32(m_nValue1);
    w.WriteI32(m_nValue2);
    w.WriteSizedText(m_strName.str());
    w.WriteSizedText(m_strTitle.str());
    w.WriteSizedText(m_strNotes.str());
    w.WriteU32(m_nDocFlags);
    w.WriteU8(static_cast<uint8_t>(m_nFileFormat));
    w.WriteU32(m_date.Get());
    w.WriteU16(static_cast<uint16_t>(m_nTime));
    w.WriteSizedText(m_strDeponent.str());
    w.WriteSizedText(m_strDepoAttorney.str());
    w.WriteSizedText(m_strDepoParty.str());
    w.WriteSizedText(m_strVolume.str());
    w.WriteI32(m_nBundleID);
    w.WriteU8(static_cast<uint8_t>(m_nDocType));
    return out;
}

bool CContentsDoc::Unpack(const uint8_t* buffer, size_t length)
{
    CPackedReader in(buffer, length);
    in.ReadI32(m_nID);
    in.ReadI32(m_nValue1);
    in.ReadI32(m_nValue2);
    auto text = [&in](CString& field) { ReadTextInto(in, field); };
    text(m_strName);
    text(m_strTitle);
    text(m_strNotes);
    in.ReadU32(m_nDocFlags);
    uint8_t byte = 0;
    if (in.ReadU8(byte))
        m_nFileFormat = byte;
    uint32_t date = 0;
    if (in.ReadU32(date))
        m_date.Set(date);
    in.ReadI16(m_nTime);
    text(m_strDeponent);
    text(m_strDepoAttorney);
    text(m_strDepoParty);
    text(m_strVolume);
    in.ReadI32(m_nBundleID);
    // Older writers ended before the doc type.
    if (in.GetRemaining() > 0 && in.ReadU8(byte))
        m_nDocType = byte;
    const bool whole = !in.IsShort();
    return whole;
}

namespace {
bool AddItemsOf(const CContentsItem* first, int16_t depth, SStructItems& items)
{
    for (const CContentsItem* item = first; CContentsItem::IsValid(item); item = item->m_pNext) {
        if (item->m_nType == CContentsItem::eEntry) {
            const auto* entry = static_cast<const CContentsEntry*>(item);
            auto structure = std::make_unique<SStructureItem>();
            structure->m_pszItemName = CutText(entry->m_strName.str(), 255);
            structure->m_pszSecond = CutText(entry->m_strTitle.str(), 255);
            structure->m_nPage = static_cast<int16_t>(entry->m_range.GetStart().GetPage());
            structure->m_nLine = static_cast<int16_t>(entry->m_range.GetStart().GetLine());
            structure->m_nKind = entry->m_nEntryType;
            structure->m_nLevel = depth;
            if (!items.Add(std::move(structure)))
                return false;
        }
        if (!AddItemsOf(item->m_pFirstChild, static_cast<int16_t>(depth + 1), items))
            return false;
    }
    return true;
}
} // namespace

int CContentsDoc::ToStructureItems(SStructItems& items) const
{
    return AddItemsOf(m_pFirstChild, 0, items) ? 1 : 0;
}

void CContentsDoc::AddStructureItems(const SStructItems& items)
{
    CContentsEntry* top = nullptr;
    for (const auto& item : items.m_ppItems) {
        if (!item || item->m_nSkip)
            continue;
        CContentsItem* parent = item->m_nLevel == 1 && top ? static_cast<CContentsItem*>(top) : this;
        auto* entry = new CContentsEntry(parent, this, CString(item->m_pszItemName), CString(item->m_pszSecond),
                                         static_cast<uint16_t>(item->m_nPage), static_cast<uint8_t>(item->m_nLine),
                                         static_cast<uint8_t>(item->m_nKind));
        AddChild(parent, entry);
        parent->m_bFlags |= fOwnsChildren;
        if (item->m_nLevel == 0 || !top)
            top = entry;
    }
}
