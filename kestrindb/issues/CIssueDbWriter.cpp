/*
 * Stores issue changes as bound SQL statements. SaveIssues is the main path: it indexes the new
 * records by address, checks all parents, and then runs inserts, updates, the annotation read and
 * deletes inside one transaction. Each step returns false at its first failure and leaves a reason
 * in a shared error text, which stops the steps after it. Ids read back from the inserts stay in a
 * local list that GetParentId uses to link children to new parents; the records themselves get
 * them only after the commit. SaveChangedIssues is a separate, shorter path with its own
 * transaction, and it does not use the index.
 */
#include "kestrindb/issues/CIssueDbWriter.h"

#include "fileutil/progress/IUIServices.h"
#include "kestrindb/core/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kSaveFailure = "An error occurred while saving changes!";

// Ids reach this through a cast to int32_t, so an id of 0x80000000 or more is bound as a negative
// number. Casting the read value back to uint32_t restores the same 32 bits.
_variant_t Number(int64_t value)
{
    return _variant_t(static_cast<long>(value));
}

// The ids sorted, each once, in parts of at most kIdsPerStatement.
std::vector<std::vector<uint32_t>> IdParts(std::vector<uint32_t> ids)
{
    // unique drops only neighbouring duplicates, so the sort has to come first. With 1200
    // different ids the parts hold 500, 500 and 200. An empty list gives no parts, so callers run
    // no statement and never build an empty IN ().
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::vector<uint32_t>> parts;
    for (size_t i = 0; i < ids.size(); i += CIssueDbWriter::kIdsPerStatement)
        parts.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(i),
                           ids.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(ids.size(), i + CIssueDbWriter::kIdsPerStatement)));
    return parts;
}

// "?, ?, ?" for the part, its values appended to params.
std::string Markers(const std::vector<uint32_t>& part, std::vector<_variant_t>& params)
{
    // The values go to the end of params in the order of the markers. Any marker that stands
    // earlier in the statement must therefore have its value in params before this call.
    std::string markers;
    for (uint32_t id : part) {
        markers += markers.empty() ? "?" : ", ?";
        params.push_back(Number(static_cast<int32_t>(id)));
    }
    return markers;
}

bool Run(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params, std::string& error)
{
    return db.ExecuteNoRecords(sql, params, &error);
}

void ShowSaveFailure()
{
    // Without UI services nothing is shown; the caller still logs the failure and returns false.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(kSaveFailure, XMB_OK, 0);
}

} // namespace

std::string CIssueDbWriter::GetStoredNumbering(const CIssueData& issue)
{
    // "3" becomes "3.0", while "2.1" and "3.0" stay as they are. An empty numbering becomes ".0".
    std::string numbering = issue.m_strNumbering;
    if (numbering.find('.') == std::string::npos)
        numbering += ".0";
    return numbering;
}

// Gives NULL for a top-level issue, the read-back id for a parent in the new list, and the
// parent's own id otherwise. It relies on m_positions being filled for the current save and on
// newIds having the order of the new list.
bool CIssueDbWriter::GetParentId(const CIssueData& issue, const std::vector<uint32_t>& newIds,
                                 _variant_t& parent) const
{
    const CIssueData* p = issue.m_pParent.get();
    if (!p) {
        parent = _variant_t::Null();
        return true;
    }
    // The address is looked up before the id is tested, because a new parent's record still holds
    // its old m_nId while the transaction runs. Testing the id first would refuse a parent whose
    // row has just been inserted.
    const auto position = m_positions.find(p);
    if (position != m_positions.end()) {
        // A parent in the new list is unsaved until its own insert read its id back.
        if (position->second >= newIds.size())
            return false;
        parent = Number(static_cast<int32_t>(newIds[position->second]));
        return true;
    }
    // Both 0 and kUnsavedIssueId count as no id; binding either would link the child to no stored
    // issue.
    if (p->m_nId == kUnsavedIssueId || p->m_nId == 0) {
        CXLogPPErrorF("CIssueDbWriter: the parent \"%s\" of the issue \"%s\" is not saved.", p->m_strName.c_str(),
                      issue.m_strName.c_str());
        return false;
    }
    parent = Number(static_cast<int32_t>(p->m_nId));
    return true;
}

