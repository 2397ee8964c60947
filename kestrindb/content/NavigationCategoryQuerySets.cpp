/*
 * Moves navigation category rows between the database and records, and answers questions about the
 * tree they form. The adapter converts one column at a time, the query set loads, saves and
 * deletes whole rows through it, and the static look-ups open short-lived sets of their own. Those
 * look-ups climb from a custom category to its fixed root, turn the root's id into a data type
 * through FixedIDs, and turn that into a DS type. A negative DS type stands for a custom category
 * and is its faux type with the sign changed.
 */
#include "kestrindb/content/NavigationCategoryQuerySets.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdlib>
#include <set>

namespace KS = KestrinSchema;
using namespace QVNavigationCategory;

namespace {

// These are column numbers, which differ from the record's EField indexes: the faux type is column
// 0 but index 7, and the id is column 1 but index 0. The lists below hold column numbers, so the 1
// and 6 of kIdOrder are NC_ID and NC_GENERALORDER.
enum ENavCatColumn : int { NC_FAUXDBTYPE, NC_ID, NC_NAME, NC_PARENTID, NC_LOCID, NC_PERMID, NC_GENERALORDER, NC_FLAGS };

constexpr int kAll[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int kIdOrder[] = {1, 6};
constexpr int kIdNameParentFauxFlags[] = {1, 2, 3, 0, 7};
constexpr int kIdParentFaux[] = {1, 3, 0};
constexpr int kIdNameFaux[] = {1, 2, 0};

// The list goes in as a bare pointer, so the count beside it must equal the list's length; change
// both together.
constexpr SQueryArgs Args(const int* fields, unsigned count)
{
    return SQueryArgs{KS::NAVIGATIONCATEGORY, fields, count, 0, nullptr, 0};
}
constexpr SQueryArgs kAllArgs = Args(kAll, 8);
constexpr SQueryArgs kIdOrderArgs = Args(kIdOrder, 2);
constexpr SQueryArgs kIdNameParentFauxFlagsArgs = Args(kIdNameParentFauxFlags, 5);
constexpr SQueryArgs kIdParentFauxArgs = Args(kIdParentFaux, 3);
constexpr SQueryArgs kIdNameFauxArgs = Args(kIdNameFaux, 3);

bool IsNull(const _variant_t* value)
{
    return !value || value->IsNullOrEmpty();
}

// A number column that stores 0 as NULL.
bool RouteNullableNumber(CNavigationCategoryDetailData& r, int index, CBaseDBAdapter::EAdapterAction action,
                         _variant_t* value, uint32_t current, void (CNavigationCategoryDetailData::*set)(uint32_t))
{
    if (action == CBaseDBAdapter::eReadIntoRecord) {
        (r.*set)(IsNull(value) ? 0u : static_cast<uint32_t>(value->ToInt64()));
        // The setters return early when the value equals the one held, as a NULL read into a new
        // record does. Marking the field here records that the column was read in that case too.
        r.MarkSet(index);
    } else if (action == CBaseDBAdapter::eWriteFromRecord && value) {
        *value = current ? _variant_t(static_cast<int32_t>(current)) : _variant_t::Null();
    }
    return true;
}

std::string AsText(const _variant_t* value)
{
    return IsNull(value) ? std::string() : value->ToString();
}

// Ids compare in the braced upper-case form the engines read GUIDs back in.
std::string GuidKey(const CString& id)
{
    std::string key;
    // A text that is no GUID serves as its own key, so the loop check in GetRootIdRecursive still
    // works for it.
    return ado::NormalizeGuidText(id.str(), &key) ? key : id.str();
}

} // namespace

// ---- adapter ----

CNavigationCategoryAdapter::CNavigationCategoryAdapter(std::shared_ptr<CNavigationCategoryDetailData> record)
    : CBaseDBAdapter(nullptr), m_pCategory(record ? std::move(record) : std::make_shared<CNavigationCategoryDetailData>())
{
    // The base is constructed before m_pCategory exists, so it first gets a null pointer and is
    // given the record here. Both pointers then share one record.
    m_pRecord = m_pCategory;
}

bool CNavigationCategoryAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value,
                                             int* fieldIndex)
{
    // Maps a column number to the record's field index: column 6, the order, gives 5, which is
    // eOrder. The bounds test below protects this look-up.
    static const int kIndex[] = {7, 0, 1, 2, 3, 4, 5, 6};
    if (table != KS::NAVIGATIONCATEGORY || field < 0 || field > NC_FLAGS)
        return Unknown("bool CNavigationCategoryAdapter::RouteAction(int, int, EAdapterAction, _variant_t*, int*)");
    const int index = kIndex[field];
    // Actions other than eGetFieldIndex get -1 back, so a caller can't take a stale index for an
    // answer.
    if (fieldIndex)
        *fieldIndex = action == eGetFieldIndex ? index : -1;
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    CNavigationCategoryDetailData& r = *m_pCategory;
    if (action == ePrepareWrite) {
        if (field == NC_NAME) {
            // Route works on a copy of the name. SetName runs only if the copy came back
            // different, so preparing an unaltered name does not mark it as changed.
            CString name = r.GetName();
            CString member = name;
            int ignored = -1;
            Route(table, field, index, action, nullptr, &ignored, member);
            if (!(member == name))
                r.SetName(member);
        }
        return true;
    }
    const bool read = action == eReadIntoRecord;
    switch (field) {
    case NC_FAUXDBTYPE:
        if (read) {
            r.SetFauxKestrinDBType(IsNull(value) ? 0u : static_cast<uint32_t>(value->ToInt64()));
            r.MarkSet(index);
        } else if (value) {
            *value = _variant_t(static_cast<int32_t>(r.GetFauxKestrinDBType()));
        }
        return true;
    case NC_ID:
        if (read) {
            r.SetId(CString(AsText(value)));
            r.MarkSet(index);
        } else if (value) {
            *value = _variant_t(r.GetId().str());
        }
        return true;
    case NC_NAME:
        if (read) {
            r.SetName(CString(AsText(value)));
            r.MarkSet(index);
        } else if (value) {
            *value = _variant_t(r.GetName().str());
        }
        return true;
    // An empty parent has to be stored as NULL, because RestrictParent separates fixed from custom
    // categories by whether this column is NULL.
    case NC_PARENTID:
        if (read) {
            r.SetParentId(CString(AsText(value)));
            r.MarkSet(index);
        } else if (value) {
            *value = r.GetParentId().IsEmpty() ? _variant_t::Null() : _variant_t(r.GetParentId().str());
        }
        return true;
    case NC_LOCID:
        return RouteNullableNumber(r, index, action, value, r.GetLocationId(), &CNavigationCategoryDetailData::SetLocationId);
    case NC_PERMID:
        return RouteNullableNumber(r, index, action, value, r.GetPermissionId(),
                                   &CNavigationCategoryDetailData::SetPermissionId);
    case NC_GENERALORDER:
        if (read) {
            r.SetOrder(IsNull(value) ? 0 : static_cast<int32_t>(value->ToInt64()));
            r.MarkSet(index);
        } else if (value) {
            *value = _variant_t(r.GetOrder());
        }
        return true;
    // The range test above leaves NC_FLAGS as the one column that gets here. Flags of 0 are stored
    // as NULL, which GetCustomCategoryCount allows for.
    default:
        return RouteNullableNumber(r, index, action, value, r.GetFlags(), &CNavigationCategoryDetailData::SetFlags);
    }
}

