// Navigation categories on every engine: the fixed rows, the query set's loads and saves, the
// look-ups up the parent chain, the insert and delete of custom categories in one transaction
// each, and the manager's events, counts and permission answers.
#include "kestrindb/content/ContentCategoryLookup.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "kestrindb/content/NewNavigationCategoryProc.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "kestrindb/tests/support/CaseEventFakes.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

namespace {

namespace KS = KestrinSchema;
using namespace QVNavigationCategory;
using Set = CTVRNavigationCategoryQuerySet;
using DT = CKestrinDataTypes::DataType;

// Checks the tree of navigation categories, in which twelve fixed categories are roots and custom
// ones hang below a parent. SetUp writes the fixed rows before each test; the tests then go
// through the manager where events, limits or permissions matter, and through the query set for
// loads and look-ups. A custom category is known by its braced id and by a generated number, which
// content rows store as it is and DS types and custom property relations store negated. Failures
// are checked twice, by the returned value and by the number of matching log lines. The recorder
// shows which events a change sent and in what order.
const FixedIDs kIds;
const CString& Id(int position)
{
    return kIds.Id(position);
}

// Collects the category events so that a test can compare the exact sequence. In these tests 11
// follows an insert, 13 an update, 22 comes at the start of a delete and 9 after it succeeded, and
// 37 is the general event.
class CNavCatRecorder : public CEventConsumer {
public:
    CNavCatRecorder()
    {
        for (int n : {9, 11, 13, 22, 37})
            Subscribe(CNavigationCategoryEvent::kClass, n);
    }
    std::string GetName() const override { return "CNavCatRecorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        // Casting to a reference throws std::bad_cast for an event of another class, so a wrong
        // subscription cannot pass as an empty entry.
        const auto& e = dynamic_cast<const CNavigationCategoryEvent&>(event);
        events.push_back({e.GetEventNumber(), e.m_strCategoryId.str(), e.m_nContentId, e.m_nColor, e.m_nContentType});
    }
    // Two names differ from the event's own: faux holds m_nContentId and flag holds m_nColor.
    // Expected values are written in this member order.
    struct SEvent {
        int number;
        std::string id;
        int32_t faux;
        uint32_t flag;
        int32_t dataType;
        bool operator==(const SEvent&) const = default;
    };
    std::vector<SEvent> events;
};

class NavigationCategories : public kestrintest::OpenedCaseTest {
protected:
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        // A skip in the base SetUp returns only from the base, so without this check the fixed
        // rows would be written to a case that may not be open.
        if (IsSkipped())
            return;
        ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    }
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::GROUPCATEGORYFLAGS, KS::CUSTPROPRELATIONSHIP, KS::CUSTPROPDEFINITION};
    }

    // A custom category through the manager; its record.
    CNavigationCategoryDetailData AddCustom(const std::string& name, const CString& parent, unsigned assignment = 0,
                                            long cloneType = 0, uint32_t permission = 0)
    {
        CNavigationCategoryDetailData r;
        r.SetName(name.c_str());
        r.SetParentId(parent);
        r.SetFlags(eHoldsContent);
        r.SetPermissionId(permission);
        // The manager fills in the record's id, order and generated number, which the callers read
        // from the copy returned. EXPECT is used because a gtest ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(CNavigationCategoryManager(&m_db).AddNavigationCategory(r, assignment, cloneType)) << name;
        return r;
    }
    long Count(const std::string& table, const std::string& where = "")
    {
        return Scalar("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    }
    void SetMaxCategories(DWORD value)
    {
        RegKeyHandle key;
        // RegCreateKeyExA opens the key if it exists already, so the value can be set again
        // without clearing anything first.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER,
                                                 "Software\\Quorvane\\Talmer Quorvane\\Settings\\NavigationCategories",
                                                 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.Get(), "MaxCategories", 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&value), sizeof(value)));
    }
    std::shared_ptr<ObjReg::CObjectRegistry> RegistryWith(kestrintest::CFakeUserInfo& user)
    {
        auto registry = ObjReg::CObjectRegistry::Create();
        // The registry refers to the caller's own object, so a test can change the user's answers
        // between calls. The user has to outlive the registry.
        registry->Register(&user);
        return registry;
    }
};

} // namespace

// Written twice (and over rows an older release left with other names and flags): names and
// flags are the fixed ones again, orders stay, every id reads back exactly as FixedIDs holds it.
TEST_P(NavigationCategories, FixedCategoriesAreWrittenOnceAndRewrittenInPlace)
{
    EXPECT_EQ(12, Count("NavigationCategory"));
    // The order 40 differs from the fixed one on purpose: the second write has to restore the name
    // and flags and leave this number alone.
    Exec("UPDATE NavigationCategory SET NC_Name = 'Docs', NC_Flags = 1, NC_GeneralOrder = 40 WHERE NC_Name = "
         "'Documents'");
    ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    EXPECT_EQ(12, Count("NavigationCategory"));
    std::map<CString, CNavigationCategoryDetailData> rows;
    ASSERT_TRUE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadAll(rows));
    ASSERT_EQ(12u, rows.size());
    for (int i = 0; i < FixedIDs::eCount; ++i) {
        const FixedIDs::SFixed& f = FixedIDs::At(i);
        ASSERT_TRUE(rows.count(Id(i))) << f.name;
        const CNavigationCategoryDetailData& r = rows[Id(i)];
        EXPECT_EQ(f.name, r.GetName().str());
        EXPECT_EQ(f.flags, r.GetFlags());
        // Documents keeps the 40 set above; the other eleven still have the order of the fixed
        // table.
        EXPECT_EQ(i == FixedIDs::eDocuments ? 40 : f.order, r.GetOrder()) << f.name;
        EXPECT_EQ(f.type, kIds.KestrinDbTypeFromFixedNavCatId(r.GetId()));
        EXPECT_TRUE(r.GetParentId().IsEmpty());
    }
    EXPECT_FALSE(CNavigationCategoryManager(nullptr).AddFixedCategoriesToDatabase());
    EXPECT_EQ(1, Lines("DB not valid"));
    // The twelve fixed rows do not count as custom, which is why they use up none of the limit
    // tested further down.
    EXPECT_EQ(0L, Set::GetCustomCategoryCount(&m_db));
}

