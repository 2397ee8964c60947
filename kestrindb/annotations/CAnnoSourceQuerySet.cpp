/*
 * Builds SQL over the annotation and content views, runs it read-only and copies the rows into
 * source records. An Open method fills one of the text templates and hands it to DoOpen, and the
 * Load, Get and Complete methods run that inside Guarded, which turns exceptions into a logged
 * false. Rows are then read by column alias, so the templates and the row readers must change
 * together. The report class reuses the same restriction and row reader and adds image, quick
 * mark, date and colour. At the end, CSourceInfo fills itself from an annotation through
 * CompleteSource.
 */
#include "kestrindb/annotations/CAnnoSourceQuerySet.h"

#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/annotations/CSourceInfoVector.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/annotations/SourcesTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <exception>
#include <memory>

namespace {

// Becomes the first %s of a template whose text goes on with a comma, so it must end in a column
// name without a trailing comma. ReadSourceRow reads these columns by name.
constexpr const char* kHead =
    "SELECT TVRAnnotationItemView.AnnotationId, TVRAnnotationItemView.RawLocation1, "
    "TVRAnnotationItemView.RawLocation2, TVRAnnotationItemView.RawLocation3, TVRAnnotationItemView.RawLocation4, "
    "TVRAnnotationItemView.RawLocation5, TVRAnnotationItemView.DisplayLocationCache, TVRAnnotationItemView.NavCatID";
// The report's category order is named by its alias: both views have a CatOrder column, and
// SQLite refuses the bare name in ORDER BY as ambiguous where SQL Server took the select list's.
constexpr const char* kReportHead =
    "SELECT TVRAnnotationItemView.AnnotationId, TVRAnnotationItemView.RawLocation1, "
    "TVRAnnotationItemView.RawLocation2, TVRAnnotationItemView.RawLocation3, TVRAnnotationItemView.RawLocation4, "
    "TVRAnnotationItemView.RawLocation5, TVRAnnotationItemView.DisplayLocationCache, "
    "TVRAnnotationItemView.DateTime, TVRAnnotationItemView.IsQuickMark, TVRAnnotationItemView.NavCatID, "
    "TVRAnnotationItemView.CatOrder AS CatOrder, Issue.Color";
// Used with the shorter completion text, which supplies the item id, title and GUID and has no
// location or order columns. A row from it therefore cannot go through ReadSourceRow.
constexpr const char* kIdHead = "SELECT TVRAnnotationItemView.AnnotationId";
// Extends an existing condition and so starts with AND. The WHERE form below is for a query that
// has no other condition.
constexpr const char* kAndNoAutoTags = " AND (TVRAnnotationItemView.AutoTagId IS NULL)";
constexpr const char* kWhereNoAutoTags = " WHERE (TVRAnnotationItemView.AutoTagId IS NULL)";

// The three slots are, in order, the select head, an extra join and the WHERE part. The inner join
// drops an annotation whose ItemId has no row in the content view.
constexpr const char* kSourcesText =
    "%s, TVRAnnotationItemView.ItemType AS ContentType, TVRAnnotationItemView.ItemId AS ItemId,"
    "TVRAnnotationItemView.LegacyId AS SourceId, TVRContentView.Name AS SourceTitle, TVRContentView.GUID AS "
    "SourceGuid, TVRContentView.CatOrder AS CatOrder FROM       TVRAnnotationItemView %s INNER JOIN TVRContentView "
    "ON TVRAnnotationItemView.ItemId = TVRContentView.ItemId %s ORDER BY CatOrder, ContentType, SourceTitle ";
// Selects no CatOrder of its own, because the report head already supplies that alias. Its head
// also names Issue.Color, so the join slot must bring in the Issue table.
constexpr const char* kReportText =
    "%s, TVRAnnotationItemView.ItemType AS ContentType, TVRAnnotationItemView.ItemId AS ItemId, "
    "TVRAnnotationItemView.LegacyId AS SourceId, TVRContentView.Name AS SourceTitle, TVRContentView.GUID AS "
    "SourceGuid, TVRContentView.IsImage AS IsImage FROM       TVRAnnotationItemView %s INNER JOIN TVRContentView "
    "ON TVRAnnotationItemView.ItemId = TVRContentView.ItemId %s ORDER BY CatOrder, ContentType, SourceTitle ";
// There is no space between the last slot and ORDER BY, so a restriction put there must end in a
// closing parenthesis or a space. An empty one works, since a space stands before the slot.
constexpr const char* kAllText =
    "%s, TVRAnnotationItemView.ItemType AS ContentType, TVRAnnotationItemView.ItemId AS ItemId, "
    "TVRAnnotationItemView.LegacyId AS SourceId,TVRContentView.Name AS SourceTitle, TVRContentView.GUID AS "
    "SourceGuid, 0 AS IsImage, TVRContentView.CatOrder AS CatOrder FROM       TVRAnnotationItemView INNER JOIN "
    "TVRContentView ON TVRAnnotationItemView.ItemId = TVRContentView.ItemId %sORDER BY CatOrder, ContentType, "
    "SourceTitle ";
constexpr const char* kCompleteText =
    "%s, TVRContentView.ItemId AS ItemId, TVRContentView.Name AS SourceTitle, TVRContentView.GUID AS SourceGuid "
    "FROM       TVRAnnotationItemView INNER JOIN TVRContentView ON TVRAnnotationItemView.ItemId = "
    "TVRContentView.ItemId %s";
// The outer join gives unmatched content a NULL annotation ItemId, and the WHERE keeps just those
// rows. An item with two annotations yields nothing, and an item with none yields one row. The
// SourceId alias here holds the content ItemId, not the LegacyId it holds in the other templates.
constexpr const char* kWithoutAnnotationsText =
    "SELECT TVRContentView.ItemId as SourceId FROM TVRContentView LEFT OUTER JOIN TVRAnnotationItemView ON "
    "TVRContentView.ItemId = TVRAnnotationItemView.ItemId WHERE TVRAnnotationItemView.ItemId IS NULL";

// Returns an empty string for an empty condition, so the query then runs unrestricted instead of
// failing on a bare WHERE. The parentheses hold the whole condition together, including an
// appended auto tag test.
CString WherePart(const CString& where)
{
    CString part;
    if (!where.IsEmpty())
        part.Format("WHERE (%s)", where.GetString());
    return part;
}

} // namespace

