#pragma once
// Pleadings and documents: the shared document fields with the addressees and image counts,
// and for documents the Bates range and custodian; their adapters move the columns of their
// own table, TVRItem and TVRContentView into and out of a record, and their query sets read
// every pleading or document with its item.
#include "kestrindb/content/CommonDocData.h"
#include "kestrindb/content/TVRQuerySet.h"

class CPleadingRecord : public CCommonDocumentData {
public:
    enum EPleadingField : int { eRecipient = 12, eCC, eBCC, eFlags, eNumImages };
    ~CPleadingRecord() override = default;
    void Clear() override;

    CString GetRecipient() const { return m_strRecipient; }
    CString GetCC() const { return m_strCC; }
    CString GetBCC() const { return m_strBCC; }
    uint32_t GetFlags() const { return m_nFlags; }
    uint32_t GetNumImages() const { return m_nNumImages; }
    void SetRecipient(const CString& v) { SetField(eRecipient, m_strRecipient, v); }
    void SetCC(const CString& v) { SetField(eCC, m_strCC, v); }
    void SetBCC(const CString& v) { SetField(eBCC, m_strBCC, v); }
    void SetFlags(uint32_t v) { SetField(eFlags, m_nFlags, v); }
    void SetNumImages(uint32_t v) { SetField(eNumImages, m_nNumImages, v); }

private:
    CString m_strRecipient, m_strCC, m_strBCC;
    uint32_t m_nFlags = 0;
    uint32_t m_nNumImages = 0;
};

class CDocumentData : public CPleadingRecord {
public:
    enum EDocumentField : int { eBeginBates = 17, eEndBates, eCustodian };
    ~CDocumentData() override = default;
    void Clear() override;

    CString GetBeginBates() const { return m_strBeginBates; }
    CString GetEndBates() const { return m_strEndBates; }
    CString GetCustodian() const { return m_strCustodian; }
    void SetBeginBates(const CString& v) { SetField(eBeginBates, m_strBeginBates, v); }
    void SetEndBates(const CString& v) { SetField(eEndBates, m_strEndBates, v); }
    void SetCustodian(const CString& v) { SetField(eCustodian, m_strCustodian, v); }

private:
    CString m_strBeginBates, m_strEndBates, m_strCustodian;
};

// Pleading, TVRItem and TVRContentView; the pleading's Bates and custodian columns are not the
// record's.
class CPleadingAdapter : public CContentAdapter {
public:
    explicit CPleadingAdapter(std::shared_ptr<CPleadingRecord> record = std::make_shared<CPleadingRecord>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

protected:
    // Fields 0 to 16 of a pleading or document record by the column's pair; -1 when unknown.
    int PleadingField(int table, int field, int ownTable) const;
    bool RoutePleading(int table, int field, int index, EAdapterAction action, _variant_t* value, CPleadingRecord& p);

private:
    std::shared_ptr<CPleadingRecord> m_pPleading;
};

class CDocumentAdapter : public CPleadingAdapter {
public:
    explicit CDocumentAdapter(std::shared_ptr<CDocumentData> record = std::make_shared<CDocumentData>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CDocumentData> m_pDocument;
};

// Every document with its item; restrictions are the caller's.
class CDocumentQuerySet : public CTVRQuerySetT<CDocumentData> {
public:
    explicit CDocumentQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The columns and joins of the arguments.
    CDocumentQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort = nullptr);
    // The documents whose field compares to the value (see CTVRQuerySet).
    CDocumentQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args, int fieldId, int kind = -1,
                      const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
};

// Every pleading with its item; restrictions are the caller's.
class CPleadingQuerySet : public CTVRQuerySetT<CPleadingRecord> {
public:
    explicit CPleadingQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The columns and joins of the arguments.
    CPleadingQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort = nullptr);
    // The pleadings whose field compares to the value (see CTVRQuerySet).
    CPleadingQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args, int fieldId, int kind = -1,
                      const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
};