// A new case takes the twelve by one statement: the rows the one-by-one road writes. Where one
// of them is there already (the table does not refuse a second row of an id) the one-by-one road
// writes them, the one there given its name and flags again and keeping its order.
TEST_P(NavigationCategories, ANewCaseTakesTheFixedRowsTheOneByOneRoadWrites)
{
    using Row = std::tuple<std::string, std::string, uint32_t, int, std::string>;
    // The generated number is left out of the tuple, since rows deleted and written again may get
    // new numbers. The map sorts by id, so two results compare independently of the write order.
    auto rows = [&] {
        std::map<CString, CNavigationCategoryDetailData> loaded;
        EXPECT_TRUE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadAll(loaded));
        std::vector<Row> out;
        for (const auto& [id, r] : loaded)
            out.emplace_back(id.str(), r.GetName().str(), r.GetFlags(), static_cast<int>(r.GetOrder()),
                             r.GetParentId().str());
        return out;
    };
    // The ids in the order of their generated keys: the order the rows were written in.
    auto written = [&] {
        std::map<CString, CNavigationCategoryDetailData> loaded;
        EXPECT_TRUE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadAll(loaded));
        // Sorting by the generated number recovers the order of writing. Only the ids are
        // returned, because the numbers themselves may differ from one run of inserts to the next.
        std::map<long, std::string> byKey;
        for (const auto& [id, r] : loaded)
            byKey[static_cast<long>(r.GetFauxKestrinDBType())] = id.str();
        std::vector<std::string> out;
        for (const auto& [key, id] : byKey)
            out.push_back(id);
        return out;
    };
    const std::vector<Row> oneByOne = rows();
    const std::vector<std::string> oneByOneOrder = written();
    ASSERT_EQ(12u, oneByOne.size());

    // An empty table is what a new case looks like, so the rows and their order can be compared
    // with those SetUp wrote.
    Exec("DELETE FROM NavigationCategory");
    ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToNewCase());
    EXPECT_EQ(12, Count("NavigationCategory"));
    EXPECT_EQ(oneByOne, rows());
    EXPECT_EQ(oneByOneOrder, written());

    Exec("DELETE FROM NavigationCategory WHERE NC_Name <> 'Documents'");
    // Needs no WHERE, since Documents is the one row left.
    Exec("UPDATE NavigationCategory SET NC_Name = 'Docs', NC_Flags = 1, NC_GeneralOrder = 40");
    ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToNewCase());
    // The expectation is the first result with a single change: Documents keeps order 40, while
    // its name and flags are back to the fixed ones.
    std::vector<Row> kept = oneByOne;
    for (Row& r : kept)
        if (std::get<1>(r) == "Documents")
            std::get<3>(r) = 40;
    EXPECT_EQ(12, Count("NavigationCategory"));
    EXPECT_EQ(kept, rows());
    EXPECT_FALSE(CNavigationCategoryManager(nullptr).AddFixedCategoriesToNewCase());
}

// A restriction by id finds the row whether the id comes braced or bare, in either case; the
// exact comparison of FixedIDs does not.
TEST_P(NavigationCategories, IdsCompareInEitherFormOnTheEngine)
{
    std::string lower = Id(FixedIDs::eDocuments).str();
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // The stored form has 38 characters, so substr(1, 36) takes off the two braces. Tried are
    // braced lower case, bare lower case and bare upper case.
    for (const std::string& id : {lower, lower.substr(1, 36), Id(FixedIDs::eDocuments).str().substr(1, 36)}) {
        // The set is given a pointer to this string, so it is a named variable that lives longer
        // than the set.
        const CString given(id);
        CNavigationCategoryDetailData r;
        Set set(&m_db, Set::AllFields(), &given, Set::ByOrder());
        ASSERT_TRUE(set.LoadSingle(r)) << id;
        EXPECT_EQ("Documents", r.GetName().str());
        // Whichever form was asked for, the record holds the id as stored.
        EXPECT_EQ(Id(FixedIDs::eDocuments), r.GetId());
        EXPECT_EQ(12, Set::GetRootDBTypeFromNavCatId(&m_db, given)) << id;
    }
    // The value 55 is the answer for an id that matches no fixed category; the look-ups below use
    // it for failure too.
    EXPECT_EQ(DT(55), kIds.KestrinDbTypeFromFixedNavCatId(CString(lower)));
    EXPECT_EQ(1, Lines("Failed to convert NavigationCategoryId to db type"));
}

