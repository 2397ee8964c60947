#pragma once
// Outlines: a user's structured documents inside a case (rows of Outline) and the places in
// content they point to (rows of OutlineReference); the query sets that read and write them by
// id, and the light list of outlines for display with its removal, sorting and update.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

class CSortInfo;
class IKestrinDB;

class COutlineData {
public:
    virtual ~COutlineData() = default;

    uint32_t m_nOutlineId = 0;
    CString m_strLastName;
    CString m_strFirstName;
    int32_t m_nDeponentType = 0;
    CString m_strTitle;
    int32_t m_nOutlineType = 0;
    CString m_strComment;
    // Local times; the table keeps them as UTC.
    COleDateTime m_dtCreated;
    COleDateTime m_dtModified;
    uint32_t m_nAuthor = 0;
    CString m_strGuid;
};

class COutlineReferenceData {
public:
    COutlineReferenceData() = default;
    COutlineReferenceData(uint32_t referenceId, uint32_t outlineId) : m_nReferenceId(referenceId), m_nOutlineId(outlineId)
    {
    }
    COutlineReferenceData(uint32_t referenceId, uint32_t outlineId, int contentKind, uint32_t contentId)
        : COutlineReferenceData(referenceId, outlineId)
    {
        SetContentId(contentKind, contentId);
    }
    virtual ~COutlineReferenceData() = default;

    // Kind 0 transcript, 12 document, 19 pleading, 20 research: that id is set and the other
    // three cleared; any other kind clears all four.
    void SetContentId(int contentKind, uint32_t id);
    // The first content set, in the order transcript, document, research, pleading: its data
    // type (-1 for none), its OutlineReference field (0 for none) and its id (0 for none).
    int GetContentDataType() const;
    int GetContentColumn() const;
    uint32_t GetContentId() const;

    uint32_t m_nReferenceId = 0;
    uint32_t m_nOutlineId = 0;
    // The referenced content; 0 for none.
    uint32_t m_nTranscriptId = 0;
    uint32_t m_nDocumentId = 0;
    uint32_t m_nResearchId = 0;
    uint32_t m_nPleadingId = 0;
    CString m_strRefDisplaytext;
    CString m_strRefURL;
    // The position in the outline; -1 for none.
    int32_t m_nRefOutlineOrder = -1;
    // The link id inside the outline file; 0 for none.
    uint32_t m_nRefLinkId = 0;
};

namespace kstDefines {
// A sort request: the kind and the direction.
struct CKestrinSorts {
    int32_t m_nSortKind = 0;
    bool m_bAscending = true;
};
} // namespace kstDefines

// The outline with the id (every outline without one), by the sort item, else by OutlineId.
class COutlineQuerySet : public CKestrinQuerySet, public COutlineData {
public:
    explicit COutlineQuerySet(IKestrinDB* database, std::optional<uint32_t> outlineId = std::nullopt,
                              const CSortInfo* sort = nullptr);
    // The outline of the GUID (compared in either case), by the sort item, else by GUID.
    COutlineQuerySet(IKestrinDB* database, const CString& guid, const CSortInfo* sort = nullptr);

    // Every row's GUID in upper case under its outline id; false (logged) when it cannot open.
    bool LoadMap(std::map<uint32_t, CString>& guids);
    // Kind 2 by Created, 7 by Modified, then by Title, all in the sort's direction; opens.
    bool OpenSortedOutlines(const kstDefines::CKestrinSorts& sort);

    int GetDataType() const override { return 30; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // The new row's OutlineId is kept after a successful insert.
    bool AddNew() override;

    virtual bool GetOutlineData(COutlineData& out);
    // Opens, copies out the first row and closes; false when the set does not open or has no row.
    bool ReadFirst(COutlineData& out);
};

// The references of an outline and/or the reference of an id (all without either), by the sort
// item, else in no order.
class COutlineReferenceQuerySet : public CKestrinQuerySet, public COutlineReferenceData {
public:
    explicit COutlineReferenceQuerySet(IKestrinDB* database, std::optional<uint32_t> outlineId = std::nullopt,
                                       std::optional<uint32_t> referenceId = std::nullopt,
                                       const CSortInfo* sort = nullptr);
    // The outline's references to one content item of the kind (0, 12, 19 or 20).
    COutlineReferenceQuerySet(IKestrinDB* database, uint32_t outlineId, int contentKind, uint32_t contentId,
                              const CSortInfo* sort = nullptr);
    // As the first form, only references to content of the kind.
    COutlineReferenceQuerySet(IKestrinDB* database, int contentKind, std::optional<uint32_t> outlineId,
                              std::optional<uint32_t> referenceId, const CSortInfo* sort = nullptr);

    int GetDataType() const override { return 32; }
    bool LoadCurrentRecord() override;
    // A content id of 0 and a link id of 0 are written as NULL, and so is an order of -1.
    bool SetDataToRecordset() override;
    // The new row's ReferenceId is kept after a successful insert.
    bool AddNew() override;

