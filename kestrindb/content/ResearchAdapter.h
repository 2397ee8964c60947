#pragma once
// Research items: the shared document fields with the research service's request data, the
// copy-with-reference data and the citation status. The fields of the research service hold a
// value only while the item is one of its results (IsVorbex); the adapter moves the columns of
// Research, TVRItem and TVRContentView, and the query set reads every research item with its
// item.
#include "kestrindb/content/CommonDocData.h"
#include "kestrindb/content/TVRQuerySet.h"

class CResearchData : public CCommonDocumentData {
public:
    enum EResearchField : int {
        eIsVorbex = 12, eResearchEvent, eVXDBName, eRequestDate, eResultType, eVXXMLVersion, eMatterNumber,
        eCopyWithReferenceTitle, eCopyWithReferenceData, ePellavoFlagId, ePellavoFlagId2, ePellavoFlagUpdateString,
        ePersistentURL, ePellavoURL, ePellavoUpdateDate,
    };
    // The "noflag" row of the citation flags: a research item never holds flag 0.
    static constexpr uint32_t kNoFlagId = 6;

    CResearchData();
    // Every field but the item id and type counts as set.
    CResearchData(uint32_t legacyId, const CString& guid, const CString& title, const CString& type,
                  const COleDateTime& date, const CString& author, bool isImage, bool hasOCR, bool isVorbex,
                  const CString& researchEvent, const CString& vxDBName, const COleDateTime& requestDate);
    ~CResearchData() override = default;
    void Clear() override;

    bool IsVorbex() const { return m_bIsVorbex; }
    CString GetResearchEvent() const { return m_strResearchEvent; }
    CString GetVXDBName() const { return m_strVXDBName; }
    COleDateTime GetRequestDate() const { return m_dtRequestDate; }
    CString GetResultType() const { return m_strResultType; }
    CString GetVXXMLVersion() const { return m_strVXXMLVersion; }
    CString GetMatterNumber() const { return m_strMatterNumber; }
    CString GetCopyWithReferenceTitle() const { return m_strCopyWithReferenceTitle; }
    CString GetCopyWithReferenceData() const { return m_strCopyWithReferenceData; }
    uint32_t GetPellavoFlagId() const { return m_nPellavoFlagId; }
    uint32_t GetPellavoFlagId2() const { return m_nPellavoFlagId2; }
    CString GetPellavoFlagUpdateString() const { return m_strPellavoFlagUpdateString; }
    CString GetPersistentURL() const { return m_strPersistentURL; }
    CString GetPellavoURL() const { return m_strPellavoURL; }
    COleDateTime GetPellavoUpdateDate() const { return m_dtPellavoUpdateDate; }

    void SetIsVorbex(bool v) { SetField(eIsVorbex, m_bIsVorbex, v); }
    // The research service's fields change nothing, not even a flag, unless IsVorbex is true.
    void SetResearchEvent(const CString& v) { SetVorbex(eResearchEvent, m_strResearchEvent, v); }
    void SetVXDBName(const CString& v) { SetVorbex(eVXDBName, m_strVXDBName, v); }
    void SetRequestDate(const COleDateTime& v) { SetVorbexDate(eRequestDate, m_dtRequestDate, v); }
    void SetRequestDateStatus(COleDateTime::DateTimeStatus s) { SetStatus(eRequestDate, m_dtRequestDate, s); }
    void SetResultType(const CString& v) { SetField(eResultType, m_strResultType, v); }
    void SetVXXMLVersion(const CString& v) { SetField(eVXXMLVersion, m_strVXXMLVersion, v); }
    void SetMatterNumber(const CString& v) { SetField(eMatterNumber, m_strMatterNumber, v); }
    void SetCopyWithReferenceTitle(const CString& v) { SetField(eCopyWithReferenceTitle, m_strCopyWithReferenceTitle, v); }
    void SetCopyWithReferenceData(const CString& v) { SetField(eCopyWithReferenceData, m_strCopyWithReferenceData, v); }
    void SetPellavoFlagId(uint32_t v) { SetVorbex(ePellavoFlagId, m_nPellavoFlagId, v); }
    // 0 is stored as the "noflag" row; the equality test compares the value given.
    void SetPellavoFlagId2(uint32_t v);
    void SetPellavoFlagUpdateString(const CString& v) { SetVorbex(ePellavoFlagUpdateString, m_strPellavoFlagUpdateString, v); }
    void SetPersistentURL(const CString& v) { SetVorbex(ePersistentURL, m_strPersistentURL, v); }
    void SetPellavoURL(const CString& v) { SetVorbex(ePellavoURL, m_strPellavoURL, v); }
    void SetPellavoUpdateDate(const COleDateTime& v) { SetVorbexDate(ePellavoUpdateDate, m_dtPellavoUpdateDate, v); }
    void SetPellavoUpdateDateStatus(COleDateTime::DateTimeStatus s) { SetStatus(ePellavoUpdateDate, m_dtPellavoUpdateDate, s); }
    // A date (date only, in the user's locale) with the time of day of the request date; the
    // time (time only) with its day. Nothing happens when the text does not parse or the item
    // is not the service's; otherwise the request date is marked even when it stays the same,
    // and is invalid when the day and time do not exist.
    void SetRequestDateFromText(const CString& text);
    void SetRequestTimeFromText(const CString& text);
    // The stored dates are in UTC; these answer them in local time (a date that is not valid
    // as held).
    COleDateTime GetRequestDateLocal() const { return ToLocal(m_dtRequestDate); }
    COleDateTime GetPellavoUpdateDateLocal() const { return ToLocal(m_dtPellavoUpdateDate); }
    static COleDateTime ToLocal(const COleDateTime& utc);

private:
    void SetRequestParts(int year, int month, int day, int hour, int minute, int second);
    template <class T>
    void SetVorbex(int index, T& member, const T& value)
    {
        if (m_bIsVorbex)
            SetField(index, member, value);
    }
    void SetVorbexDate(int index, COleDateTime& member, const COleDateTime& value);
    void SetStatus(int index, COleDateTime& member, COleDateTime::DateTimeStatus status);

