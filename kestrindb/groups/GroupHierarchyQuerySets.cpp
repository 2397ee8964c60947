/*
 * Composes and reads the queries over data groups: the tree of groups, the merged all flags and
 * merged items of several groups, and the items that no visible group holds. The query sets follow
 * one pattern: the constructor declares the result columns, GetSQLQuery writes the text and
 * LoadCurrentRecord copies a row into the fields, so the column order must agree across all three.
 * Input that gives no usable query is refused with a reason and an empty text. GetCombinedGroup
 * also reports the categories not wholly selected, a list in the form
 * CCombineSelectionSetsForGroups takes to fetch their items.
 */
#include "kestrindb/groups/GroupHierarchyQuerySets.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/content/GroupCategoryTables.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <string>

namespace {

// Computed columns are declared on table 0 and read by their position.
constexpr int32_t kComputed = 0;

// A missing value and a NULL both read as false, so callers can pass the result of FieldValue on
// without a test of their own.
bool Flag(const _variant_t* value)
{
    return value && !value->IsNullOrEmpty() && value->ToBool();
}
// NULL reads as 0. In the tree this is how a root group, whose parent column is NULL, ends up with
// parent id 0.
int32_t Number(const _variant_t* value)
{
    return value && !value->IsNullOrEmpty() ? static_cast<int32_t>(value->ToInt64()) : 0;
}

// Joins the ids for use inside IN (...): {3, 7} gives "3,7" and an empty list gives "", which
// callers must catch because the text is placed in the SQL as it is. The cast writes an id above
// the signed range in its negative form, so 4294967295 becomes -1.
std::string IdListText(const std::vector<unsigned long>& ids)
{
    std::string text;
    for (unsigned long id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int32_t>(id));
    return text;
}

// The short names of the categories in the tree's columns, and the built-in all-flag columns.
const char* const kContentNames[] = {"Tx", "Doc", "Ple", "Res", "Outline", "KF", "Char"};
// Indexed by category number. Entries 0 to 6 run parallel to kContentNames, and 7 and 8 are the
// two notes flags, which have no item table. Reordering one array without the other would label a
// flag with the wrong category.
const char* const kFlagColumns[] = {"AllTx", "AllDoc",  "AllPle",   "AllRes",      "AllOutline",
                                    "AllKF", "AllChar", "AllNotes", "AllItemNotes"};

// Twelve digits of an id, zero-padded, written alike on every engine.
std::string PaddedId(const std::string& column)
{
    const std::string text = "CAST(" + column + " AS TEXT)";
    // Prepends twelve zeros and cuts off as many leading characters as the id has digits. For 42
    // the joined text has 14 characters and is read from position 3, which leaves 000000000042.
    return "substr('000000000000' || " + text + ", length(" + text + ") + 1)";
}

} // namespace

// ---- the group tree ----

