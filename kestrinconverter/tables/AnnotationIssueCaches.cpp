/*
 * Rebuilds the cached issue names and colours of annotation rows by reading each annotation's
 * issues afresh. Refreshing by issue first gathers the ids of the annotations linked to it, then
 * walks their cache rows; refreshing by annotation opens just the one row. Both empty the unpacked
 * lists, let CollectIssues refill them for the current row, and hand the record back through
 * UpdateRecord. Only the refresh by issue reports progress.
 */
#include "kestrinconverter/tables/AnnotationIssueCaches.h"

#include "kestrinconverter/tables/CAnnotationCacheDataSet.h"
#include "kestrinconverter/tables/CIssueLinkDataSet.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "kestrinconverter/tables/CQueryCondition.h"

#include <cstdio>
#include <string>
#include <vector>

namespace KestrinConv {

namespace {

// The format must hold two %d and nothing else that takes an argument. The casts match %d, and
// snprintf cuts a longer text to 63 characters.
std::string Numbered(const char* format, uint32_t at, uint32_t total)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(at), static_cast<int>(total));
    return text;
}

// The annotation's issues into its record, each reported; false when they cannot be read.
bool CollectIssues(CKestrinQueryDatabase& db, CAnnotationCacheRecord& record, bool report)
{
    // The record's RowId picks the issues, so the caller must stand on a loaded row.
    CAnnotationIssuesDataSet issues(&db, record.RowId);
    if (!issues.Open())
        return false;
    const uint32_t count = issues.GetRecordCount();
    if (report)
        db.ReportProgress(kCacheProgressIssues, static_cast<int32_t>(count), "");
    uint32_t at = 0;
    for (bool more = count > 0 && issues.MoveFirst(); more && !issues.IsEOF(); more = issues.MoveNext()) {
        if (report)
            db.ReportProgress(kCacheProgressText, 0, Numbered("Issue %d of %d", at, count));
        record.AddIssue(issues.IssueName, issues.Colour);
        if (report)
            db.ReportProgress(kCacheProgressIssue, static_cast<int32_t>(at), "");
        ++at;
    }
    // An annotation without issues is a success too: its lists stay empty, and so do the caches
    // written from them.
    return true;
}

} // namespace

bool RefreshAnnotationIssueCaches(CKestrinQueryDatabase* db, uint32_t issueId)
{
    if (!db)
        return false;
    // An issue list's id is the id of the annotation that owns it.
    std::vector<int32_t> annotations;
    {
        // The inner block ends the link data set before the annotation rows are opened.
        CIssueLinkDataSet links(db);
        CQueryCondition owned(CIssueLinkDataSet::kTable, CIssueLinkDataSet::kListField, 0, CQueryCondition::kNotEqual);
        CQueryCondition ofIssue(CIssueLinkDataSet::kTable, CIssueLinkDataSet::kIssueField,
                                static_cast<int32_t>(issueId), CQueryCondition::kEqual);
        links.AddModifier(&owned);
        links.AddModifier(&ofIssue);
        if (!links.Open())
            return false;
        for (bool more = !links.IsEmpty() && links.MoveFirst(); more && !links.IsEOF(); more = links.MoveNext())
            annotations.push_back(static_cast<int32_t>(links.IssueListId));
    }
    CAnnotationCacheDataSet caches(db, annotations);
    if (!caches.Open())
        return false;
    const uint32_t total = caches.GetRecordCount();
    db->ReportProgress(kCacheProgressStart, 0, "");
    db->ReportProgress(kCacheProgressAnnotations, static_cast<int32_t>(total), "");
    uint32_t at = 0;
    for (bool more = total > 0 && caches.MoveFirst(); more && !caches.IsEOF(); more = caches.MoveNext()) {
        // Loading the row unpacked the old caches into these lists and AddIssue appends, so
        // without this the old items would stay in front. Record.Clear() would not do: it also
        // sets RowId to 0, which CollectIssues needs.
        caches.Record.Names.clear();
        caches.Record.Values.clear();
        db->ReportProgress(kCacheProgressText, 0, Numbered("Updating Annotation %d of %d", at, total));
        if (!CollectIssues(*db, caches.Record, true)) {
            // Closes the kCacheProgressStart reported above, so a listener sees an end on failure
            // as well. Rows handled before this one have already been through UpdateRecord.
            db->ReportProgress(kCacheProgressEnd, 0, "");
            return false;
        }
        caches.UpdateRecord();
        // The index counts from 0: three annotations report steps 0, 1 and 2.
        db->ReportProgress(kCacheProgressStep, static_cast<int32_t>(at), "");
        ++at;
    }
    db->ReportProgress(kCacheProgressEnd, 0, "");
    return true;
}

bool RefreshAnnotationIssueCache(CKestrinQueryDatabase* db, uint32_t annotationId)
{
    if (!db)
        return false;
    CAnnotationCacheDataSet caches(db, annotationId);
    if (!caches.Open())
        return false;
    if (caches.IsEmpty() || !caches.MoveFirst() || caches.IsEOF())
        return true;
    caches.Record.Names.clear();
    caches.Record.Values.clear();
    if (!CollectIssues(*db, caches.Record, false))
        return false;
    caches.UpdateRecord();
    return true;
}

} // namespace KestrinConv