// A static cursor gives a fixed set of rows to step through, and the read-only lock suits a class
// that only reads.
CAnnoSourceQuerySet::CAnnoSourceQuerySet(IKestrinDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly), m_pKestrinDB(database)
{
}

// Runs a load step and returns its result, or logs and returns false when it throws. The template
// is defined in this source file, so a new caller with its own lambda has to live here too, as the
// report class does.
template <class Load> bool CAnnoSourceQuerySet::Guarded(const char* operation, Load load)
{
    try {
        return load();
    } catch (const CCXException& e) {
        LogCXException(e, "CAnnoSourceQuerySet", __LINE__);
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("%s: %s", operation, e.Description().c_str());
    } catch (const std::exception& e) {
        CXLogPPErrorF("%s: %s", operation, e.what());
    } catch (...) {
        // Catches whatever the typed handlers above did not, so nothing thrown by the load reaches
        // the caller. It has to stay last.
        CXLogPPErrorF("%s: unknown exception", operation);
    }
    // An exception can skip the Close inside the load, so the set is closed here and the object
    // can be opened again. A plain false from the load returns earlier and does not pass this
    // point.
    if (IsOpen())
        Close();
    return false;
}

// Logs a failed open and reports it as false, so callers need only return. Exceptions are not
// caught here and go on to Guarded.
bool CAnnoSourceQuerySet::DoOpen(const CString& sql)
{
    CString error;
    if (Open(sql, error))
        return true;
    CXLogPPError(error.GetString());
    return false;
}

