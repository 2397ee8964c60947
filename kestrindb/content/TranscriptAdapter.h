#pragma once
// Transcripts: the shared document fields with the transcript's flags, kind and the names that
// describe the testimony; the adapter moves the columns of Transcript, TVRItem and
// TVRContentView into and out of a record, and the query set reads every transcript with its
// item.
#include "kestrindb/content/CommonDocData.h"
#include "kestrindb/content/TVRQuerySet.h"

class CTranscriptRecord : public CCommonDocumentData {
public:
    enum ETranscriptField : int {
        eIsDraft = 12, eIsRealtime, eIsSigned, eHasVideo, eDocumentType,
        eDeponent, eDepoAttorney, eDepoParty, eVolume, eDefendant, ePlaintiff, eCaseNumber,
    };
    // The kinds 0 to 4; a stored kind outside them reads as "Other".
    enum EDocumentType : int { eFactWitness = 0, eCourtTranscript = 2, eExpert = 3, eOther = 4 };

    // A new transcript's own fields count as set, so that inserting it writes them all.
    CTranscriptRecord();
    CTranscriptRecord(uint32_t legacyId, const CString& guid, const COleDateTime& date, const CString& title,
                      bool isDraft, bool isRealtime, bool isSigned, bool hasVideo, int documentType,
                      const CString& deponent, const CString& depoAttorney, const CString& depoParty,
                      const CString& volume, const CString& defendant, const CString& plaintiff,
                      const CString& caseNumber);
    ~CTranscriptRecord() override = default;
    void Clear() override;
    bool HasVideo() const override { return m_bHasVideo; }

    // "Court Transcript", "Expert", "Other", and "Fact Witness" for the other kinds.
    static CString GetDocumentTypeName(int documentType);

    bool IsDraft() const { return m_bIsDraft; }
    bool IsRealtime() const { return m_bIsRealtime; }
    bool IsSigned() const { return m_bIsSigned; }
    int GetDocumentType() const { return m_nDocumentType; }
    CString GetDeponent() const { return m_strDeponent; }
    CString GetDepoAttorney() const { return m_strDepoAttorney; }
    CString GetDepoParty() const { return m_strDepoParty; }
    CString GetVolume() const { return m_strVolume; }
    CString GetDefendant() const { return m_strDefendant; }
    CString GetPlaintiff() const { return m_strPlaintiff; }
    CString GetCaseNumber() const { return m_strCaseNumber; }

    void SetIsDraft(bool v) { SetField(eIsDraft, m_bIsDraft, v); }
    void SetIsRealtime(bool v) { SetField(eIsRealtime, m_bIsRealtime, v); }
    void SetIsSigned(bool v) { SetField(eIsSigned, m_bIsSigned, v); }
    void SetHasVideo(bool v) { SetField(eHasVideo, m_bHasVideo, v); }
    void SetDocumentType(int v) { SetField(eDocumentType, m_nDocumentType, v); }
    void SetDeponent(const CString& v) { SetField(eDeponent, m_strDeponent, v); }
    void SetDepoAttorney(const CString& v) { SetField(eDepoAttorney, m_strDepoAttorney, v); }
    void SetDepoParty(const CString& v) { SetField(eDepoParty, m_strDepoParty, v); }
    void SetVolume(const CString& v) { SetField(eVolume, m_strVolume, v); }
    void SetDefendant(const CString& v) { SetField(eDefendant, m_strDefendant, v); }
    void SetPlaintiff(const CString& v) { SetField(ePlaintiff, m_strPlaintiff, v); }
    void SetCaseNumber(const CString& v) { SetField(eCaseNumber, m_strCaseNumber, v); }

private:
    bool m_bIsDraft = false, m_bIsRealtime = false, m_bIsSigned = false, m_bHasVideo = false;
    int m_nDocumentType = 0;
    CString m_strDeponent, m_strDepoAttorney, m_strDepoParty, m_strVolume, m_strDefendant, m_strPlaintiff,
        m_strCaseNumber;
};

class CTranscriptAdapter : public CContentAdapter {
public:
    explicit CTranscriptAdapter(std::shared_ptr<CTranscriptRecord> record = std::make_shared<CTranscriptRecord>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    int TranscriptField(int table, int field) const;
    std::shared_ptr<CTranscriptRecord> m_pTranscript;
};

// Transcripts with their items. The kind picks them by their realtime flag: realtime ones only
// (1), every one (3), every one in a realtime case or without a case database else the others
// (4), the others for any other kind.
class CTranscriptQuerySet : public CTVRQuerySetT<CTranscriptRecord> {
public:
    enum ETranscriptKind : int { eRealtimeOnly = 1, eNotRealtime = 2, eAll = 3, eAllInRealtimeCase = 4 };

    // Every transcript.
    explicit CTranscriptQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The transcripts of the kind; with summariesOnly only those that have a summary.
    CTranscriptQuerySet(IKestrinDB* database, const SQueryArgs& args, int transcriptKind,
                        const CSortInfo* sort = nullptr, bool summariesOnly = false);
    // The transcripts of the kind whose field compares to the value (see CTVRQuerySet).
    CTranscriptQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args, int transcriptKind,
                        int fieldId, int kind = -1, const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
    // The transcript's own columns without its item: what an insert writes (the case's trigger
    // adds the item).
    static const SQueryArgs& RowArgs();

    bool GetWhereText(CString& out, bool continuation) override;

private:
    void AddKindRestriction(int transcriptKind);
    bool m_bSummariesOnly = false;
};
