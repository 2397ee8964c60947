#pragma once
// The case contents tree: folders, transcripts, transcript groups with their references to
// transcripts and exhibits, references to transcripts kept offline, and the table-of-contents
// entries of a transcript, all nodes of one tree of first-child and next-sibling links. Each
// item kind converts to and from its table record (ContentsRecords.h); transcripts and entries
// also to and from compact packed buffers, and entries to and from a transcript file's
// structure items. The item kinds are declared together because the tree's walks (numbering,
// insertion by position, containers, paths) look into every kind.
//
// Ownership: an item whose flag 0x01 is set owns its child chain and destroys it with itself
// (the constructors and Clone set it). A sibling chain without a parent belongs to whoever
// holds its first item: DestroyChain ends it.
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/entries/ContentsRecords.h"
#include "platform/mfc/CString.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SStructItems;
class CContentsDoc;
class CContentsEntry;

// Tag of the constructors that build an exhibit reference from a reference item.
struct SExhibitOf {};

class CContentsItem : public CKestrinDataTypes {
public:
    static constexpr uint32_t kSignature = 0x2849880;
    enum Kind : int32_t {
        eItem = -1,
        eDoc = 0,
        eFolder = 1,
        eEntry = 2,
        eTXGroup = 3,
        eDocRef = 4,
        eOfflineDocRef = 8,
    };
    enum Flag : uint8_t {
        fOwnsChildren = 0x01,
        fOwner2 = 0x02,
        fOwner4 = 0x04,
        fDateValid = 0x08,
        fActive = 0x40,
    };

    CContentsItem() = default;
    ~CContentsItem() override;
    CContentsItem(const CContentsItem&) = delete;
    CContentsItem& operator=(const CContentsItem&) = delete;

    // A new item of the same class with the same fields (m_nValue1 stays 0) and a clone of the
    // children, which it owns; its parent is newParent, or this item's parent without one. With
    // siblings the next-sibling chain is cloned too, each with the same parent.
    virtual CContentsItem* Clone(bool withSiblings, CContentsItem* newParent) const;
    // False for a reference in built-in group 1, 2, 4 or 5.
    virtual bool CanRemove() const { return true; }
    // For a transcript or reference its file name; for every other kind the display name.
    virtual CString GetFileName() const { return CString(); }

    // A pointer that is not empty and carries the signature.
    static bool IsValid(const CContentsItem* item) { return item && item->m_nSignature == kSignature; }
    static void DestroyChain(CContentsItem* first);

    // Adds item as the last child of parent, except that an entry goes before the first entry
    // child whose top point is further on (page, then line), so entries stay in transcript order.
    static void AddChild(CContentsItem* parent, CContentsItem* item);
    // With id 0 under this item; else under the entry of that id among the descendants; 0 when
    // there is no such entry (the item is not taken), else 1.
    int AddChildUnder(int32_t id, CContentsItem* item);
    void Detach();
    int MoveUp();
    int MoveDown();

    CContentsItem* GetFirstSibling() const;
    CContentsItem* GetPrevSibling(int* index = nullptr) const;
    int GetIndex() const;
    CContentsItem* GetChildAt(int n) const;
    int CountChildren() const;
    int CountDescendants() const;
    CContentsItem* GetRoot();
    CContentsItem* GetLastDescendant();
    // The pre-order successor; with skipChildren this item's children are passed over.
    CContentsItem* GetNext(bool skipChildren = false) const;
    CContentsItem* GetPrevious() const;
    bool IsInChain(const CContentsItem* start) const;
    bool IsFirst() const;
    bool IsLast() const;
    static CContentsItem* GetSecondToLast(CContentsItem* start);
    int CompareOrder(const CContentsItem& other) const;
    // The parent for transcripts and references; for an entry its transcript's parent; else itself.
    CContentsItem* GetContainer();

    // Depth-first over this item, its children and then its following siblings.
    CContentsEntry* FindEntryById(int32_t id);
    // The first entry in depth-first order below this item whose top point lies after (page,
    // line); FindEntryBefore the last one before it.
    CContentsEntry* FindEntryAfter(unsigned page, unsigned line);
    CContentsEntry* FindEntryBefore(unsigned page, unsigned line);