TEST_P(NavigationCategories, LoadsFillTheCallersContainers)
{
    std::vector<CNavigationCategoryDetailData> custom;
    // Finding no custom category is a success with an empty container, not a failure.
    EXPECT_TRUE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadCustom(custom));
    EXPECT_TRUE(custom.empty());

    const auto a = AddCustom("Hot docs", Id(FixedIDs::eDocuments));
    AddCustom("Briefs", Id(FixedIDs::ePleadings));
    // This overload creates the records on the heap and leaves them to the caller, hence the
    // delete loop below.
    std::vector<CNavigationCategoryDetailData*> owned;
    ASSERT_TRUE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadCustom(owned));
    ASSERT_EQ(2u, owned.size());
    EXPECT_EQ("Hot docs", owned[0]->GetName().str());
    EXPECT_EQ(8, owned[0]->GetOrder());
    EXPECT_EQ(9, owned[1]->GetOrder());
    EXPECT_EQ(a.GetFauxKestrinDBType(), owned[0]->GetFauxKestrinDBType());
    EXPECT_EQ(Id(FixedIDs::eDocuments), owned[0]->GetParentId());
    for (auto* r : owned)
        delete r;

    std::map<CString, CNavigationCategoryDetail> fixed;
    ASSERT_TRUE(Set(&m_db, Set::IdNameFaux(), nullptr, Set::ByOrder()).LoadFixed(fixed));
    // The two custom categories are left out, although no id restricts the set.
    EXPECT_EQ(12u, fixed.size());
    EXPECT_EQ("Research", fixed[Id(FixedIDs::eResearch)].name.str());

    // Only the selected columns arrive: the order keeps its cleared value.
    std::vector<CNavigationCategoryDetailData> some;
    ASSERT_TRUE(Set(&m_db, Set::IdNameFaux(), nullptr, Set::ByOrder()).LoadAll(some));
    ASSERT_EQ(14u, some.size());
    EXPECT_EQ(0, some[0].GetOrder());
    // IsFieldSet tells a column that was not selected from one that really holds 0; the value
    // alone cannot.
    EXPECT_FALSE(some[0].IsFieldSet(CNavigationCategoryDetailData::eOrder));
    EXPECT_TRUE(some[0].IsFieldSet(CNavigationCategoryDetailData::eName));

    CNavigationCategoryOrderMap orders;
    ASSERT_TRUE(Set(&m_db, Set::IdAndOrder(), nullptr, Set::ByOrder()).LoadOrderMap(orders));
    EXPECT_EQ(14u, orders.size());
    EXPECT_EQ(-1, orders[Id(FixedIDs::eStream)]->order);
    // The map holds pointers, so its entries are released here before the same map is filled
    // again.
    FreeOrderMap(orders);
    const CString nobody("{00000000-0000-0000-0000-000000000001}");
    // An id that matches no row does not leave the map empty: the twelve default orders are
    // supplied and the gap is logged. The Stream category shows the difference, -1 when read from
    // the table and 1 by default.
    ASSERT_TRUE(Set(&m_db, Set::IdAndOrder(), &nobody, Set::ByOrder()).LoadOrderMap(orders));
    ASSERT_EQ(12u, orders.size());
    EXPECT_EQ(1, Lines("Nav Cat sort order not defined"));
    EXPECT_EQ(11, orders[Id(FixedIDs::eReport)]->order);
    EXPECT_EQ(12, orders[Id(FixedIDs::eSearchResults)]->order);
    EXPECT_EQ(1, orders[Id(FixedIDs::eStream)]->order);
    FreeOrderMap(orders);

    // An empty id is logged and matches nothing.
    const CString empty;
    std::vector<CNavigationCategoryDetailData> none;
    Set(&m_db, Set::AllFields(), &empty, Set::ByOrder()).LoadAll(none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(1, Lines("The id passed has null value"));
    CNavigationCategoryDetailData r;
    // LoadSingle needs a set restricted by an id; without one it refuses rather than return some
    // first row.
    EXPECT_FALSE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).LoadSingle(r));
    EXPECT_EQ(1, Lines("The item is not restricted"));
}