    virtual bool GetOutlineReferenceData(COutlineReferenceData& out);
    bool ReadFirst(COutlineReferenceData& out);
};

// The reference of the outline with the link id inside the outline file.
class COutlineReferenceFromLinkIdQuerySet : public COutlineReferenceQuerySet {
public:
    COutlineReferenceFromLinkIdQuerySet(IKestrinDB* database, uint32_t outlineId, uint32_t linkId);
};
// The outline's references to the record's content.
class COutlineReferenceFromReferenceQuerySet : public COutlineReferenceQuerySet {
public:
    COutlineReferenceFromReferenceQuerySet(IKestrinDB* database, const COutlineReferenceData& reference);
};
class COutlineReferenceFromURLQuerySet : public COutlineReferenceQuerySet {
public:
    COutlineReferenceFromURLQuerySet(IKestrinDB* database, uint32_t outlineId, const CString& url);
};

// The content kinds of outline references: 0, 12, 20, 19.
const std::vector<int>& GetOutlineReferenceContentKinds();

// The display text of the reference; otherwise a text saying it is unavailable, and false.
bool GetOutlineReferenceTitle(IKestrinDB* database, uint32_t referenceId, CString& title);
// The outline's title; otherwise a text saying it is unavailable, and false.
bool GetOutlineTitle(IKestrinDB* database, uint32_t outlineId, CString& title);

class COutlineDisplayInfo {
public:
    COutlineDisplayInfo() = default;
    COutlineDisplayInfo(const COutlineDisplayInfo&) = default;
    COutlineDisplayInfo& operator=(const COutlineDisplayInfo&) = default;
    explicit COutlineDisplayInfo(const COutlineData& outline);
    COutlineDisplayInfo(uint32_t outlineId, const CString& title, int32_t deponentType, int32_t outlineType,
                        const CString& guid);
    virtual ~COutlineDisplayInfo() = default;

    // Equal ids, kinds, titles and GUIDs (exactly), and dates of the same status that, when
    // valid, lie less than half a second apart.
    bool operator==(const COutlineDisplayInfo& other) const;
    // Kind 1 by Created, 2 by Modified, each then by title; any other kind by title. Titles
    // compare without regard to case; the result is negated when not ascending.
    int Compare(const COutlineDisplayInfo& other, int kind, bool ascending) const;

    uint32_t m_nOutlineId = 0;
    CString m_strTitle;
    CString m_strGuid;
    COleDateTime m_dtCreated;
    COleDateTime m_dtModified;
    int32_t m_nDeponentType = 0;
    int32_t m_nOutlineType = 0;
};

// The light list of outlines: id, kinds, title, GUID and dates.
class COutlineDisplayQuerySet : public CSimpleQuerySet {
public:
    explicit COutlineDisplayQuerySet(IKestrinDB* database);
    using CSimpleQuerySet::Open;
    // Sort kind 1 by title, 5 by outline type then title, any other unordered; the one outline
    // with an id other than 0. False (logged) when the query fails.
    bool Open(const kstDefines::CKestrinSorts& sort, uint32_t outlineId);
    void ReadOutlineDisplayInfo(COutlineDisplayInfo& out);
};

class COutlineDisplayInfoVector : public std::vector<COutlineDisplayInfo> {
public:
    // False when no element has the id; else it is removed and true.
    bool Remove(uint32_t outlineId);
    // Remembers the key and direction and sorts: key 1 by Created, 2 by Modified, any other by
    // title.
    void Sort(int key, bool ascending);
    // Replaces the element of the record's id with a copy of it, sorts again with the
    // remembered key and direction when asked, and gives the element's position. False for a
    // null record (logged) and when no element has the id.
    bool UpdateOutlineDisplayData(const COutlineDisplayInfo* info, bool resort, int* index = nullptr);
    // The position of the first element with the id; -1 when none has it.
    int FindIndex(uint32_t outlineId) const;
    // Appends a copy, sorts again with the remembered key and direction when asked, and gives
    // the record's position; false for a null record (logged).
    bool AddOutlineDisplayData(const COutlineDisplayInfo* info, bool resort, int* index = nullptr);

    int GetSortKind() const { return m_nSortKind; }
    bool IsAscending() const { return m_bAscending; }

private:
    int m_nSortKind = 0;
    bool m_bAscending = true;
};

// 1 "Fact Witness", 3 "Expert", any other "Other".
CString GetDeponentTypeText(int32_t deponentType);
// 1 "Deposition", 2 "Trial", any other "Other".
CString GetOutlineTypeText(int32_t outlineType);

// The links of an outline file against the outline's rows of OutlineReference: links the rows
// lack (missing), linked rows the file lacks (extra), and links whose stored order disagrees
// with their place in the file (out of order).
class COutlineReferenceMismatches {
public:
    explicit COutlineReferenceMismatches(IKestrinDB* database) : m_pDB(database) {}

    // The link ids in file order. Out of order: a link whose stored order is missing or
    // negative, or above the stored order of a link later in the file. With the clean-ups,
    // the rows of extra links and rows without a link id go, and the rows of links out of
    // order; all in one transaction, so a failure leaves the rows as they were. False when the
    // rows could not be read or changed.
    bool FindMismatches(uint32_t outlineId, const std::vector<uint32_t>& linkIds, std::set<uint32_t>& missing,
                        std::set<uint32_t>& extra, std::set<uint32_t>& outOfOrder, bool removeExtra,
                        bool removeOutOfOrder);

private:
    IKestrinDB* m_pDB;
};