CBaseGroupHierarchyQuerySet::CBaseGroupHierarchyQuerySet(IKestrinDB* database, int, bool descending, bool visibleOnly,
                                                         int pathKind)
    : CKestrinQuerySet(database), m_bDescending(descending), m_bVisibleOnly(visibleOnly), m_nPathKind(pathKind)
{
    // The custom categories are read once, here, and fix the number of columns for the life of the
    // object. If the database is closed or the query fails, the list stays empty and the tree
    // carries the built-in categories only.
    if (database && database->IsOpen()) {
        ado::ResultSet rows;
        if (database->QueryRows("SELECT NC_FauxDbType FROM NavigationCategory ORDER BY NC_FauxDbType", {}, rows,
                                nullptr))
            for (const auto& row : rows.rows) {
                const int category = static_cast<int>(row[0].ToInt64());
                const int root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(database, -category);
                // Custom categories of other roots are left out, because the query maps just these
                // two to an item table: 19 to that of category 2 and 12 to that of category 1.
                if (root == 12 || root == 19)
                    m_custom.push_back({category, root});
            }
    }
    // The order of the AddField calls follows the SELECT list, while the field number is the key
    // LoadCurrentRecord uses. For a category c from 0 to 6, 7 + 3c is the all flag, 8 + 3c says
    // that items exist and 9 + 3c that the group has members. Documents (c = 1) thus use 10, 11
    // and 12.
    for (int32_t f = 0; f <= 6; ++f)
        AddField(kComputed, f);
    for (int c = 0; c < 7; ++c)
        AddField(kComputed, 7 + 3 * c);
    // The two notes flags follow the seven all flags directly, as in flagNames, although their
    // numbers lie after the category triples.
    AddField(kComputed, 28);
    AddField(kComputed, 29);
    // The member column is emitted before the existence column, hence 9 before 8.
    for (int c = 0; c < 7; ++c) {
        AddField(kComputed, 9 + 3 * c);
        AddField(kComputed, 8 + 3 * c);
    }
    // Each custom category adds its all flag, member test and existence test, in that order. The
    // second one (k = 1) takes fields 33, 34 and 35.
    for (size_t k = 0; k < m_custom.size(); ++k)
        for (int32_t f : {30, 31, 32})
            AddField(kComputed, f + 3 * static_cast<int32_t>(k));
}

