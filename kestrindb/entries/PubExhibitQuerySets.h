#pragma once
// Exhibits published with a transcript, stored as rows of the case's Document table, with a
// flat record of their own; the bundle import finds a stored exhibit by id or GUID before it
// adds or updates one.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CSortInfo;
class CTranscriptQuerySet;

class CTXAuxData;
class CTranscriptRecord;

class CPubExhibitSuper {
public:
    virtual ~CPubExhibitSuper() = default;

    CString m_strName, m_strType, m_strAuthor, m_strRecipient, m_strCC, m_strBCC, m_strCustodian;
    CString m_strBeginBates, m_strEndBates;
    int32_t m_bDateValid = 0;
    // year * 65536 + month * 256 + day
    int32_t m_nDate = 0;
    CString m_strGUID;
    int32_t m_nFlags = 0;
    // Not stored.
    int32_t m_nUnstored = 1;
    int32_t m_nNumImages = 1;
    uint8_t m_bHasOCR = 0;
    uint8_t m_bIsImage = 1;
};

// What a caller shows of an exhibit: its names, people and Bates range as one text.
struct SPubExhibitDescription {
    uint32_t id = 0;
    CString name, displayName, type, guid, author, recipient, cc, bcc, custodian, batesRange;
    int32_t numImages = 0;
};

class CPubExhibitQuerySet : public CKestrinQuerySet, public CPubExhibitSuper {
public:
    explicit CPubExhibitQuerySet(IKestrinDB* database, const CSortInfo* modifier = nullptr);

    int GetDataType() const override { return 12; }
    bool LoadCurrentRecord() override;
    // The GUID is stored in lower case (and lower-cased in the record); an invalid date as NULL.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;

    void SetExhibit(const CPubExhibitSuper& exhibit, uint32_t id);
    void GetExhibit(CPubExhibitSuper& exhibit, uint32_t& id) const;
    void GetDescription(SPubExhibitDescription& out) const;

    uint32_t m_nId = 0;
};

class CBasicPubExhibitByIdQuerySet : public CPubExhibitQuerySet {
public:
    CBasicPubExhibitByIdQuerySet(IKestrinDB* database, unsigned long id, const CSortInfo* modifier = nullptr);
};

// A GUID is compared by its first 36 characters, so a braced one matches nothing stored
// without braces.
class CPubExhibitLookupByGUIDQuerySet : public CPubExhibitQuerySet {
public:
    CPubExhibitLookupByGUIDQuerySet(IKestrinDB* database, const CString& guid, const CSortInfo* modifier = nullptr);
};

// The file of a transcript in the case's transcripts folder: its name with ".rtx" for a realtime
// transcript, ".ptx" otherwise; empty without a current transcript.
CString GetTranscriptFileName(const CTranscriptRecord& transcript);
CString GetTranscriptFileName(CTranscriptQuerySet& set);

// Fills a transcript record from the auxiliary data of its transcript file through the
// record's setters; false only without auxiliary data.
bool SetTranscriptRecordFromAuxData(const CTXAuxData* aux, CTranscriptRecord& record);