    bool m_bIsVorbex = false;
    CString m_strResearchEvent, m_strVXDBName;
    COleDateTime m_dtRequestDate;
    CString m_strResultType, m_strVXXMLVersion, m_strMatterNumber, m_strCopyWithReferenceTitle,
        m_strCopyWithReferenceData;
    uint32_t m_nPellavoFlagId = 0;
    uint32_t m_nPellavoFlagId2 = kNoFlagId;
    CString m_strPellavoFlagUpdateString, m_strPersistentURL, m_strPellavoURL;
    COleDateTime m_dtPellavoUpdateDate;
};

class CResearchAdapter : public CContentAdapter {
public:
    explicit CResearchAdapter(std::shared_ptr<CResearchData> record = std::make_shared<CResearchData>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    int ResearchField(int table, int field) const;
    std::shared_ptr<CResearchData> m_pResearch;
};

// A research item with the citation flag row its first flag names.
class CResearchPellavoData : public CResearchData {
public:
    enum EPellavoField : int { eFlagRowId = 27, eFlagFileName, eFlagName, eFlagHelpText };
    ~CResearchPellavoData() override = default;
    void Clear() override;

    uint32_t GetFlagRowId() const { return m_nFlagRowId; }
    CString GetFlagFileName() const { return m_strFlagFileName; }
    CString GetFlagName() const { return m_strFlagName; }
    CString GetFlagHelpText() const { return m_strFlagHelpText; }
    void SetFlagRowId(uint32_t v) { SetField(eFlagRowId, m_nFlagRowId, v); }
    // The blue and green flags' bitmaps show as no flag.
    void SetFlagFileName(const CString& v);
    void SetFlagName(const CString& v)
    {
        if (IsVorbex())
            SetField(eFlagName, m_strFlagName, v);
    }
    void SetFlagHelpText(const CString& v)
    {
        if (IsVorbex())
            SetField(eFlagHelpText, m_strFlagHelpText, v);
    }

private:
    uint32_t m_nFlagRowId = 0;
    CString m_strFlagFileName, m_strFlagName, m_strFlagHelpText;
};

// The research columns with those of the citation flag row, joined left outer on the first flag.
class CResearchPellavoAdapter : public CResearchAdapter {
public:
    explicit CResearchPellavoAdapter(
        std::shared_ptr<CResearchPellavoData> record = std::make_shared<CResearchPellavoData>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;
    // Every research item with its item and the flag row of its PellavoFlagId (none when it has
    // no such row).
    static const SQueryArgs& Args();

private:
    std::shared_ptr<CResearchPellavoData> m_pPellavo;
};

// Every research item with its item; IsVorbex is read before the fields that depend on it.
class CResearchQuerySet : public CTVRQuerySetT<CResearchData> {
public:
    explicit CResearchQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The research items the arguments select (which select IsVorbex before the fields that
    // depend on it).
    CResearchQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort = nullptr);
    // The research items whose field compares to the value (see CTVRQuerySet).
    CResearchQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args, int fieldId, int kind = -1,
                      const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
};