// An unchanged record is not saved; a changed name is the only column written, and NULL goes
// where the record holds 0.
TEST_P(NavigationCategories, UpdateWritesOnlyWhatChanged)
{
    auto custom = AddCustom("Old name", Id(FixedIDs::eDocuments), 0, 0, 7);
    const CString id = custom.GetId();
    CNavigationCategoryDetailData loaded;
    {
        // The inner block ends this set before the row is saved through other sets.
        Set set(&m_db, Set::AllFields(), &id, Set::ByOrder());
        ASSERT_TRUE(set.LoadSingle(loaded));
    }
    EXPECT_EQ(custom.GetFauxKestrinDBType(), loaded.GetFauxKestrinDBType());
    EXPECT_FALSE(Set(&m_db, Set::AllFields(), &id, Set::ByOrder()).Update(loaded));
    EXPECT_EQ(1, Lines("attempting to save unmodified data", CXLOG_WARN));

    // Changes the order behind the loaded record's back. An update that wrote every column would
    // put the record's older order over the 77.
    Exec("UPDATE NavigationCategory SET NC_GeneralOrder = 77 WHERE NC_Name = 'Old name'");
    loaded.SetName("New name");
    loaded.SetPermissionId(0);
    kestrintest::CEventRecorder dbEvents;
    CNavCatRecorder events;
    ASSERT_TRUE(CNavigationCategoryManager(&m_db).UpdateNavigationCategory(loaded));
    // A successful save clears the change marks, so the copies made for the list below start out
    // unchanged.
    EXPECT_FALSE(loaded.AnyFieldChanged());
    EXPECT_EQ("New name", Text("SELECT NC_Name FROM NavigationCategory WHERE NC_FauxDbType = " +
                               std::to_string(custom.GetFauxKestrinDBType())));
    EXPECT_EQ(77, Scalar("SELECT NC_GeneralOrder FROM NavigationCategory WHERE NC_Name = 'New name'"));
    // Scalar gives -1 for the NULL that was written in place of permission 0.
    EXPECT_EQ(-1, Scalar("SELECT NC_PermId FROM NavigationCategory WHERE NC_Name = 'New name'"));
    using E = CNavCatRecorder::SEvent;
    EXPECT_EQ((std::vector<E>{{13, id.str(), static_cast<int32_t>(custom.GetFauxKestrinDBType()), 0, 0}}),
              events.events);

    // A list update counts its failures: the unchanged element is skipped, the vanished one fails.
    std::vector<CNavigationCategoryDetailData> list(2, loaded);
    list[1].SetName("Gone");
    list[1].SetId("{00000000-0000-0000-0000-000000000002}");
    EXPECT_FALSE(Set(&m_db, Set::AllFields(), nullptr, Set::ByOrder()).Update(list));
    EXPECT_EQ(1, Lines("1 Failed saves"));
}

TEST_P(NavigationCategories, NameFreeIsCaseBlindAndFalseWhenUnknown)
{
    EXPECT_FALSE(Set::IsCategoryNameFree(&m_db, "documents"));
    EXPECT_FALSE(Set::IsCategoryNameFree(&m_db, "DOC-LEVEL NOTES"));
    // The apostrophe must reach the engine as part of the name and not end a piece of SQL text.
    EXPECT_TRUE(Set::IsCategoryNameFree(&m_db, "O'Brien's files"));
    AddCustom("\xc3\x89tude", Id(FixedIDs::eResearch));
    // Stored with a capital accented letter and asked for with the small one, so the comparison
    // has to ignore case beyond ASCII too.
    EXPECT_FALSE(Set::IsCategoryNameFree(&m_db, "\xc3\xa9TUDE"));
    Exec("DROP TABLE NavigationCategory");
    // With the table gone the query fails, and the answer is false so that an unknown name is
    // never offered as free.
    EXPECT_FALSE(Set::IsCategoryNameFree(&m_db, "Anything"));
}

