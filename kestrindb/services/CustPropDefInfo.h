#pragma once
// Custom property definitions: the definition row (CustPropDefinition), its list entries
// (CustPropDefinedEntry) and the content types it applies to (CustPropRelationship), with their
// records, adapters and query sets; a definition whole (CustPropDefInfo) and the definitions of
// a case as one content type sees them (CustPropDefInfos), which checks imported values and
// reads and writes their XML forms.
#include "fileutil/text/CWriterExXml.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "kestrindb/properties/CustPropItem.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CustPropDefBasic : public CDBDataObj {
public:
    enum EField : int { eCustPropId, ePropTypeId, eType, eOwnerId, eTitle, eGUID };

    CustPropDefBasic() = default;
    // PropTypeId 0; every field marked changed.
    CustPropDefBasic(uint32_t custPropId, CCustPropType type, uint32_t ownerId, const CString& title);
    ~CustPropDefBasic() override = default;

    void Clear() override;
    bool IsValid() const override { return m_nPropTypeId != 0 && !m_strTitle.IsEmpty(); }

    uint32_t GetCustPropId() const { return m_nCustPropId; }
    uint32_t GetPropTypeId() const { return m_nPropTypeId; }
    CCustPropType GetType() const { return m_nType; }
    uint32_t GetOwnerId() const { return m_nOwnerId; }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetGUID() const { return m_strGUID; }
    void SetCustPropId(uint32_t v) { Set(eCustPropId, m_nCustPropId, v); }
    void SetPropTypeId(uint32_t v) { Set(ePropTypeId, m_nPropTypeId, v); }
    void SetType(CCustPropType v) { Set(eType, m_nType, v); }
    void SetOwnerId(uint32_t v) { Set(eOwnerId, m_nOwnerId, v); }
    void SetTitle(const CString& v) { Set(eTitle, m_strTitle, v); }
    void SetGUID(const CString& v) { Set(eGUID, m_strGUID, v); }

protected:
    template <class T>
    void Set(int index, T& member, const T& value)
    {
        if (!Same(member, value)) {
            member = value;
            MarkField(index);
        }
    }

private:
    friend class CPDefBasicAdapter;
    uint32_t m_nCustPropId = 0;
    uint32_t m_nPropTypeId = 0;
    CCustPropType m_nType = 0;
    uint32_t m_nOwnerId = 0;
    CString m_strTitle;
    CString m_strGUID;
};

class CCustPropDefEntry : public CDBDataObj {
public:
    enum EField : int { eEntryId, eCustPropId, eEntryValue };
    CCustPropDefEntry() = default;
    CCustPropDefEntry(uint32_t entryId, uint32_t custPropId, const CString& value);
    void Clear() override;
    bool IsValid() const override { return !m_strEntryValue.IsEmpty() && m_nCustPropId != 0; }
    // Equal unless the CustPropId, the EntryId and the text all differ.
    bool operator==(const CCustPropDefEntry& o) const
    {
        return !(m_nCustPropId != o.m_nCustPropId && m_nEntryId != o.m_nEntryId &&
                 !(m_strEntryValue.str() == o.m_strEntryValue.str()));
    }

    uint32_t m_nEntryId = 0;
    uint32_t m_nCustPropId = 0;
    CString m_strEntryValue;
    bool m_bMarked = false;
};

// Entry texts compared character by character after upper-casing: texts that differ only in
// case are one entry.
struct CaseBlindEntryLess {
    bool operator()(const CCustPropDefEntry& a, const CCustPropDefEntry& b) const;
};
using CustPropDefEntries = std::map<CCustPropDefEntry, long, CaseBlindEntryLess>;

class CustPropDefRelation : public CDBDataObj {
public:
    enum EField : int { eRelationshipId, eCustPropId, eItemType };
    CustPropDefRelation() = default;
    CustPropDefRelation(uint32_t custPropId, int32_t itemType) : m_nCustPropId(custPropId), m_nItemType(itemType) {}
    void Clear() override;
    bool IsValid() const override { return m_nItemType != -1; }
    bool operator==(const CustPropDefRelation& o) const
    {
        return m_nItemType == o.m_nItemType && m_nCustPropId == o.m_nCustPropId;
    }