CString CBaseGroupHierarchyQuerySet::GetSQLQuery()
{
    // Parameters and the refusal text are reset first, so that composing again on the same object
    // does not carry over an earlier outcome.
    m_params.clear();
    m_strRefusal.clear();
    if (m_nPathKind != 0 && m_nPathKind != 1) {
        RefuseComposition("the path kind " + std::to_string(m_nPathKind) + " is neither 0 nor 1");
        return CString();
    }
    const CDbDialect& dialect = GetSqlDialect();
    // Padded ids have a fixed width, so comparing paths as text gives numeric order and puts a
    // parent just before its subtree. Group 2 sorts before group 10, and child 3 of group 10 comes
    // right after it as 000000000010000000000003. Unpadded, 10 would sort before 2.
    const std::string rootPath =
        m_nPathKind == 0 ? PaddedId("GP.GroupId") : std::string("CAST(GP.Name AS TEXT)");
    const std::string childPath = m_nPathKind == 0 ? "CG.Path || " + PaddedId("GP1.GroupId")
                                                   : std::string("CG.Path || '\\' || CAST(GP1.Name AS TEXT)");
    // The three lists are built in one loop because both halves of the recursive query must supply
    // the flags in the order in which flagNames declares them.
    std::string flagNames, rootFlags, childFlags;
    for (int c = 0; c < 9; ++c) {
        const std::string sep = c ? ", " : "";
        flagNames += sep + "AllContent" + (c < 7 ? kContentNames[c] : c == 7 ? "Notes" : "ItemNotes");
        rootFlags += sep + "GP." + kFlagColumns[c];
        childFlags += sep + "GP1." + kFlagColumns[c];
    }
    std::string computed;
    for (int c = 0; c < 7; ++c) {
        const SGroupCategoryTable& t = *GroupCategoryTable(c);
        const std::string name = std::string("Content") + kContentNames[c];
        // Tables with builtInNavCat also hold the items of custom categories, marked by NavCatID.
        // NULL there means the built-in category, so without this condition custom items would
        // count as built-in content.
        const std::string own = t.builtInNavCat ? " AND NavCatID IS NULL" : "";
        const std::string member =
            t.builtInNavCat ? "SELECT 1 FROM GroupMembers GM INNER JOIN " + std::string(t.table) + " AS IT ON GM." +
                                  t.memberColumn + " = IT." + t.idColumn + " WHERE GM.GroupId = CG.GroupId AND IT.NavCatID IS NULL"
                            : "SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = CG.GroupId AND GM." +
                                  std::string(t.memberColumn) + " IS NOT NULL";
        computed += ",\n CASE WHEN EXISTS (" + member + ") THEN 1 ELSE 0 END AS " + name + "Member";
        computed += ",\n CASE WHEN EXISTS (SELECT 1 FROM " + std::string(t.table) + " WHERE 1 = 1" + own +
                    ") THEN 1 ELSE 0 END AS " + name;
    }
    for (const SCustom& c : m_custom) {
        const std::string n = std::to_string(c.category);
        const SGroupCategoryTable& t = *GroupCategoryTable(c.rootType == 19 ? 2 : 1);
        // MAX makes the subquery yield a single value even if several flag rows match, and
        // COALESCE turns the NULL of a group with no flag row into 0.
        computed += ",\n COALESCE((SELECT MAX(CASE WHEN F.AllSelected THEN 1 ELSE 0 END) FROM GroupCategoryFlags F "
                    "WHERE F.GroupId = CG.GroupId AND F.NavCatId = " + n + "), 0) AS All" + n;
        computed += ",\n CASE WHEN EXISTS (SELECT 1 FROM GroupMembers GM INNER JOIN " + std::string(t.table) +
                    " AS IT ON GM." + t.memberColumn + " = IT." + t.idColumn +
                    " WHERE GM.GroupId = CG.GroupId AND IT.NavCatID = " + n + ") THEN 1 ELSE 0 END AS Content" + n +
                    "Member";
        computed += ",\n CASE WHEN EXISTS (SELECT 1 FROM " + std::string(t.table) + " WHERE NavCatID = " + n +
                    ") THEN 1 ELSE 0 END AS Content" + n;
    }
    // The walk starts at the root groups; a group that is its own ancestor has no root and is
    // never reached, so the walk ends.
    std::string sql = "WITH RECURSIVE ChildGroups (GroupId, Name, IsVisible, ParentGroupId, Level, RootId, Path, " +
                      flagNames + ") AS (\n SELECT GP.GroupId, GP.Name, GP.IsVisible, GR.ParentGroupId, 0, GP.GroupId, " +
                      rootPath + ", " + rootFlags +
                      "\n FROM QvGroup AS GP LEFT OUTER JOIN TVRGroupRelationship AS GR ON GR.GroupId = GP.GroupId"
                      " WHERE GR.ParentGroupId IS NULL\n UNION ALL\n SELECT GP1.GroupId, GP1.Name, GP1.IsVisible, "
                      "GR1.ParentGroupId, CG.Level + 1, CG.RootId, " +
                      childPath + ", " + childFlags +
                      "\n FROM QvGroup AS GP1 INNER JOIN TVRGroupRelationship AS GR1 ON GP1.GroupId = GR1.GroupId"
                      " INNER JOIN ChildGroups AS CG ON CG.GroupId = GR1.ParentGroupId)\nSELECT CG.*" +
                      computed + "\n FROM ChildGroups AS CG";
    // The filter is applied after the walk, not inside it, so a visible group below a hidden
    // parent is still reached and returned with its full path and level.
    if (m_bVisibleOnly)
        sql += " WHERE CG.IsVisible = " + dialect.BoolLiteral(true);
    // Name paths are compared without regard to case. A descending order also reverses the
    // nesting: children then come before their parent.
    sql += std::string(" ORDER BY ") + (m_nPathKind == 1 ? "lower(CG.Path)" : "CG.Path") + (m_bDescending ? " DESC" : "");
    return CString(sql);
}