bool CIssueDbWriter::CheckParents(const CIssueDataList& issues, size_t newCount) const
{
    // Every new issue counts as read back here: only parents outside the new list are judged.
    const std::vector<uint32_t> assumed(newCount, 0);
    // Only the success of the look-up matters here; the value it gives, 0 for a new parent, is
    // thrown away.
    _variant_t parent;
    for (const auto& issue : issues) {
        // The later steps dereference each record without a test, so they depend on null entries
        // being refused here.
        if (!issue) {
            CXLogPPError("CIssueDbWriter: an empty issue record cannot be saved.");
            return false;
        }
        if (!GetParentId(*issue, assumed, parent))
            return false;
    }
    return true;
}

// Works in two passes: one insert per issue, because each id has to be read back, then the
// relationship rows in bulk. An empty list runs no statement and succeeds.
bool CIssueDbWriter::AppendInserts(IKestrinDB& db, const CIssueDataList& newIssues, std::vector<uint32_t>& newIds,
                                   std::string& error)
{
    // The read-back text is joined to the insert, so one ExecuteScalar call both stores the row
    // and returns its IssueId.
    const std::string insert = "INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (?, ?, ?, ?)" +
                               db.GetDialect().IdentityReadBack("IssueId");
    newIds.clear();
    newIds.reserve(newIssues.size());
    for (const auto& issue : newIssues) {
        // Computed once, because the sort key must come from the same text that goes into the
        // Numbering column.
        const std::string numbering = GetStoredNumbering(*issue);
        _variant_t id;
        if (!db.ExecuteScalar(insert,
                              {Number(issue->m_nColor), _variant_t(issue->m_strName), _variant_t(numbering),
                               _variant_t(CIssueData::GetSortOrderKey(numbering))},
                              id) ||
            id.IsNullOrEmpty()) {
            error = "the insert of the issue \"" + issue->m_strName + "\" gave no id";
            return false;
        }
        // newIds[i] must belong to newIssues[i]: GetParentId uses a parent's position in the new
        // list as its index here.
        newIds.push_back(static_cast<uint32_t>(id.ToInt64()));
    }
    // All issues first, so that a parent may follow its child in the list. Many rows a
    // statement: three values each, well inside every engine's parameter limit.
    constexpr size_t kRowsPerStatement = 300;
    // 700 issues go out as statements of 300, 300 and 100 rows; a full one binds 900 values.
    for (size_t first = 0; first < newIssues.size(); first += kRowsPerStatement) {
        const size_t end = std::min(newIssues.size(), first + kRowsPerStatement);
        std::string sql = "INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES ";
        std::vector<_variant_t> params;
        params.reserve((end - first) * 3);
        for (size_t i = first; i < end; ++i) {
            _variant_t parent;
            // All ids have been read back by now, so the position of a new parent is always inside
            // newIds, even when the parent stands after its child.
            if (!GetParentId(*newIssues[i], newIds, parent)) {
                error = "the parent of the issue \"" + newIssues[i]->m_strName + "\" is not saved";
                return false;
            }
            sql += i == first ? "(?, ?, ?)" : ", (?, ?, ?)";
            // The three values must follow the column order IssueId, ParentIssueId, Rank, since
            // the markers are matched by position alone.
            params.push_back(Number(static_cast<int32_t>(newIds[i])));
            params.push_back(parent);
            params.push_back(Number(newIssues[i]->m_nRank));
        }
        if (!Run(db, sql, params, error))
            return false;
    }
    return true;
}

// Takes the new ids because a changed issue may have been moved under a new one, so AppendInserts
// has to run first.
bool CIssueDbWriter::AppendUpdates(IKestrinDB& db, const CIssueDataList& changed, const std::vector<uint32_t>& newIds,
                                   std::string& error)
{
    for (const auto& issue : changed) {
        const std::string numbering = GetStoredNumbering(*issue);
        const _variant_t id = Number(static_cast<int32_t>(issue->m_nId));
        _variant_t parent;
        if (!GetParentId(*issue, newIds, parent)) {
            error = "the parent of the issue \"" + issue->m_strName + "\" is not saved";
            return false;
        }
        // The values follow the order of the markers, which puts the id last. If the first
        // statement fails, the second is not sent.
        if (!Run(db, "UPDATE Issue SET Color = ?, Name = ?, Numbering = ?, SortOrder = ? WHERE IssueId = ?",
                 {Number(issue->m_nColor), _variant_t(issue->m_strName), _variant_t(numbering),
                  _variant_t(CIssueData::GetSortOrderKey(numbering)), id},
                 error) ||
            !Run(db, "UPDATE IssueRelationship SET ParentIssueId = ?, Rank = ? WHERE IssueId = ?",
                 {parent, Number(issue->m_nRank), id}, error))
            return false;
    }
    return true;
}