// The DS-type table, the custom categories' roots and the failures of each look-up.
TEST_P(NavigationCategories, LookupsClimbToTheFixedRoot)
{
    // Several DS types can share one root type: 3 and 7 both give 12, and 4 and 19 both give 19.
    // The way back yields only 3 and 4, so 7 and 19 are left out of the reverse check. Types 0, 13
    // and 20 have no root and give 55.
    struct {
        long ds;
        int type;
    } const table[] = {{2, 0}, {3, 12}, {4, 19}, {5, 20}, {6, 16}, {7, 12}, {8, 2}, {9, 27}, {12, 3}, {14, 43},
                       {15, 44}, {16, 46}, {17, 21}, {18, 22}, {19, 19}, {0, 55}, {13, 55}, {20, 55}};
    for (const auto& row : table) {
        EXPECT_EQ(row.type, Set::GetRootDBTypeFromDSType(&m_db, row.ds)) << row.ds;
        if (row.type != 55 && row.ds != 7 && row.ds != 19) {
            EXPECT_EQ(row.ds, Set::DSTypeFromKestrinDBType(DT(row.type))) << row.type;
        }
    }
    // One line for each of the three rows that expect 55.
    EXPECT_EQ(3, Lines("Potential error, but normal", CXLOG_INFO));
    EXPECT_EQ(0, Set::DSTypeFromKestrinDBType(DT(30)));
    // A negative number is already the DS type of a custom category and is returned unchanged,
    // whereas 20 is converted to 5 as in the table.
    EXPECT_EQ(-9, Set::DSTypeFromFauxOrKestrinDBType(-9));
    EXPECT_EQ(5, Set::DSTypeFromFauxOrKestrinDBType(20));

    const auto research = AddCustom("Cases", Id(FixedIDs::eResearch));
    const auto child = AddCustom("Appeals", research.GetId());
    // Kept positive as stored; the calls below put the minus sign on where a DS type is meant.
    const long faux = static_cast<long>(child.GetFauxKestrinDBType());
    // The climb goes from "Appeals" to "Cases" to the fixed Research category, whose type is 20
    // and whose DS type is 5.
    EXPECT_EQ(20, Set::GetRootDBTypeFromDSType(&m_db, -faux));
    EXPECT_EQ(5, Set::GetRootDSTypeFromDsType(&m_db, -faux));
    EXPECT_EQ(5, Set::GetRootDSTypeFromNavCatId(&m_db, child.GetId()));
    EXPECT_EQ(-faux, child.GetDSType(&m_db));
    EXPECT_EQ(55, Set::GetRootDBTypeFromDSType(nullptr, -faux));
    EXPECT_EQ(1, Lines("no kestrin db."));
    EXPECT_EQ("Appeals", Set::GetCategoryName(&m_db, -faux).str());
    EXPECT_EQ("Appeals", Set::GetCategoryName(&m_db, faux).str());
    // The sign matters here, unlike in GetCategoryName above: only the positive number finds the
    // id.
    EXPECT_TRUE(Set::GetNavigationIdFromDSType(&m_db, -faux).IsEmpty());
    EXPECT_EQ(child.GetId(), Set::GetNavigationIdFromDSType(&m_db, faux));
    EXPECT_EQ(faux, Set::GetDSTypeFromNavigationId(&m_db, child.GetId()));
    EXPECT_EQ(0, Set::GetDSTypeFromNavigationId(&m_db, CString()));

    CString parent("unchanged"), name;
    // No category has the number 9999, yet the call returns true and leaves the string alone. A
    // caller can tell a missing row only by the output that did not change.
    EXPECT_TRUE(Set::GetParentIdfromDSType(&m_db, 9999, parent));
    EXPECT_EQ("unchanged", parent.str());
    EXPECT_TRUE(Set::GetParentIdfromDSType(&m_db, -faux, parent));
    EXPECT_EQ(research.GetId(), parent);
    EXPECT_TRUE(Set::GetParentName(&m_db, parent, name));
    EXPECT_EQ("Cases", name.str());

    bool isRoot = false;
    CString root;
    ASSERT_TRUE(Set::GetRootIdRecursive(&m_db, isRoot, Id(FixedIDs::eKeyFacts), root));
    // A fixed category is its own root, and the flag reports that no climb was needed.
    EXPECT_TRUE(isRoot);
    EXPECT_EQ(Id(FixedIDs::eKeyFacts), root);
    ASSERT_TRUE(Set::GetRootIdRecursive(&m_db, isRoot, child.GetId(), root));
    EXPECT_EQ(Id(FixedIDs::eResearch), root);
    EXPECT_EQ(0, Set::GetRootDSTypeFromNavCatId(&m_db, Id(FixedIDs::eKeyFacts)));
    EXPECT_EQ(1, Lines("Type conversion failed."));

    // A chain that comes back to itself ends with the failure value.
    Exec("UPDATE NavigationCategory SET NC_ParentId = " + Quoted(child.GetId().str()) + " WHERE NC_Name = 'Cases'");
    // "Cases" now has "Appeals" as its parent and "Appeals" has "Cases", so a climb without a
    // check for ids already visited would never end.
    EXPECT_FALSE(Set::GetRootIdRecursive(&m_db, isRoot, child.GetId(), root));
    EXPECT_FALSE(isRoot);
    EXPECT_EQ(55, Set::GetRootDBTypeFromNavCatId(&m_db, child.GetId()));
    // One line from the direct call and one from the type look-up, which climbs the same chain.
    EXPECT_EQ(2, Lines("comes back to"));
}

// The limit counts custom rows only; the one refused writes nothing and sends nothing.
TEST_P(NavigationCategories, InsertStopsAtTheLimit)
{
    CNavCatRecorder events;
    std::vector<CNavigationCategoryDetailData> added;
    for (int i = 0; i < 5; ++i)
        added.push_back(AddCustom("Custom " + std::to_string(i), Id(FixedIDs::eDocuments)));
    EXPECT_EQ(5L, Set::GetCustomCategoryCount(&m_db));
    // Each custom category takes the next order, so the five get 8 to 12.
    EXPECT_EQ(8, added[0].GetOrder());
    EXPECT_EQ(12, added[4].GetOrder());
    std::string id = added[0].GetId().str();
    // 36 characters of the id and two braces, the same form the table holds.
    EXPECT_EQ(38u, id.size());
    EXPECT_EQ(id, Text("SELECT NC_Id FROM NavigationCategory WHERE NC_Name = 'Custom 0'"));
    ASSERT_EQ(5u, events.events.size());
    EXPECT_EQ(11, events.events[0].number);
    EXPECT_EQ(static_cast<int32_t>(added[0].GetFauxKestrinDBType()), events.events[0].faux);
    EXPECT_EQ(id, events.events[0].id);

    CNavigationCategoryDetailData sixth;
    sixth.SetName("Sixth");
    sixth.SetParentId(Id(FixedIDs::eDocuments));
    EXPECT_FALSE(CNavigationCategoryManager(&m_db).AddNavigationCategory(sixth, 0, 0));
    EXPECT_EQ(1, Lines("Failed to add a new category as the limit has been reached."));
    // Twelve fixed rows and the five custom ones; the sixth left nothing behind.
    EXPECT_EQ(17, Count("NavigationCategory"));
    EXPECT_EQ(5u, events.events.size());
    // The refused record gets no id, so the same object can be used again once the limit is
    // raised.
    EXPECT_TRUE(sixth.GetId().IsEmpty());

    // The limit comes from the user's settings.
    SetMaxCategories(6);
    EXPECT_EQ(6, CNavigationCategoryManager::GetMaxCategories());
    EXPECT_TRUE(CNavigationCategoryManager(&m_db).AddNavigationCategory(sixth, 0, 0));
    // The refused attempt used up no order: 13 follows directly on 12.
    EXPECT_EQ(13, sixth.GetOrder());
}