    uint32_t m_nRelationshipId = 0;
    uint32_t m_nCustPropId = 0;
    int32_t m_nItemType = -1;
};
using CPRELATIOSHIPS = std::vector<CustPropDefRelation>;

class CustPropDefInfo : public CustPropDefBasic {
public:
    enum EInfoField : int { eRelations = 6, eEntries = 8 };

    CustPropDefInfo() = default;
    explicit CustPropDefInfo(const CustPropDefBasic& basic) : CustPropDefBasic(basic) {}
    // Keeps a snapshot of the source as it was (the source's own snapshot when it has one).
    CustPropDefInfo(const CustPropDefInfo& other);
    CustPropDefInfo& operator=(const CustPropDefInfo& other);
    ~CustPropDefInfo() override = default;

    // The definition row (with its type), its relations and entries, and with items its values.
    // False when the definition row cannot be read.
    bool LoadFromDB(IKestrinDB* db, long custPropId, bool withItems);
    // Appends the definition's values as the database holds them.
    void GetContentItems(IKestrinDB* db, CCustPropItems& out) const;
    // A DS type of 0 or more is taken to its root data type first.
    bool HasRelationTo(IKestrinDB* db, long dsType) const;
    bool HasRelationToType(int32_t itemType) const;

    CString GetEntryText(long entryId) const;
    // -1 for empty text or no such entry.
    long GetEntryId(const CString& text) const;
    // Only when no entry has the text (compared without regard to case).
    void AddEntry(long entryId, const CString& text);
    void RemoveEntry(const CString& text);
    // The entry whose text equals the given one without regard to case; null when none.
    const CCustPropDefEntry* FindEntry(const CString& text) const;
    void GetRelatedItemTypes(std::vector<int>& out) const;
    bool HasMarkedEntry() const;
    void SetEntries(const CustPropDefEntries& entries);
    // Marks the relations only when they differ.
    void SetRelations(const CPRELATIOSHIPS& relations);
    void SetItems(std::shared_ptr<CCustPropItems> items);
    // Takes ids, owner and title, replaces the entries and adds the other's relations this one
    // lacks; marks nothing.
    void MergeFrom(const CustPropDefInfo& other);

    const CPRELATIOSHIPS& GetRelations() const { return m_relations; }
    const CustPropDefEntries& GetEntries() const { return m_entries; }
    const std::shared_ptr<CCustPropItems>& GetItems() const { return m_pItems; }
    bool ItemsLoaded() const { return m_bItemsLoaded; }
    const std::shared_ptr<CustPropDefInfo>& GetSnapshot() const { return m_pSnapshot; }

private:
    struct NoSnapshot {};
    CustPropDefInfo(const CustPropDefInfo& other, NoSnapshot);
    void CopyFrom(const CustPropDefInfo& other);

    CPRELATIOSHIPS m_relations;
    CustPropDefEntries m_entries;
    std::shared_ptr<CCustPropItems> m_pItems;
    std::shared_ptr<CustPropDefInfo> m_pSnapshot;
    bool m_bItemsLoaded = false;
};

class ICustPropDefCollection {
public:
    virtual ~ICustPropDefCollection() = default;
    virtual bool WriteXML(CXmlStream* stream) const = 0;
    virtual bool ReadXML(XMLDoc* doc, const IXMLDOMNodePtr& node) = 0;
    virtual bool ReadXML(const char* text) = 0;
    virtual bool InsertValue(unsigned long custPropId, unsigned long itemId, const CString& title,
                             const CString& value, std::vector<CString>& messages, std::vector<int>& codes) const = 0;
    virtual bool Get(std::shared_ptr<ICustPropDefCollection>& out) = 0;
    // CustPropId to (type, title) of the definitions related to the collection's content type.
    virtual bool GetDefinitionsForItemType(std::map<long, std::pair<CCustPropType, CString>>& out) = 0;
    virtual bool ForwardToManager(int32_t a, int32_t b, int32_t c) = 0;
};