// Finds annotations by their stored PrimaryIssue, so it must run before DeleteIssues rewrites that
// column. Results of several parts are gathered first and sorted once at the end, because each
// part brings its own unordered rows.
bool CIssueDbWriter::ReadModifiedAnnotations(IKestrinDB& db, const std::vector<uint32_t>& issueIds,
                                             std::vector<uint32_t>& annotations, std::string& error)
{
    annotations.clear();
    for (const auto& part : IdParts(issueIds)) {
        std::vector<_variant_t> params;
        const std::string sql = "SELECT AnnotationId FROM Annotation WHERE PrimaryIssue IN (" + Markers(part, params) +
                                ")";
        ado::ResultSet rows;
        if (!db.QueryRows(sql, params, rows, &error))
            return false;
        for (const auto row : rows.rows) {
            // A row without a usable id is skipped rather than treated as a failure, and so is an
            // id of 0 below.
            if (row.size() == 0 || row[0].IsNullOrEmpty())
                continue;
            const auto id = static_cast<uint32_t>(row[0].ToInt64());
            if (id != 0)
                annotations.push_back(id);
        }
    }
    // Each annotation has one primary issue, so no id comes twice.
    std::sort(annotations.begin(), annotations.end());
    return true;
}

// Runs three passes over the same parts, each finished for all parts before the next begins.
// Example: an annotation linked to 4, 7 and 9 has 4 as its primary issue; when 4 and 7 are
// deleted, both links go first, so the minimum left is 9.
bool CIssueDbWriter::DeleteIssues(IKestrinDB& db, const std::vector<uint32_t>& deleted, std::string& error)
{
    const auto parts = IdParts(deleted);
    // The links of every deleted issue go first: the lowest issue left among an annotation's
    // links is then its new primary issue, whatever part of the list the old one was in.
    for (const auto& part : parts) {
        std::vector<_variant_t> params;
        if (!Run(db, "DELETE FROM IssueAnnotation WHERE IssueId IN (" + Markers(part, params) + ")", params, error))
            return false;
    }
    for (const auto& part : parts) {
        std::vector<_variant_t> params;
        // Both updates share this marker text and params, so they cover the same ids. Their order
        // matters: the first moves every annotation that still has a link, and the second then
        // finds only those without one. Reversed, all of them would end with NULL.
        const std::string in = Markers(part, params);
        // One grouped pass over the links a part, not one look-up per annotation; those without
        // a link left get none.
        if (!Run(db,
                 "UPDATE Annotation SET PrimaryIssue = Remaining.IssueId FROM (SELECT AnnotationId, MIN(IssueId) AS "
                 "IssueId FROM IssueAnnotation GROUP BY AnnotationId) AS Remaining WHERE Remaining.AnnotationId = "
                 "Annotation.AnnotationId AND Annotation.PrimaryIssue IN (" +
                     in + ")",
                 params, error) ||
            !Run(db, "UPDATE Annotation SET PrimaryIssue = NULL WHERE PrimaryIssue IN (" + in + ")", params, error))
            return false;
    }
    // The issue rows go last, after the links, the primary issue references and their own
    // relationship rows have been dealt with.
    for (const auto& part : parts) {
        std::vector<_variant_t> params;
        const std::string in = Markers(part, params);
        if (!Run(db, "DELETE FROM IssueRelationship WHERE IssueId IN (" + in + ")", params, error) ||
            !Run(db, "DELETE FROM Issue WHERE IssueId IN (" + in + ")", params, error))
            return false;
    }
    return true;
}