// Another client holds the categories' lock and adds the last category the limit allows: the
// insert waiting for it then counts that one and refuses (or, where the wait runs out, fails);
// either way one category is added between them.
TEST_P(NavigationCategories, TwoClientsAtTheLimitAddOneCategory)
{
    CKestrinDB other;
    ASSERT_TRUE(OpenCase(other));
    // The transaction has to begin first, because the lock is to last until the commit further
    // down.
    other.BeginTransaction();
    std::string error;
    ASSERT_TRUE(LockNavigationCategories(other, error)) << error;
    ASSERT_TRUE(other.ExecuteNoRecords("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_ParentId, NC_GeneralOrder, "
                                       "NC_Flags) VALUES (?, 'Theirs', ?, 8, 32)",
                                       {_variant_t("{00000000-0000-0000-0000-0000000000AA}"),
                                        _variant_t(Id(FixedIDs::eDocuments).str())},
                                       &error))
        << error;
    // Starts as true so that the final check fails unless the thread really stored a refusal.
    bool inserted = true;
    std::thread mine([&] {
        CNavigationCategoryDetailData r;
        r.SetName("Mine");
        r.SetParentId(Id(FixedIDs::eDocuments));
        // The last argument sets the limit to 1 for this call, so the other client's single row
        // already fills it. Calling the procedure directly avoids the limit from the user's
        // settings.
        inserted = CNewNavCatSqlProc(&m_db).Insert(r, CNewNavCatSqlProc::eNoCustomProps, 0, 1);
    });
    // Gives the thread time to reach the lock while it is held. If the thread is slower than that,
    // it finds the committed row and refuses as well, so the expected result does not depend on
    // the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the whole process.
    EXPECT_TRUE(other.CommitTransaction());
    // The thread writes to a local variable of this test, so it has to be finished before that
    // variable is read.
    mine.join();
    EXPECT_FALSE(inserted);
    EXPECT_EQ(1L, Set::GetCustomCategoryCount(&m_db));
    other.Close();
}

// Assignment 1 copies the relations of the type to clone, 2 relates every definition, 3 is
// refused before any work; a parent that is no category writes nothing.
TEST_P(NavigationCategories, InsertRelatesCustomPropertiesInTheSameTransaction)
{
    Exec("INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (1, 'A', 1, 'gA')");
    Exec("INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (1, 'B', 1, 'gB')");
    Exec("INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (1, 'C', 1, 'gC')");
    // The relations name the definitions as 1, 2 and 3, the numbers their inserts above are taken
    // to have generated.
    Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (1, 12)");
    Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (2, 12)");
    Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (3, 19)");
    const auto cloned = AddCustom("Cloned", Id(FixedIDs::eDocuments), 1, 12);
    const long faux = static_cast<long>(cloned.GetFauxKestrinDBType());
    EXPECT_EQ(2, Count("CustPropRelationship", "ItemType = " + std::to_string(-faux)));
    // The count of 2 alone could be any pair. The sum of 3 leaves only definitions 1 and 2, the
    // ones related to type 12.
    EXPECT_EQ(3, Scalar("SELECT SUM(CustPropId) FROM CustPropRelationship WHERE ItemType = " + std::to_string(-faux)));
    const auto all = AddCustom("All", Id(FixedIDs::ePleadings), 2, 0);
    // All three definitions are related, including the third, which belongs to another type; the
    // type to clone plays no part.
    EXPECT_EQ(3, Count("CustPropRelationship",
                       "ItemType = " + std::to_string(-static_cast<long>(all.GetFauxKestrinDBType()))));

    CNavigationCategoryDetailData r;
    r.SetName("Refused");
    r.SetParentId(Id(FixedIDs::eDocuments));
    EXPECT_FALSE(CNavigationCategoryManager(&m_db).AddNavigationCategory(r, 3, 12));
    EXPECT_EQ(1, Lines("The custom property assignment value is not valid"));
    // An empty parent and an id that no category has fail in the same way, each with one line in
    // the log.
    for (const char* parent : {"", "{00000000-0000-0000-0000-000000000003}"}) {
        r.SetParentId(parent);
        EXPECT_FALSE(CNavigationCategoryManager(&m_db).AddNavigationCategory(r, 1, 12)) << parent;
    }
    EXPECT_EQ(2, Lines("Failed to insert navigation category: Refused"));
    EXPECT_EQ(14, Count("NavigationCategory"));
    // Three relations inserted above, two cloned and three for "All"; the refused inserts added
    // none.
    EXPECT_EQ(8, Count("CustPropRelationship"));

    // A relation that cannot be written takes the category back with it.
    Exec("DROP TABLE CustPropRelationship");
    // The parent is valid again, so the missing relation table is the only thing left that can
    // make the insert fail.
    r.SetParentId(Id(FixedIDs::eDocuments));
    EXPECT_FALSE(CNavigationCategoryManager(&m_db).AddNavigationCategory(r, 1, 12));
    EXPECT_EQ(14, Count("NavigationCategory"));
}