bool CBaseGroupHierarchyQuerySet::LoadCurrentRecord()
{
    m_nGroupId = Number(FieldValue(kComputed, 0));
    const _variant_t* name = FieldValue(kComputed, 1);
    m_strName = name && !name->IsNullOrEmpty() ? CString(name->ToString()) : CString();
    m_bVisible = Flag(FieldValue(kComputed, 2));
    m_nParentGroupId = Number(FieldValue(kComputed, 3));
    m_nLevel = Number(FieldValue(kComputed, 4));
    m_nRootId = Number(FieldValue(kComputed, 5));
    const _variant_t* path = FieldValue(kComputed, 6);
    m_strPath = path && !path->IsNullOrEmpty() ? CString(path->ToString()) : CString();
    for (int c = 0; c < 7; ++c) {
        m_bAll[c] = Flag(FieldValue(kComputed, 7 + 3 * c));
        // Content needs both tests: the group has a member row in the category and the item table
        // has something for that category.
        m_bContent[c] = Flag(FieldValue(kComputed, 9 + 3 * c)) && Flag(FieldValue(kComputed, 8 + 3 * c));
    }
    m_bAll[7] = Flag(FieldValue(kComputed, 28));
    m_bAll[8] = Flag(FieldValue(kComputed, 29));
    // The maps are refilled for each row, keyed by category id. Until a first row is loaded they
    // are empty, and a custom category takes the fallback in IsAllSelected and HasContent.
    m_customAll.clear();
    m_customContent.clear();
    for (size_t k = 0; k < m_custom.size(); ++k) {
        const int32_t base = 30 + 3 * static_cast<int32_t>(k);
        m_customAll[m_custom[k].category] = Flag(FieldValue(kComputed, base));
        m_customContent[m_custom[k].category] =
            Flag(FieldValue(kComputed, base + 1)) && Flag(FieldValue(kComputed, base + 2));
    }
    return true;
}

// Answers for the row loaded last. Built-in categories are looked up by index and custom ones by
// id; an id found in neither asks about the group as a whole.
bool CBaseGroupHierarchyQuerySet::IsAllSelected(int category) const
{
    if (category >= 0 && category <= 8)
        return m_bAll[category];
    const auto found = m_customAll.find(category);
    if (found != m_customAll.end())
        return found->second;
    // The fallback looks at the nine built-in flags only, so a group whose sole all flag is on a
    // custom category answers false here.
    return std::any_of(std::begin(m_bAll), std::end(m_bAll), [](bool b) { return b; });
}

bool CBaseGroupHierarchyQuerySet::HasContent(int category) const
{
    // Notes have no member rows, so their flag is the only sign of content.
    if (category == 7 || category == 8)
        return m_bAll[category];
    // An all flag counts as content by itself, even when the category has no items at present.
    if (category >= 0 && category <= 6)
        return m_bAll[category] || m_bContent[category];
    const auto all = m_customAll.find(category);
    const auto content = m_customContent.find(category);
    if (all != m_customAll.end() && content != m_customContent.end())
        return all->second || content->second;
    // For an unknown id it is enough that one built-in category is flagged or has members; custom
    // categories are not consulted.
    return std::any_of(std::begin(m_bAll), std::end(m_bAll), [](bool b) { return b; }) ||
           std::any_of(std::begin(m_bContent), std::end(m_bContent), [](bool b) { return b; });
}

// ---- combined all flags ----

CCombineAllFlagsForGroups::CCombineAllFlagsForGroups(IKestrinDB* database, const std::vector<unsigned long>& groupIds)
    : CKestrinQuerySet(database), m_strIds(IdListText(groupIds))
{
    // The query emits characters, key facts, outlines and notes in an order that differs from the
    // flags array in LoadCurrentRecord. The swapped pairs 5, 4 and 7, 6 bring each column back to
    // its own flag; a change to either order has to be matched here.
    for (int32_t f : {0, 1, 2, 3, 5, 4, 7, 6, 8})
        AddField(kComputed, f);
}

