#pragma once
// The fields every document-like content item shares (documents, pleadings, research items):
// its item, its own row's id, GUID, natural-sort title, type, date, author, image and OCR flags
// and navigation category. Setters store and mark a field only when its value changes or it
// was never set.
#include "kestrindb/content/DBAdapter.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/NaturalSortString.h"

#include <functional>
#include <string>
#include <vector>

class CCommonDocumentData : public CDBDataObj {
public:
    enum EField : int {
        eItemId, eItemType, eLegacyId, eGuid, eTitle, eType, eDate, eDatesTimeSet, eAuthor, eIsImage, eHasOCR, eNavCatId,
    };

    CCommonDocumentData();
    // Every field but the item id and type counts as set.
    CCommonDocumentData(uint32_t legacyId, const CString& guid, const CString& title, const CString& type,
                        const COleDateTime& date, const CString& author, bool isImage, bool hasOCR);
    ~CCommonDocumentData() override = default;

    void Clear() override;
    // False only when the legacy id was set to 0.
    bool IsValid() const override { return !(IsFieldSet(eLegacyId) && m_nLegacyId == 0); }
    virtual uint32_t GetNavCatId() const { return m_nNavCatId; }
    virtual bool HasVideo() const { return false; }

    uint32_t GetItemId() const { return m_nItemId; }
    int GetItemType() const { return m_nItemType; }
    uint32_t GetLegacyId() const { return m_nLegacyId; }
    CString GetGuid() const { return m_strGuid; }
    CString GetTitle() const { return m_title.GetText(); }
    const CNaturalSortString& GetSortTitle() const { return m_title; }
    CString GetType() const { return m_strType; }
    COleDateTime GetDate() const { return m_dtDate; }
    bool GetDatesTimeSet() const { return m_bDatesTimeSet; }
    CString GetAuthor() const { return m_strAuthor; }
    bool IsImage() const { return m_bIsImage; }
    bool HasOCR() const { return m_bHasOCR; }

    void SetItemId(uint32_t v) { SetField(eItemId, m_nItemId, v); }
    void SetItemType(int v) { SetField(eItemType, m_nItemType, v); }
    void SetLegacyId(uint32_t v) { SetField(eLegacyId, m_nLegacyId, v); }
    void SetGuid(const CString& v) { SetField(eGuid, m_strGuid, v); }
    void SetTitle(const CString& v);
    void SetType(const CString& v) { SetField(eType, m_strType, v); }
    // Equal within half a second; two null dates are equal, two invalid ones never.
    void SetDate(const COleDateTime& v);
    void SetDateStatus(COleDateTime::DateTimeStatus status);
    void SetDatesTimeSet(bool v) { SetField(eDatesTimeSet, m_bDatesTimeSet, v); }
    void SetAuthor(const CString& v) { SetField(eAuthor, m_strAuthor, v); }
    void SetIsImage(bool v) { SetField(eIsImage, m_bIsImage, v); }
    void SetHasOCR(bool v) { SetField(eHasOCR, m_bHasOCR, v); }
    void SetNavCatId(uint32_t v) { SetField(eNavCatId, m_nNavCatId, v); }

    // The titles' natural order; 1 without another record.
    int CompareTitle(const CCommonDocumentData* other) const { return other ? m_title.Compare(other->m_title) : 1; }
    void SetFieldChanged(int index, bool changed);

private:
    uint32_t m_nItemId = 0;
    int m_nItemType = CKestrinDataTypes::eNoDataType;
    uint32_t m_nLegacyId = 0;
    CString m_strGuid;
    CNaturalSortString m_title;
    CString m_strType;
    COleDateTime m_dtDate;
    bool m_bDatesTimeSet = false;
    CString m_strAuthor;
    bool m_bIsImage = false;
    bool m_bHasOCR = false;
    uint32_t m_nNavCatId = 0;
};

// The pattern of every content adapter: each column the adapter knows selects a record field
// by the column's name, and its value moves through the record's setters, so that reading a
// row marks only the fields whose values differ. A text longer than its column is cut on its
// character boundaries before writing.
class CContentAdapter : public CBaseDBAdapter {
public:
    using CBaseDBAdapter::CBaseDBAdapter;

protected:
    // The column's name, empty for a pair the schema does not know.
    std::string ColumnName(int table, int field) const;
    // The field of one of the shared columns of a content table or of TVRContentView (the
    // content view alone carries ItemId and ItemType), -1 for any other column.
    static int CommonField(const std::string& column, bool contentView);
    // Moves one of fields 0 to 11; false for any other index.
    bool RouteCommon(int table, int field, int index, EAdapterAction action, _variant_t* value,
                     CCommonDocumentData& record);
    // The answer for a mapped pair before its action is carried out.
    static bool Mapped(int index, EAdapterAction action, int* fieldIndex)
    {
        if (fieldIndex)
            *fieldIndex = action == eGetFieldIndex ? index : -1;
        return true;
    }
    bool RouteText(int table, int field, EAdapterAction action, _variant_t* value, const CString& current,
                   const std::function<void(const CString&)>& set);
    static void RouteNumber(EAdapterAction action, _variant_t* value, uint32_t current,
                            const std::function<void(uint32_t)>& set, bool zeroIsNull = false);
    static void RouteFlag(EAdapterAction action, _variant_t* value, bool current, const std::function<void(bool)>& set);

    // The record field of a column as the lookup finds it, found once per column and kept:
    // the lookups compare column names, which would otherwise cost most of reading a row. One
    // lookup per adapter object (the schema and the adapter's tables fix its answers).
    template <class Lookup>
    int CachedField(int table, int field, Lookup&& lookup)
    {
        if (table < 0 || field < 0 || table >= kCachedTables || field >= kCachedFields)
            return lookup();
        if (m_fieldCache.empty())
            m_fieldCache.assign(static_cast<size_t>(kCachedTables * kCachedFields), kNotLooked);
        int16_t& slot = m_fieldCache[static_cast<size_t>(table * kCachedFields + field)];
        if (slot == kNotLooked)
            slot = static_cast<int16_t>(lookup());
        return slot;
    }

private:
    static constexpr int kCachedTables = 80;
    static constexpr int kCachedFields = 64;
    static constexpr int16_t kNotLooked = -2;
    std::vector<int16_t> m_fieldCache;
};

// The shared columns of Document, Research, Pleading and TVRContentView.
class CCommonDocDataAdapter : public CContentAdapter {
public:
    explicit CCommonDocDataAdapter(std::shared_ptr<CCommonDocumentData> record = std::make_shared<CCommonDocumentData>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CCommonDocumentData> m_pData;
};