TEST_P(NavigationCategories, DeleteRefusesFixedAndFilledCategoriesAndReparentsChildren)
{
    CNavCatRecorder events;
    CNavigationCategoryManager manager(&m_db);
    EXPECT_FALSE(manager.DeleteNavigationCategory(Id(FixedIDs::eDocuments), 0));
    EXPECT_EQ(1, Lines("50001: Content categories which are native to the application cannot be deleted"));
    using E = CNavCatRecorder::SEvent;
    // The event 22 goes out even though the delete is then refused; no 9 follows. The last value
    // is the root type of the category.
    EXPECT_EQ((std::vector<E>{{22, Id(FixedIDs::eDocuments).str(), 0, 0, 12}}), events.events);

    const auto parent = AddCustom("Parent", Id(FixedIDs::eDocuments));
    const auto middle = AddCustom("Middle", parent.GetId());
    const auto child = AddCustom("Child", middle.GetId());
    const long faux = static_cast<long>(middle.GetFauxKestrinDBType());
    const long doc = AddDocument("Exhibit 1");
    // Documents and group flags hold the number as it is, while the custom property relation below
    // holds it negated.
    Exec("UPDATE Document SET NavCatID = " + std::to_string(faux) + " WHERE DocumentId = " + std::to_string(doc));
    Exec("INSERT INTO GroupCategoryFlags (GroupId, NavCatId, AllSelected) VALUES (1, " + std::to_string(faux) + ", " +
         Bool(true) + ")");
    Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (1, " + std::to_string(-faux) + ")");
    // Belongs to the fixed type 12 and has to survive the delete, which may remove only relations
    // with the negated number.
    Exec("INSERT INTO CustPropRelationship (CustPropId, ItemType) VALUES (1, 12)");
    EXPECT_EQ(1u, manager.CustomCategoryItemCount(middle.GetId()));
    // The number can be passed in or left for the manager to find from the id; both ways give the
    // same count.
    EXPECT_EQ(1u, manager.CustomCategoryItemCount(middle.GetId(), &faux));
    EXPECT_EQ(0u, manager.CustomCategoryItemCount(Id(FixedIDs::eDocuments)));
    EXPECT_EQ(0u, manager.CustomCategoryItemCount(Id(FixedIDs::eKeyFacts)));
    EXPECT_EQ(1, Lines("count of content type not yet supported: 21"));

    events.events.clear();
    // The document filed under the category blocks the delete, and the group flags and relations
    // have to stay as well.
    EXPECT_FALSE(manager.DeleteNavigationCategory(middle.GetId(), faux));
    EXPECT_EQ(1, Lines("50001: All content associated with a content category must be moved or deleted"));
    EXPECT_EQ(15, Count("NavigationCategory"));
    EXPECT_EQ(1, Count("GroupCategoryFlags"));
    EXPECT_EQ(1u, events.events.size());

    Exec("UPDATE Document SET NavCatID = NULL");
    events.events.clear();
    ASSERT_TRUE(manager.DeleteNavigationCategory(middle.GetId(), faux));
    // The announcement comes before the final event, and only the first of them carries the root
    // type.
    EXPECT_EQ((std::vector<E>{{22, middle.GetId().str(), int32_t(faux), 0, 12}, {9, middle.GetId().str(), int32_t(faux), 0, 0}}),
              events.events);
    EXPECT_EQ(14, Count("NavigationCategory"));
    EXPECT_EQ(0, Count("GroupCategoryFlags"));
    EXPECT_EQ(1, Count("CustPropRelationship"));
    CString childParent;
    ASSERT_TRUE(Set::GetParentIdfromDSType(&m_db, child.GetFauxKestrinDBType(), childParent));
    // The child moves up one level to the deleted category's own parent, not to the fixed root.
    EXPECT_EQ(parent.GetId(), childParent);

    manager.SendGeneralEvent();
    EXPECT_EQ((E{37, "", 0, 1, 0}), events.events.back());
}