// Handles eKeyFact and eAnnotation only. For another mode both strings stay as they came in, and
// empty ones would select every source, which is why LoadSources sends eItem to OpenItemSources
// instead.
void CAnnoSourceQuerySet::BuildRestriction(uint32_t id, int mode, CString& join, CString& where, bool excludeAutoTags)
{
    const char* exclusion = excludeAutoTags ? kAndNoAutoTags : "";
    // Key facts are linked to annotations through a separate table, hence the join. For id 7 with
    // auto tags excluded, the final clause reads WHERE (KeyFactsAnnotation.KeyFactId = 7 AND
    // (TVRAnnotationItemView.AutoTagId IS NULL)).
    if (mode == eKeyFact) {
        join = "INNER JOIN KeyFactsAnnotation ON TVRAnnotationItemView.AnnotationId = KeyFactsAnnotation.AnnotationId";
        where.Format("KeyFactsAnnotation.KeyFactId = %d%s", static_cast<int>(id), exclusion);
    } else if (mode == eAnnotation) {
        join.Empty();
        where.Format("TVRAnnotationItemView.AnnotationId = %d%s", static_cast<int>(id), exclusion);
    }
}

bool CAnnoSourceQuerySet::OpenSources(uint32_t id, int mode, bool excludeAutoTags)
{
    CString join, where;
    BuildRestriction(id, mode, join, where, excludeAutoTags);
    CString sql;
    sql.Format(kSourcesText, kHead, join.GetString(), WherePart(where).GetString());
    return DoOpen(sql);
}

bool CAnnoSourceQuerySet::OpenAllSources(bool excludeAutoTags)
{
    CString sql;
    sql.Format(kAllText, kHead, excludeAutoTags ? kWhereNoAutoTags : "");
    return DoOpen(sql);
}

bool CAnnoSourceQuerySet::OpenItemSources(uint32_t legacyId, int32_t itemType, bool excludeAutoTags)
{
    CString restriction;
    // An item is picked by its type together with its LegacyId, the value returned as SourceId.
    // Type 12 and id 34 give ItemType = 12 AND LegacyId = 34, each in its own parentheses.
    restriction.Format(" WHERE (TVRAnnotationItemView.ItemType = %d) AND (TVRAnnotationItemView.LegacyId = %d)%s",
                       static_cast<int>(itemType), static_cast<int>(legacyId), excludeAutoTags ? kAndNoAutoTags : "");
    CString sql;
    sql.Format(kAllText, kHead, restriction.GetString());
    return DoOpen(sql);
}

// Needs an open set standing on a row, from a query that selects each alias named here. The report
// reader calls it too, so a column added here must also be added to the report text.
void CAnnoSourceQuerySet::ReadSourceRow(CSourceInfo& record)
{
    // Starts from 0 for each column, so a field that stores nothing gives 0 and not the value of
    // the column read before it.
    const auto number = [this](const char* name) {
        long value = 0;
        GetFieldLongOut(value, name);
        return value;
    };
    record.m_nAnnotationId = static_cast<uint32_t>(number("AnnotationId"));
    record.m_nContentType = static_cast<int32_t>(number("ContentType"));
    record.m_key.m_nSourceId = static_cast<int32_t>(number("SourceId"));
    CString text;
    GetFieldString(text, "SourceGuid");
    record.m_key.m_strSourceGuid = text;
    record.m_nItemId = static_cast<int32_t>(number("ItemId"));
    // A title of its own: a NULL name gives an empty title, never the GUID read before it.
    CString title;
    GetFieldString(title, "SourceTitle");
    record.SetTitle(title);
    record.m_location = CContentLocation(
        static_cast<uint32_t>(number("RawLocation1")), static_cast<uint32_t>(number("RawLocation2")),
        static_cast<uint32_t>(number("RawLocation3")), static_cast<uint32_t>(number("RawLocation4")),
        static_cast<uint32_t>(number("RawLocation5")), static_cast<uint32_t>(number("DisplayLocationCache")));
    record.m_nNavCatID = static_cast<int32_t>(number("NavCatID"));
    record.m_nCatOrder = static_cast<int32_t>(number("CatOrder"));
}

