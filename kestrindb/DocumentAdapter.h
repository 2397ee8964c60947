#pragma once
// Pleadings and documents: the shared document fields with the addressees and image counts,
// and for documents the Bates range and custodian; the document adapter moves the columns of
// Document, TVRItem and TVRContentView into and out of a document record, and the document
// query set reads every document with its item.
#include "kestrindb/CommonDocData.h"
#include "kestrindb/TVRQuerySet.h"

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

class CDocumentAdapter : public CBaseDBAdapter {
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
    static const SQueryArgs& Args();
};
