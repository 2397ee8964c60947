/*
 * Writes data groups to the case database: the group row, the parent link, the category flags and
 * the member rows, and finds the documents linked to transcripts as exhibits. The methods of
 * CDataGroup drive the procedures, and each write runs its statements inside InTransaction, where
 * the first failure ends the run with its text in error. A category selected whole is stored as a
 * flag without member rows, any other selection as rows of GroupMembers. After an insert,
 * all-except selections are replaced in memory by the ids really written, so later comparisons
 * start from what the tables hold.
 */
#include "kestrindb/groups/DataGroupProc.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/connection/CEventHub.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/core/InTransaction.h"
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <set>

namespace {


// A custom category of the case: its faux type, id and root data type (12 or 19).
struct SCustomCategory {
    // The number by which selections and GroupCategoryFlags.NavCatId know the category.
    int faux;
    CString id;
    int rootType;
};

bool Exec(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params, std::string& error)
{
    return db.ExecuteNoRecords(sql, params, &error);
}

bool Scalar(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params, int64_t& out,
            std::string& error)
{
    ado::ResultSet rows;
    if (!db.QueryRows(sql, params, rows, &error))
        return false;
    // No row and a NULL both give 0, so a caller cannot tell them from a stored 0.
    // DeleteDataGroupRows relies on this: a group without a parent row reads as parent 0.
    out = rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty() ? 0 : rows.rows[0][0].ToInt64();
    return true;
}

bool Ids(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params,
         std::vector<unsigned long>& out, std::string& error)
{
    ado::ResultSet rows;
    if (!db.QueryRows(sql, params, rows, &error))
        return false;
    // Ids are appended to what the list already holds, and NULLs are skipped.
    for (const auto& row : rows.rows)
        if (!row[0].IsNullOrEmpty())
            out.push_back(static_cast<unsigned long>(row[0].ToInt64()));
    return true;
}

_variant_t Int(long value)
{
    return _variant_t(static_cast<int32_t>(value));
}

// Ids are numbers the program holds, written into the text as integers; an empty list is -1,
// which no row has.
std::string IdList(const std::vector<unsigned long>& ids)
{
    // The list must never be empty because it goes between the brackets of IN or NOT IN. IN (-1)
    // then matches nothing and NOT IN (-1) excludes nothing, which is what an empty exception list
    // means. The ids 3 and 7 give "3,7".
    if (ids.empty())
        return "-1";
    std::string text;
    for (unsigned long id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int32_t>(id));
    return text;
}

bool ReadCustomCategories(IKestrinDB& db, std::vector<SCustomCategory>& out, std::string& error)
{
    ado::ResultSet rows;
    // A category with NULL flags counts as having none set, so COALESCE keeps it in the result.
    if (!db.QueryRows("SELECT NC_FauxDbType, NC_Id FROM NavigationCategory WHERE " +
                          db.GetDialect().BitClear("COALESCE(NC_Flags, 0)", 2) + " ORDER BY NC_GeneralOrder",
                      {}, rows, &error))
        return false;
    for (const auto& row : rows.rows) {
        SCustomCategory c{static_cast<int>(row[0].ToInt64()), CString(row[1].ToString()), 0};
        // Categories whose root is neither documents nor pleadings are dropped, so TableOf can
        // treat any root other than 19 as documents.
        c.rootType = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromNavCatId(&db, c.id);
        if (c.rootType == 12 || c.rootType == 19)
            out.push_back(c);
    }
    return true;
}

// The table of a category's items: a built-in item category's, or for a custom category the
// documents or pleadings by its root type.
const SGroupCategoryTable* TableOf(int category, int rootType)
{
    // Categories above the notes are custom ones. Built-in categories ignore the root type, which
    // is why callers pass 0 for them.
    if (category > EGroupCategory::eDocLevelNotes)
        return GroupCategoryTable(rootType == 19 ? 2 : 1);
    return GroupCategoryTable(category);
}

// Whether a parent id names no group, the group itself or one of its descendants (which would
// make the tree a cycle). The walk down stops at a group already visited.
bool ParentRefused(IKestrinDB& db, int groupId, int parentId, std::string& error)
{
    // Parent 0 means a group at the top of the tree and needs no check.
    if (parentId == 0)
        return false;
    int64_t exists = 0;
    // A failed query also answers true, with its text in error, so callers stop in the same way
    // for a refusal and for a failure.
    if (!Scalar(db, "SELECT COUNT(*) FROM QvGroup WHERE GroupId = ?", {Int(parentId)}, exists, error))
        return true;
    if (exists == 0) {
        error = "the parent group " + std::to_string(parentId) + " does not exist";
        return true;
    }
    // A group not yet inserted comes with -1 and has no descendants, so the existence of the
    // parent is all there is to check.
    if (groupId <= 0)
        return false;
    int64_t below = 0;
    // The walk starts with the group itself, so it cannot become its own parent. Example: 5 has
    // the child 8 and 8 has the child 9; making 9 the parent of 5 gives down = 5, 8, 9, the count
    // is 1 and the parent is refused. UNION drops rows already seen, which ends the walk even if
    // the stored tree holds a cycle.
    if (!Scalar(db,
                "WITH RECURSIVE down (GroupId) AS (SELECT ? UNION SELECT R.GroupId FROM TVRGroupRelationship R "
                "INNER JOIN down ON R.ParentGroupId = down.GroupId) SELECT COUNT(*) FROM down WHERE GroupId = ?",
                {Int(groupId), Int(parentId)}, below, error))
        return true;
    if (below > 0) {
        error = "the group " + std::to_string(parentId) + " lies below the group " + std::to_string(groupId);
        return true;
    }
    return false;
}

// Member rows of a category for the items of its table whose ids are in the list (or, with
// notIn, not in it and not yet members), one statement.
bool InsertMembers(IKestrinDB& db, int groupId, const SGroupCategoryTable& t, const std::string& condition,
                   const std::string& ids, bool notIn, std::string& error)
{
    std::string sql = "INSERT INTO GroupMembers (GroupId, " + std::string(t.memberColumn) + ") SELECT ?, " +
                      t.idColumn + " FROM " + t.table + " WHERE " + t.idColumn + (notIn ? " NOT IN (" : " IN (") +
                      ids + ")";
    // A member row fills one member column and leaves the others NULL. A single NULL in the inner
    // list would make NOT IN true for no row, so without IS NOT NULL nothing would be inserted.
    if (notIn)
        sql += " AND " + condition + " AND " + t.idColumn + " NOT IN (SELECT " + t.memberColumn +
               " FROM GroupMembers WHERE GroupId = ? AND " + t.memberColumn + " IS NOT NULL)";
    // The group id is bound once for the SELECT list and, with notIn, a second time for the inner
    // query.
    std::vector<_variant_t> params{Int(groupId)};
    if (notIn)
        params.push_back(Int(groupId));
    return Exec(db, sql, params, error);
}

// The member rows of a category (those of its own items).
std::string MembersOf(const SGroupCategoryTable& t, const std::string& condition)
{
    // Custom categories share the member column of the documents or pleadings, so the column alone
    // does not tell whose row it is; the condition on the item table does. The text has one
    // placeholder, the group id.
    return "GroupId = ? AND " + std::string(t.memberColumn) + " IN (SELECT " + t.idColumn + " FROM " + t.table +
           " WHERE " + condition + ")";
}

// Whether a stored text holds more than comment lines.
bool HasStatement(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        // The last line may lack a line break, in which case its end is the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const size_t first = text.find_first_not_of(" \t\r", start);
        // On a blank line the search runs on to the line break or beyond, so first is not below
        // end and the line is skipped. Example: "-- none" alone answers false, and the same line
        // followed by "SELECT 1" answers true at the second line.
        if (first < end && text.compare(first, 2, "--") != 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string GroupName(const CDataGroup& group)
{
    return group.GetName().str();
}

} // namespace

// ---- the writes of a data group, which run the procedures ----

namespace {
[[noreturn]] void RaiseGroupError(int kind, const std::string& text)
{
    throw CCXException(kind, text, "", "DataGroup", 0);
}
} // namespace

void CDataGroup::Save(IKestrinDB* database, CEventConsumer* consumer, bool useOnlyActiveCharacters)
{
    // A group that was never loaded writes nothing, but the modified flag is still cleared and the
    // change event still raised.
    if (m_bLoaded) {
        if (IsNew()) {
            CInsertDataGroupProc insert(*this, database);
            insert.SetUseOnlyActiveCharacters(useOnlyActiveCharacters);
            // The event code is set before the procedure runs, so it stays set when the procedure
            // fails. A name conflict leaves Execute as its own exception and does not reach the
            // error below.
            m_nLastEventCode = 11;
            if (!insert.Execute())
                RaiseGroupError(7, "An internal error occurred while adding a data group.");
            // From here on the group is no longer new, and the next save takes the update branch.
            m_nId = insert.m_nNewGroupId;
        } else {
            // The stored state is read again into a second object, because the update writes only
            // the difference between it and this group.
            CDataGroup stored(m_nId, nullptr, nullptr);
            stored.m_bLoaded = false;
            stored.Load(database);
            CUpdateDataGroupProc update(*this, stored, database);
            update.SetUseOnlyActiveCharacters(useOnlyActiveCharacters);
            m_nLastEventCode = 13;
            if (!update.ExecuteStoredProcedure())
                RaiseGroupError(7, "An internal error occurred while updating a data group.");
        }
    }
    // Reached only when nothing was raised, so a failed save leaves the group marked as modified.
    m_bModified = false;
    RaiseChangeEvent(database, consumer);
}

void CDataGroup::Delete(IKestrinDB* database, CEventConsumer* consumer)
{
    // Kept aside because m_nId is reset before the second event is sent.
    const int id = m_nId;
    // This event goes out while the rows still exist; event 9 follows only after they are gone.
    SendDeleteEvent(consumer, 8);
    std::string error;
    if (!database || !DeleteDataGroupRows(*database, id, error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to delete the data group " + std::to_string(id) + ": " + error);
        RaiseGroupError(3, "An internal error occurred while deleteing a data group.");
    }
    // The object counts as new again. When the delete fails, the exception comes first and the id
    // is kept.
    m_nId = -1;
    // The after-delete event names the group that was deleted.
    CGroupEvent event(9);
    if (consumer) {
        event.m_nGroupId = static_cast<uint32_t>(id);
        event.m_nParentId = m_nParentId;
        event.m_bVisible = m_bVisible;
        consumer->OnEvent(event);
    }
}

void CDataGroup::AggregateDocumentsLinkedToSelectedTranscripts(IKestrinDB* database, Selection* target)
{
    if (!database) {
        CXLOG_REPORT(CXLOG_ERROR, "DB must be valid");
        return;
    }
    if (!IsCategoryEnabled(EGroupCategory::eDocuments)) {
        CXLOG_REPORT(CXLOG_ERROR, "Documents category must be enabled");
        return;
    }
    if (!IsCategoryEnabled(EGroupCategory::eTranscripts)) {
        CXLOG_REPORT(CXLOG_ERROR, "No transcripts can be selected");
        return;
    }
    // Nothing can be added to a selection that already holds everything.
    if (m_selections[EGroupCategory::eDocuments].IsEverything()) {
        CXLOG_REPORT(CXLOG_INFO, "All documents are selected.");
        return;
    }
    const Selection& transcripts = m_selections[EGroupCategory::eTranscripts];
    if (transcripts.IsEmpty()) {
        CXLOG_REPORT(CXLOG_INFO, "No Transcripts are selected.");
        return;
    }
    // A failed query is logged by the procedure and leaves the document list empty.
    CLinkedExhibitsSQLProc proc(database);
    std::vector<unsigned long> documents;
    // No list at all means every transcript, so the ids need not be read.
    if (transcripts.IsEverything()) {
        proc.Execute(nullptr, documents);
    } else {
        std::set<unsigned long> ids;
        GetSelectedTranscriptIds(ids, database);
        const std::vector<unsigned long> list(ids.begin(), ids.end());
        proc.Execute(&list, documents);
    }
    (target ? *target : m_selections[EGroupCategory::eDocuments]).SelectRange(documents);
}

// ---- insert ----

bool CInsertDataGroupProc::Run(std::string& error, bool& nameConflict)
{
    IKestrinDB& db = *m_pDB;
    const CDbDialect& dialect = db.GetDialect();
    CDataGroup& g = m_group;
    const int parent = g.GetParentId();
    return InTransaction(db, error, [&] {
        // The lock that serialises the name check with every other insert under the parent
        // (SQLite: the transaction's BEGIN IMMEDIATE already does).
        const std::string lock = LoadStoredSql(1002, dialect.StoredSqlEngine()).str();
        // The stored text of an engine that needs no lock may hold only comment lines, which
        // cannot be run as a statement. The lock has to come before the name check, or two inserts
        // could both find the name free.
        if (HasStatement(lock) && !Exec(db, lock, {Int(parent)}, error))
            return false;
        if (ParentRefused(db, -1, parent, error))
            return false;
        int64_t taken = 0;
        // A top-level group has no relationship row, so the outer join gives NULL as its parent.
        // The name must be unique only among siblings: "Trial" at the top collides with "TRIAL" at
        // the top, but not with one under group 4. The parent is bound only when the text has a
        // placeholder for it.
        const std::string sibling = parent == 0 ? "R.ParentGroupId IS NULL" : "R.ParentGroupId = ?";
        std::vector<_variant_t> params{_variant_t(GroupName(g))};
        if (parent != 0)
            params.push_back(Int(parent));
        if (!Scalar(db,
                    "SELECT COUNT(*) FROM QvGroup G LEFT OUTER JOIN TVRGroupRelationship R ON R.GroupId = G.GroupId "
                    "WHERE " + dialect.CaseBlindEquals("G.Name", "?") + " AND " + sibling,
                    params, taken, error))
            return false;
        if (taken > 0) {
            // Reported through its own flag and not through error, so that Execute can raise it to
            // the user by name.
            nameConflict = true;
            return false;
        }

        auto all = [&](int category) { return g.GetSelectionSet(category, &db, true).IsEverything(); };
        ado::ResultSet rows;
        // The values follow the order of the columns, not of the categories: AllOutline stands
        // near the end, so category 4 comes after 5 and 6. The new id is read back with the same
        // statement.
        if (!db.QueryRows("INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, "
                          "IsVisible, AllOutline, AllItemNotes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" +
                              dialect.IdentityReadBack("GroupId"),
                          {_variant_t(GroupName(g)), _variant_t(all(0)), _variant_t(all(1)), _variant_t(all(2)),
                           _variant_t(all(3)), _variant_t(all(5)), _variant_t(all(6)),
                           _variant_t(g.GetAllAnnotationNotes(true)), _variant_t(g.IsVisible()), _variant_t(all(4)),
                           _variant_t(g.GetAllDocLevelNotes(true))},
                          rows, &error))
            return false;
        if (rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty()) {
            error = "the new group's id was not read back";
            return false;
        }
        const int id = static_cast<int>(rows.rows[0][0].ToInt64());
        // Top-level groups get no relationship row; the name check above and the delete depend on
        // that.
        if (parent != 0 && !Exec(db, "INSERT INTO TVRGroupRelationship (GroupId, ParentGroupId) VALUES (?, ?)",
                                 {Int(id), Int(parent)}, error))
            return false;
        // Each custom category starts with a row saying not all selected. The UPDATE further down
        // only changes existing rows, so these must be written first.
        if (!Exec(db, "INSERT INTO GroupCategoryFlags (GroupId, NavCatId, AllSelected) SELECT ?, NC_FauxDbType, ? "
                      "FROM NavigationCategory WHERE " + dialect.BitClear("COALESCE(NC_Flags, 0)", 2),
                  {Int(id), _variant_t(false)}, error))
            return false;

        // Writes a category's members; an all-except selection's written ids are kept.
        auto write = [&](int category, int rootType) {
            CDataGroup::Selection& s = g.GetSelectionSet(category, &db, true);
            // The flag in the group row already says everything, so no member rows are written.
            if (s.IsEverything())
                return true;
            const SGroupCategoryTable& t = *TableOf(category, rootType);
            const std::string condition = GroupCategoryItemsCondition(db, category, m_bUseOnlyActiveCharacters);
            bool isExplicit = true;
            std::vector<unsigned long> ids;
            s.GetIdList(isExplicit, ids);
            // Explicit ids are selected from the item table instead of being inserted directly, so
            // an id whose item is gone is dropped.
            if (isExplicit) {
                const bool onlyActive = t.characters && m_bUseOnlyActiveCharacters;
                if (ids.empty())
                    return true;
                std::string sql = "INSERT INTO GroupMembers (GroupId, " + std::string(t.memberColumn) +
                                  ") SELECT ?, " + t.idColumn + " FROM " + t.table + " WHERE " + t.idColumn +
                                  " IN (" + IdList(ids) + ")" + (onlyActive ? " AND Active = 1" : "");
                return Exec(db, sql, {Int(id)}, error);
            }
            // For an all-except selection the ids are the exceptions. With items 1 to 5 and the
            // exceptions 2 and 4, the rows written are 1, 3 and 5.
            if (!InsertMembers(db, id, t, condition, IdList(ids), true, error))
                return false;
            // The written ids are read back so that Execute can turn the selection into an
            // explicit one. Only all-except categories get an entry in m_results.
            std::vector<unsigned long>& written = m_results[category];
            return Ids(db, "SELECT " + std::string(t.memberColumn) + " FROM GroupMembers WHERE " + MembersOf(t, condition),
                       {Int(id)}, written, error);
        };
        for (int category = 0; category <= EGroupCategory::eCharacters; ++category)
            if (!write(category, 0))
                return false;
        std::vector<SCustomCategory> custom;
        if (!ReadCustomCategories(db, custom, error))
            return false;
        for (const SCustomCategory& c : custom) {
            CDataGroup::Selection& s = g.GetSelectionSet(c.faux, &db, true);
            // The flag row already says not all selected, and no member rows means empty, so
            // nothing is left to write.
            if (s.IsEmpty())
                continue;
            // The whole selection of a custom category lives in its flag row and not in a column
            // of QvGroup, so it is set here; write would do nothing for it.
            if (s.IsEverything()) {
                if (!Exec(db, "UPDATE GroupCategoryFlags SET AllSelected = ? WHERE GroupId = ? AND NavCatId = ?",
                          {_variant_t(true), Int(id), Int(c.faux)}, error))
                    return false;
            } else if (!write(c.faux, c.rootType)) {
                return false;
            }
        }
        // Set last, so that an id is handed out only when each statement has succeeded.
        m_nNewGroupId = id;
        return true;
    });
}

bool CInsertDataGroupProc::Execute()
{
    // Results of an earlier run are cleared first, because the read-back appends to the lists.
    m_nNewGroupId = -1;
    m_results.clear();
    if (!m_pDB)
        return false;
    std::string error;
    bool nameConflict = false;
    if (!Run(error, nameConflict)) {
        m_nNewGroupId = -1;
        // A name conflict is raised with a text for the user; any other failure is logged and
        // answered with false.
        if (nameConflict) {
            CString text;
            text.Format("The data group '%s' already exists.", m_group.GetName().GetString());
            throw CCXException(3, text.str(), "", "DataGroupProc", __LINE__);
        }
        CXLOG_REPORT(CXLOG_ERROR, "Failed to insert the data group " + GroupName(m_group) + ": " + error);
        return false;
    }
    // The selections in memory change only after a successful run, so a failed insert leaves them
    // as the user made them.
    for (const auto& [category, ids] : m_results) {
        CDataGroup::Selection& s = m_group.GetSelectionSet(category, m_pDB, true);
        s.ReplaceWithIds(std::set<unsigned long>(ids.begin(), ids.end()));
    }
    return true;
}

// ---- update ----

bool CUpdateDataGroupProc::Run(std::string& error)
{
    IKestrinDB& db = *m_pDB;
    const int id = m_edited.GetId();
    const int parent = m_edited.GetParentId();
    // The user counts as restricted only when one is found with permission level 0; without a
    // registry or a user the edits are taken in full.
    bool restricted = false;
    // The active user sits in the registry of the case database object.
    if (const auto* registered = dynamic_cast<const ObjReg::CObjectRegistryHint*>(&db))
        if (std::shared_ptr<ObjReg::CObjectRegistry> registry = registered->GetObjectRegistry())
            if (IKestrinUserInfo* user = registry->Find<IKestrinUserInfo>())
                restricted = user->GetPermissionLevel() == 0;
    // The new selection of a category: a restricted user keeps the stored outlines, key facts
    // and characters.
    auto next = [&](int category) -> CDataGroup::Selection& {
        const bool kept = restricted && category >= EGroupCategory::eOutlines && category <= EGroupCategory::eCharacters;
        return (kept ? m_stored : m_edited).GetSelectionSet(category, &db, true);
    };
    // The two notes flags are kept for a restricted user as well. Name, parent, visibility and the
    // other categories still come from the edited group.
    const CDataGroup& notes = restricted ? m_stored : m_edited;
    return InTransaction(db, error, [&] {
        int64_t exists = 0;
        // An UPDATE that matches no row is not an error in SQL, so a group deleted in the meantime
        // is detected here.
        if (!Scalar(db, "SELECT COUNT(*) FROM QvGroup WHERE GroupId = ?", {Int(id)}, exists, error))
            return false;
        if (exists == 0) {
            error = "the group " + std::to_string(id) + " does not exist";
            return false;
        }
        // Checked before the first write, with the real id, so that a move below one of the
        // group's own descendants is refused.
        if (ParentRefused(db, id, parent, error))
            return false;
        auto all = [&](int category) { return _variant_t(next(category).IsEverything()); };
        if (!Exec(db, "UPDATE QvGroup SET Name = ?, AllTx = ?, AllDoc = ?, AllPle = ?, AllRes = ?, AllKF = ?, "
                      "AllChar = ?, AllNotes = ?, IsVisible = ?, AllOutline = ?, AllItemNotes = ? WHERE GroupId = ?",
                  {_variant_t(GroupName(m_edited)), all(0), all(1), all(2), all(3), all(5), all(6),
                   _variant_t(notes.GetAllAnnotationNotes(true)), _variant_t(m_edited.IsVisible()), all(4),
                   _variant_t(notes.GetAllDocLevelNotes(true)), Int(id)},
                  error))
            return false;
        // Removing the link and writing it anew covers a move between parents, to the top and away
        // from it; parent 0 simply leaves no row.
        if (!Exec(db, "DELETE FROM TVRGroupRelationship WHERE GroupId = ?", {Int(id)}, error))
            return false;
        if (parent != 0 && !Exec(db, "INSERT INTO TVRGroupRelationship (GroupId, ParentGroupId) VALUES (?, ?)",
                                 {Int(id), Int(parent)}, error))
            return false;

        auto change = [&](int category, int rootType, CDataGroup::Selection& now, CDataGroup::Selection& old) {
            const SGroupCategoryTable& t = *TableOf(category, rootType);
            const std::string condition = GroupCategoryItemsCondition(db, category, m_bUseOnlyActiveCharacters);
            // Deletes cover all items of the category, while inserts honour the only-active
            // switch. An inactive character can thus still be removed although it could not be
            // added.
            const std::string own = GroupCategoryItemsCondition(db, category, false);
            // The flag now stands for the whole category, so its member rows go; those of other
            // categories in the same column stay.
            if (now.IsEverything())
                return Exec(db, "DELETE FROM GroupMembers WHERE " + MembersOf(t, own), {Int(id)}, error);
            bool nowExplicit = true, oldExplicit = true;
            std::vector<unsigned long> nowIds, oldIds;
            now.GetIdList(nowExplicit, nowIds);
            old.GetIdList(oldExplicit, oldIds);
            std::vector<unsigned long> insert, remove;
            // An all-except selection removes its exceptions and then fills in whatever is
            // missing. Two explicit ones are compared: now 1, 3, 5 and old 1, 2, 3 give insert 5
            // and remove 2. If the old one is not explicit, its ids are no member list to compare
            // with, so all new ids are offered for insert.
            if (!nowExplicit) {
                remove = nowIds;
            } else if (oldExplicit) {
                // std::set_difference needs sorted input, so this step depends on GetIdList giving
                // the ids in ascending order.
                std::set_difference(nowIds.begin(), nowIds.end(), oldIds.begin(), oldIds.end(),
                                    std::back_inserter(insert));
                std::set_difference(oldIds.begin(), oldIds.end(), nowIds.begin(), nowIds.end(),
                                    std::back_inserter(remove));
            } else {
                insert = nowIds;
            }
            if (!remove.empty() &&
                !Exec(db, "DELETE FROM GroupMembers WHERE " + MembersOf(t, own) + " AND " + t.memberColumn + " IN (" +
                              IdList(remove) + ")",
                      {Int(id)}, error))
                return false;
            // The exceptions were deleted above and are excluded again here. With no exceptions
            // the list becomes -1, and each item meeting the condition that is not yet a member is
            // added.
            if (!nowExplicit)
                return InsertMembers(db, id, t, condition, IdList(remove), true, error);
            if (insert.empty())
                return true;
            const bool onlyActive = t.characters && m_bUseOnlyActiveCharacters;
            // Ids already members are not doubled.
            return Exec(db, "INSERT INTO GroupMembers (GroupId, " + std::string(t.memberColumn) + ") SELECT ?, " +
                                t.idColumn + " FROM " + t.table + " WHERE " + t.idColumn + " IN (" + IdList(insert) +
                                ")" + (onlyActive ? " AND Active = 1" : "") + " AND " + t.idColumn + " NOT IN (SELECT " +
                                t.memberColumn + " FROM GroupMembers WHERE GroupId = ? AND " + t.memberColumn +
                                " IS NOT NULL)",
                        {Int(id), Int(id)}, error);
        };
        // For a category kept from the stored group both arguments are the same selection, so an
        // explicit one yields two empty differences and writes no member rows.
        for (int category = 0; category <= EGroupCategory::eCharacters; ++category)
            if (!change(category, 0, next(category), m_stored.GetSelectionSet(category, &db, true)))
                return false;
        std::vector<SCustomCategory> custom;
        if (!ReadCustomCategories(db, custom, error))
            return false;
        for (const SCustomCategory& c : custom) {
            // Custom categories are taken from the edited group for a restricted user too.
            CDataGroup::Selection& now = m_edited.GetSelectionSet(c.faux, &db, true);
            const _variant_t allSelected(now.IsEverything());
            int64_t rows = 0;
            // The insert creates flag rows only for the categories that exist at that moment, so a
            // category added later may have none for this group.
            if (!Scalar(db, "SELECT COUNT(*) FROM GroupCategoryFlags WHERE GroupId = ? AND NavCatId = ?",
                        {Int(id), Int(c.faux)}, rows, error))
                return false;
            // The columns of the INSERT are listed in the order of the placeholders in the UPDATE,
            // so one parameter list serves both texts.
            if (!Exec(db, rows ? "UPDATE GroupCategoryFlags SET AllSelected = ? WHERE GroupId = ? AND NavCatId = ?"
                               : "INSERT INTO GroupCategoryFlags (AllSelected, GroupId, NavCatId) VALUES (?, ?, ?)",
                      {allSelected, Int(id), Int(c.faux)}, error))
                return false;
            // Run for each custom category even when the flag is set, because a change to
            // everything must also delete the old member rows.
            if (!change(c.faux, c.rootType, now, m_stored.GetSelectionSet(c.faux, &db, true)))
                return false;
        }
        return true;
    });
}

bool CUpdateDataGroupProc::ExecuteStoredProcedure()
{
    if (!m_pDB)
        return false;
    std::string error;
    // A failure is logged with its cause and answered with false; Save turns that into the
    // exception its caller sees.
    if (!Run(error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to update the data group " + GroupName(m_edited) + ": " + error);
        return false;
    }
    return true;
}

// ---- delete ----

bool DeleteDataGroupRows(IKestrinDB& db, int groupId, std::string& error)
{
    return InTransaction(db, error, [&] {
        int64_t parent = 0;
        // The parent has to be read before the loop below deletes the row that names it.
        if (!Scalar(db, "SELECT ParentGroupId FROM TVRGroupRelationship WHERE GroupId = ?", {Int(groupId)}, parent,
                    error))
            return false;
        // The children take the group's place in the tree.
        if (parent != 0 && parent != groupId) {
            // Example: 3 is the parent of 5 and 5 of 8; deleting 5 gives 8 the parent 3. For a
            // top-level group the links of its children are deleted instead, which makes them
            // top-level groups. A group recorded as its own parent is treated like a top-level
            // one, or its children would be tied to the deleted id.
            if (!Exec(db, "UPDATE TVRGroupRelationship SET ParentGroupId = ? WHERE ParentGroupId = ?",
                      {Int(static_cast<long>(parent)), Int(groupId)}, error))
                return false;
        } else if (!Exec(db, "DELETE FROM TVRGroupRelationship WHERE ParentGroupId = ? AND GroupId <> ?",
                         {Int(groupId), Int(groupId)}, error)) {
            return false;
        }
        // The group's own link goes last; the branch above leaves it alone through GroupId <> ?.
        for (const char* sql : {"DELETE FROM GroupMembers WHERE GroupId = ?", "DELETE FROM QvGroup WHERE GroupId = ?",
                                "DELETE FROM GroupCategoryFlags WHERE GroupId = ?",
                                "DELETE FROM TVRGroupRelationship WHERE GroupId = ?"})
            if (!Exec(db, sql, {Int(groupId)}, error))
                return false;
        return true;
    });
}

// ---- linked exhibits ----

bool CLinkedExhibitsSQLProc::Execute(const std::vector<unsigned long>* transcriptIds,
                                     std::vector<unsigned long>& documentIds)
{
    if (!m_pDB)
        return false;
    std::string error;
    // DISTINCT returns a document once even when several transcripts link to it.
    std::string sql = "SELECT DISTINCT DocumentId FROM Structure WHERE Type = ? AND DocumentId IS NOT NULL";
    // A null pointer means all transcripts. An empty list is an error and not a wider search, so a
    // caller with nothing selected does not receive the exhibits of the whole case.
    if (transcriptIds) {
        if (transcriptIds->empty())
            error = "the transcript list is empty";
        else
            sql += " AND TranscriptId IN (" + IdList(*transcriptIds) + ")";
    }
    // Structure rows of type 4 link an exhibit.
    if (error.empty() && Ids(*m_pDB, sql, {Int(4)}, documentIds, error))
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to process linked exhibits for transcripts: " + error);
    return false;
}