// ---- query set ----

const SQueryArgs& CTVRNavigationCategoryQuerySet::AllFields() { return kAllArgs; }
const SQueryArgs& CTVRNavigationCategoryQuerySet::IdAndOrder() { return kIdOrderArgs; }
const SQueryArgs& CTVRNavigationCategoryQuerySet::IdNameParentFauxFlags() { return kIdNameParentFauxFlagsArgs; }
const SQueryArgs& CTVRNavigationCategoryQuerySet::IdParentFaux() { return kIdParentFauxArgs; }
const SQueryArgs& CTVRNavigationCategoryQuerySet::IdNameFaux() { return kIdNameFauxArgs; }

const CSortInfo& CTVRNavigationCategoryQuerySet::ByOrder()
{
    // Static, because the constructors pass its address on to the base and callers hold a
    // reference to it.
    static const CSortInfo sort(KS::NAVIGATIONCATEGORY, NC_GENERALORDER, true);
    return sort;
}

CTVRNavigationCategoryQuerySet::CTVRNavigationCategoryQuerySet(IKestrinDB* db, const SQueryArgs& args,
                                                               const CString* id, const CSortInfo& sort)
    : CTVRQuerySetT(db, args, std::make_shared<CNavigationCategoryAdapter>(nullptr), &sort)
{
    // Without an id the set covers all categories. An empty id is logged but still restricts the
    // set, so it does not widen into a load of the whole table.
    if (!id)
        return;
    if (id->IsEmpty())
        CXLOG_REPORT(CXLOG_ERROR, "The id passed has null value");
    const CDataRestriction byId(KS::NAVIGATIONCATEGORY, NC_ID, id->GetString(), rkTextEquals);
    AddModifier(&byId);
}

