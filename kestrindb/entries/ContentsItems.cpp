// The item kinds of the case contents tree: their constructors, copies, file names and the
// transcript group's membership tests.
#include "kestrindb/entries/ContentsTree.h"

#include "fileutil/text/GuidText.h"
#include "kestrindb/core/PackedBytes.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstring>

// ---- path items ----

CContentsPathItem::CContentsPathItem(CContentsItem* parent, const CString& name, const CString& title)
    : m_strName(name), m_strTitle(title)
{
    m_pParent = parent;
    m_bFlags &= static_cast<uint8_t>(~fOwner4);
}

CContentsPathItem* CContentsPathItem::CopyPath(CContentsPathItem* copy) const
{
    CopyFields(copy);
    copy->m_strName = m_strName;
    copy->m_strFile = m_strFile;
    copy->m_strTitle = m_strTitle;
    copy->m_nOrder = m_nOrder;
    copy->m_nFolderID = m_nFolderID;
    return copy;
}

// ---- folders ----

CContentsFolder::CContentsFolder()
{
    m_nType = eFolder;
}

CContentsFolder::CContentsFolder(CContentsItem* parent, const CString* name, const CString* title)
    : CContentsPathItem(parent, name ? *name : CString(), title ? *title : CString())
{
    m_nType = eFolder;
    if (parent && parent->m_nType == eFolder)
        m_nMayContain = static_cast<const CContentsFolder*>(parent)->m_nMayContain;
    m_nFolderID = parent ? parent->m_nID : 0;
}

CContentsFolder::CContentsFolder(const SFolderRecord& record)
{
    m_nType = eFolder;
    m_nID = record.FolderItemID;
    m_nMayContain = record.ContentsTypeID == 1000 ? -1 : record.ContentsTypeID;
    m_nFolderID = record.ParentFolderItemID;
    m_strName = record.FolderName;
    m_strTitle = record.FolderName;
}

void CContentsFolder::FillRecord(SFolderRecord& record) const
{
    record.FolderItemID = m_nID;
    record.ContentsTypeID = m_nMayContain == -1 ? 1000 : m_nMayContain;
    record.ParentFolderItemID = m_nFolderID;
    record.FolderName = m_strTitle.str();
}

CContentsItem* CContentsFolder::CloneSelf() const
{
    auto* copy = new CContentsFolder();
    CopyPath(copy);
    copy->m_nSubCount = m_nSubCount;
    copy->m_nMayContain = m_nMayContain;
    return copy;
}

// ---- transcripts ----

CContentsDoc::CContentsDoc()
{
    m_nType = eDoc;
}

CContentsDoc::CContentsDoc(CContentsItem* parent, const CString& name, const CString& title, bool realTime)
    : CContentsPathItem(parent, name, title)
{
    m_nType = eDoc;
    m_nDocFlags = realTime ? (dfRealTime | dfFirst) : dfSecond;
    m_nFolderID = parent ? parent->m_nID : 0;
}

CContentsDoc::CContentsDoc(const STranscriptRecord& record)
{
    m_nType = eDoc;
    m_nID = record.TranscriptItemID;
    m_nDocFlags = record.dwFlags;
    m_nFileFormat = static_cast<int32_t>(record.dwFileFormat);
    m_date.Set(record.dwDate);
    m_nTime = static_cast<int16_t>(record.dwTime);
    m_nDocType = static_cast<int32_t>(record.dwDocType);
    m_strName = record.szFileBaseName;
    m_strTitle = record.szDescription;
    m_strNotes = record.szNotes;
    m_strDeponent = record.szDeponent;
    m_strDepoAttorney = record.szDepoAttorney;
    m_strDepoParty = record.szDepoParty;
    m_strVolume = record.szVolume;
    m_strDefendant = record.szDefendant;
    m_strPlaintiff = record.szPlaintiff;
    m_strCaseNumber = record.szCaseNumber;
    m_strFile = record.szGUID;
    m_nFolderID = record.FolderItemID;
    m_nBundleID = record.BundleID;
}

CContentsDoc::CContentsDoc(const uint8_t* buffer, size_t length)
{
    m_nType = eDoc;
    Unpack(buffer, length);
}

CString CContentsDoc::GetFileName() const
{
    return m_strFile + (IsRealTime() ? ".rtx" : ".ptx");
}

void CContentsDoc::SetDocFlag(bool on, uint32_t bit)
{
    if (on) {
        m_nDocFlags |= bit;
        // The first two flags exclude each other.
        if (bit & dfFirst)
            m_nDocFlags &= ~static_cast<uint32_t>(dfSecond);
        else if (bit & dfSecond)
            m_nDocFlags &= ~static_cast<uint32_t>(dfFirst);
    } else {
        m_nDocFlags &= ~bit;
    }
}