// Copies the first row only, in the query's order of category, content type and title, so a key
// fact with several annotations gives one source. An open that succeeds but finds no row also
// returns false.
bool CAnnoSourceQuerySet::GetSource(uint32_t id, int mode, CSourceInfo& record, bool excludeAutoTags)
{
    return Guarded("CAnnoSourceQuerySet::GetSource", [&] {
        if (!OpenSources(id, mode, excludeAutoTags))
            return false;
        bool found = false;
        if (MoveFirst()) {
            ReadSourceRow(record);
            found = true;
        }
        Close();
        return found;
    });
}

bool CAnnoSourceQuerySet::GetAnnotationSource(uint32_t annotationId, CSourceInfo& record, bool excludeAutoTags)
{
    return GetSource(annotationId, eAnnotation, record, excludeAutoTags);
}

// Appends to the vector without clearing it, and leaves closing the set to the caller. An empty
// result adds nothing.
void CAnnoSourceQuerySet::ReadAll(CSourceInfoVector& out)
{
    if (!MoveFirst())
        return;
    do {
        // The unique_ptr frees the record if reading the row throws. Once the row is complete,
        // release hands ownership to the vector.
        auto record = std::make_unique<CSourceInfo>();
        ReadSourceRow(*record);
        out.Adopt(record.release());
    } while (MoveNext());
}

// Returns true for a query that ran but matched nothing, unlike GetSource. itemType matters only
// for eItem, where id is a LegacyId. If reading fails midway, the result is false but records
// already adopted stay in out.
bool CAnnoSourceQuerySet::LoadSources(uint32_t id, int mode, CSourceInfoVector& out, bool excludeAutoTags,
                                      int32_t itemType)
{
    return Guarded("CAnnoSourceQuerySet::LoadSources", [&] {
        const bool opened =
            mode == eItem ? OpenItemSources(id, itemType, excludeAutoTags) : OpenSources(id, mode, excludeAutoTags);
        if (!opened)
            return false;
        ReadAll(out);
        Close();
        return true;
    });
}

bool CAnnoSourceQuerySet::LoadKeyFactSources(uint32_t keyFactId, CSourceInfoVector& out, bool excludeAutoTags)
{
    // With eKeyFact, LoadSources takes the OpenSources path, where the last argument is not read.
    return LoadSources(keyFactId, eKeyFact, out, excludeAutoTags, 55);
}

bool CAnnoSourceQuerySet::LoadAllSources(CSourceInfoVector& out, bool excludeAutoTags)
{
    return Guarded("CAnnoSourceQuerySet::LoadAllSources", [&] {
        if (!OpenAllSources(excludeAutoTags))
            return false;
        ReadAll(out);
        return true;
    });
}

bool CAnnoSourceQuerySet::LoadItemsWithoutAnnotations(std::vector<int32_t>& itemIds)
{
    // Cleared before the query, so a failed open leaves an empty list and not the result of an
    // earlier call.
    itemIds.clear();
    return Guarded("CAnnoSourceQuerySet::LoadItemsWithoutAnnotations", [&] {
        CString sql;
        sql.Format("%s", kWithoutAnnotationsText);
        if (!DoOpen(sql))
            return false;
        if (MoveFirst())
            do {
                long id = 0;
                GetFieldLongOut(id, "SourceId");
                itemIds.push_back(static_cast<int32_t>(id));
            } while (MoveNext());
        Close();
        return true;
    });
}

