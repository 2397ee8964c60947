#pragma once
// The entries of a transcript: rows of the case table Structure, each a mark on a range of
// transcript lines. Structure entries come from a transcript file's table of contents and nest
// one level under a parent; exhibit links (type 4) tie a range to a document or a pleading, and
// a link with action 1 is a marked exhibit. The sets below select entries by id, by transcript,
// by neighbourhood of a line and by the exhibit they link.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class CSortInfo;
class CTranscriptRange;

class CEntryTypes {
public:
    virtual ~CEntryTypes() = default;
};

// The values of one Structure row after its id. Positions are packed transcript points.
class CEntryDataSuper : public CEntryTypes {
public:
    enum { kExhibitLinkType = 4, kMarkedExhibitAction = 1 };

    void CopyFrom(const CEntryDataSuper& other) { *this = other; }
    // The packed point of that page and line at column 0.
    void SetDisplayPosition(unsigned page, unsigned line);
    // "page:line" of the display position.
    CString GetDisplayPositionText() const;

    int32_t m_nType = 0;
    int32_t m_nParentId = 0;
    int32_t m_nTopPos = 0;
    int32_t m_nBottomPos = 0;
    int32_t m_nTranscriptId = 0;
    int32_t m_nDocumentId = 0;
    int32_t m_nAction = 0;
    CString m_strTitle;
    CString m_strMetaData;
    int32_t m_nDisplayPosition = 0;
    // Carried along by copies; no set reads or writes it.
    CString m_strExtra;
    int32_t m_nPleadingId = 0;
};

// An entry with its id, as the case import copies it.
class CEntryData : public CEntryDataSuper {
public:
    uint32_t m_nEntryId = 0;
};

class CBasicEntryQuerySet : public CKestrinQuerySet, public CEntryDataSuper {
public:
    // Every entry. With the write-id flag the row writer also writes StructureId, so inserted
    // rows keep the ids they were given.
    explicit CBasicEntryQuerySet(IKestrinDB* database, const CSortInfo* modifier = nullptr, bool writeId = false);
    // The exhibit links of a document.
    CBasicEntryQuerySet(IKestrinDB* database, unsigned long documentId, const CSortInfo* modifier = nullptr);

    int GetDataType() const override { return 2; }
    // NULL ids read as 0.
    bool LoadCurrentRecord() override;
    // Parent, document and pleading ids of 0 are written as NULL.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;
    // With the write-id flag the identity column takes the given id for the insert, and the
    // engine's next generated id follows it.
    bool AddNew() override;

    void SetEntryData(const CEntryData& entry);
    void GetEntryData(CEntryData& entry) const;

    bool m_bWriteId = false;

protected:
    void SetUpEntryFields(const CSortInfo* modifier);
    void Restrict(int32_t fieldId, int32_t value, ERestrictionKind kind = rkEquals);
};

class CBasicEntryByIdQuerySet : public CBasicEntryQuerySet {
public:
    CBasicEntryByIdQuerySet(IKestrinDB* database, unsigned long entryId, const CSortInfo* modifier = nullptr);

    // False (logged) when the entry cannot be read or deleted.
    bool DeleteEntry();
    // Links the entry to another document; false (logged) when it cannot be read or written.
    bool UpdateEntry(unsigned long documentId);
};

class CBasicEntryByIdsQuerySet : public CBasicEntryQuerySet {
public:
    // An empty list matches no entry.
    CBasicEntryByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>* ids,
                             const CSortInfo* modifier = nullptr);
};

class CBasicEntryByTranscriptIdQuerySet : public CBasicEntryQuerySet {
public:
    CBasicEntryByTranscriptIdQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                      const CSortInfo* modifier = nullptr);
};

class CBasicEntryByTranscriptIdAndTypeQuerySet : public CBasicEntryByTranscriptIdQuerySet {
public:
    CBasicEntryByTranscriptIdAndTypeQuerySet(IKestrinDB* database, unsigned long transcriptId, int type,
                                             const CSortInfo* modifier = nullptr);
};