CString CCombineAllFlagsForGroups::GetSQLQuery()
{
    m_params.clear();
    m_strRefusal.clear();
    // An empty list would leave "IN ()" in the text, so the query is refused instead.
    if (m_strIds.empty()) {
        RefuseComposition("no group is given to combine");
        return CString();
    }
    const std::string yes = GetSqlDialect().BoolLiteral(true);
    const std::string r = "(GP.GroupId IN (" + m_strIds + "))";
    // Flag column and the member test of its category, in column order.
    const std::pair<const char*, int> blocks[] = {{"AllTx", 0},  {"AllDoc", 1}, {"AllPle", 2},    {"AllRes", 3},
                                                  {"AllChar", 6}, {"AllKF", 5}, {"AllOutline", 4}};
    std::string sql = "SELECT ";
    for (const auto& [column, category] : blocks) {
        const SGroupCategoryTable& t = *GroupCategoryTable(category);
        const std::string member =
            t.builtInNavCat ? "SELECT 1 FROM GroupMembers GM INNER JOIN " + std::string(t.table) + " AS IT ON GM." +
                                  t.memberColumn + " = IT." + t.idColumn +
                                  " WHERE GM.GroupId = GP.GroupId AND IT.NavCatID IS NULL"
                            : "SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = GP.GroupId AND GM." +
                                  std::string(t.memberColumn) + " IS NOT NULL";
        // A merged flag is 1 when at least one of the groups has the all flag and no member rows
        // in the category, since members beside an all flag are exceptions to it. If group 3 has
        // AllTx with no members and group 7 lists two transcripts, AllTx is 1. Give group 3 one
        // exception and it becomes 0, so the transcripts are then reported for fetching item by
        // item.
        sql += "CASE WHEN EXISTS (SELECT 1 FROM QvGroup AS GP WHERE GP." + std::string(column) + " = " + yes +
               " AND " + r + " AND NOT EXISTS (" + member + ")) THEN 1 ELSE 0 END AS " + column + ",\n";
    }
    for (const char* column : {"AllNotes", "AllItemNotes"})
        sql += "CASE WHEN EXISTS (SELECT 1 FROM QvGroup AS GP WHERE GP." + std::string(column) + " = " + yes + " AND " +
               r + ") THEN 1 ELSE 0 END AS " + column + (std::string(column) == "AllNotes" ? ",\n" : "");
    return CString(sql);
}

bool CCombineAllFlagsForGroups::LoadCurrentRecord()
{
    bool* flags[] = {&m_bAllTx, &m_bAllDoc, &m_bAllPle, &m_bAllRes, &m_bAllKF,
                     &m_bAllChar, &m_bAllNotes, &m_bAllOutline, &m_bAllItemNotes};
    for (int32_t f = 0; f < 9; ++f)
        *flags[f] = Flag(FieldValue(kComputed, f));
    return true;
}

// Runs the query and returns a new group that carries the merged flags but no items. Categories
// are appended to the caller's list, which is not cleared first. On failure the result is null and
// the list is untouched.
std::shared_ptr<CDataGroup> CCombineAllFlagsForGroups::GetCombinedGroup(std::vector<int>& categories)
{
    if (!Open() || !MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open CCombineAllFlagsForGroups");
        return nullptr;
    }
    auto group = std::make_shared<CDataGroup>();
    // The values are copied out of the fields, so this array has to be built after MoveFirst has
    // loaded the row.
    const std::pair<int, bool> flags[] = {{0, m_bAllTx},  {1, m_bAllDoc},     {2, m_bAllPle},
                                          {3, m_bAllRes}, {6, m_bAllChar},    {5, m_bAllKF},
                                          {4, m_bAllOutline}, {7, m_bAllNotes}, {8, m_bAllItemNotes}};
    for (const auto& [category, on] : flags)
        group->SetCategoryAll(category, on);
    Close();
    // Only 0 to 6 are reported, because the notes categories 7 and 8 have no items to fetch.
    for (const auto& [category, on] : flags)
        if (category <= 6 && !on)
            categories.push_back(category);
    return group;
}

