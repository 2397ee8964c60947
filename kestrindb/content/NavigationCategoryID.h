#pragma once
// Navigation categories: the nodes of a case's navigation tree. Twelve fixed ones exist in every
// case; custom ones sit beneath them. A row of NavigationCategory moves through
// CNavigationCategoryDetailData; FixedIDs knows the fixed ids and the data types they stand for.
#include "foundation/text/LFlags.h"
#include "kestrindb/content/DBAdapter.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class IKestrinDB;

namespace QVNavigationCategory {

// Flag bits of NC_Flags that the code reads.
enum ENavCatFlags : uint32_t { eFixedCategory = 2, eHoldsContent = 32 };
// Orders from this one up belong to the report and result nodes.
constexpr int32_t kFirstReservedOrder = 9990;

class PanelId {
public:
    PanelId() = default;
    explicit PanelId(const CString& categoryId) : id(categoryId) {}
    virtual ~PanelId() = default;
    CString id;
    uint8_t panel = 1;
};

class NavigationCategoryOrder : public PanelId {
public:
    NavigationCategoryOrder() = default;
    NavigationCategoryOrder(const CString& categoryId, int32_t position) : PanelId(categoryId), order(position) {}
    int32_t order = 999;
};

class CNavigationCategoryDetailData;

class CNavigationCategoryDetail : public NavigationCategoryOrder {
public:
    CNavigationCategoryDetail() = default;
    explicit CNavigationCategoryDetail(const CNavigationCategoryDetailData& record);
    CString name;
};

// Entries owned by the map: whoever fills it frees them (FreeOrderMap).
using CNavigationCategoryOrderMap = std::map<CString, NavigationCategoryOrder*>;
void FreeOrderMap(CNavigationCategoryOrderMap& map);
// The navigation pane's default order: the fixed categories 0 to 9 get 1 to 10, Report 11,
// Search Results 12; ids already in the map keep their entry.
void SetDefaultOrder(CNavigationCategoryOrderMap& map);

class CNavigationCategoryDetailData : public CDBDataObj {
public:
    enum EField : int { eId = 0, eName = 1, eParentId = 2, eLocationId = 3, ePermissionId = 4, eOrder = 5,
                        eFlags = 6, eFauxType = 7 };

    CNavigationCategoryDetailData() = default;
    CNavigationCategoryDetailData(const CNavigationCategoryDetailData&) = default;
    // Hands a record to a query set: the faux type stays the one this record holds.
    CNavigationCategoryDetailData& operator=(const CNavigationCategoryDetailData& other);
    ~CNavigationCategoryDetailData() override = default;

    void Clear() override;
    bool IsValid() const override { return true; }

    CString GetId() const { return m_detail.id; }
    CString GetName() const { return m_detail.name; }
    CString GetParentId() const { return m_strParentId; }
    int32_t GetOrder() const { return m_detail.order; }
    uint8_t GetPanelFlag() const { return m_detail.panel; }
    uint32_t GetLocationId() const { return m_nLocationId; }
    uint32_t GetPermissionId() const { return m_nPermissionId; }
    uint32_t GetFlags() const { return m_flags.GetFlags(); }
    uint32_t GetFauxKestrinDBType() const { return m_nFauxType; }
    const CNavigationCategoryDetail& GetDetail() const { return m_detail; }

    // The id and the parent keep a text that was set before; the others keep an equal value
    // whether or not it was set.
    void SetId(const CString& id) { SetField(eId, m_detail.id, id); }
    void SetParentId(const CString& id) { SetField(eParentId, m_strParentId, id); }
    void SetName(const CString& name) { SetIfDifferent(eName, m_detail.name, name); }
    void SetLocationId(uint32_t id) { SetIfDifferent(eLocationId, m_nLocationId, id); }
    void SetPermissionId(uint32_t id) { SetIfDifferent(ePermissionId, m_nPermissionId, id); }
    void SetOrder(int32_t order) { SetIfDifferent(eOrder, m_detail.order, order); }
    void SetFlags(uint32_t flags);
    void SetFauxKestrinDBType(uint32_t type) { SetIfDifferent(eFauxType, m_nFauxType, type); }
    // Turns the mask's bits on when none is on, off when all are on; else nothing.
    void SetFlag(uint32_t mask, bool on);

    bool AllFlagsSet(uint32_t mask) const { return (m_flags.GetFlags() & mask) == mask; }
    bool NoFlagSet(uint32_t mask) const { return (m_flags.GetFlags() & mask) == 0; }
    bool IsFixed() const { return AllFlagsSet(eFixedCategory); }
    // The faux type of a custom category, 0 for a fixed one.
    uint32_t GetCustomFauxType() const { return IsFixed() ? 0 : m_nFauxType; }
    // Minus the faux type for a custom category; the root DS type of a fixed one's id.
    long GetDSType(IKestrinDB* db) const;

private:
    template <class T>
    void SetIfDifferent(int index, T& member, const T& value)
    {
        if (Same(member, value))
            return;
        member = value;
        MarkField(index);
    }

    CNavigationCategoryDetail m_detail;
    CString m_strParentId;
    uint32_t m_nLocationId = 0;
    uint32_t m_nPermissionId = 0;
    QVFC::LFlags m_flags;
    uint32_t m_nFauxType = 0;
};

// (id, name, custom faux type or 0) of each record, in list order.
std::vector<std::tuple<CString, CString, uint32_t>> ToEntries(const std::vector<CNavigationCategoryDetailData>& list);

// The twelve fixed categories by position: 0 STREAM, 1 Transcripts, 2 Documents, 3 Pleadings,
// 4 Research, 5 Key Facts, 6 Characters, 7 Outlines, 8 Annotation Notes, 9 Doc-Level Notes,
// 10 Search Results, 11 Report.
class FixedIDs {
public:
    enum EPosition : int { eStream, eTranscripts, eDocuments, ePleadings, eResearch, eKeyFacts, eCharacters,
                           eOutlines, eAnnotationNotes, eDocLevelNotes, eSearchResults, eReport, eCount };
    struct SFixed {
        const char* id;
        const char* name;
        int32_t order;
        uint32_t flags;
        CKestrinDataTypes::DataType type;
    };
    static const SFixed& At(int position);

    FixedIDs();
    const CString& Id(int position) const { return m_ids[position]; }

    // Ids compare exactly, as the rows of the fixed categories store them; 55 (logged) for any
    // other id.
    CKestrinDataTypes::DataType KestrinDbTypeFromFixedNavCatId(const CString& id) const;
    // The second id, or the first when the second is empty.
    CKestrinDataTypes::DataType KestrinDbTypeFromFixedNavCatId(const CString& first, const CString& second) const;
    // Empty (logged) for a type without a fixed category; STREAM's 54 has none.
    CString FixedNavCatIdFromKestrinDBType(CKestrinDataTypes::DataType type) const;
    bool IsFixedId(const CString& id) const;

private:
    CString m_ids[eCount];
};

} // namespace QVNavigationCategory