// Looks the annotation up by the id already in the record, so m_nAnnotationId must be set first.
// The source id comes from the caller, while GUID, title and item id come from the views.
bool CAnnoSourceQuerySet::CompleteSource(CSourceInfo& record, int32_t sourceId, bool excludeAutoTags)
{
    return Guarded("CAnnoSourceQuerySet::CompleteSource", [&] {
        CString join, where;
        BuildRestriction(record.m_nAnnotationId, eAnnotation, join, where, excludeAutoTags);
        CString sql;
        // This text has no slot for a join. None is needed, because BuildRestriction leaves the
        // join empty for eAnnotation.
        sql.Format(kCompleteText, kIdHead, WherePart(where).GetString());
        if (!DoOpen(sql))
            return false;
        bool found = false;
        if (MoveFirst()) {
            // The fields are read into locals before the record is touched, so a failed read, like
            // a missing row, leaves the record as it was.
            CString guid, title;
            GetFieldString(guid, "SourceGuid");
            GetFieldString(title, "SourceTitle");
            long itemId = -1;
            GetFieldLongOut(itemId, "ItemId");
            record.m_key.m_nSourceId = sourceId;
            record.m_key.m_strSourceGuid = guid;
            record.SetTitle(title);
            record.m_nItemId = static_cast<int32_t>(itemId);
            found = true;
        }
        Close();
        return found;
    });
}

// Falls back to the annotation id as text when no source is found: 42 gives "42". Auto tags are
// excluded, so an annotation with an AutoTagId gives its number as well.
CString CAnnoSourceQuerySet::GetSourceText(IKestrinDB* database, uint32_t annotationId)
{
    CString text;
    text.Format("%d", static_cast<int>(annotationId));
    CAnnoSourceQuerySet query(database);
    CSourceInfo record;
    if (query.GetAnnotationSource(annotationId, record, true))
        text = record.GetDisplayText();
    return text;
}

void CAnnoSourceQuerySet::GetSourceTitleAndLocation(IKestrinDB* database, uint32_t annotationId, CString& title,
                                                    CString& location)
{
    // The fallback is set before the query, so on failure the title is the id and the location is
    // empty.
    title.Format("%d", static_cast<int>(annotationId));
    location.Empty();
    CAnnoSourceQuerySet query(database);
    CSourceInfo record;
    if (query.GetAnnotationSource(annotationId, record, true)) {
        title = record.GetTitle();
        location = record.GetLocationText();
    }
}

// ---- the report form ----

void CReportAnnoSourceQuerySet::BuildReportRestriction(uint32_t id, int mode, CString& join, CString& where)
{
    // Must run before the append below, since it assigns join and would wipe out the Issue part.
    // The false keeps auto-tagged annotations in the report.
    BuildRestriction(id, mode, join, where, false);
    // An outer join keeps annotations without a matching issue. Their Color is then NULL, which
    // ReadReportRow records as a missing colour.
    join += " LEFT OUTER JOIN Issue ON TVRAnnotationItemView.PrimaryIssue = Issue.IssueId";
}

bool CReportAnnoSourceQuerySet::OpenReportSources(uint32_t id, int mode)
{
    CString join, where;
    BuildReportRestriction(id, mode, join, where);
    CString sql;
    sql.Format(kReportText, kReportHead, join.GetString(), WherePart(where).GetString());
    return DoOpen(sql);
}

void CReportAnnoSourceQuerySet::ReadReportRow(CReportSourceInfo& record)
{
    ReadSourceRow(record);
    bool flag = false;
    // Gives 1 only if the field call succeeds and the value is true, so a field without a value
    // counts as false. The flag is reset before the next field so that this answer cannot carry
    // over.
    record.m_bIsImage = GetFieldBool(flag, "IsImage") && flag ? 1 : 0;
    flag = false;
    record.m_bIsQuickMark = GetFieldBool(flag, "IsQuickMark") && flag ? 1 : 0;
    COleDateTime date;
    if (GetFieldDate(date, "DateTime", false) == 1)
        record.m_dtDateTime = date;
    else
        record.m_dtDateTime.SetStatus(COleDateTime::invalid);
    long color = 0;
    // Only a return of 1 counts as a stored colour. The separate null flag lets a real colour of 0
    // be told apart from no colour.
    if (GetFieldLongOut(color, "Color") == 1) {
        record.m_nColor = static_cast<int32_t>(color);
        record.m_bColorIsNull = 0;
    } else {
        record.m_nColor = 0;
        record.m_bColorIsNull = 1;
    }
}