    // Numbers transcripts and folders in post-order from 0 into m_nOrder, then SumCounts.
    void NumberItems();
    // A folder's count becomes the sum over its children (folders summed, transcripts' counts);
    // returns this item's count.
    int32_t SumCounts();
    void ClearCounts();

    // The root's display name, then "Transcripts" and the file name for a transcript, else the
    // relative path.
    CString GetPath() const;
    CString GetRelativePath() const;

    uint32_t m_nSignature = kSignature;
    CContentsItem* m_pNext = nullptr;
    CContentsItem* m_pParent = nullptr;
    CContentsItem* m_pFirstChild = nullptr;
    int32_t m_nType = eItem;
    int32_t m_nLevel = 0;
    int32_t m_nID = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nCount = 0;
    uint8_t m_bFlags = fOwnsChildren;

protected:
    // A copy of this item's own fields, without links.
    virtual CContentsItem* CloneSelf() const { return CopyFields(new CContentsItem()); }
    CContentsItem* CopyFields(CContentsItem* copy) const;
    // The top point an entry is placed by; other kinds have none.
    virtual const CTranscriptPoint* GetTopPoint() const { return nullptr; }

private:
    CContentsItem* CloneChain(bool withSiblings, CContentsItem* newParent, const CContentsItem* fromDoc,
                              CContentsDoc* toDoc) const;
    int32_t NumberFrom(int32_t counter);
    void CollectEntries(std::vector<CContentsEntry*>& out, bool siblings);
};

class CContentsPathItem : public CContentsItem {
public:
    CContentsPathItem() = default;
    CContentsPathItem(CContentsItem* parent, const CString& name, const CString& title);
    CString GetFileName() const override { return m_strName; }

    CString m_strName;  // display name; a transcript's file base name
    CString m_strFile;  // file key: the transcript's GUID text for transcripts and references
    CString m_strTitle; // the row's descriptive text
    int32_t m_nOrder = 0;
    int32_t m_nFolderID = 0;

protected:
    CContentsItem* CloneSelf() const override { return CopyPath(new CContentsPathItem()); }
    CContentsPathItem* CopyPath(CContentsPathItem* copy) const;
};

class CContentsFolder : public CContentsPathItem {
public:
    CContentsFolder();
    // Under a folder the new folder may hold what its parent may; under anything else 0.
    CContentsFolder(CContentsItem* parent, const CString* name, const CString* title);
    explicit CContentsFolder(const SFolderRecord& record);
    // ContentsTypeID 1000 stands for -1 (any).
    void FillRecord(SFolderRecord& record) const;

    int32_t m_nSubCount = 0;
    int32_t m_nMayContain = 0;

protected:
    CContentsItem* CloneSelf() const override;
};

class CContentsDoc : public CContentsPathItem {
public:
    enum DocFlag : uint32_t { dfFirst = 0x01, dfSecond = 0x02, dfRealTime = 0x10, dfInfo10 = 0x20 };

    CContentsDoc();
    CContentsDoc(CContentsItem* parent, const CString& name, const CString& title, bool realTime);
    explicit CContentsDoc(const STranscriptRecord& record);
    // From the packed form; false from Unpack when it ends before its fields.
    CContentsDoc(const uint8_t* buffer, size_t length);

    CString GetFileName() const override;
    void SetDocFlag(bool on, uint32_t bit);
    bool HasDocFlag(uint32_t bit) const { return (m_nDocFlags & bit & 0xFFFF) != 0; }
    bool IsRealTime() const { return HasDocFlag(dfRealTime); }
    void FromTranscriptInfo(const STranscriptInfoRecord& record);
    void ToTranscriptInfo(STranscriptInfoRecord& record) const;
    void FillRecord(STranscriptRecord& record) const;
    std::vector<uint8_t> Pack() const;
    bool Unpack(const uint8_t* buffer, size_t length);

    // A new line entry under this transcript, belonging to it.
    CContentsEntry* AddEntry(const CString& title, const CString& metadata, unsigned page, unsigned line,
                             uint8_t entryType);
    // One entry per structure item of the transcript file; false when one cannot be made.
    int ToStructureItems(SStructItems& items) const;
    void AddStructureItems(const SStructItems& items);