// A category with a permission id stays for a user with any level; moves need level 5 and a
// case whose status is known to be clear.
TEST_P(NavigationCategories, ListsAndPermissionsFollowTheActiveUser)
{
    AddCustom("Open", Id(FixedIDs::eDocuments));
    AddCustom("Guarded", Id(FixedIDs::eDocuments), 0, 0, 7);
    kestrintest::CFakeUserInfo user;
    auto registry = RegistryWith(user);
    CNavigationCategoryManager manager(&m_db);
    // Returns the names in the order listed and frees the records, which the manager hands over as
    // pointers. The second argument sets the user's answer before the list is asked for.
    auto names = [&](bool all, bool allowed) {
        user.permitted = allowed;
        std::vector<CNavigationCategoryDetailData*> out;
        manager.GetNavigationCategories(registry, out, all, 0);
        std::vector<std::string> n;
        for (auto* r : out) {
            n.push_back(r->GetName().str());
            delete r;
        }
        return n;
    };
    EXPECT_EQ((std::vector<std::string>{"Open", "Guarded"}), names(false, true));
    // "Open" has no permission id, so the user's answer does not affect it; "Guarded" has 7 and
    // drops out.
    EXPECT_EQ((std::vector<std::string>{"Open"}), names(false, false));
    // Every fixed row with bit 32 stays, in order.
    EXPECT_EQ((std::vector<std::string>{"Transcripts", "Documents", "Pleadings", "Research", "Open"}), names(true, false));

    CNavigationCategoryDetailData open;
    // A record without a permission id is allowed even with no registry. Given only an id, as in
    // the next line, the manager refuses without a registry.
    EXPECT_TRUE(manager.HasSpecificPermission(nullptr, &open));
    EXPECT_FALSE(manager.HasSpecificPermission(nullptr, Id(FixedIDs::eDocuments)));
    EXPECT_TRUE(manager.HasSpecificPermission(registry, Id(FixedIDs::eDocuments)));
    // An id that no category has is refused, although the user could be asked.
    EXPECT_FALSE(manager.HasSpecificPermission(registry, CString("{00000000-0000-0000-0000-000000000004}")));

    struct {
        int level;
        bool caseClear, moves;
    } const moves[] = {{5, true, true}, {4, true, false}, {5, false, false}};
    // Beside the row that passes, one row lowers only the level and the other changes only the
    // case's status, so each condition is shown to be needed by itself.
    for (const auto& m : moves) {
        user.level = m.level;
        user.caseFlagClear = m.caseClear;
        EXPECT_EQ(m.moves, manager.EnableContentMoves(registry)) << m.level << m.caseClear;
    }
    // A registry without a user counts as no permission and is logged.
    EXPECT_FALSE(manager.EnableContentMoves(ObjReg::CObjectRegistry::Create()));
    EXPECT_EQ(1, Lines("Failed to get active user"));
    EXPECT_EQ(5, CNavigationCategoryManager::GetMaxCategories());
}

// The category a content item is filed under, and a target category's kind.
TEST_P(NavigationCategories, ContentCategoryLookups)
{
    const auto hot = AddCustom("Hot", Id(FixedIDs::eDocuments));
    const long filed = AddDocument("Filed", true, "g-filed");
    const long loose = AddDocument("Loose", false, "g-loose");
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + ", NavCatID = " + std::to_string(hot.GetFauxKestrinDBType()) +
         " WHERE DocumentId = " + std::to_string(filed));
    // The flag is set on a document that is not an image, and the look-up below still reports no
    // OCR for it.
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + " WHERE DocumentId = " + std::to_string(loose));
    const long research = AddResearch("Smith v Jones");
    CContentCategoryLookup lookup(&m_db);

    SContentMoveSourceData source;
    ASSERT_TRUE(lookup.GetNavCatFromContentId({uint32_t(filed), DT(12)}, source));
    EXPECT_EQ(hot.GetId(), source.categoryId);
    EXPECT_EQ("Hot", source.categoryName.str());
    EXPECT_EQ("Filed", source.title.str());
    EXPECT_EQ("g-filed", source.guid.str());
    EXPECT_TRUE(source.hasOCR);
    EXPECT_EQ(static_cast<uint32_t>(Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = " +
                                           std::to_string(filed))),
              source.itemId);
    // With no category number on the document, the answer is the fixed category of its type. The
    // structure is used again, so hasOCR has to be overwritten from true to false.
    ASSERT_TRUE(lookup.GetNavCatFromContentId({uint32_t(loose), DT(12)}, source));
    EXPECT_EQ(Id(FixedIDs::eDocuments), source.categoryId);
    EXPECT_FALSE(source.hasOCR);
    ASSERT_TRUE(lookup.GetNavCatFromContentId({uint32_t(research), DT(20)}, source));
    EXPECT_EQ("Research", source.categoryName.str());
    EXPECT_FALSE(lookup.GetNavCatFromContentId({1, DT(0)}, source));
    EXPECT_EQ(1, Lines("Conversion to content category not yet supported"));
    // Type 19 is supported, unlike type 0 above, but no pleading 999 exists; the two failures log
    // different lines.
    EXPECT_FALSE(lookup.GetNavCatFromContentId({999, DT(19)}, source));
    EXPECT_EQ(1, Lines("Failed to get navigation category for pleading."));

    SContentMoveTargetData target;
    // The caller fills in only the id, and the look-up supplies the root type, the fixed flag and
    // the generated number.
    target.categoryId = Id(FixedIDs::eResearch);
    ASSERT_TRUE(lookup.LookupTypeAndCategory(target));
    EXPECT_EQ(20, target.rootDataType);
    EXPECT_TRUE(target.isFixed);
    target.categoryId = hot.GetId();
    ASSERT_TRUE(lookup.LookupTypeAndCategory(target));
    // For a custom category this is the type of the root it hangs under, while fauxType holds its
    // own number.
    EXPECT_EQ(12, target.rootDataType);
    EXPECT_FALSE(target.isFixed);
    EXPECT_EQ(hot.GetFauxKestrinDBType(), target.fauxType);
    EXPECT_EQ(hot.GetFauxKestrinDBType(), lookup.FauxKestrinDBTypeFromNavCat(hot.GetId()));
    EXPECT_EQ(hot.GetId(), lookup.NavCatFromFauxKestrinDBType(hot.GetFauxKestrinDBType()));
    // An unknown id gives 0, which therefore cannot be taken for the number of a category.
    EXPECT_EQ(0u, lookup.FauxKestrinDBTypeFromNavCat(CString("{00000000-0000-0000-0000-000000000005}")));
}

TAVREL_ENGINE_SUITE(NavigationCategories);