CTVRNavigationCategoryQuerySet::CTVRNavigationCategoryQuerySet(IKestrinDB* db, const SQueryArgs& args,
                                                               const std::any& value, int fieldId, int kind,
                                                               const CSortInfo* sort)
    : CTVRQuerySetT(db, value, fieldId, std::make_shared<CNavigationCategoryAdapter>(nullptr), args, kind, sort)
{
}

template <class Fn>
bool CTVRNavigationCategoryQuerySet::Load(Fn fn)
{
    // The loaders below share this walk over the rows. The callback sees the set's own record by
    // reference, so each loader copies what it keeps.
    return ForEach([&](Record* r) {
        if (r)
            fn(*r);
    });
}

bool CTVRNavigationCategoryQuerySet::LoadAll(std::vector<Record>& out)
{
    return Load([&](const Record& r) { out.push_back(r); });
}
bool CTVRNavigationCategoryQuerySet::LoadAll(std::vector<Record*>& out)
{
    // Each row becomes a heap record that the caller must delete. Rows are appended, and whatever
    // the vector already held stays.
    return Load([&](const Record& r) { out.push_back(new Record(r)); });
}
bool CTVRNavigationCategoryQuerySet::LoadAll(std::map<CString, Record>& out)
{
    // An id already in the map keeps its entry, since emplace does not overwrite.
    return Load([&](const Record& r) { out.emplace(r.GetId(), r); });
}
bool CTVRNavigationCategoryQuerySet::LoadAll(std::map<CString, Record*>& out)
{
    return Load([&](const Record& r) {
        // Tested before allocating: emplace would refuse a duplicate id, and the new record would
        // then have no owner. The caller deletes the records in the map.
        if (!out.count(r.GetId()))
            out.emplace(r.GetId(), new Record(r));
    });
}
bool CTVRNavigationCategoryQuerySet::LoadAll(std::map<CString, Detail>& out)
{
    return Load([&](const Record& r) { out.emplace(r.GetId(), Detail(r)); });
}

void CTVRNavigationCategoryQuerySet::RestrictParent(bool custom)
{
    // Custom categories have a parent and fixed ones have none. The load functions below add this
    // restriction to the set before they read it.
    const CDataRestriction parent(KS::NAVIGATIONCATEGORY, NC_PARENTID, custom ? rkIsNotNull : rkIsNull);
    AddModifier(&parent);
}

bool CTVRNavigationCategoryQuerySet::LoadCustom(std::vector<Record>& out)
{
    RestrictParent(true);
    return LoadAll(out);
}
bool CTVRNavigationCategoryQuerySet::LoadCustom(std::vector<Record*>& out)
{
    RestrictParent(true);
    return LoadAll(out);
}
bool CTVRNavigationCategoryQuerySet::LoadCustom(std::map<CString, Record>& out)
{
    RestrictParent(true);
    return LoadAll(out);
}
bool CTVRNavigationCategoryQuerySet::LoadCustom(std::map<CString, Detail>& out)
{
    RestrictParent(true);
    return LoadAll(out);
}
bool CTVRNavigationCategoryQuerySet::LoadFixed(std::map<CString, Record>& out)
{
    RestrictParent(false);
    return LoadAll(out);
}
bool CTVRNavigationCategoryQuerySet::LoadFixed(std::map<CString, Detail>& out)
{
    RestrictParent(false);
    return LoadAll(out);
}