bool CIssueDbWriter::SaveIssues(IKestrinDB& db, const CIssueDataList& newIssues, const CIssueDataList& changed,
                                const std::vector<uint32_t>& deleted, std::vector<uint32_t>& modifiedAnnotations)
{
    // The index belongs to one call: it is rebuilt here, and addresses from an earlier save must
    // not be matched. Null entries are left out of it and refused by CheckParents just below.
    m_positions.clear();
    for (size_t i = 0; i < newIssues.size(); ++i)
        if (newIssues[i])
            m_positions.emplace(newIssues[i].get(), i);
    // These refusals come before the transaction opens. They are logged and return false, but show
    // no message box.
    if (!CheckParents(newIssues, newIssues.size()) || !CheckParents(changed, newIssues.size()))
        return false;
    for (const auto& issue : changed)
        if (issue->m_nId == kUnsavedIssueId || issue->m_nId == 0) {
            CXLogPPErrorF("CIssueDbWriter: the changed issue \"%s\" has never been saved.", issue->m_strName.c_str());
            return false;
        }
    // With nothing to save, no transaction is opened and the call succeeds.
    if (newIssues.empty() && changed.empty() && deleted.empty())
        return true;

    std::string error;
    // Results are collected in locals, so a failure at any point leaves the caller's list and
    // records untouched.
    std::vector<uint32_t> newIds, annotations;
    bool saved = false;
    try {
        CTransaction transaction(&db);
        // Annotations are looked up for deleted and changed issues together; IdParts later removes
        // an id that stands in both lists.
        std::vector<uint32_t> touched = deleted;
        for (const auto& issue : changed)
            touched.push_back(issue->m_nId);
        // The order is needed: updates may refer to ids the inserts read back, and the annotations
        // must be read while their old primary issue is still stored. The first step that fails
        // skips the rest, and Commit is then not reached.
        saved = AppendInserts(db, newIssues, newIds, error) && AppendUpdates(db, changed, newIds, error) &&
                ReadModifiedAnnotations(db, touched, annotations, error) && DeleteIssues(db, deleted, error);
        if (saved && !transaction.Commit()) {
            error = "the transaction could not be committed";
            saved = false;
        }
    } catch (const ado::ComError& e) {
        // Exceptions end in the same failure block as a step that returned false, so all failures
        // after the checks are logged and shown in one place.
        error = e.Description();
        saved = false;
    } catch (const std::exception& e) {
        error = e.what();
        saved = false;
    }
    if (!saved) {
        CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", error.c_str());
        ShowSaveFailure();
        return false;
    }
    // Ids are handed out only after the commit. Doing it earlier would leave records that look
    // saved when the transaction failed.
    for (size_t i = 0; i < newIssues.size(); ++i)
        newIssues[i]->m_nId = newIds[i];
    // A save of new issues alone does not touch the caller's list.
    if (!deleted.empty() || !changed.empty())
        modifiedAnnotations = std::move(annotations);
    return true;
}

bool CIssueDbWriter::AddIssues(IKestrinDB& db, const CIssueDataList& newIssues)
{
    // Needed only as an argument: with no changed or deleted issues, SaveIssues leaves it empty.
    std::vector<uint32_t> annotations;
    return SaveIssues(db, newIssues, {}, {}, annotations);
}

// Unlike SaveIssues, this takes the numbering from GetNumberingText and binds ids as they stand.
// Each entry must be a record with its stored id, and so must its parent. Failures of a statement
// are logged without a message box.
bool CIssueDbWriter::SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed)
{
    std::string error;
    try {
        CTransaction transaction(&db);
        for (const auto& issue : changed) {
            const std::string numbering = issue->GetNumberingText();
            // An issue without a parent binds NULL, which marks it as top level.
            const _variant_t parent =
                issue->m_pParent ? _variant_t(static_cast<long>(issue->m_pParent->m_nId)) : _variant_t::Null();
            if (!db.ExecuteNoRecords("UPDATE Issue SET Color = ?, Name = ?, Numbering = ?, SortOrder = ? WHERE "
                                     "IssueId = ?",
                                     {_variant_t(static_cast<long>(issue->m_nColor)), _variant_t(issue->m_strName),
                                      _variant_t(numbering), _variant_t(CIssueData::GetSortOrderKey(numbering)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error) ||
                !db.ExecuteNoRecords("UPDATE IssueRelationship SET ParentIssueId = ?, Rank = ? WHERE IssueId = ?",
                                     {parent, _variant_t(static_cast<long>(issue->m_nRank)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error)) {
                CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", error.c_str());
                return false;
            }
        }
        // The result of the commit is the result of the call. An empty list reaches this without
        // running a statement.
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", e.Description().c_str());
        return false;
    }
}