    CString m_strNotes, m_strDeponent, m_strDepoAttorney, m_strDepoParty, m_strVolume, m_strDefendant,
        m_strPlaintiff, m_strCaseNumber;
    int32_t m_nBundleID = 0;
    int16_t m_nTime = 0;
    CDate m_date;
    int32_t m_nReserved = 0;
    uint32_t m_nDocFlags = 0;
    int32_t m_nDocType = 1;
    int32_t m_nFileFormat = 1;

protected:
    CContentsItem* CloneSelf() const override;
};

// What the references of the transcript groups share (a transcript or document reference, an
// offline transcript reference): the referenced document's id and what the reference keeps of it.
// A reference in one of the fixed groups cannot be removed.
class CContentsRefItem : public CContentsPathItem {
public:
    bool CanRemove() const override;
    void GetDate(uint32_t& date, bool& valid) const;

    CString m_strNotes;
    int32_t m_nTime = 0;
    CDate m_date;
    int32_t m_nDocType = 0;
    int32_t m_nReserved = 0;
    int32_t m_nDocID = 0;

protected:
    CContentsRefItem() = default;
    CContentsRefItem(CContentsItem* parentGroup, const CString& name, const CString& title)
        : CContentsPathItem(parentGroup, name, title)
    {
    }
    // A reference to the transcript: under its parent, with its name, title, file key, notes,
    // time, date and type, and its id as the document's.
    explicit CContentsRefItem(const CContentsDoc& transcript);
    CContentsRefItem* CopyRef(CContentsRefItem* copy) const;
};

class CContentsDocRef : public CContentsRefItem {
public:
    static constexpr int32_t kTranscriptRef = 256;
    static constexpr int32_t kExhibitRef = 257;

    CContentsDocRef();
    explicit CContentsDocRef(const CContentsDoc& transcript);
    // An exhibit reference built from a reference item: name from its title, title from its file
    // key, file key from its notes, its date when valid, the item's id as the document's.
    CContentsDocRef(SExhibitOf, const CContentsDocRef& item);
    CContentsDocRef(CContentsItem* parentGroup, const CString& name, const CString& title);
    explicit CContentsDocRef(const SGroupMemberRecord& record);

    CString GetFileName() const override;
    void FillRecord(SGroupMemberRecord& record) const;

    int32_t m_nGroupID = 0;
    int32_t m_nRefType = kTranscriptRef;

protected:
    CContentsItem* CloneSelf() const override;
};

class CContentsOfflineDocRef : public CContentsRefItem {
public:
    CContentsOfflineDocRef();
    CContentsOfflineDocRef(const CContentsDoc& transcript, const CString& computerName);
    CContentsOfflineDocRef(CContentsItem* parentGroup, const CString& name, const CString& title,
                           const CString& computerName);
    explicit CContentsOfflineDocRef(const SOfflineDocRecord& record);

    CString GetFileName() const override { return m_strFile + ".ptx"; }
    bool IsActive() const { return (m_bFlags & fActive) != 0; }
    void FillRecord(SOfflineDocRecord& record) const;

    CString m_strComputerName;

protected:
    CContentsItem* CloneSelf() const override;
};

class CContentsTXGroup : public CContentsPathItem {
public:
    enum GroupFlag : uint8_t { gfVisible = 0x01, gfMade = 0x02, gfCleared = 0x04 };

    CContentsTXGroup();
    explicit CContentsTXGroup(const CString& name);
    explicit CContentsTXGroup(const CContentsDoc& transcript);
    explicit CContentsTXGroup(const CContentsDocRef& reference);
    // One transcript reference per child of the folder (each child read as a transcript).
    explicit CContentsTXGroup(const CContentsFolder& folder);
    CContentsTXGroup(CContentsTXGroup* parentGroup, const CString* name);
    explicit CContentsTXGroup(const STXGroupRecord& record);
    // Holds an exhibit reference built from the item; named after the item's title, titled
    // with its file key.
    CContentsTXGroup(SExhibitOf, const CContentsDocRef& item);