bool CTVRNavigationCategoryQuerySet::LoadOrderMap(CNavigationCategoryOrderMap& map)
{
    const bool ok = Load([&](const Record& r) {
        if (!map.count(r.GetId()))
            map.emplace(r.GetId(), new NavigationCategoryOrder(r.GetId(), r.GetOrder()));
    });
    // The test is on the map, not on the rows read, so entries the caller brought along also
    // prevent the default order. The result still reports the load: after a failed one the map can
    // be filled with defaults while false is returned.
    if (map.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Nav Cat sort order not defined");
        SetDefaultOrder(map);
    }
    return ok;
}

bool CTVRNavigationCategoryQuerySet::LoadSingle(Record& out)
{
    // Without a restriction the first row would be an arbitrary category, so such a set is
    // refused.
    if (m_restrictions.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "The item is not restricted");
        return false;
    }
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "record not opened");
        return false;
    }
    if (!MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "record not found");
        return false;
    }
    out = *GetCurrentItem();
    // The assignment keeps the receiver's faux type; a single load hands over the whole row.
    const uint32_t changed = *GetCurrentItem()->GetChangedFlags();
    // SetFauxKestrinDBType marks the field when the value differs, so the changed flags are saved
    // beforehand and put back afterwards. The caller then receives the same flags as the loaded
    // row.
    out.SetFauxKestrinDBType(GetCurrentItem()->GetFauxKestrinDBType());
    *out.GetChangedFlags() = changed;
    return true;
}

bool CTVRNavigationCategoryQuerySet::Update(Record& record)
{
    // A record without changes returns false, just as a failed save does; the overloads for
    // several records skip such records first.
    if (!record.AnyFieldChanged()) {
        CXLOG_REPORT(CXLOG_WARN, "attempting to save unmodified data");
        return false;
    }
    if (!Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to open NV query");
        return false;
    }
    if (record.GetId().IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "This function is not intended for saving new items");
        Close();
        return false;
    }
    if (!MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "record not found");
        Close();
        return false;
    }
    // The values go into the first row of this set, so the set must already be restricted to the
    // record's id. The assignment operator keeps the faux type of the row being written. The
    // change marks are cleared only after success, which leaves a failed record ready for another
    // attempt.
    bool ok = SetCurrentItem(record) && CTVRQuerySetT::Update();
    if (ok)
        record.ClearChanged();
    Close();
    return ok;
}

bool CTVRNavigationCategoryQuerySet::Update(std::vector<Record>& records)
{
    int failures = 0;
    for (Record& r : records)
        if (r.AnyFieldChanged()) {
            // Each record gets a set restricted to its own row. The id is taken through GetDetail,
            // which returns a reference; GetId returns a temporary whose address can't be used. A
            // failure is counted and the loop goes on, so false can mean that some records were
            // saved.
            CTVRNavigationCategoryQuerySet one(GetKestrinDB(), AllFields(), &r.GetDetail().id, ByOrder());
            if (!one.Update(r))
                ++failures;
        }
    if (failures)
        CXLOG_REPORT(CXLOG_ERROR, std::to_string(failures) + " Failed saves");
    return failures == 0;
}

bool CTVRNavigationCategoryQuerySet::Update(std::map<CString, Record>& records)
{
    int failures = 0;
    for (auto& [id, r] : records)
        if (r.AnyFieldChanged()) {
            // The record's own id picks the row, not the map key, so the two should agree.
            CTVRNavigationCategoryQuerySet one(GetKestrinDB(), AllFields(), &r.GetDetail().id, ByOrder());
            if (!one.Update(r))
                ++failures;
        }
    if (failures)
        CXLOG_REPORT(CXLOG_ERROR, std::to_string(failures) + " Failed saves");
    return failures == 0;
}

