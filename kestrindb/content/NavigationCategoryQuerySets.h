#pragma once
// Rows of NavigationCategory as records: the adapter between the columns and the record, the
// query set with its loads, saves and counts, and the look-ups that convert between a category's
// id, its faux type (the row's identity, by which content refers to a custom category) and its
// DS type (the navigation pane's number: 0 or more a fixed node kind, minus the faux type for a
// custom category), up the parent chain to the fixed root.
#include "kestrindb/content/NavigationCategoryID.h"
#include "kestrindb/content/TVRQuerySet.h"

#include <map>
#include <memory>
#include <vector>

class CSortInfo;

class CNavigationCategoryAdapter : public CBaseDBAdapter {
public:
    explicit CNavigationCategoryAdapter(std::shared_ptr<QVNavigationCategory::CNavigationCategoryDetailData> record);
    ~CNavigationCategoryAdapter() override = default;
    // Table 58 only; a zero parent text, location, permission or flag word is written as NULL.
    bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) override;

private:
    std::shared_ptr<QVNavigationCategory::CNavigationCategoryDetailData> m_pCategory;
};

class CTVRNavigationCategoryQuerySet : public CTVRQuerySetT<QVNavigationCategory::CNavigationCategoryDetailData> {
public:
    using Record = QVNavigationCategory::CNavigationCategoryDetailData;
    using Detail = QVNavigationCategory::CNavigationCategoryDetail;

    // The argument sets: all fields; id and order; id, name, parent, faux type, flags; id,
    // parent, faux type; id, name, faux type.
    static const SQueryArgs& AllFields();
    static const SQueryArgs& IdAndOrder();
    static const SQueryArgs& IdNameParentFauxFlags();
    static const SQueryArgs& IdParentFaux();
    static const SQueryArgs& IdNameFaux();
    // NC_GeneralOrder ascending, the order every caller reads in.
    static const CSortInfo& ByOrder();

    // With an id, only that category's row (an empty id is logged and matches nothing).
    CTVRNavigationCategoryQuerySet(IKestrinDB* db, const SQueryArgs& args, const CString* id, const CSortInfo& sort);
    // Restricted by one field of the table (kinds as CTVRQuerySet's); raises for arguments the
    // content query set refuses, an empty text among them.
    CTVRNavigationCategoryQuerySet(IKestrinDB* db, const SQueryArgs& args, const std::any& value, int fieldId,
                                   int kind, const CSortInfo* sort = nullptr);
    ~CTVRNavigationCategoryQuerySet() override = default;

    // Loads append to the container (maps keep a key's first entry); owned pointers belong to
    // the caller. False when the query cannot be opened.
    bool LoadAll(std::vector<Record>& out);
    bool LoadAll(std::vector<Record*>& out);
    bool LoadAll(std::map<CString, Record>& out);
    bool LoadAll(std::map<CString, Record*>& out);
    bool LoadAll(std::map<CString, Detail>& out);
    // Custom categories (with a parent) and fixed ones (without); the restriction stays on the set.
    bool LoadCustom(std::vector<Record>& out);
    bool LoadCustom(std::vector<Record*>& out);
    bool LoadCustom(std::map<CString, Record>& out);
    bool LoadCustom(std::map<CString, Detail>& out);
    bool LoadFixed(std::map<CString, Record>& out);
    bool LoadFixed(std::map<CString, Detail>& out);
    // Every row's id and order; the default order when the query gives none.
    bool LoadOrderMap(QVNavigationCategory::CNavigationCategoryOrderMap& map);
    // The first row of a restricted query; the set stays open.
    bool LoadSingle(Record& out);

    // Saves the changed selected fields of the record over the query's first row (the set is
    // made with the record's id); false with a warning for a record without changes.
    bool Update(Record& record);
    // Update of each changed element; false when any failed.
    bool Update(std::vector<Record>& records);
    bool Update(std::map<CString, Record>& records);
    // Deletes the query's first row.
    bool Delete();

    // Rows without the fixed flag; 0 when the query fails.
    static long GetCustomCategoryCount(IKestrinDB* db);
    // Whether no category has the name, compared without regard to case; false when it cannot
    // be told.
    static bool IsCategoryNameFree(IKestrinDB* db, const CString& name);

    // ---- look-ups by id, faux type and DS type ----
    static CString GetCategoryName(IKestrinDB* db, long dsType);
    static long GetDSTypeFromNavigationId(IKestrinDB* db, const CString& id);
    static CString GetNavigationIdFromDSType(IKestrinDB* db, long dsType);
    // True when the query ran, found or not (the out-parameter is then unchanged).
    static bool GetParentIdfromDSType(IKestrinDB* db, long dsType, CString& parentId);
    static bool GetParentName(IKestrinDB* db, const CString& id, CString& name);
    // One step up: the parent, or the id itself with isRoot set for a fixed category.
    static bool GetRootId(IKestrinDB* db, bool& isRoot, const CString& id, CString& rootId);
    // Climbs to the fixed root; a chain that comes back to an id it passed fails.
    static bool GetRootIdRecursive(IKestrinDB* db, bool& isRoot, const CString& id, CString& rootId);
    static CKestrinDataTypes::DataType GetRootDBTypeFromNavCatId(IKestrinDB* db, const CString& id);
    static CKestrinDataTypes::DataType GetRootDBTypeFromDSType(IKestrinDB* db, long dsType);
    // 2, 3, 4 or 5 for transcript, document, pleading and research roots; 0 otherwise.
    static long GetRootDSTypeFromNavCatId(IKestrinDB* db, const CString& id);
    static long GetRootDSTypeFromDsType(IKestrinDB* db, long dsType);
    static long DSTypeFromKestrinDBType(CKestrinDataTypes::DataType type);
    static long DSTypeFromFauxOrKestrinDBType(long value);

private:
    template <class Fn>
    bool Load(Fn fn);
    void RestrictParent(bool custom);
};
