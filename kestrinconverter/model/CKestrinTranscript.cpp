#include "kestrinconverter/model/CKestrinTranscript.h"

#include "fileutil/text/GuidText.h"
#include "kestrinconverter/model/CKestrinTOCEntry.h"
#include "kestrinconverter/model/CPackedReader.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/Utf8.h"

#include <memory>

namespace KestrinConv {

CKestrinTranscript::CKestrinTranscript()
{
    Kind = kTranscript;
}

CKestrinTranscript::CKestrinTranscript(CKestrinNode* parent, const std::string& fileBaseName,
                                       const std::string& description, bool realtime)
    : CKestrinNamedNode(parent, fileBaseName, description)
{
    Kind = kTranscript;
    if (realtime) {
        SetFlag(true, kRealtime);
        SetFlag(true, 1);
    } else {
        SetFlag(true, 2);
    }
    ParentID = parent ? parent->ID : 0;
}

CKestrinTranscript::CKestrinTranscript(const CTranscriptAccessor& row)
{
    Kind = kTranscript;
    ReadRecord(row);
}

bool CKestrinTranscript::ReadRecord(const CTranscriptAccessor& row)
{
    ID = row.dwID;
    Flags = row.dwFlags;
    FileFormat = row.dwFileFormat;
    Date = row.dwDate;
    Time = static_cast<uint16_t>(row.dwTime);
    DocType = row.dwDocType;
    Name = row.szFileBaseName;
    Title = row.szDescription;
    FileBase = ado::FoldCase(row.szGUID);
    ParentID = row.dwFolderID;
    Notes = row.szNotes;
    Deponent = row.szDeponent;
    DepoAttorney = row.szDepoAttorney;
    DepoParty = row.szDepoParty;
    Volume = row.szVolume;
    Defendant = row.szDefendant;
    Plaintiff = row.szPlaintiff;
    CaseNumber = row.szCaseNumber;
    BundleID = row.dwBundleId;
    return true;
}

bool CKestrinTranscript::WriteRecord(CTranscriptAccessor& row)
{
    using A = CTranscriptAccessor;
    FileBase = ado::FoldCase(FileBase);
    row.dwID = ID;
    row.dwFlags = Flags;
    row.dwFileFormat = FileFormat;
    row.dwDate = Date;
    row.dwTime = Time;
    row.dwDocType = DocType;
    row.szFileBaseName = Utf8Left(Name, A::kFileBaseNameWidth);
    row.szDescription = Utf8Left(Title, A::kDescriptionWidth);
    row.szGUID = Utf8Left(FileBase, A::kGUIDWidth);
    row.dwFolderID = ParentID;
    row.szNotes = Utf8Left(Notes, A::kNotesWidth);
    row.szDeponent = Utf8Left(Deponent, A::kTextWidth);
    row.szDepoAttorney = Utf8Left(DepoAttorney, A::kTextWidth);
    row.szDepoParty = Utf8Left(DepoParty, A::kTextWidth);
    row.szVolume = Utf8Left(Volume, A::kTextWidth);
    row.szDefendant = Utf8Left(Defendant, A::kTextWidth);
    row.szPlaintiff = Utf8Left(Plaintiff, A::kTextWidth);
    row.szCaseNumber = Utf8Left(CaseNumber, A::kTextWidth);
    row.dwBundleId = BundleID;
    return true;
}

void CKestrinTranscript::SetFlag(bool set, uint32_t bits)
{
    bits &= 0xFFFF;
    if (set)
        Flags |= bits;
    else
        Flags &= ~bits;
    if ((bits == 1 || bits == 2) && (Flags & 3) == 3)
        Flags &= ~(bits == 1 ? 2u : 1u);
}

void CKestrinTranscript::Assign(const CKestrinTranscript& other)
{
    if (&other == this)
        return;
    CopyFrom(other);
    Extra = other.Extra;
    Flags = other.Flags;
    DocType = other.DocType;
    FileFormat = other.FileFormat;
    Spare = other.Spare;
    Date = other.Date;
    Time = other.Time;
    Kind = kTranscript;
    Notes = other.Notes;
    Deponent = other.Deponent;
    DepoAttorney = other.DepoAttorney;
    DepoParty = other.DepoParty;
    Volume = other.Volume;
    Defendant = other.Defendant;
    Plaintiff = other.Plaintiff;
    CaseNumber = other.CaseNumber;
    BundleID = other.BundleID;
}

CKestrinNode* CKestrinTranscript::CopyMembers() const
{
    auto* copy = new CKestrinTranscript;
    copy->Assign(*this);
    copy->Value1 = Value1;
    return copy;
}

std::string CKestrinTranscript::GetFileName() const
{
    return FileBase + (TestFlag(kRealtime) ? ".rtx" : ".ptx");
}

std::vector<uint8_t> CKestrinTranscript::Pack() const
{
    CPackedWriter w;
    w.U32(ID);
    w.U32(Value1);
    w.U32(Value2);
    w.CountedText(Name);
    w.CountedText(Title);
    w.CountedText(Notes);
    w.U32(Flags);
    w.U8(static_cast<uint8_t>(FileFormat));
    w.U32(Date);
    w.U16(Time);
    w.CountedText(Deponent);
    w.CountedText(DepoAttorney);
    w.CountedText(DepoParty);
    w.CountedText(Volume);
    w.U32(BundleID);
    w.U8(static_cast<uint8_t>(DocType));
    return std::move(w.Bytes());
}

bool CKestrinTranscript::Unpack(size_t length, const uint8_t* bytes)
{
    CPackedReader r(bytes, length);
    uint8_t byte = 0;
    if (!r.U32(ID) || !r.U32(Value1) || !r.U32(Value2) || !r.CountedText(Name) || !r.CountedText(Title) ||
        !r.CountedText(Notes) || !r.U32(Flags))
        return false;
    if (!r.U8(byte))
        return false;
    FileFormat = (FileFormat & ~0xFFu) | byte;
    if (!r.U32(Date) || !r.U16(Time) || !r.CountedText(Deponent) || !r.CountedText(DepoAttorney) ||
        !r.CountedText(DepoParty) || !r.CountedText(Volume) || !r.U32(BundleID))
        return false;
    if (!r.AtEnd() && r.U8(byte))
        DocType = (DocType & ~0xFFu) | byte;
    return true;
}

void CKestrinTranscript::ReadInfo(const STranscriptInfo& info)
{
    Title = info.Description;
    Flags = (info.Flags & ~16u) | ((info.Flags & 16u) ? 32u : 0u);
    DocType = info.DocType;
    Date = info.Date;
    Time = info.Time;
    Notes = info.Notes;
    Deponent = info.Deponent;
    DepoAttorney = info.DepoAttorney;
    DepoParty = info.DepoParty;
    Volume = info.Volume;
    Defendant = info.Defendant;
    Plaintiff = info.Plaintiff;
    CaseNumber = info.CaseNumber;
    FileBase = GuidText(info.Guid, true);
}

void CKestrinTranscript::WriteInfo(STranscriptInfo& info) const
{
    info.Description = Utf8Left(Title, 255);
    info.Flags = Flags;
    info.DocType = DocType;
    info.Date = Date;
    info.Time = Time;
    info.Notes = Utf8Left(Notes, 1023);
    info.Deponent = Utf8Left(Deponent, 127);
    info.DepoAttorney = Utf8Left(DepoAttorney, 127);
    info.DepoParty = Utf8Left(DepoParty, 127);
    info.Volume = Utf8Left(Volume, 15);
    GUID guid;
    info.Guid = TextToGuid(FileBase.c_str(), &guid) ? guid : GUID_NULL;
}

bool CKestrinTranscript::AddTOCEntry(uint32_t parentEntryID, CKestrinTOCEntry* entry)
{
    if (parentEntryID == 0) {
        InsertChildByLocation(entry);
        return true;
    }
    CKestrinNode* parent = FirstChild ? FirstChild->FindEntryById(parentEntryID) : nullptr;
    if (!parent)
        return false;
    parent->InsertChildByLocation(entry);
    return true;
}

CKestrinTOCEntry* CKestrinTranscript::CreateTOCEntry(const std::string& title, const std::string& text,
                                                     unsigned page, unsigned line, uint8_t level)
{
    auto* entry = new CKestrinTOCEntry(this, this, title, text, page, line, level);
    InsertChildByLocation(entry);
    return entry;
}

void CKestrinTranscript::BuildTOC(const std::vector<STOCRecord>& records)
{
    CKestrinTOCEntry* lastTop = nullptr;
    for (const STOCRecord& rec : records) {
        if (rec.Skip)
            continue;
        CKestrinNode* parent = (rec.Level == 1 && lastTop) ? static_cast<CKestrinNode*>(lastTop) : this;
        auto* entry = new CKestrinTOCEntry(parent, this, rec.Title, rec.Text, rec.Page, rec.Line, rec.Type);
        parent->InsertChildByLocation(entry);
        parent->SetOwnsChildren(true);
        if (rec.Level == 0 || !lastTop)
            lastTop = entry;
    }
}

namespace {

void Flatten(const CKestrinNode* node, int depth, std::vector<STOCRecord>& list)
{
    for (; node; node = node->Next) {
        if (node->Kind == CKestrinNode::kTOCEntry) {
            auto* entry = static_cast<const CKestrinTOCEntry*>(node);
            STOCRecord rec;
            rec.Title = Utf8Left(entry->Name, 255);
            rec.Text = Utf8Left(entry->Title, 255);
            rec.Page = entry->Top.GetPage();
            rec.Line = entry->Top.GetLine();
            rec.Type = entry->Type;
            rec.Level = depth;
            list.push_back(std::move(rec));
        }
        Flatten(node->FirstChild, depth + 1, list);
    }
}

} // namespace

bool CKestrinTranscript::FlattenTOC(std::vector<STOCRecord>& list) const
{
    Flatten(FirstChild, 0, list);
    return true;
}

} // namespace KestrinConv