bool CTVRNavigationCategoryQuerySet::Delete()
{
    if (!Open(true)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to open NV query");
        return false;
    }
    // Deletes a single row, the first of the set, so the restriction given at construction decides
    // which category goes.
    const bool ok = MoveFirst() && DeleteCurrentRecord();
    Close();
    return ok;
}

long CTVRNavigationCategoryQuerySet::GetCustomCategoryCount(IKestrinDB* db)
{
    if (!db)
        return 0;
    _variant_t v;
    // COUNT skips NULLs; the adapter writes a faux type of 0 as a number, so such rows are
    // counted. COALESCE turns NULL flags into 0, and a row without flags thus counts as custom.
    const std::string sql = "SELECT COUNT(" + db->GetFieldName(KS::NAVIGATIONCATEGORY, NC_FAUXDBTYPE) + ") FROM " +
                            db->GetTableName(KS::NAVIGATIONCATEGORY) + " WHERE " +
                            db->GetDialect().BitClear("COALESCE(" + db->GetFieldName(KS::NAVIGATIONCATEGORY, NC_FLAGS) +
                                                          ", 0)",
                                                      eFixedCategory);
    if (!db->ExecuteScalar(sql, {}, v) || v.IsNullOrEmpty())
        return 0;
    return static_cast<long>(v.ToInt64());
}

bool CTVRNavigationCategoryQuerySet::IsCategoryNameFree(IKestrinDB* db, const CString& name)
{
    if (!db) {
        CXLOG_REPORT(CXLOG_ERROR, "no kestrin db.");
        return false;
    }
    _variant_t v;
    const std::string sql = "SELECT COUNT(" + db->GetFieldName(KS::NAVIGATIONCATEGORY, NC_FAUXDBTYPE) + ") FROM " +
                            db->GetTableName(KS::NAVIGATIONCATEGORY) + " WHERE " +
                            db->GetDialect().CaseBlindEquals(db->GetFieldName(KS::NAVIGATIONCATEGORY, NC_NAME), "?");
    // A query that fails returns false, so a name that could not be checked is treated as taken.
    // The comparison ignores case and covers fixed rows too: "documents" is not free while a row
    // named Documents exists.
    if (!db->ExecuteScalar(sql, {_variant_t(name.str())}, v) || v.IsNullOrEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to tell whether the category name is free: " + name.str());
        return false;
    }
    return v.ToInt64() == 0;
}

// ---- look-ups ----

long QVNavigationCategory::CNavigationCategoryDetailData::GetDSType(IKestrinDB* db) const
{
    // A custom category with faux type 7 gives -7 without touching the database. The fixed
    // Documents category goes through its root type 12 and gives 3.
    if (!IsFixed())
        return -static_cast<long>(m_nFauxType);
    return CTVRNavigationCategoryQuerySet::GetRootDSTypeFromNavCatId(db, m_detail.id);
}

namespace {

using DT = CKestrinDataTypes::DataType;
using Set = CTVRNavigationCategoryQuerySet;

// The first row of the set; logs "record not opened" and "record not found" when asked.
bool First(Set& set, bool logOpen, bool logMissing = true)
{
    // On success the set stays open on its first row, and the caller copies what it needs and then
    // closes it. If there is no row, the set is closed here.
    if (!set.Open(false)) {
        if (logOpen)
            CXLOG_REPORT(CXLOG_ERROR, "record not opened");
        return false;
    }
    if (!set.MoveFirst()) {
        if (logMissing)
            CXLOG_REPORT(CXLOG_ERROR, "record not found");
        set.Close();
        return false;
    }
    return true;
}

struct STypePair {
    long dsType;
    int dataType;
};
// Several DS types share a data type: 3 and 7 both give 12, and 4 and 19 both give 19.
constexpr STypePair kDsToData[] = {{2, 0},   {3, 12},  {4, 19},  {5, 20},  {6, 16},  {7, 12},  {8, 2},  {9, 27},
                                   {12, 3},  {14, 43}, {15, 44}, {16, 46}, {17, 21}, {18, 22}, {19, 19}};
// The reverse direction needs one DS type per data type, so the pairs for 7 and 19 are left out:
// 12 gives 3 and 19 gives 4. A pair added above usually belongs here as well.
constexpr STypePair kDataToDs[] = {{2, 0},   {8, 2},   {12, 3},  {3, 12},  {6, 16},  {4, 19},  {5, 20},
                                   {17, 21}, {18, 22}, {9, 27},  {14, 43}, {15, 44}, {16, 46}};

long RootDSType(DT type)
{
    // Four data types convert. Any other, eNoDataType from a failed look-up included, is logged
    // and gives 0, so 0 means that there is no root DS type.
    switch (static_cast<int>(type)) {
    case 0: return 2;
    case 12: return 3;
    case 19: return 4;
    case 20: return 5;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Type conversion failed.");
        return 0;
    }
}

} // namespace