    // False for the built-in groups 1 to 5.
    virtual bool IsUserGroup() const { return !IsBuiltInGroupID(m_nID); }
    bool IsBuiltInGroup() const { return IsBuiltInGroupID(m_nID); }
    // False for ids 1 to 7.
    bool IsBeyondFixedGroups() const { return m_nID < 1 || m_nID > 7; }
    // Kind 0 looks for a transcript reference, kind 12 for an exhibit one.
    bool ContainsDocument(int32_t id, int32_t kind) const;
    bool FindByFileName(const CString& name) const;
    bool SameMembers(const CContentsTXGroup& other) const;
    void FillRecord(STXGroupRecord& record) const;

    int32_t m_nSubCount = 0;
    uint8_t m_bGroupFlags = gfVisible | gfMade;

protected:
    CContentsItem* CloneSelf() const override;

private:
    void Adopt(CContentsItem* reference);
    void NameAs(const CString& name);
};

class CContentsEntry : public CContentsItem {
public:
    static constexpr uint8_t kExhibitEntry = 4;

    CContentsEntry();
    // From the packed form; no parent.
    CContentsEntry(const uint8_t* buffer, size_t length, CContentsDoc* transcript);
    CContentsEntry(CContentsItem* parent, CContentsDoc* transcript, const CString& title, const CString& metadata,
                   const CTranscriptRange& range, uint8_t entryType, int32_t pubExhibitId, uint8_t action);
    // An entry covering the whole line (page, line).
    CContentsEntry(CContentsItem* parent, CContentsDoc* transcript, const CString& title, const CString& metadata,
                   unsigned page, unsigned line, uint8_t entryType);
    CContentsEntry(const STOCEntryRecord& record, CContentsDoc* transcript);

    CString GetFileName() const override { return m_strName; }
    CContentsEntry* AddSubEntry(const CString& title, const CString& metadata, const CTranscriptRange& range,
                                uint8_t entryType, int32_t pubExhibitId, uint8_t action);
    CContentsEntry* AddSubEntry(const CString& title, const CString& metadata, unsigned page, unsigned line,
                                uint8_t entryType);
    void FillRecord(STOCEntryRecord& record);
    std::vector<uint8_t> Pack();
    bool Unpack(const uint8_t* buffer, size_t length);
    // Whether the packed entry belongs to a transcript of this display name (case-blind).
    static bool PackedTranscriptIs(const uint8_t* buffer, size_t length, const CString& name);

    CString m_strName;  // entry title
    CString m_strFile;  // stays empty
    CString m_strTitle; // metadata text
    CTranscriptRange m_range;
    uint8_t m_nEntryType = 0;
    int32_t m_nPubExhibitID = 0;
    uint8_t m_nAction = 0;
    int32_t m_nParentEntryID = 0;
    int32_t m_nTranscriptID = 0;
    CContentsDoc* m_pDoc = nullptr; // not owned

protected:
    CContentsItem* CloneSelf() const override;
    const CTranscriptPoint* GetTopPoint() const override { return &m_range.GetStart(); }

private:
    void Belong(CContentsItem* parent, CContentsDoc* transcript);
    void RecomputeIds();
};

// An owning list of entries; the count is 16-bit, so an append past 32767 entries is refused and
// logged. Copies hold clones of the entries added through the copy's own Add.
class CAllEntryList {
public:
    static constexpr int kMaxCount = 32767;

    CAllEntryList() = default;
    virtual ~CAllEntryList() = default;
    CAllEntryList(const CAllEntryList&) = delete;
    CAllEntryList& operator=(const CAllEntryList&) = delete;

    // Takes the entry when it answers true; a refused entry stays the caller's.
    virtual bool Add(CContentsEntry* entry);
    std::unique_ptr<CAllEntryList> Copy() const;
    int GetCount() const { return static_cast<int>(m_ppEntries.size()); }
    CContentsEntry* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_ppEntries[static_cast<size_t>(index)].get() : nullptr;
    }

protected:
    virtual std::unique_ptr<CAllEntryList> MakeEmpty() const { return std::make_unique<CAllEntryList>(); }
    std::vector<std::unique_ptr<CContentsEntry>> m_ppEntries;
};

// Takes only exhibit entries (entry type 4).
class CExhibitEntryList : public CAllEntryList {
public:
    bool Add(CContentsEntry* entry) override;

protected:
    std::unique_ptr<CAllEntryList> MakeEmpty() const override { return std::make_unique<CExhibitEntryList>(); }
};