class CustPropDefInfos;

// The loader of a case's definitions that a program hosting a case registers with the case
// database's object registry; none is registered in this system.
class ICustPropDefManager : public ObjReg::CRegisteredObjectBase {
public:
    ICustPropDefManager() { AddType(typeid(ICustPropDefManager)); }
    virtual bool FillCollection(CustPropDefInfos& collection) = 0;
    virtual bool FillCollectionWithoutValues(CustPropDefInfos& collection) = 0;
    virtual bool Forwarded(int32_t a, int32_t b, int32_t c, CustPropDefInfos& collection, bool flag) = 0;
};

class CustPropDefInfos : public std::vector<std::shared_ptr<CustPropDefInfo>>,
                         public CKestrinDBShell,
                         public ICustPropDefCollection {
public:
    CustPropDefInfos() = default;
    CustPropDefInfos(long itemType, std::shared_ptr<IKestrinDBManager> db);

    virtual bool FindById(long custPropId, CustPropDefBasic& out) const;
    // By title, ascending, without regard to case.
    virtual void Sort();
    // Every definition of the case, in the order of their ids as the table gives them.
    bool LoadAll(IKestrinDB* db, bool withItems);
    long GetItemType() const { return m_nItemType; }

    // The definitions form (CLocalWriterExXml).
    bool WriteXML(CXmlStream* stream) const override;
    // The CustomPropDefinitions element below the node; a definition whose values cannot be
    // read is dropped and reading stops (false).
    bool ReadXML(XMLDoc* doc, const IXMLDOMNodePtr& node) override;
    // The text as a document whose root holds the CustomPropDefinitions element. Text that is
    // not UTF-8 is read as Windows-1252; "&nbsp;" of older files reads as a blank.
    bool ReadXML(const char* text) override;
    // Checks the value for the definition and adds it to the definition's values as the item's.
    bool InsertValue(unsigned long custPropId, unsigned long itemId, const CString& title, const CString& value,
                     std::vector<CString>& messages, std::vector<int>& codes) const override;
    bool Get(std::shared_ptr<ICustPropDefCollection>& out) override;
    bool GetDefinitionsForItemType(std::map<long, std::pair<CCustPropType, CString>>& out) override;
    bool ForwardToManager(int32_t a, int32_t b, int32_t c) override;

private:
    ICustPropDefManager* FindManager();
    long m_nItemType = -1;
};

// Checks an imported value text for the definition and puts it into the item. Messages go with
// their codes (1 warning, 2 error); false when the value is refused.
bool CheckValue(const CustPropDefInfo& definition, const CString& value, CCustPropItem& item,
                std::vector<CString>& messages, std::vector<int>& codes);
// A date, or a date and time, from text; empty text gives an invalid date and true.
bool ParseCustPropDate(const CString& text, COleDateTime& date, bool& parsedAsTime);
// Whether the text holds a clock time ("9am", "10:30", "1:05:09 PM").
bool ContainsClockTime(const std::string& text);
// The Relationships element below the node into the definition's relations.
bool ReadRelationsXML(XMLDoc* doc, const IXMLDOMNodePtr& node, CustPropDefInfo* def);

class CLocalWriterExXml : public CWriterExXml {
public:
    bool WriteXML(CXmlStream* stream, const CustPropDefInfos* defs) const;
    bool WriteItems(CXmlStream* stream, const CCustPropItems& items) const;
};