CString CTVRNavigationCategoryQuerySet::GetCategoryName(IKestrinDB* db, long dsType)
{
    // Either sign is accepted: -7 and 7 both find the category with faux type 7.
    Set set(db, IdNameFaux(), std::any(static_cast<long>(std::labs(dsType))), NC_FAUXDBTYPE, rkEquals, &ByOrder());
    if (!First(set, true))
        return CString();
    const CString name = set.GetCurrentItem()->GetName();
    set.Close();
    return name;
}

long CTVRNavigationCategoryQuerySet::GetDSTypeFromNavigationId(IKestrinDB* db, const CString& id)
{
    if (id.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "checkId not valid");
        return 0;
    }
    Set set(db, IdParentFaux(), std::any(id), NC_ID, rkTextEquals, &ByOrder());
    if (!First(set, false))
        return 0;
    // Returns the faux type as stored, without the minus sign that GetDSType puts on a custom
    // category. 0 also stands for a missing row or an empty id.
    const long faux = static_cast<long>(set.GetCurrentItem()->GetFauxKestrinDBType());
    set.Close();
    return faux;
}

CString CTVRNavigationCategoryQuerySet::GetNavigationIdFromDSType(IKestrinDB* db, long dsType)
{
    // The value is matched as passed, so it has to carry the sign that the column stores;
    // GetCategoryName drops the sign first.
    Set set(db, IdParentFaux(), std::any(dsType), NC_FAUXDBTYPE, rkEquals, &ByOrder());
    if (!First(set, false))
        return CString();
    const CString id = set.GetCurrentItem()->GetId();
    set.Close();
    return id;
}

bool CTVRNavigationCategoryQuerySet::GetParentIdfromDSType(IKestrinDB* db, long dsType, CString& parentId)
{
    Set set(db, IdParentFaux(), std::any(static_cast<long>(std::labs(dsType))), NC_FAUXDBTYPE, rkEquals, &ByOrder());
    if (!set.Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "record not opened");
        return false;
    }
    // True means that the set could be opened. If no row matches, that is logged, parentId keeps
    // what the caller put in it, and the result is still true.
    if (set.MoveFirst())
        parentId = set.GetCurrentItem()->GetParentId();
    else
        CXLOG_REPORT(CXLOG_ERROR, "record not found");
    set.Close();
    return true;
}

bool CTVRNavigationCategoryQuerySet::GetParentName(IKestrinDB* db, const CString& id, CString& name)
{
    if (id.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "checkId not valid");
        return false;
    }
    Set set(db, IdNameParentFauxFlags(), &id, ByOrder());
    if (!First(set, true))
        return false;
    // This is the name of the row with the given id itself; its parent is not followed.
    name = set.GetCurrentItem()->GetName();
    set.Close();
    return true;
}

bool CTVRNavigationCategoryQuerySet::GetRootId(IKestrinDB* db, bool& isRoot, const CString& id, CString& rootId)
{
    if (id.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "checkId not valid");
        return false;
    }
    // Cleared before the query, so a failed look-up can't leave an earlier true behind.
    isRoot = false;
    Set set(db, IdParentFaux(), &id, ByOrder());
    if (!First(set, true))
        return false;
    // Goes up a single level: rootId becomes the direct parent, or the row's own id if it has
    // none. GetRootIdRecursive repeats this until isRoot is set.
    rootId = set.GetCurrentItem()->GetParentId();
    if (rootId.IsEmpty()) {
        // The row's own id: the form the fixed ids are known by, however the caller wrote it.
        rootId = set.GetCurrentItem()->GetId();
        isRoot = true;
    }
    set.Close();
    return true;
}

