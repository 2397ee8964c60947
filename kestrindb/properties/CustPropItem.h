#pragma once
// The value one item of case content holds for one custom property definition (a row of
// TVRItemCustProp), its conversions from and to text by the property's type and its order; the
// values of one definition or one item together; their adapter and query sets.
#include "fileutil/text/CDecimal.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "kestrindb/content/TVRQuerySet.h"
#include "platform/msxml/XmlDom.h"

#include <cstdint>
#include <memory>
#include <vector>

class CXmlStream;
class XMLDoc;

class CCustPropItem : public CDBDataObj {
public:
    // Field indexes: the bits of the set and changed masks.
    enum EField : int {
        eKey, eItemId, eCustPropId, eType, eNumber, eStringData, eDate, eDateFlags, eMultilineStrData, eEntryId,
    };

    CCustPropItem();
    CCustPropItem(uint32_t itemId, uint32_t custPropId, CCustPropType type);
    CCustPropItem(const CCustPropItem&) = default;
    CCustPropItem& operator=(const CCustPropItem&) = default;
    ~CCustPropItem() override = default;

    void Clear() override;
    bool IsValid() const override { return true; }

    // ItemId x 512 + CustPropId, in 64 bits: ids beyond the 32-bit product do not collide.
    static int64_t MakeKey(uint32_t itemId, uint32_t custPropId)
    {
        return static_cast<int64_t>(itemId) * 512 + custPropId;
    }
    int64_t GetKey() const { return m_nKey; }
    uint32_t GetItemId() const { return m_nItemId; }
    uint32_t GetCustPropId() const { return m_nCustPropId; }
    CCustPropType GetType() const { return m_nType; }
    bool HasNumber() const { return m_bHasNumber; }
    const CDecimal& GetNumber() const { return m_number; }
    const CString& GetStringData() const { return m_strStringData; }
    const COleDateTime& GetDate() const { return m_date; }
    int32_t GetDateFlags() const { return m_nDateFlags; }
    const CString& GetMultilineStrData() const { return m_strMultilineStrData; }
    uint32_t GetEntryId() const { return m_nEntryId; }

    // Each setter stores and marks only a value that differs (texts with regard to case, dates
    // within half a second).
    void SetItemId(uint32_t v);
    void SetCustPropId(uint32_t v);
    void SetType(CCustPropType v);
    // A number held from now on.
    void SetNumber(const DECIMAL& v);
    void ClearNumber();
    // A database value: NULL clears the number, anything else is read as a decimal of three
    // places.
    void SetNumberFromDB(const _variant_t& v);
    void SetStringData(const CString& v);
    void SetDate(const COleDateTime& v);
    void SetDateFlags(int32_t v);
    void SetMultilineStrData(const CString& v);
    void SetEntryId(uint32_t v);

    // The value from text by the type; always true (a failing conversion is logged).
    bool FromString(const CString& text) { return FromString(text, nullptr); }
    // The display text of the value; empty for a number type without a number.
    CString ToString() const { return ToString(nullptr); }
    // The same with the number formats of a decimal that read them already: a collection reads
    // the settings once for all its values.
    bool FromString(const CString& text, const CDecimal* formats);
    CString ToString(const CDecimal* formats) const;
    // -1, 0 or 1: items with key 0 first, then by the value of this item's type.
    int Compare(const CCustPropItem& other) const;
    // The user's number formats for the number types (the others do not use them); taken from
    // the decimal when one is given.
    void ApplyNumberFormatSettings(const CDecimal* formats = nullptr) const;

    // The decimal's text with three places ("-12.500"), and back (false when it is not one).
    static std::string DecimalText(const DECIMAL& value);
    static bool ParseDecimalText(const std::string& text, DECIMAL& out);

private:
    friend class CCustPropItemAdapter;
    void Mark(int index) { MarkField(index); }
    void SetKey();

    int64_t m_nKey = 0;
    uint32_t m_nItemId = 0;
    uint32_t m_nCustPropId = 0;
    CCustPropType m_nType = 0;
    mutable CDecimal m_number;
    bool m_bHasNumber = false;
    CString m_strStringData;
    COleDateTime m_date;
    int32_t m_nDateFlags = -1;
    CString m_strMultilineStrData;
    uint32_t m_nEntryId = 0;
};

class ICustPropCollection {
public:
    virtual ~ICustPropCollection() = default;
    virtual bool WriteXML(CXmlStream* stream) const = 0;
    virtual bool ReadXML(XMLDoc* doc, const IXMLDOMNodePtr& node) = 0;
    virtual bool Add(std::shared_ptr<CCustPropItem> item) = 0;
};

class CCustPropItems : public ICustPropCollection, public std::vector<std::shared_ptr<CCustPropItem>> {
public:
    // The values form: "  <CustomPropItems>" and one CustPropItem line per value, CR LF ended.
    bool WriteXML(CXmlStream* stream) const override;
    // The CustomPropItems element below the node (none: nothing read); true.
    bool ReadXML(XMLDoc* doc, const IXMLDOMNodePtr& node) override;
    // Appends a non-null item.
    bool Add(std::shared_ptr<CCustPropItem> item) override;
};

class CCustPropItemAdapter : public CBaseDBAdapter {
public:
    explicit CCustPropItemAdapter(std::shared_ptr<CCustPropItem> item = std::make_shared<CCustPropItem>());
    // Table 52 and the type column of table 55. An EntryId of 0, a date that is not valid and a
    // value without a number are written as NULL.
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CCustPropItem> m_pItem;
};

class CCustPropItemQuerySet : public CTVRQuerySetT<CCustPropItem> {
public:
    // The eight columns of TVRItemCustProp; with the type, TVRItemCustProp RIGHT OUTER JOIN
    // CustPropDefinition RIGHT OUTER JOIN CustPropType, so that definitions and types no item
    // uses give rows too (their item columns null).
    static const SQueryArgs& Args(bool withoutType);

    CCustPropItemQuerySet(IKestrinDB* db, const SQueryArgs* args = nullptr, const CSortInfo* sort = nullptr,
                          bool withoutType = false);

protected:
    CCustPropItemQuerySet(IKestrinDB* db, long custPropId, const SQueryArgs* args, const CSortInfo* sort,
                          bool withoutType);
};

class CCustPropItemByIDQuerySet : public CCustPropItemQuerySet {
public:
    CCustPropItemByIDQuerySet(IKestrinDB* db, long custPropId, const SQueryArgs* args = nullptr,
                              const CSortInfo* sort = nullptr, bool withoutType = false);
    // Appends a copy of every row; false when the query cannot be opened.
    bool Load(CCustPropItems& out);
};