// Appends to out in two steps: rows from the views, then, for a key fact, its stored sources. The
// return value reflects the first step alone.
bool CReportAnnoSourceQuerySet::LoadReportSources(uint32_t id, int mode, std::vector<CReportSourceInfo>& out)
{
    const bool live = Guarded("CReportAnnoSourceQuerySet::LoadReportSources", [&] {
        if (!OpenReportSources(id, mode))
            return false;
        if (MoveFirst())
            do {
                CReportSourceInfo record;
                ReadReportRow(record);
                out.push_back(record);
            } while (MoveNext());
        Close();
        return true;
    });
    if (!live)
        return false;
    if (mode == eKeyFact) {
        // These handlers only log, so a failure in the stored sources still leaves the rows
        // already loaded from the views usable and the method returns true.
        try {
            AppendStoredSources(id, out);
        } catch (const CCXException& e) {
            LogCXException(e, "CAnnoSourceQuerySet", __LINE__);
        } catch (const std::exception& e) {
            CXLogPPErrorF("CReportAnnoSourceQuerySet::LoadReportSources: %s", e.what());
        }
    }
    return true;
}

bool CReportAnnoSourceQuerySet::AppendStoredSources(uint32_t keyFactId, std::vector<CReportSourceInfo>& out)
{
    // Without a database the step is skipped and out stays unchanged.
    if (IKestrinDB* db = GetKestrinDB()) {
        CSourcesQuerySet stored(db);
        stored.LoadReportSourcesForKeyFact(keyFactId, out);
    }
    return true;
}

// ---- the source records completed from the views ----
// Defined here, beside the query they run, so that the records do not include their readers.

bool CSourceInfo::FillFromAnnotationRow(uint32_t annotationId, int32_t contentType, int32_t sourceId, uint32_t raw1,
                                        uint32_t raw2, uint32_t raw3, uint32_t raw4, uint32_t raw5, uint32_t display,
                                        IKestrinDB* database, bool excludeAutoTags)
{
    // Set before the query because CompleteSource searches by this id. The id, content type and
    // location stay set even if no row is found and the result is false.
    m_nAnnotationId = annotationId;
    m_nContentType = contentType;
    m_location = CContentLocation(raw1, raw2, raw3, raw4, raw5, display);
    CAnnoSourceQuerySet query(database);
    return query.CompleteSource(*this, sourceId, excludeAutoTags);
}

bool CSourceInfo::FillFromAnnotation(const CAnnotationData* annotation, IKestrinDB* database, bool excludeAutoTags)
{
    if (!annotation)
        return false;
    // Left unset here because each branch that goes on assigns both, and the remaining one
    // returns.
    int32_t type;
    uint32_t id;
    // The first nonzero id wins, in the order transcript, document, research, pleading. With
    // transcript 0 and document 34, the type is 12 and the id 34, whatever the later two hold.
    if (annotation->m_nTranscriptId) {
        type = 0;
        id = annotation->m_nTranscriptId;
    } else if (annotation->m_nDocumentId) {
        type = 12;
        id = annotation->m_nDocumentId;
    } else if (annotation->m_nResearchId) {
        type = 20;
        id = annotation->m_nResearchId;
    } else if (annotation->m_nPleadingId) {
        type = 19;
        id = annotation->m_nPleadingId;
    } else {
        // No content item: nothing to complete, and nothing of the record is changed.
        return false;
    }
    const CContentLocation& l = *annotation;
    return FillFromAnnotationRow(annotation->m_nAnnotationId, type, static_cast<int32_t>(id), l.m_nRawLocation1,
                                 l.m_nRawLocation2, l.m_nRawLocation3, l.m_nRawLocation4, l.m_nRawLocation5,
                                 l.m_nDisplayLocation, database, excludeAutoTags);
}