// Adds the custom categories to a group from GetCombinedGroup, and may be given the same category
// list to extend. A null group, no database or an empty id list leaves everything as it was, and
// so does a failed query, which is logged.
void CCombineAllFlagsForGroups::CombineCustomCategoryFlags(const std::shared_ptr<CDataGroup>& group,
                                                           std::vector<int>& categories)
{
    IKestrinDB* db = GetKestrinDB();
    if (!group || !db || m_strIds.empty())
        return;
    ado::ResultSet rows;
    std::string error;
    // MAX over the flag as 0 or 1 acts as an OR across the groups. The join drops flag rows whose
    // category is no longer in NavigationCategory.
    if (!db->QueryRows("SELECT GP.NavCatId, MAX(CAST(GP.AllSelected AS INT)) AS AllCC FROM GroupCategoryFlags AS GP "
                       "INNER JOIN NavigationCategory ON GP.NavCatId = NavigationCategory.NC_FauxDbType WHERE "
                       "(GP.GroupId IN (" + m_strIds + ")) GROUP BY GP.NavCatId",
                       {}, rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to combine the custom category flags: " + error);
        return;
    }
    for (const auto& row : rows.rows) {
        const int category = static_cast<int>(row[0].ToInt64());
        // Categories the group object does not know are passed over, so they are neither flagged
        // nor reported.
        if (!group->HasCategory(category))
            continue;
        const bool all = row[1].ToInt64() != 0;
        group->SetCategoryAll(category, all);
        if (!all)
            categories.push_back(category);
    }
}

// ---- combined items ----

CCombineSelectionSetsForGroups::CCombineSelectionSetsForGroups(IKestrinDB* database, const std::vector<int>& categories,
                                                               const std::vector<unsigned long>& groupIds)
    : CKestrinQuerySet(database), m_categories(categories), m_strIds(IdListText(groupIds))
{
    // Keeps "IN (...)" valid SQL when no group is given: the query still runs, but matches no
    // group other than one with id 0.
    if (m_strIds.empty())
        m_strIds = "0";
    AddField(kComputed, 0);
    AddField(kComputed, 1);
}

// Writes one SELECT per category and joins them with UNION. The literal ContentType in each row
// keeps equal ids of different categories apart.
CString CCombineSelectionSetsForGroups::GetSQLQuery()
{
    m_params.clear();
    m_strRefusal.clear();
    const std::string yes = GetSqlDialect().BoolLiteral(true), no = GetSqlDialect().BoolLiteral(false);
    const std::string& l = m_strIds;
    std::vector<std::string> selects;
    for (int category : m_categories) {
        const std::string c = std::to_string(category);
        const SGroupCategoryTable* t = nullptr;
        std::string navCat = "IS NULL";
        // Numbers above the built-in range are custom categories, which borrow the table of their
        // root and are told apart by NavCatID. Category 57 with root 19 reads the table of
        // category 2 with "NavCatID = 57". One with another root is logged and skipped while the
        // rest go on.
        if (category > EGroupCategory::eDocLevelNotes) {
            const int root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(GetKestrinDB(), -category);
            if (root != 12 && root != 19) {
                CXLOG_REPORT(CXLOG_ERROR, "Invalid type for combined group.");
                continue;
            }
            t = GroupCategoryTable(root == 19 ? 2 : 1);
            navCat = "= " + c;
        } else {
            t = GroupCategoryTable(category);
        }
        // A category without an item table adds no SELECT.
        if (!t)
            continue;
        const std::string table = t->table, id = t->idColumn, m = t->memberColumn, a = t->flagColumn;
        if (t->builtInNavCat) {
            selects.push_back("SELECT " + c + " AS ContentType, " + table + "." + id + " AS ContentId FROM GroupMembers "
                              "AS GP INNER JOIN " + table + " ON GP." + m + " = " + table + "." + id + " WHERE (" +
                              table + ".NavCatID " + navCat + ") AND (GP.GroupId IN (" + l + "))");
            continue;
        }
        const std::string q = "CN." + id;
        // An item qualifies if a group without the all flag lists it, or if some group has the
        // flag and no flagged group names the item as an exception. With items 1 to 4, group 8
        // listing 2 and group 9 flagged with exceptions 2 and 3, the result is 1, 2 and 4. The IS
        // NOT NULL matters: a single NULL in a NOT IN list keeps the test from ever being true,
        // and would drop all items that depend on it.
        selects.push_back("SELECT " + c + " AS ContentType, " + q + " AS ContentId FROM " + table + " AS CN WHERE " + q +
                          " IN (SELECT GM." + m + " FROM GroupMembers GM INNER JOIN QvGroup GP ON GM.GroupId = "
                          "GP.GroupId WHERE GP." + a + " = " + no + " AND GP.GroupId IN (" + l + ")) OR (EXISTS "
                          "(SELECT 1 FROM QvGroup GP_A WHERE GP_A.GroupId IN (" + l + ") AND GP_A." + a + " = " + yes +
                          ") AND " + q + " NOT IN (SELECT GM." + m + " FROM GroupMembers GM INNER JOIN QvGroup GP ON "
                          "GM.GroupId = GP.GroupId WHERE GP." + a + " = " + yes + " AND GP.GroupId IN (" + l +
                          ") AND GM." + m + " IS NOT NULL))");
    }
    // Reached when the list was empty or every category in it was skipped.
    if (selects.empty()) {
        RefuseComposition("no category is given to combine");
        return CString();
    }
    std::string sql;
    // UNION rather than UNION ALL, so an item held by several of the groups comes back once.
    for (const std::string& s : selects)
        sql += (sql.empty() ? "" : "\nUNION\n") + s;
    return CString(sql);
}

bool CCombineSelectionSetsForGroups::LoadCurrentRecord()
{
    m_nContentType = Number(FieldValue(kComputed, 0));
    m_nContentId = Number(FieldValue(kComputed, 1));
    return true;
}

// ---- unassigned items ----

CUnassignedContentItemsQS::CUnassignedContentItemsQS(IKestrinDB* database, int category, int navigationValue)
    : CKestrinQuerySet(database), m_nCategory(category), m_nNavigationValue(navigationValue)
{
    AddField(kComputed, 0);
}

// Lists the items of one category that no visible group holds. An item found only in hidden groups
// therefore counts as unassigned.
CString CUnassignedContentItemsQS::GetSQLQuery()
{
    m_params.clear();
    m_strRefusal.clear();
    const std::string yes = GetSqlDialect().BoolLiteral(true);
    const SGroupCategoryTable* t = GroupCategoryTable(m_nCategory);
    if (!t) {
        CXLOG_REPORT(CXLOG_ERROR, "CUnassignedContentItemsQS::GetSQLQuery");
        RefuseComposition("the category " + std::to_string(m_nCategory) + " holds no items");
        return CString();
    }
    const std::string table = t->table, id = t->idColumn;
    if (t->builtInNavCat) {
        // A negative navigation value selects a custom category by its absolute value, so -57
        // gives "NavCatID = 57"; zero or a positive value means the built-in items.
        const std::string navCat =
            m_nNavigationValue < 0 ? "= " + std::to_string(-m_nNavigationValue) : std::string("IS NULL");
        const std::string type = m_nCategory == 1 ? "12" : "19";
        return CString("SELECT " + id + " FROM " + table + " WHERE (NavCatID " + navCat +
                       ") AND NOT EXISTS (SELECT GroupId FROM TVRGroupItemView WHERE (LegacyId = " + id +
                       ") AND (ItemType = " + type + ") AND (IsVisible = " + yes + "))");
    }
    // The second NOT EXISTS does not depend on the item: one visible group with the all flag set
    // makes the whole result empty.
    return CString("SELECT CN." + id + " FROM " + table + " AS CN WHERE NOT EXISTS (SELECT GM." + id +
                   " FROM GroupMembers AS GM LEFT JOIN QvGroup AS QVG ON GM.GroupId = QVG.GroupId WHERE GM." + id +
                   " = CN." + id + " AND QVG.IsVisible = " + yes +
                   ") AND NOT EXISTS (SELECT 1 FROM QvGroup AS GP WHERE GP." + t->flagColumn + " = " + yes +
                   " AND GP.IsVisible = " + yes + ")");
}

bool CUnassignedContentItemsQS::LoadCurrentRecord()
{
    m_nItemId = Number(FieldValue(kComputed, 0));
    return true;
}