// Exhibit links of a transcript to documents that exist.
class CExhibitLinkEntryByTranscriptIdQuerySet : public CBasicEntryByTranscriptIdAndTypeQuerySet {
public:
    CExhibitLinkEntryByTranscriptIdQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                            const CSortInfo* modifier = nullptr);
};

class CMarkedExhibitEntryByTranscriptIdQuerySet : public CBasicEntryByTranscriptIdQuerySet {
public:
    CMarkedExhibitEntryByTranscriptIdQuerySet(IKestrinDB* database, unsigned long transcriptId,
                                              const CSortInfo* modifier = nullptr);
};

// The first row is the nearest entry that starts after the line.
class CNearestFollowingEntryQuerySet : public CBasicEntryQuerySet {
public:
    CNearestFollowingEntryQuerySet(IKestrinDB* database, unsigned long transcriptId, unsigned page, unsigned line);
};

// The first row is the nearest entry that starts before the line.
class CNearestPreceedingEntryQuerySet : public CBasicEntryQuerySet {
public:
    CNearestPreceedingEntryQuerySet(IKestrinDB* database, unsigned long transcriptId, unsigned page, unsigned line);
};

// Entries with their transcript and document: the transcript's name and GUID and the
// document's GUID come with the row, and a save writes them back to their rows, all in one
// transaction.
class CEntryQuerySet : public CBasicEntryQuerySet {
public:
    explicit CEntryQuerySet(IKestrinDB* database, const CSortInfo* modifier = nullptr);

    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;
    bool Update() override;
    bool AddNew() override;

    CString m_strTranscriptName;
    CString m_strTranscriptGUID;
    CString m_strDocumentGUID;

private:
    bool SaveInTransaction(bool inserting);
    bool WriteJoinedTexts();
};

class CPubExhibitLinkEntryQuerySet : public CEntryQuerySet {
public:
    CPubExhibitLinkEntryQuerySet(IKestrinDB* database, unsigned long documentId, const CSortInfo* modifier = nullptr);
};

class CPubExhibitMarkedEntryQuerySet : public CPubExhibitLinkEntryQuerySet {
public:
    CPubExhibitMarkedEntryQuerySet(IKestrinDB* database, unsigned long documentId, const CSortInfo* modifier = nullptr);
};

class CPubExhibitLinkEntryByTranscriptQuerySet : public CEntryQuerySet {
public:
    CPubExhibitLinkEntryByTranscriptQuerySet(IKestrinDB* database, unsigned long documentId, unsigned long transcriptId,
                                             const CSortInfo* modifier = nullptr);
};

// Exhibit links of a transcript that overlap a range (touching it at an end is no overlap),
// of one document or, with -1, of any.
class CPubExhibitLinkEntryMatchQuerySet : public CEntryQuerySet {
public:
    CPubExhibitLinkEntryMatchQuerySet(IKestrinDB* database, long documentId, unsigned long transcriptId,
                                      const CTranscriptRange* range, int action, const CSortInfo* modifier = nullptr);
    CPubExhibitLinkEntryMatchQuerySet(IKestrinDB* database, long documentId, unsigned long transcriptId,
                                      const CTranscriptRange* range, const std::vector<int32_t>* actions,
                                      const CSortInfo* modifier = nullptr);

private:
    void RestrictToRange(long documentId, unsigned long transcriptId, const CTranscriptRange* range);
};

// The view of entries that link a transcript to a document or a pleading of the item table,
// with the linked item's and the transcript's names; read-only.
class CExhibitLinkViewQuerySet : public CKestrinQuerySet, public CEntryDataSuper {
public:
    // Every transcript's links with id 0.
    CExhibitLinkViewQuerySet(IKestrinDB* database, unsigned long transcriptId, const CSortInfo* modifier = nullptr);

    int GetDataType() const override { return 2; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    void ResetCurrentRecord() override;

    CString m_strLinkGuid;
    CString m_strLinkName;
    int32_t m_nNumImages = 0;
    int32_t m_nNavCatId = 0;
    CString m_strTxGuid;
    CString m_strTxName;
};