void CContentsDoc::FromTranscriptInfo(const STranscriptInfoRecord& record)
{
    m_strTitle = record.m_strDescription;
    m_strVolume = record.m_strVolume;
    m_strNotes = record.m_strNotes;
    m_strDeponent = record.m_strDeponent;
    m_strDepoAttorney = record.m_strDepoAttorney;
    m_strDepoParty = record.m_strDepoParty;
    m_strPlaintiff = record.m_strPlaintiff;
    m_strDefendant = record.m_strDefendant;
    m_strCaseNumber = record.m_strCaseNumber;
    m_nDocType = static_cast<int32_t>(record.m_nDocType);
    m_date.Set(record.m_nDate);
    m_nTime = record.m_nTime;
    m_nDocFlags = record.m_nFlags & ~static_cast<uint32_t>(dfRealTime);
    if (record.m_nFlags & dfRealTime)
        m_nDocFlags |= dfInfo10;
    GUID guid;
    std::memcpy(&guid.Data1, record.m_guid, 4);
    std::memcpy(&guid.Data2, record.m_guid + 4, 2);
    std::memcpy(&guid.Data3, record.m_guid + 6, 2);
    std::memcpy(guid.Data4, record.m_guid + 8, 8);
    m_strFile = GuidText(guid);
}

void CContentsDoc::ToTranscriptInfo(STranscriptInfoRecord& record) const
{
    record.m_strDescription = CutText(m_strTitle.str(), 255);
    record.m_nFlags = m_nDocFlags;
    record.m_nDocType = static_cast<uint32_t>(m_nDocType);
    record.m_nDate = m_date.Get();
    record.m_nTime = m_nTime;
    GUID guid;
    if (TextToGuid(m_strFile.GetString(), &guid)) {
        std::memcpy(record.m_guid, &guid.Data1, 4);
        std::memcpy(record.m_guid + 4, &guid.Data2, 2);
        std::memcpy(record.m_guid + 6, &guid.Data3, 2);
        std::memcpy(record.m_guid + 8, guid.Data4, 8);
    }
    record.m_strNotes = CutText(m_strNotes.str(), 4000);
    record.m_strDeponent = CutText(m_strDeponent.str(), 127);
    record.m_strDepoAttorney = CutText(m_strDepoAttorney.str(), 127);
    record.m_strDepoParty = CutText(m_strDepoParty.str(), 127);
    record.m_strVolume = CutText(m_strVolume.str(), 127);
}

CContentsEntry* CContentsDoc::AddEntry(const CString& title, const CString& metadata, unsigned page, unsigned line,
                                       uint8_t entryType)
{
    auto* entry = new CContentsEntry(this, this, title, metadata, page, line, entryType);
    AddChild(this, entry);
    return entry;
}

CContentsItem* CContentsDoc::CloneSelf() const
{
    auto* copy = new CContentsDoc();
    CopyPath(copy);
    copy->m_strNotes = m_strNotes;
    copy->m_strDeponent = m_strDeponent;
    copy->m_strDepoAttorney = m_strDepoAttorney;
    copy->m_strDepoParty = m_strDepoParty;
    copy->m_strVolume = m_strVolume;
    copy->m_strDefendant = m_strDefendant;
    copy->m_strPlaintiff = m_strPlaintiff;
    copy->m_strCaseNumber = m_strCaseNumber;
    copy->m_nBundleID = m_nBundleID;
    copy->m_nTime = m_nTime;
    copy->m_date = m_date;
    copy->m_nReserved = m_nReserved;
    copy->m_nDocFlags = m_nDocFlags;
    copy->m_nDocType = m_nDocType;
    copy->m_nFileFormat = m_nFileFormat;
    return copy;
}

// ---- references ----

namespace {
// Whether the item's parent is a transcript group whose references may not be removed.
bool InFixedGroup(const CContentsItem* parent)
{
    if (!parent || parent->m_nType != CContentsItem::eTXGroup)
        return false;
    const int32_t id = parent->m_nID;
    return id == 1 || id == 2 || id == 4 || id == 5;
}
} // namespace

CContentsRefItem::CContentsRefItem(const CContentsDoc& transcript)
    : CContentsPathItem(transcript.m_pParent, transcript.m_strName, transcript.m_strTitle)
{
    m_strFile = transcript.m_strFile;
    m_strNotes = transcript.m_strNotes;
    m_nTime = transcript.m_nTime;
    m_date = transcript.m_date;
    m_nDocType = transcript.m_nDocType;
    m_nDocID = transcript.m_nID;
}

bool CContentsRefItem::CanRemove() const
{
    return !InFixedGroup(m_pParent);
}