bool CTVRNavigationCategoryQuerySet::GetRootIdRecursive(IKestrinDB* db, bool& isRoot, const CString& id,
                                                        CString& rootId)
{
    isRoot = false;
    CString current = id;
    std::set<std::string> passed;
    for (;;) {
        // Stops a parent chain that runs in a circle, which would otherwise loop forever. Keys are
        // normalized, so one id written in two letter cases counts as the same.
        if (!passed.insert(GuidKey(current)).second) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to find root id: the parent chain of " + id.str() + " comes back to " +
                                          current.str());
            isRoot = false;
            return false;
        }
        if (!GetRootId(db, isRoot, current, rootId))
            break;
        if (isRoot)
            return true;
        // For a category beneath Documents, the first pass yields the Documents id with isRoot
        // false. The second pass finds no parent there and returns that id as the root.
        current = rootId;
    }
    if (isRoot)
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to find root id");
    return false;
}

CKestrinDataTypes::DataType CTVRNavigationCategoryQuerySet::GetRootDBTypeFromNavCatId(IKestrinDB* db, const CString& id)
{
    bool isRoot = false;
    CString root;
    // The root's id must be one of the fixed ids. A parentless row with another id ends in
    // eNoDataType, logged by FixedIDs.
    if (GetRootIdRecursive(db, isRoot, id, root) && isRoot)
        return FixedIDs().KestrinDbTypeFromFixedNavCatId(root);
    CXLOG_REPORT(CXLOG_ERROR, "Failted to GetRootDBType");
    return CKestrinDataTypes::eNoDataType;
}

CKestrinDataTypes::DataType CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(IKestrinDB* db, long dsType)
{
    // Zero and positive values are built-in DS types, answered from the table without a database,
    // so db may be null for them. Negative ones need the category row.
    if (dsType >= 0) {
        for (const STypePair& p : kDsToData)
            if (p.dsType == dsType)
                return static_cast<DT>(p.dataType);
        CXLOG_REPORT(CXLOG_INFO,
                     "Potential error, but normal if coming from certain nodes of the nav pane (type not converted).");
        return CKestrinDataTypes::eNoDataType;
    }
    if (!db) {
        CXLOG_REPORT(CXLOG_ERROR, "no kestrin db.");
        return CKestrinDataTypes::eNoDataType;
    }
    // For -7 this finds the row with faux type 7 and climbs from its id; under Documents the
    // result is 12.
    Set set(db, IdParentFaux(), std::any(static_cast<long>(-dsType)), NC_FAUXDBTYPE, rkEquals, &ByOrder());
    if (!First(set, false, false)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to query db");
        return CKestrinDataTypes::eNoDataType;
    }
    const CString id = set.GetCurrentItem()->GetId();
    set.Close();
    return GetRootDBTypeFromNavCatId(db, id);
}

long CTVRNavigationCategoryQuerySet::GetRootDSTypeFromNavCatId(IKestrinDB* db, const CString& id)
{
    return RootDSType(GetRootDBTypeFromNavCatId(db, id));
}

long CTVRNavigationCategoryQuerySet::GetRootDSTypeFromDsType(IKestrinDB* db, long dsType)
{
    return RootDSType(GetRootDBTypeFromDSType(db, dsType));
}

long CTVRNavigationCategoryQuerySet::DSTypeFromKestrinDBType(CKestrinDataTypes::DataType type)
{
    for (const STypePair& p : kDataToDs)
        if (p.dataType == static_cast<int>(type))
            return p.dsType;
    // An unlisted type gives 0 without a log entry.
    return 0;
}

long CTVRNavigationCategoryQuerySet::DSTypeFromFauxOrKestrinDBType(long value)
{
    // A negative value is already the DS type of a custom category and passes unchanged: -7 stays
    // -7, while data type 12 becomes 3.
    return value < 0 ? value : DSTypeFromKestrinDBType(static_cast<DT>(value));
}