class CPDefBasicAdapter : public CBaseDBAdapter {
public:
    explicit CPDefBasicAdapter(std::shared_ptr<CustPropDefBasic> record = std::make_shared<CustPropDefBasic>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CustPropDefBasic> m_pRecord;
};

class CCPDefEntryAdapter : public CBaseDBAdapter {
public:
    explicit CCPDefEntryAdapter(std::shared_ptr<CCustPropDefEntry> record = std::make_shared<CCustPropDefEntry>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CCustPropDefEntry> m_pRecord;
};

class CPDefRelationAdapter : public CBaseDBAdapter {
public:
    explicit CPDefRelationAdapter(std::shared_ptr<CustPropDefRelation> record =
                                      std::make_shared<CustPropDefRelation>());
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<CustPropDefRelation> m_pRecord;
};

class CPDefBasicByIdQuerySet : public CTVRQuerySetT<CustPropDefBasic> {
public:
    CPDefBasicByIdQuerySet(IKestrinDB* db, long custPropId, bool withoutType = false);
    bool Load(std::vector<CustPropDefBasic>& out);
};

class CPDefBasicByDSTypeLegecyIdQuerySet : public CTVRQuerySetT<CustPropDefBasic> {
public:
    CPDefBasicByDSTypeLegecyIdQuerySet(IKestrinDB* db, long itemType);
    bool Load(std::vector<CustPropDefBasic>& out);
};

// How an imported definition finds an existing one: same title (compared as the engine compares
// text), same type row, and a relation to the same content type.
class CPDefFindMatchQuerySet : public CTVRQuerySetT<CustPropDefBasic> {
public:
    CPDefFindMatchQuerySet(IKestrinDB* db, const CString& title, long propTypeId, long itemType);
    bool Load(std::vector<CustPropDefBasic>& out);
};

class CCPDefEntryByCPIdQuerySet : public CTVRQuerySetT<CCustPropDefEntry> {
public:
    CCPDefEntryByCPIdQuerySet(IKestrinDB* db, long custPropId);
    // Each entry mapped to its EntryId; of texts that differ only in case the first stays.
    bool Load(CustPropDefEntries& out);
    static bool FindEntryId(IKestrinDB* db, long custPropId, const CString& text, long& entryId);
};

class CCPDefEntryByCPIdAndEntryIdQuerySet : public CCPDefEntryByCPIdQuerySet {
public:
    CCPDefEntryByCPIdAndEntryIdQuerySet(IKestrinDB* db, long custPropId, long entryId);
};

class CPDefRelationByIdQuerySet : public CTVRQuerySetT<CustPropDefRelation> {
public:
    CPDefRelationByIdQuerySet(IKestrinDB* db, long custPropId);
    bool Load(CPRELATIOSHIPS& out);

    // The definitions related to the source type and not to the target type.
    static unsigned long CountAbsentRelationshipsBetweenCategories(IKestrinDB* db, long sourceType, long targetType);
    // For each of them a relation (its CustPropId, the target type).
    static bool GatherAbsentRelationshipsBetweenCategories(IKestrinDB* db, long sourceType, long targetType,
                                                           CPRELATIOSHIPS& out);
};

class CPDefAllIDsQuerySet {
public:
    explicit CPDefAllIDsQuerySet(IKestrinDB* db) : m_pDB(db) {}
    bool Load(std::vector<long>& out);

private:
    IKestrinDB* m_pDB;
};

// The title of the definition; the id in decimal when there is none.
CString GetCustPropTitleById(IKestrinDB* db, long custPropId);
// Its PropTypeId; 0 when there is none.
long GetCustPropTypeIdById(IKestrinDB* db, long custPropId);

// The definition as the change events of custom property definitions carry it: id, title,
// type, related content types and entry texts.
CCustPropDefinition ToEventDefinition(const CustPropDefInfo& definition);
// The change event of a definition (class 11600, state 1) with a copy of it.
std::unique_ptr<CCustPropDefCtlrEvent> MakeCustPropDefEvent(int number, const CustPropDefInfo& definition);

// Reads a definition for the case-event records: title, type, related content types and entry
// texts.
class CCustPropDefReader : public ICustPropDefReader {
public:
    bool ReadDefinition(CKestrinDB& database, CCustPropDefinition& definition) override;
};