void CContentsRefItem::GetDate(uint32_t& date, bool& valid) const
{
    date = m_date.Get();
    valid = (m_bFlags & fDateValid) != 0;
}

CContentsRefItem* CContentsRefItem::CopyRef(CContentsRefItem* copy) const
{
    CopyPath(copy);
    copy->m_strNotes = m_strNotes;
    copy->m_nTime = m_nTime;
    copy->m_date = m_date;
    copy->m_nDocType = m_nDocType;
    copy->m_nReserved = m_nReserved;
    copy->m_nDocID = m_nDocID;
    return copy;
}

CContentsDocRef::CContentsDocRef()
{
    m_nType = eDocRef;
}

CContentsDocRef::CContentsDocRef(const CContentsDoc& transcript) : CContentsRefItem(transcript)
{
    m_nType = eDocRef;
    m_nRefType = kTranscriptRef;
}

CContentsDocRef::CContentsDocRef(SExhibitOf, const CContentsDocRef& item)
    : CContentsRefItem(item.m_pParent, item.m_strTitle, item.m_strFile)
{
    m_nType = eDocRef;
    m_nRefType = kExhibitRef;
    m_strFile = item.m_strNotes;
    if (item.m_bFlags & fDateValid) {
        m_date = item.m_date;
        m_bFlags |= fDateValid;
    }
    m_nDocID = item.m_nID;
}

CContentsDocRef::CContentsDocRef(CContentsItem* parentGroup, const CString& name, const CString& title)
    : CContentsRefItem(parentGroup, name, title)
{
    m_nType = eDocRef;
    m_nRefType = kTranscriptRef;
}

CContentsDocRef::CContentsDocRef(const SGroupMemberRecord& record)
{
    m_nType = eDocRef;
    m_nID = record.SearchGroupMemberID;
    m_nDocID = record.ItemID;
    m_nGroupID = record.SearchGroupItemID;
    m_nRefType = record.RefType == kExhibitRef ? kExhibitRef : kTranscriptRef;
}

CString CContentsDocRef::GetFileName() const
{
    return m_strFile + (m_nRefType == kExhibitRef ? ".xml" : ".ptx");
}

void CContentsDocRef::FillRecord(SGroupMemberRecord& record) const
{
    record.SearchGroupMemberID = m_nID;
    record.ItemID = m_nDocID;
    record.SearchGroupItemID = m_nGroupID;
    record.RefType = m_nRefType;
}

CContentsItem* CContentsDocRef::CloneSelf() const
{
    auto* copy = new CContentsDocRef();
    CopyRef(copy);
    copy->m_nGroupID = m_nGroupID;
    copy->m_nRefType = m_nRefType;
    return copy;
}

CContentsOfflineDocRef::CContentsOfflineDocRef()
{
    m_nType = eOfflineDocRef;
}

CContentsOfflineDocRef::CContentsOfflineDocRef(const CContentsDoc& transcript, const CString& computerName)
    : CContentsRefItem(transcript)
{
    m_nType = eOfflineDocRef;
    m_strComputerName = computerName;
    m_bFlags |= fActive;
}

CContentsOfflineDocRef::CContentsOfflineDocRef(CContentsItem* parentGroup, const CString& name, const CString& title,
                                               const CString& computerName)
    : CContentsRefItem(parentGroup, name, title)
{
    m_nType = eOfflineDocRef;
    m_strComputerName = computerName;
    m_bFlags |= fActive;
}

CContentsOfflineDocRef::CContentsOfflineDocRef(const SOfflineDocRecord& record)
{
    m_nType = eOfflineDocRef;
    m_nID = record.OfflineDocItemID;
    m_nDocID = record.TranscriptItemID;
    if (record.IsInactive == 0)
        m_bFlags |= fActive;
    m_strComputerName = record.ComputerName;
}

void CContentsOfflineDocRef::FillRecord(SOfflineDocRecord& record) const
{
    record.OfflineDocItemID = m_nID;
    record.TranscriptItemID = m_nDocID;
    record.IsInactive = IsActive() ? 0 : 1;
    record.ComputerName = CutText(m_strComputerName.str(), 15);
}

CContentsItem* CContentsOfflineDocRef::CloneSelf() const
{
    auto* copy = new CContentsOfflineDocRef();
    CopyRef(copy);
    copy->m_strComputerName = m_strComputerName;
    return copy;
}

// ---- transcript groups ----

CContentsTXGroup::CContentsTXGroup()
{
    m_nType = eTXGroup;
    m_bFlags &= static_cast<uint8_t>(~fOwner4);
}

void CContentsTXGroup::Adopt(CContentsItem* reference)
{
    reference->m_pParent = this;
    AddChild(this, reference);
}

void CContentsTXGroup::NameAs(const CString& name)
{
    m_strName = name;
    m_strTitle = name;
}

CContentsTXGroup::CContentsTXGroup(const CString& name) : CContentsTXGroup()
{
    Adopt(new CContentsDocRef(this, name, name));
    NameAs(name);
}

CContentsTXGroup::CContentsTXGroup(const CContentsDoc& transcript) : CContentsTXGroup()
{
    Adopt(new CContentsDocRef(transcript));
    NameAs(transcript.m_strTitle);
}

CContentsTXGroup::CContentsTXGroup(const CContentsDocRef& reference) : CContentsTXGroup()
{
    Adopt(reference.Clone(false, this));
    NameAs(reference.m_strTitle);
}

CContentsTXGroup::CContentsTXGroup(const CContentsFolder& folder) : CContentsTXGroup()
{
    for (const CContentsItem* child = folder.m_pFirstChild; IsValid(child); child = child->m_pNext) {
        const auto* transcript = dynamic_cast<const CContentsDoc*>(child);
        if (!transcript) {
            CXLOG_REPORT(CXLOG_ERROR, "CContentsTXGroup: a child of folder " + std::to_string(folder.m_nID) +
                                          " is no transcript and was left out of the group");
            continue;
        }
        if (!m_pFirstChild)
            NameAs(transcript->m_strTitle);
        Adopt(new CContentsDocRef(*transcript));
    }
}

CContentsTXGroup::CContentsTXGroup(CContentsTXGroup* parentGroup, const CString* name)
    : CContentsTXGroup()
{
    m_pParent = parentGroup;
    if (name)
        NameAs(*name);
}

CContentsTXGroup::CContentsTXGroup(const STXGroupRecord& record) : CContentsTXGroup()
{
    m_nID = record.SearchGroupItemID;
    if (record.IsVisible)
        m_bGroupFlags |= gfVisible;
    else
        m_bGroupFlags &= static_cast<uint8_t>(~gfVisible);
    NameAs(record.Description);
}

CContentsTXGroup::CContentsTXGroup(SExhibitOf, const CContentsDocRef& item) : CContentsTXGroup()
{
    Adopt(new CContentsDocRef(SExhibitOf{}, item));
    m_strName = item.m_strTitle;
    m_strTitle = item.m_strFile;
}

bool CContentsTXGroup::ContainsDocument(int32_t id, int32_t kind) const
{
    int32_t refType = 0;
    if (kind == eTranscript)
        refType = CContentsDocRef::kTranscriptRef;
    else if (kind == eDocument)
        refType = CContentsDocRef::kExhibitRef;
    else
        return false;
    for (const CContentsItem* child = m_pFirstChild; IsValid(child); child = child->m_pNext) {
        const auto* ref = dynamic_cast<const CContentsDocRef*>(child);
        if (ref && ref->m_nDocID == id && ref->m_nRefType == refType)
            return true;
    }
    return false;
}

bool CContentsTXGroup::FindByFileName(const CString& name) const
{
    for (const CContentsItem* child = m_pFirstChild; IsValid(child); child = child->m_pNext) {
        const auto* ref = dynamic_cast<const CContentsDocRef*>(child);
        if (!ref)
            continue;
        const CString file = ref->GetFileName();
        if (ref->m_nRefType == CContentsDocRef::kTranscriptRef && file.CompareNoCase(name) == 0)
            return true;
        if (ref->m_nRefType == CContentsDocRef::kExhibitRef && name.GetLength() >= file.GetLength() &&
            name.Left(file.GetLength()).CompareNoCase(file) == 0)
            return true;
    }
    return false;
}

namespace {
std::vector<int32_t> MemberIds(const CContentsItem& group)
{
    std::vector<int32_t> ids;
    for (const CContentsItem* child = group.m_pFirstChild; CContentsItem::IsValid(child); child = child->m_pNext) {
        const auto* ref = dynamic_cast<const CContentsRefItem*>(child);
        ids.push_back(ref ? ref->m_nDocID : 0);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

bool CContentsTXGroup::SameMembers(const CContentsTXGroup& other) const
{
    return CountChildren() == other.CountChildren() && MemberIds(*this) == MemberIds(other);
}

void CContentsTXGroup::FillRecord(STXGroupRecord& record) const
{
    record.SearchGroupItemID = m_nID;
    record.IsVisible = (m_bGroupFlags & gfVisible) ? 1 : 0;
    record.Description = m_strTitle.str();
}

CContentsItem* CContentsTXGroup::CloneSelf() const
{
    auto* copy = new CContentsTXGroup();
    CopyPath(copy);
    copy->m_nSubCount = m_nSubCount;
    copy->m_bGroupFlags = m_bGroupFlags;
    return copy;
}
