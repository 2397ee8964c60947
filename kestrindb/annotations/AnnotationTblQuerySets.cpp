/*
 * Reads, writes and searches annotation rows by content, page, place, issue and id. The
 * constructors build the query from fields, joins and restrictions, Open runs it,
 * LoadCurrentRecord fills the members from a row, and SetDataToRecordset is the way back for
 * AddNew and Update. CBasicAnnotationQuerySet handles the whole row, holding NULL content ids as 0
 * and a missing primary issue as -1; CAnnotationQuerySet adds names and issue marks. The smaller
 * sets select a few columns, for look-ups, navigation panes, counts and video bounds.
 */
#include "kestrindb/annotations/AnnotationTblQuerySets.h"

#include "kestrindb/annotations/AnnotationFields.h"
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/AnnotationFields.h"
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/COleDateTime.h"

#include <ctime>

namespace {
namespace KS = KestrinSchema;
using namespace AnnotationFields;
// Column numbers of the ANNOTATIONVIDEO table, whose first column is the id of the annotation the
// bounds belong to.
enum EVideoField : int32_t { kAVAnnotationId, kBeginSourceIndex, kBeginMediaPosition, kEndSourceIndex, kEndMediaPosition };

// The content column of a data type; -1 for a type without one.
int32_t ContentField(int dataType)
{
    // Several constructors below test for 19 and 20 directly, so a change of these numbers must
    // reach them as well.
    switch (dataType) {
    case 0: return kTranscriptId;
    case 12: return kDocumentId;
    case 19: return kPleadingId;
    case 20: return kResearchId;
    default: return -1;
    }
}

// The packed display place of a 0-based page: the 1-based page, line and column 255.
int32_t PackedPage(int page)
{
    // Page 0 gives 1 * 65536 + 65535 = 131071, and page 4 gives 5 * 65536 + 65535 = 393215. The
    // low 16 bits are full because line and column are both 255.
    return static_cast<int32_t>((static_cast<uint32_t>(page) + 1u) * 65536u + 65535u);
}

void RestrictNoAutoTag(CKestrinQuerySet& set)
{
    // An annotation without an auto tag holds NULL in this column; SetDataToRecordset stores the
    // member's 0 that way, so the two must stay in step.
    CDataRestriction r(KS::ANNOTATION, kAutoTagId, rkIsNull);
    set.AddModifier(&r);
}

void RestrictIds(CKestrinQuerySet& set, const std::vector<unsigned long>& ids)
{
    set.AddIdListRestriction(KS::ANNOTATION, kAnnotationId, ids);
}

long OrNull(uint32_t id)
{
    // Just changes the type. The choice of NULL is made by the caller, which passes a null pointer
    // when the id is 0.
    return static_cast<long>(Signed(id));
}
} // namespace

// ---- CBasicAnnotationQuerySet ----

CBasicAnnotationQuerySet::CBasicAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort, bool)
    : CKestrinQuerySet(database)
{
    // Selects the columns by number up to kFieldCount, so a column added to the enum is read
    // without a change here. LoadCurrentRecord and SetDataToRecordset still have to be taught
    // about it.
    for (int32_t f = 0; f < kFieldCount; ++f)
        AddField(KS::ANNOTATION, f);
    SetSortInfo(KS::ANNOTATION, kAnnotationId, sort);
}

CBasicAnnotationQuerySet::~CBasicAnnotationQuerySet() = default;

std::string CBasicAnnotationQuerySet::Column(int32_t tableId, int32_t fieldId) const
{
    // Gives the column qualified by its table's alias, for conditions written as SQL text. The
    // alias keeps the outer column apart from one of the same name inside a subquery.
    return GetTableAlias(tableId).str() + "." + GetFieldName(tableId, fieldId).str();
}

void CBasicAnnotationQuerySet::AddContentRestriction(int dataType, uint32_t contentId)
{
    const int32_t field = ContentField(dataType);
    // A type without a content column adds no restriction, which leaves the set as wide as before.
    // A caller that wants no rows for such a type has to see to it itself, as
    // CBasicContentAnnotationQuerySet does.
    if (field < 0)
        return;
    Restrict(*this, field, Signed(contentId));
}

void CBasicAnnotationQuerySet::AddPageRestriction(int page)
{
    // Compares the whole packed place, so a row matches when it was stored with line and column
    // 255, not merely when it lies on the page.
    Restrict(*this, kDisplay, PackedPage(page));
}

bool CBasicAnnotationQuerySet::GetWhereText(CString& out, bool continuation)
{
    // The base writes the restrictions first and the text conditions follow. With no restriction
    // and conditions A and B the text is "WHERE A " and then " AND B "; with continuation set, A
    // starts with " AND " too, since the clause is already open.
    bool written = CKestrinQuerySet::GetWhereText(out, continuation);
    for (const std::string& condition : m_conditions) {
        out += CString((written || continuation ? " AND " : "WHERE ") + condition + " ");
        written = true;
    }
    return written;
}

void CBasicAnnotationQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nUserId = 0;
    m_nTranscriptId = m_nDocumentId = m_nPleadingId = m_nResearchId = 0;
    SetDateValidity(false);
    m_strComments = CString();
    m_strAttachment = CString();
    m_bFollowUp = false;
    m_nRawLocation1 = m_nRawLocation2 = m_nRawLocation3 = m_nRawLocation4 = 0;
    m_nDisplayLocation = 0;
    m_issueNames.clear();
    m_issueIds.clear();
    // -1 stands for no primary issue. A reset to 0 would be saved as issue id 0, because
    // SetDataToRecordset turns just -1 into NULL.
    m_nPrimaryIssue = -1;
    m_nType = 0;
}

bool CBasicAnnotationQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    auto id = [&](int32_t field) {
        // A NULL id is read as 0, which the save turns back into NULL. Plain numbers such as the
        // raw locations are read without this test.
        return IsFieldNull(T, field) ? 0u : static_cast<uint32_t>(GetFieldLong(T, field));
    };
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(T, kAnnotationId));
    m_nUserId = static_cast<uint32_t>(GetFieldLong(T, kUserId));
    m_nTranscriptId = id(kTranscriptId);
    m_nDocumentId = id(kDocumentId);
    m_nPleadingId = id(kPleadingId);
    m_nResearchId = id(kResearchId);
    GetFieldDate(m_dtDateTime, T, kDateTime);
    m_strComments = GetFieldString(T, kComments);
    m_strAttachment = GetFieldString(T, kAttachment);
    m_bFollowUp = GetFieldBool(T, kFollowUpFlag);
    m_bQuickMark = GetFieldBool(T, kIsQuickMark);
    m_nAutoTagId = id(kAutoTagId);
    m_nRawLocation1 = static_cast<uint32_t>(GetFieldLong(T, kRaw1));
    m_nRawLocation2 = static_cast<uint32_t>(GetFieldLong(T, kRaw2));
    m_nRawLocation3 = static_cast<uint32_t>(GetFieldLong(T, kRaw3));
    m_nRawLocation4 = static_cast<uint32_t>(GetFieldLong(T, kRaw4));
    m_nDisplayLocation = static_cast<uint32_t>(GetFieldLong(T, kDisplay));
    m_nPrimaryIssue = IsFieldNull(T, kPrimaryIssue) ? -1 : static_cast<int32_t>(GetFieldLong(T, kPrimaryIssue));
    m_nType = static_cast<int32_t>(GetFieldLong(T, kType));
    // Kept in the members so that a save right after a read (the word index moves display
    // places that way) writes back what the row held instead of 0 and an empty text.
    m_nRawLocation5 = static_cast<uint32_t>(GetFieldLong(T, kRaw5));
    m_strRepresentativeText = GetFieldString(T, kRepresentativeText);
    return true;
}

bool CBasicAnnotationQuerySet::SetDataToRecordset()
{
    const int32_t T = KS::ANNOTATION;
    // The reverse of the id reading in LoadCurrentRecord: 0 passes a null pointer and is stored as
    // NULL, so a document annotation keeps its transcript, pleading and research columns NULL.
    auto idOrNull = [&](uint32_t value, int32_t field) {
        const long v = OrNull(value);
        return SetFieldLongOrNull(value != 0 ? &v : nullptr, T, field);
    };
    const long primary = m_nPrimaryIssue;
    // The fields are set one after another until one fails, which makes the whole answer false.
    // The annotation id is not written here.
    return SetFieldLong(Signed(m_nUserId), T, kUserId) && idOrNull(m_nTranscriptId, kTranscriptId) &&
           idOrNull(m_nDocumentId, kDocumentId) && idOrNull(m_nPleadingId, kPleadingId) &&
           idOrNull(m_nResearchId, kResearchId) && SetFieldDate(m_dtDateTime, T, kDateTime) &&
           SetFieldString(m_strComments, T, kComments) && SetFieldString(m_strAttachment, T, kAttachment) &&
           SetFieldBool(m_bFollowUp, T, kFollowUpFlag) && SetFieldLong(Signed(m_nRawLocation1), T, kRaw1) &&
           SetFieldLong(Signed(m_nRawLocation2), T, kRaw2) && SetFieldLong(Signed(m_nRawLocation3), T, kRaw3) &&
           SetFieldLong(Signed(m_nRawLocation4), T, kRaw4) && SetFieldLong(Signed(m_nRawLocation5), T, kRaw5) &&
           SetFieldLong(Signed(m_nDisplayLocation), T, kDisplay) &&
           SetFieldString(m_strRepresentativeText, T, kRepresentativeText) &&
           SetFieldBool(m_bQuickMark, T, kIsQuickMark) &&
           SetFieldLongOrNull(m_nPrimaryIssue != -1 ? &primary : nullptr, T, kPrimaryIssue) &&
           idOrNull(m_nAutoTagId, kAutoTagId) && SetFieldLong(m_nType, T, kType);
}

void CBasicAnnotationQuerySet::GetData(CAnnotationData& data)
{
    data.m_nTranscriptId = m_nTranscriptId;
    data.m_nDocumentId = m_nDocumentId;
    data.m_nPleadingId = m_nPleadingId;
    data.m_nResearchId = m_nResearchId;
    data.m_nRawLocation1 = m_nRawLocation1;
    data.m_nRawLocation2 = m_nRawLocation2;
    data.m_nRawLocation3 = m_nRawLocation3;
    data.m_nRawLocation4 = m_nRawLocation4;
    data.m_nDisplayLocation = m_nDisplayLocation;
    data.m_nUserId = m_nUserId;
    data.m_dtDateTime = m_dtDateTime;
    data.m_strComments = m_strComments;
    data.m_bFollowUp = m_bFollowUp;
    data.m_strAttachment = m_strAttachment;
    data.m_nAnnotationId = m_nObjectId;
    data.m_nPrimaryIssue = m_nPrimaryIssue;
    data.m_bQuickMark = m_bQuickMark;
    data.m_nAutoTagId = m_nAutoTagId;
    data.m_nType = m_nType;
    // This set joins no other table, so the names and the issue id list are emptied rather than
    // left with a former row's values. CAnnotationQuerySet::GetData fills them afterwards.
    data.m_strContentName = CString();
    data.m_strUserName = CString();
    data.m_issueIdList.RemoveAll();
    data.m_issueNames = m_issueNames;
    data.m_issueIds = m_issueIds;
}

void CBasicAnnotationQuerySet::SetData(const CAnnotationData& data)
{
    m_nTranscriptId = data.m_nTranscriptId;
    m_nDocumentId = data.m_nDocumentId;
    m_nPleadingId = data.m_nPleadingId;
    m_nResearchId = data.m_nResearchId;
    m_nRawLocation1 = data.m_nRawLocation1;
    m_nRawLocation2 = data.m_nRawLocation2;
    m_nRawLocation3 = data.m_nRawLocation3;
    m_nRawLocation4 = data.m_nRawLocation4;
    m_nDisplayLocation = data.m_nDisplayLocation;
    m_nUserId = data.m_nUserId;
    m_dtDateTime = data.m_dtDateTime;
    m_strComments = data.m_strComments;
    m_bFollowUp = data.m_bFollowUp;
    m_strAttachment = data.m_strAttachment;
    // The id comes over with the rest, so after this call the set's object id is the one in the
    // data, whatever row was current before.
    m_nObjectId = data.m_nAnnotationId;
    m_nPrimaryIssue = data.m_nPrimaryIssue;
    m_bQuickMark = data.m_bQuickMark;
    m_nType = data.m_nType;
    m_issueNames = data.m_issueNames;
    m_issueIds = data.m_issueIds;
}

bool CBasicAnnotationQuerySet::AddAnnotation(CAnnotationData& data)
{
    // Adding reads no row, so the insert costs the same whatever the table holds.
    if (!OpenForInsert()) {
        // Finds out whether the database is missing or closed, or the query itself failed, so that
        // the log tells the two apart; the exception text is the same for both.
        const IKestrinDB* db = GetKestrinDB();
        CXLOG_REPORT(CXLOG_ERROR, std::string("The annotation table could not be opened for adding: ") +
                                      (!db || !db->IsOpen() ? "the case database is not open"
                                                            : "the query failed (logged above)"));
        throw CCXException(3, "You do not have write access to this project.", "", "AnnotationTblQuerySets",
                           __LINE__);
    }
    SetData(data);
    // Failure is reported by exception and not by false, so a return from this method means that
    // the row was added.
    if (!AddNew())
        throw CCXException(3, "Unable to write new annotation to project database.", "", "AnnotationTblQuerySets",
                           __LINE__);
    // Hands the id held after the insert back to the caller, whose data then names the stored
    // annotation.
    data.m_nAnnotationId = m_nObjectId;
    return true;
}

bool CBasicAnnotationQuerySet::AddAutoTagAnnotation(uint32_t autoTagId, uint32_t userId, uint32_t contentId,
                                                    int dataType, const CContentLocation& location, int)
{
    // Unlike AddAnnotation this does not throw for a failed open or insert; both end in the log
    // line below and false, so a caller can go on with its next hit.
    if (OpenForInsert()) {
        m_nUserId = userId;
        // Sets the one content id that fits the data type; the location and the time of adding
        // follow, and the row is written from these members by AddNew.
        SetContentId(dataType, contentId);
        CopyLocation(location);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and is
        // stored as 2024 and 3. The time is local time, not UTC.
        m_dtDateTime.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec);
        m_nAutoTagId = autoTagId;
        m_bQuickMark = false;
        if (AddNew())
            return true;
    }
    CXLOG_REPORT(CXLOG_ERROR, "Failed to add annotation record.");
    return false;
}

bool CBasicAnnotationQuerySet::SetPrimaryIssueIfMissing(uint32_t annotationId)
{
    IKestrinDB* db = GetKestrinDB();
    if (!db)
        return false;
    const std::string annotation = GetTableName(KS::ANNOTATION).str();
    const std::string annotationIdColumn = GetFieldName(KS::ANNOTATION, kAnnotationId).str();
    const std::string primary = GetFieldName(KS::ANNOTATION, kPrimaryIssue).str();
    const std::string marks = GetTableName(KS::ISSUEANNOTATION).str();
    const std::string markIssue = GetFieldName(KS::ISSUEANNOTATION, 0).str();
    const std::string markAnnotation = GetFieldName(KS::ISSUEANNOTATION, 1).str();
    // One statement on every engine: the row is updated only while its primary issue is NULL.
    const std::string sql = "UPDATE " + annotation + " SET " + primary + " = (SELECT MIN(" + markIssue + ") FROM " +
                            marks + " WHERE " + markAnnotation + " = ?) WHERE " + annotationIdColumn + " = ? AND " +
                            primary + " IS NULL";
    const _variant_t id(static_cast<long>(Signed(annotationId)));
    std::string error;
    // The id is bound twice, once for the subquery and once for the row. True means that the
    // statement ran, not that a row changed.
    if (!db->ExecuteNoRecords(sql, {id, id}, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "The primary issue could not be set: " + error);
        return false;
    }
    return true;
}

uint32_t CBasicAnnotationQuerySet::GetFirstId()
{
    // Answers 0 when there is no row, and otherwise leaves the set standing on its first row.
    if (IsEmpty() || !MoveFirst())
        return 0;
    return m_nObjectId;
}

void CBasicAnnotationQuerySet::RestrictToId(uint32_t annotationId)
{
    // Conditions live in two places, the base's modifiers and the text list that GetWhereText
    // appends. Both must be emptied, or an old text condition would still narrow the look-up by
    // id.
    ClearModifiers();
    m_conditions.clear();
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool CBasicAnnotationQuerySet::ReopenForId(uint32_t annotationId)
{
    // The set is closed before its query is changed, and the sort is dropped because one id needs
    // no order. The restriction stays on the set, so a later Open sees the same annotation until
    // it is changed again.
    if (IsOpen())
        Close();
    ClearSortInfo();
    RestrictToId(annotationId);
    return Open(false);
}

// ---- CAnnotationQuerySet ----

CAnnotationQuerySet::CAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort, bool flag)
    : CBasicAnnotationQuerySet(database, sort, flag)
{
    AddField(KS::TRANSCRIPT, kTranscriptName);
    AddField(KS::DOCUMENT, kDocumentName);
    AddField(KS::QVUSER, kUserUserName);
    // The content tables are joined left outer because an annotation has an id for its own kind of
    // content and NULL for the others; an inner join would drop the rest. The user join is inner,
    // so an annotation whose user has no row in QVUSER is not selected.
    const CJoinRestriction joins[] = {
        {KS::ANNOTATION, kTranscriptId, KS::TRANSCRIPT, 0, jtLeftOuter},
        {KS::ANNOTATION, kUserId, KS::QVUSER, 0, jtInner},
        {KS::ANNOTATION, kDocumentId, KS::DOCUMENT, 0, jtLeftOuter},
        {KS::ANNOTATION, kResearchId, KS::RESEARCH, 0, jtLeftOuter},
    };
    for (const CJoinRestriction& join : joins)
        AddModifier(&join);
}

CAnnotationQuerySet::~CAnnotationQuerySet() = default;

bool CAnnotationQuerySet::Open(bool useWriter)
{
    // The cached marks belong to the rows of the former query, and an issue may have been added or
    // removed since, so they are dropped before the new rows are read.
    m_chunkMarks.clear();
    m_issueMarks.clear();
    return CBasicAnnotationQuerySet::Open(useWriter);
}

bool CAnnotationQuerySet::LoadCurrentRecord()
{
    CBasicAnnotationQuerySet::LoadCurrentRecord();
    // A transcript annotation takes the transcript's name and others the document's name if there
    // is one. An annotation of a pleading or of research ends up with an empty name.
    m_strContentName = m_nTranscriptId != 0 ? GetFieldString(KS::TRANSCRIPT, kTranscriptName)
                                            : (IsFieldNull(KS::DOCUMENT, kDocumentName)
                                                   ? CString()
                                                   : GetFieldString(KS::DOCUMENT, kDocumentName));
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    // Cleared even when issues are not to be loaded, so the former row's marks do not show on this
    // one.
    m_issueMarks.clear();
    if (m_bLoadIssues)
        LoadIssues();
    return true;
}

bool CAnnotationQuerySet::LoadIssues()
{
    m_issueMarks.clear();
    if (!IsOpen())
        return false;
    // The marks are read for a run of rows at a time and looked up by annotation id. Going forward
    // through 1200 rows takes three mark queries, at rows 1, 501 and 1001, instead of 1200.
    auto found = m_chunkMarks.find(m_nObjectId);
    if (found == m_chunkMarks.end()) {
        if (!ReadIssueMarksFromCurrentRow())
            return false;
        found = m_chunkMarks.find(m_nObjectId);
    }
    if (found != m_chunkMarks.end())
        m_issueMarks = found->second;
    return true;
}

bool CAnnotationQuerySet::ReadIssueMarksFromCurrentRow()
{
    constexpr size_t kChunk = 500;
    // The current row comes first, so its marks are fetched even if no further row can be looked
    // at.
    std::vector<unsigned long> ids{m_nObjectId};
    // The ids of the following rows, read from the record set without moving the set (its moves
    // read rows); an edit in progress keeps the record set where it is.
    ado::Recordset& rs = Rs();
    const int column = GetFieldIndex(KS::ANNOTATION, kAnnotationId);
    // Without the id column among the fields, or during an edit, the list stays at the current id;
    // moving an ADO record set in the middle of an edit could save or disturb the pending change.
    if (column >= 0 && rs.GetEditMode() == ado::adEditNone) {
        try {
            const long position = rs.GetAbsolutePosition();
            // ADO answers a negative number when the position is unknown or outside the rows. In
            // that case there would be no way back to the current row, so the look-ahead is left
            // out.
            if (position >= 1) {
                for (rs.MoveNext(); ids.size() < kChunk && !rs.GetadoEOF(); rs.MoveNext())
                    ids.push_back(static_cast<unsigned long>(rs.GetFields().GetItem(column).GetValue().ToInt64()));
                // Goes back to the row being loaded; the loop has left the record set up to 500
                // rows further on or at its end.
                rs.PutAbsolutePosition(position);
            }
        } catch (const ado::ComError& e) {
            LogAdoError(CXLOG_ERROR, e);
            return false;
        }
    }
    m_chunkMarks.clear();
    // The index alone creates an empty list for each id. An annotation without issues is then
    // found in the cache and does not start a new query when its row is loaded.
    for (unsigned long id : ids)
        m_chunkMarks[static_cast<uint32_t>(id)];
    CBasicIssueAnnotationQuerySet marks(GetKestrinDB(), ids);
    if (!marks.Open(false))
        return false;
    // No rows here means that none of the annotations has an issue, which counts as success. An
    // annotation with two issues appears in two rows, and both are added to its list.
    if (marks.MoveFirst())
        do
            m_chunkMarks[marks.m_nAnnotationId].push_back(
                SIssueMark{marks.m_nIssueId, marks.m_nColor, marks.m_strName, marks.m_strNumbering});
        while (marks.MoveNext());
    return true;
}

void CAnnotationQuerySet::GetData(CAnnotationData& data)
{
    // The base call must come first, since it empties the names and the id list that the lines
    // below fill.
    CBasicAnnotationQuerySet::GetData(data);
    data.m_strContentName = m_strContentName;
    data.m_strUserName = m_strUserName;
    for (const SIssueMark& mark : m_issueMarks)
        data.m_issueIdList.Add(mark.m_nIssueId);
}

std::unique_ptr<CIssueIDList> CAnnotationQuerySet::MakeIssueIdList() const
{
    // A new list is built on each call and belongs to the caller; changing it does not touch the
    // marks held here.
    auto ids = std::make_unique<CIssueIDList>(true);
    for (const SIssueMark& mark : m_issueMarks)
        ids->Add(mark.m_nIssueId);
    return ids;
}

CBasicAnnotationByIdQuerySet::CBasicAnnotationByIdQuerySet(IKestrinDB* database, uint32_t annotationId,
                                                           const CSortInfo* sort)
    : CBasicAnnotationQuerySet(database, sort)
{
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

CBasicAnnotationByIdsQuerySet::CBasicAnnotationByIdsQuerySet(IKestrinDB* database,
                                                             const std::vector<unsigned long>& ids,
                                                             const CSortInfo* sort)
    : CBasicAnnotationQuerySet(database, sort)
{
    // An empty id list selects no annotation, whereas CResearchAnnotationQuerySet takes an empty
    // list to mean no restriction by id.
    RestrictIds(*this, ids);
}

CAnnotationByIdQuerySet::CAnnotationByIdQuerySet(IKestrinDB* database, uint32_t annotationId, const CSortInfo* sort)
    : CAnnotationQuerySet(database, sort)
{
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool LoadAnnotationById(IKestrinDB* database, uint32_t annotationId, CAnnotationData& data)
{
    CAnnotationByIdQuerySet set(database, annotationId);
    // The caller's data stays untouched when the set cannot open or the id has no row; the answer
    // does not tell the two apart.
    if (!set.Open(false) || !set.MoveFirst())
        return false;
    set.GetData(data);
    return true;
}

// ---- look-ups over whole rows ----

CBasicContentAnnotationQuerySet::CBasicContentAnnotationQuerySet(IKestrinDB* database, int dataType,
                                                                 uint32_t contentId, bool includeAutoTags,
                                                                 const CSortInfo* sort)
    : CBasicAnnotationQuerySet(database, sort)
{
    if (ContentField(dataType) < 0) {
        // Only the four content kinds hold annotations; any other kind selects none.
        CXLogPPErrorF("CBasicContentAnnotationQuerySet: data type %d holds no annotations", dataType);
        // AddContentRestriction would add nothing for such a type and so select annotations of all
        // contents; the empty id list matches none.
        AddIdListRestriction(KS::ANNOTATION, kAnnotationId, {});
    } else {
        AddContentRestriction(dataType, contentId);
    }
    if (!includeAutoTags)
        RestrictNoAutoTag(*this);
}

CAnnotsMatchingIssueIdQuerySet::CAnnotsMatchingIssueIdQuerySet(IKestrinDB* database, uint32_t issueId,
                                                               const CSortInfo* sort)
    : CBasicAnnotationQuerySet(database, sort)
{
    const std::string alias = GetTableAlias(KS::ISSUEANNOTATION).str();
    // Marks are tested in a subquery and not joined, so an annotation comes out once. The subquery
    // has an alias of its own, and the issue id goes in as a formatted integer, not as text from a
    // caller.
    AddCondition(Column(KS::ANNOTATION, kAnnotationId) + " IN ( SELECT " + alias + "." +
                 GetFieldName(KS::ISSUEANNOTATION, 1).str() + " FROM " + GetTableName(KS::ISSUEANNOTATION).str() +
                 " AS " + alias + " WHERE " + alias + "." + GetFieldName(KS::ISSUEANNOTATION, 0).str() + " = " +
                 std::to_string(Signed(issueId)) + " )");
}

CAnnotsWithNoIssuesQuerySet::CAnnotsWithNoIssuesQuerySet(IKestrinDB* database, const CSortInfo* sort, bool)
    : CBasicAnnotationQuerySet(database, sort)
{
    // SQL's NOT IN matches nothing when the inner list holds a NULL, so this depends on the marks
    // having their annotation id filled in.
    AddCondition(Column(KS::ANNOTATION, kAnnotationId) + " NOT IN ( SELECT " +
                 GetFieldName(KS::ISSUEANNOTATION, 1).str() + " FROM " + GetTableName(KS::ISSUEANNOTATION).str() +
                 " )");
}

CIssuelessAnnotationQuerySet::CIssuelessAnnotationQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CBasicAnnotationQuerySet(database, sort)
{
    // Selects the same annotations as CAnnotsWithNoIssuesQuerySet; DISTINCT shortens the inner
    // list without changing which ids are in it.
    AddCondition(Column(KS::ANNOTATION, kAnnotationId) + " NOT IN ( SELECT DISTINCT " +
                 GetFieldName(KS::ISSUEANNOTATION, 1).str() + " FROM " + GetTableName(KS::ISSUEANNOTATION).str() +
                 " )");
}

CTxAnnotationQuerySet::CTxAnnotationQuerySet(IKestrinDB* database, uint32_t transcriptId, const CSortInfo* sort)
    : CAnnotationQuerySet(database, sort)
{
    Restrict(*this, kTranscriptId, Signed(transcriptId));
}

CImageAnnotationByPageQuerySet::CImageAnnotationByPageQuerySet(IKestrinDB* database, int dataType,
                                                               uint32_t contentId, int page)
    : CAnnotationQuerySet(database)
{
    // Types 19 and 20 pick the pleading and research columns, and any other value is treated as a
    // document.
    Restrict(*this, dataType == 19 ? kPleadingId : dataType == 20 ? kResearchId : kDocumentId, Signed(contentId));
    // -1 stands for the whole content; page 0 is the first page and does restrict.
    if (page != -1)
        AddPageRestriction(page);
}

CExAnnotationQuerySet::CExAnnotationQuerySet(IKestrinDB* database, uint32_t contentId, const CSortInfo* sort,
                                             int dataType)
    : CAnnotationQuerySet(database, sort)
{
    Restrict(*this, dataType == 19 ? kPleadingId : kDocumentId, Signed(contentId));
}

CExAnnotationByPageQuerySet::CExAnnotationByPageQuerySet(IKestrinDB* database, uint32_t contentId, int page,
                                                         const CSortInfo* sort, int dataType)
    : CExAnnotationQuerySet(database, contentId, sort, dataType)
{
    // Here -1 does not mean the whole content as it does in CImageAnnotationByPageQuerySet; the
    // page is packed and compared whatever its value.
    AddPageRestriction(page);
}

CExAnnotationLocationMatchQuerySet::CExAnnotationLocationMatchQuerySet(IKestrinDB* database, uint32_t contentId,
                                                                       int page, const RECT* rect,
                                                                       const CSortInfo* sort, int dataType)
    : CExAnnotationQuerySet(database, contentId, sort, dataType)
{
    AddPageRestriction(page);
    // Without a rectangle the set selects the page's annotations wherever they lie.
    if (!rect)
        return;
    // Raw locations 1 to 4 hold top, bottom, right and left, so these tests find annotations that
    // overlap the rectangle or touch its edge. For a rectangle with top 100, bottom 200, left 50,
    // right 150, an annotation with top 180, bottom 260, left 140, right 300 matches: 180 <= 200,
    // 260 >= 100, 300 >= 50 and 140 <= 150.
    Restrict(*this, kRaw1, static_cast<int32_t>(rect->bottom), rkLessOrEqual);
    Restrict(*this, kRaw2, static_cast<int32_t>(rect->top), rkGreaterOrEqual);
    Restrict(*this, kRaw3, static_cast<int32_t>(rect->left), rkGreaterOrEqual);
    Restrict(*this, kRaw4, static_cast<int32_t>(rect->right), rkLessOrEqual);
}

CResearchAnnotationQuerySet::CResearchAnnotationQuerySet(IKestrinDB* database, uint32_t researchId,
                                                         const std::vector<unsigned long>& ids, bool includeAutoTags,
                                                         const CSortInfo* sort)
    : CAnnotationQuerySet(database, sort)
{
    Restrict(*this, kResearchId, Signed(researchId));
    // An empty list leaves the research item's annotations unrestricted by id; passing it on would
    // select none.
    if (!ids.empty())
        RestrictIds(*this, ids);
    if (!includeAutoTags)
        RestrictNoAutoTag(*this);
}

CResearchAnnotationByPageQuerySet::CResearchAnnotationByPageQuerySet(IKestrinDB* database, uint32_t researchId,
                                                                     const std::vector<unsigned long>& ids, int page,
                                                                     const CSortInfo* sort)
    : CResearchAnnotationQuerySet(database, researchId, ids, true, sort)
{
    AddPageRestriction(page);
}

// ---- sets of their own columns ----

CAnnotTextOnlyQuerySet::CAnnotTextOnlyQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    // One column is selected, so a long row is not read for its comment alone. The id serves to
    // find the row and is not loaded into the set.
    AddField(KS::ANNOTATION, kComments);
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool CAnnotTextOnlyQuerySet::LoadCurrentRecord()
{
    m_strComments = GetFieldString(KS::ANNOTATION, kComments);
    return true;
}

void CAnnotTextOnlyQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_strComments = CString();
}

CAnnotationAttachmentByIdQuerySet::CAnnotationAttachmentByIdQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    // Selects the attachment alone, in the same way as CAnnotTextOnlyQuerySet does for the
    // comments.
    AddField(KS::ANNOTATION, kAttachment);
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool CAnnotationAttachmentByIdQuerySet::LoadCurrentRecord()
{
    m_strAttachment = GetFieldString(KS::ANNOTATION, kAttachment);
    return true;
}

void CAnnotationAttachmentByIdQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_strAttachment = CString();
}

CAnnotationUserByIdQuerySet::CAnnotationUserByIdQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    AddField(KS::ANNOTATION, kUserId);
    AddField(KS::QVUSER, kUserUserName);
    Restrict(*this, kAnnotationId, Signed(annotationId));
    // The two tables are tied by an equality of fields in the condition, which works as an inner
    // join: an annotation whose user has no row in QVUSER gives an empty set.
    CDataRestriction byUser(KS::ANNOTATION, kUserId, KS::QVUSER, 0, rkFieldEquals);
    AddModifier(&byUser);
}

bool CAnnotationUserByIdQuerySet::LoadCurrentRecord()
{
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    return true;
}

void CAnnotationUserByIdQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_strUserName = CString();
}

CAnnotationChronByIdQuerySet::CAnnotationChronByIdQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    AddField(KS::ANNOTATION, kDateTime);
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool CAnnotationChronByIdQuerySet::LoadCurrentRecord()
{
    COleDateTime date;
    GetFieldDate(date, KS::ANNOTATION, kDateTime);
    // A missing or invalid date becomes 0, the same value ResetCurrentRecord leaves, so 0 means no
    // date to the caller.
    m_nDate = date.GetStatus() == COleDateTime::valid ? CDate(date).Get() : 0u;
    return true;
}

void CAnnotationChronByIdQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nDate = 0;
}

CAnnotationIssueSortByIdQuerySet::CAnnotationIssueSortByIdQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "AnnotationTblQuerySets", 1179);
    AddField(KS::ANNOTATION, kAnnotationId);
    Restrict(*this, kAnnotationId, Signed(annotationId));
}

bool CAnnotationIssueSortByIdQuerySet::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    return true;
}

CFindAnnotationQuerySetBase::CFindAnnotationQuerySetBase(IKestrinDB* database) : CKestrinQuerySet(database)
{
    // The derived searches share these three columns and differ in their restrictions, so a match
    // gives its id, its owner and its attachment but no location.
    for (int32_t f : {kAnnotationId, kUserId, kAttachment})
        AddField(KS::ANNOTATION, f);
}

void CFindAnnotationQuerySetBase::AddContentColumn(int dataType, uint32_t contentId)
{
    const int32_t field = ContentField(dataType);
    // For a type without a content column nothing is added, and the search goes by the other
    // restrictions alone.
    if (field >= 0)
        Restrict(*this, field, Signed(contentId));
}

bool CFindAnnotationQuerySetBase::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    m_nUserId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kUserId));
    m_strAttachment = GetFieldString(KS::ANNOTATION, kAttachment);
    return true;
}

void CFindAnnotationQuerySetBase::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nUserId = 0;
    m_strAttachment = CString();
}

CFindAnnotationByLocationQuerySet::CFindAnnotationByLocationQuerySet(IKestrinDB* database,
                                                                     const CContentLocation& location,
                                                                     uint32_t contentId, int dataType,
                                                                     uint32_t primaryIssue)
    : CFindAnnotationQuerySetBase(database)
{
    // The four raw locations must be equal, so an annotation that merely overlaps the place is not
    // found; CFindAnnotationBySubLocationQuerySet has the wider test.
    Restrict(*this, kRaw1, Signed(location.m_nRawLocation1));
    Restrict(*this, kRaw2, Signed(location.m_nRawLocation2));
    Restrict(*this, kRaw3, Signed(location.m_nRawLocation3));
    Restrict(*this, kRaw4, Signed(location.m_nRawLocation4));
    AddContentColumn(dataType, contentId);
    // The primary issue narrows the search for transcripts alone, and 0 means that it does not
    // matter. Two annotations on the same lines can so be told apart by their issue.
    if (dataType == 0 && primaryIssue != 0)
        Restrict(*this, kPrimaryIssue, Signed(primaryIssue));
}

CFindAnnotationBySubLocationQuerySet::CFindAnnotationBySubLocationQuerySet(IKestrinDB* database,
                                                                           const CContentLocation& location,
                                                                           uint32_t contentId, int dataType)
    : CFindAnnotationQuerySetBase(database)
{
    // Finds annotations that enclose the given place. With raw locations as top, bottom, right and
    // left, a stored 100, 300, 400, 50 encloses a given 150, 200, 350, 60: 100 <= 150, 300 >= 200,
    // 400 >= 350 and 50 <= 60. Equal edges count as enclosed.
    Restrict(*this, kRaw1, Signed(location.m_nRawLocation1), rkLessOrEqual);
    Restrict(*this, kRaw2, Signed(location.m_nRawLocation2), rkGreaterOrEqual);
    Restrict(*this, kRaw3, Signed(location.m_nRawLocation3), rkGreaterOrEqual);
    Restrict(*this, kRaw4, Signed(location.m_nRawLocation4), rkLessOrEqual);
    AddContentColumn(dataType, contentId);
}

CFindResearchAnnotationQuerySet::CFindResearchAnnotationQuerySet(IKestrinDB* database, uint32_t raw1, uint32_t raw2,
                                                                 uint32_t researchId)
    : CFindAnnotationQuerySetBase(database)
{
    Restrict(*this, kAnnotationId, 0, rkNotEquals);
    // Research annotations are matched on their first two raw locations; the other two do not take
    // part.
    Restrict(*this, kRaw1, Signed(raw1));
    Restrict(*this, kRaw2, Signed(raw2));
    Restrict(*this, kResearchId, Signed(researchId));
}

CFindTxAnnotationQuerySet::CFindTxAnnotationQuerySet(IKestrinDB* database, const CTranscriptRange& range,
                                                     uint32_t transcriptId)
    : CFindAnnotationQuerySetBase(database)
{
    Restrict(*this, kAnnotationId, 0, rkNotEquals);
    // A transcript annotation stores its packed start and end in the first two raw locations, so
    // both must equal the ends of the range; a range that only overlaps is not found.
    Restrict(*this, kRaw1, Signed(range.GetStart().GetPacked()));
    Restrict(*this, kRaw2, Signed(range.GetEnd().GetPacked()));
    Restrict(*this, kTranscriptId, Signed(transcriptId));
}

CTxAnnotAfterAbsLineQuerySet::CTxAnnotAfterAbsLineQuerySet(IKestrinDB* database, uint32_t transcriptId,
                                                           int absoluteLine, int linesPerPage)
    : CKestrinQuerySet(database)
{
    for (int32_t f : {kAnnotationId, kRaw1, kRaw2, kDisplay})
        AddField(KS::ANNOTATION, f);
    Restrict(*this, kTranscriptId, Signed(transcriptId));
    const int perPage = linesPerPage > 0 ? linesPerPage : 1;
    const int line = absoluteLine > 0 ? absoluteLine : 0;
    const int32_t point = Signed(CTranscriptPoint(static_cast<unsigned>(line / perPage),
                                                  static_cast<unsigned>(line % perPage + 1), 0)
                                     .GetPacked());
    // The connector after a restriction is its OR flag's.
    CDataRestriction starts(KS::ANNOTATION, kRaw1, point, rkGreaterOrEqual);
    // The parentheses keep the two tests together: transcript AND (start >= point OR end >=
    // point). Without them AND would bind first, and annotations of other transcripts ending after
    // the point would be selected too. The end test also catches an annotation that begins before
    // the point and reaches past it.
    starts.m_nOpenParens = 1;
    starts.m_bOr = true;
    CDataRestriction ends(KS::ANNOTATION, kRaw2, point, rkGreaterOrEqual);
    ends.m_nCloseParens = 1;
    AddModifier(&starts);
    AddModifier(&ends);
}

bool CTxAnnotAfterAbsLineQuerySet::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    m_nStart = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw1));
    m_nEnd = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw2));
    m_nDisplay = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kDisplay));
    return true;
}

bool CTxAnnotAfterAbsLineQuerySet::SetDataToRecordset()
{
    // Writes back the places alone, so an annotation can be moved without touching its text or
    // owner; the id that was read is not written.
    return SetFieldLong(Signed(m_nStart), KS::ANNOTATION, kRaw1) && SetFieldLong(Signed(m_nEnd), KS::ANNOTATION, kRaw2) &&
           SetFieldLong(Signed(m_nDisplay), KS::ANNOTATION, kDisplay);
}

void CTxAnnotAfterAbsLineQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nStart = m_nEnd = m_nDisplay = 0;
}

// ---- colours and the navigation panes ----

namespace {
constexpr int32_t kIssueColorField = 1;

void JoinPrimaryIssue(CKestrinQuerySet& set)
{
    // Left outer, so that an annotation without a primary issue stays in the set with a NULL
    // colour.
    CJoinRestriction join(KS::ANNOTATION, kPrimaryIssue, KS::ISSUE, 0, jtLeftOuter);
    set.AddModifier(&join);
}

uint32_t DefaultColor(const IKestrinDB* db)
{
    // The case's own default colour is preferred; the constant serves when the set has no
    // database.
    return db ? db->GetDefaultColor1() : 0xFFFF00u;
}
} // namespace

CAnnotWithPrimaryColorQuerySet::CAnnotWithPrimaryColorQuerySet(IKestrinDB* database)
    : CBasicAnnotationQuerySet(database)
{
    AddField(KS::ISSUE, kIssueColorField);
    JoinPrimaryIssue(*this);
}

CAnnotWithPrimaryColorQuerySet::CAnnotWithPrimaryColorQuerySet(IKestrinDB* database,
                                                               const std::vector<unsigned long>& ids)
    : CAnnotWithPrimaryColorQuerySet(database)
{
    // The delegated constructor has already added the colour field and the join; this adds the
    // ids, and an empty list selects no row.
    RestrictIds(*this, ids);
}

bool CAnnotWithPrimaryColorQuerySet::LoadCurrentRecord()
{
    // The colour is NULL when there is no primary issue or when the issue joined to it is not
    // found. It becomes 0 in both cases, and GetColor tells them apart by the primary issue.
    m_nColor = IsFieldNull(KS::ISSUE, kIssueColorField)
                   ? 0u
                   : static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueColorField));
    return CBasicAnnotationQuerySet::LoadCurrentRecord();
}

uint32_t CAnnotWithPrimaryColorQuerySet::GetColor() const
{
    // The default is for annotations without a primary issue. An annotation that names an issue
    // gets the loaded colour, even if that is 0.
    return m_nPrimaryIssue == -1 ? DefaultColor(GetKestrinDB()) : m_nColor;
}

CQuickAnnotWithPrimaryColorQuerySet::CQuickAnnotWithPrimaryColorQuerySet(IKestrinDB* database)
    : CKestrinQuerySet(database)
{
    AddField(KS::ANNOTATION, kPrimaryIssue);
    AddField(KS::ISSUE, kIssueColorField);
    JoinPrimaryIssue(*this);
}

bool CQuickAnnotWithPrimaryColorQuerySet::GetPrimaryIssueAndColor(uint32_t annotationId,
                                                                  std::pair<int32_t, uint32_t>& issueAndColor)
{
    try {
        // One object can serve many look-ups: each call replaces the former id, opens the set,
        // reads one row and closes it again.
        ClearModifiers();
        Restrict(*this, kAnnotationId, Signed(annotationId));
        if (!Open(false))
            return false;
        // If the id has no row the pair is left as the caller passed it and the answer is still
        // true, so the caller should set the pair beforehand.
        if (MoveFirst()) {
            // An annotation without a primary issue answers -1 and a fixed colour here, not the
            // case's default that GetColor uses in the other sets.
            if (IsFieldNull(KS::ANNOTATION, kPrimaryIssue))
                issueAndColor = {-1, 0xFFFFu};
            else
                issueAndColor = {static_cast<int32_t>(GetFieldLong(KS::ANNOTATION, kPrimaryIssue)),
                                 static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueColorField))};
        }
        Close();
        // Exceptions raised on the way are logged below and become false, so the standard and
        // CCXException kinds do not reach the caller.
        return true;
    } catch (const CCXException& e) {
        CXLOG_REPORT(CXLOG_ERROR, "AnnotationTblQuerySets: " + e.Text());
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("AnnotationTblQuerySets: ") + e.what());
    }
    return false;
}

CAnnotByPrimaryIssueQuerySet::CAnnotByPrimaryIssueQuerySet(IKestrinDB* database, const std::vector<int32_t>& issueIds)
    : CKestrinQuerySet(database)
{
    AddField(KS::ANNOTATION, kAnnotationId);
    std::vector<unsigned long> ids(issueIds.begin(), issueIds.end());
    // Annotations with a NULL primary issue match no list, and with an empty list no annotation is
    // selected.
    AddIdListRestriction(KS::ANNOTATION, kPrimaryIssue, ids);
}

bool CAnnotByPrimaryIssueQuerySet::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    return true;
}

CAnnotNavPaneQuerySet::CAnnotNavPaneQuerySet(IKestrinDB* database, bool includeAutoTags) : CKestrinQuerySet(database)
{
    // Holds what a pane needs to place and colour an entry and leaves out the comments, so a large
    // content can be listed without reading its long texts.
    AddField(KS::ANNOTATION, kAnnotationId);
    AddField(KS::ANNOTATION, kRaw1);
    AddField(KS::ANNOTATION, kRaw2);
    AddField(KS::ANNOTATION, kDisplay);
    AddField(KS::ANNOTATION, kPrimaryIssue);
    AddField(KS::ISSUE, kIssueColorField);
    for (int32_t f : {kUserId, kAttachment, kAutoTagId})
        AddField(KS::ANNOTATION, f);
    JoinPrimaryIssue(*this);
    if (!includeAutoTags)
        RestrictNoAutoTag(*this);
}

bool CAnnotNavPaneQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(T, kAnnotationId));
    m_nStart = static_cast<uint32_t>(GetFieldLong(T, kRaw1));
    m_nEnd = static_cast<uint32_t>(GetFieldLong(T, kRaw2));
    m_nDisplay = static_cast<uint32_t>(GetFieldLong(T, kDisplay));
    // The same reading of a missing colour as in CAnnotWithPrimaryColorQuerySet: NULL becomes 0,
    // and GetColor replaces it when the primary issue is -1.
    m_nColor = IsFieldNull(KS::ISSUE, kIssueColorField)
                   ? 0u
                   : static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueColorField));
    m_nUserId = static_cast<uint32_t>(GetFieldLong(T, kUserId));
    m_strAttachment = GetFieldString(T, kAttachment);
    m_nAutoTagId = IsFieldNull(T, kAutoTagId) ? 0u : static_cast<uint32_t>(GetFieldLong(T, kAutoTagId));
    m_nPrimaryIssue = IsFieldNull(T, kPrimaryIssue) ? -1 : static_cast<int32_t>(GetFieldLong(T, kPrimaryIssue));
    return true;
}

void CAnnotNavPaneQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nStart = m_nEnd = m_nDisplay = m_nColor = m_nUserId = m_nAutoTagId = 0;
    m_strAttachment = CString();
    // -1 again means no primary issue; with 0, GetColor would answer the cleared colour instead of
    // the default.
    m_nPrimaryIssue = -1;
}

uint32_t CAnnotNavPaneQuerySet::GetColor() const
{
    return m_nPrimaryIssue == -1 ? DefaultColor(GetKestrinDB()) : m_nColor;
}

CAnnotTxNavPaneQuerySet::CAnnotTxNavPaneQuerySet(IKestrinDB* database, uint32_t transcriptId, bool includeAutoTags)
    : CAnnotNavPaneQuerySet(database, includeAutoTags)
{
    AddField(KS::ANNOTATION, kIsQuickMark);
    Restrict(*this, kTranscriptId, Signed(transcriptId));
    // The order follows the packed start, in which the page stands above the line, so the entries
    // follow the transcript's own course.
    const CSortInfo byStart(KS::ANNOTATION, kRaw1, true);
    SetSortInfo(KS::ANNOTATION, kRaw1, &byStart);
}

bool CAnnotTxNavPaneQuerySet::LoadCurrentRecord()
{
    // The quick mark flag is this set's own column; the base then loads the shared ones, and
    // GetColor needs both.
    m_bQuickMark = GetFieldBool(KS::ANNOTATION, kIsQuickMark);
    return CAnnotNavPaneQuerySet::LoadCurrentRecord();
}

uint32_t CAnnotTxNavPaneQuerySet::GetColor() const
{
    const IKestrinDB* db = GetKestrinDB();
    // The first matching case wins: an auto tag has its own colour whatever its issue, then a
    // quick mark without a primary issue has the second default, and the rest follow the base. A
    // quick mark whose primary issue is 4 therefore shows the colour of issue 4.
    if (HasAutoTag())
        return db ? db->GetAutoTagColor() : 0u;
    if (m_bQuickMark && m_nPrimaryIssue == -1)
        return db ? db->GetDefaultColor2() : 0xFFFFu;
    return CAnnotNavPaneQuerySet::GetColor();
}

CAnnotImgNavPaneQuerySet::CAnnotImgNavPaneQuerySet(IKestrinDB* database, bool includeAutoTags)
    : CAnnotNavPaneQuerySet(database, includeAutoTags)
{
    AddField(KS::ANNOTATION, kRaw3);
    AddField(KS::ANNOTATION, kRaw4);
    // Sorted first by the bottom edge and then, for equal bottoms, by the right edge, which the
    // third raw location holds. The second key is added as a modifier after the main sort is set.
    const CSortInfo byBottom(KS::ANNOTATION, kRaw2, true);
    SetSortInfo(KS::ANNOTATION, kRaw2, &byBottom);
    const CSortInfo byRight(KS::ANNOTATION, kRaw3, true);
    AddModifier(&byRight);
}

bool CAnnotImgNavPaneQuerySet::LoadCurrentRecord()
{
    CAnnotNavPaneQuerySet::LoadCurrentRecord();
    m_nRaw3 = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw3));
    m_nRaw4 = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw4));
    return true;
}

RECT CAnnotImgNavPaneQuerySet::GetRect() const
{
    RECT r{};
    // The edges are not stored in RECT's order: raw locations 1 to 4 are top, bottom, right and
    // left. The location searches above rely on the same order.
    r.left = static_cast<int32_t>(m_nRaw4);
    r.top = static_cast<int32_t>(m_nStart);
    r.right = static_cast<int32_t>(m_nRaw3);
    r.bottom = static_cast<int32_t>(m_nEnd);
    return r;
}

CAnnotDocImgNavPaneQuerySet::CAnnotDocImgNavPaneQuerySet(IKestrinDB* database, uint32_t contentId,
                                                         bool includeAutoTags, int dataType)
    : CAnnotImgNavPaneQuerySet(database, includeAutoTags)
{
    Restrict(*this, dataType == 19 ? kPleadingId : dataType == 20 ? kResearchId : kDocumentId, Signed(contentId));
}

CAnnotDocImgByPageQuerySet::CAnnotDocImgByPageQuerySet(IKestrinDB* database, uint32_t contentId, int page,
                                                       int dataType)
    : CAnnotDocImgNavPaneQuerySet(database, contentId, false, dataType)
{
    // Limits the content's set to one page, again by the whole packed place. The constructor above
    // has passed false, so auto-tagged annotations are left out.
    Restrict(*this, kDisplay, PackedPage(page));
}

CTxAnnotUiQS::CTxAnnotUiQS(IKestrinDB* database, uint32_t transcriptId)
    : CKestrinQuerySet(database), m_nTranscriptId(transcriptId)
{
    // The fields in the order the query text selects them, so each is read by its position.
    AddField(KS::ANNOTATION, kAnnotationId);
    AddField(KS::ANNOTATION, kRaw1);
    AddField(KS::ANNOTATION, kRaw2);
    AddField(KS::ISSUE, kIssueColorField);
}

CString CTxAnnotUiQS::GetSQLQuery()
{
    // The text built by the base is dropped in favour of the one below. The call must stay ahead
    // of the clearing, so that no parameter is left for a statement without placeholders.
    CKestrinQuerySet::GetSQLQuery();
    m_params.clear(); // the text below binds nothing
    CString sql;
    // The transcript id is an integer formatted here, never text from outside.
    sql.Format("SELECT AN.AnnotationId , AN.RawLocation1 , AN.RawLocation2, MIN(IU.Color) FROM Annotation AS AN , "
               "Issue AS IU , IssueAnnotation AS IA  WHERE AN.TranscriptId = %d AND AN.AnnotationId = "
               "IA.AnnotationId AND IA.IssueId = IU.IssueId GROUP BY AN.AnnotationId, AN.RawLocation1, "
               "AN.RawLocation2",
               static_cast<int>(Signed(m_nTranscriptId)));
    return sql;
}

bool CTxAnnotUiQS::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    m_range.SetOrdered(CTranscriptPoint(static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw1))),
                       CTranscriptPoint(static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kRaw2))));
    // Read as the issue's colour field, but the query text puts MIN(IU.Color) in that position.
    m_nColor = static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueColorField));
    return true;
}

CTxAnnotationIssueCountQS::CTxAnnotationIssueCountQS(IKestrinDB* database, uint32_t transcriptId)
    : CKestrinQuerySet(database)
{
    // No field is added in this set, so the tables are named here for the query; the equality
    // below ties them, and without it each mark would be paired with each annotation of the
    // transcript.
    AddTable(KS::ANNOTATION);
    AddTable(KS::ISSUEANNOTATION);
    SetCountQuery(KS::ISSUEANNOTATION, 0, true);
    Restrict(*this, kTranscriptId, Signed(transcriptId));
    CDataRestriction joined(KS::ANNOTATION, kAnnotationId, KS::ISSUEANNOTATION, 1, rkFieldEquals);
    AddModifier(&joined);
}

// ---- video bounds ----

CAnnotVideoQuerySet::CAnnotVideoQuerySet(IKestrinDB* database, uint32_t annotationId, bool)
    : CKestrinQuerySet(database)
{
    for (int32_t f : {kAVAnnotationId, kBeginSourceIndex, kBeginMediaPosition, kEndSourceIndex, kEndMediaPosition})
        AddField(KS::ANNOTATIONVIDEO, f);
    // The row is keyed by the annotation's id, so an annotation without video bounds gives an
    // empty set.
    CDataRestriction byId(KS::ANNOTATIONVIDEO, kAVAnnotationId, Signed(annotationId));
    AddModifier(&byId);
}

bool CAnnotVideoQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATIONVIDEO;
    m_nId = static_cast<int32_t>(GetFieldLong(T, kAVAnnotationId));
    m_nObjectId = static_cast<uint32_t>(m_nId);
    auto read = [&](int32_t field, Nullable& value) {
        // A NULL column assigns nothing, so the null value comes from ResetCurrentRecord. A bound
        // of 0 is a real value and is kept apart from NULL.
        if (!IsFieldNull(T, field))
            value = Nullable(static_cast<int32_t>(GetFieldLong(T, field)));
    };
    read(kBeginSourceIndex, BeginSourceIndex);
    read(kBeginMediaPosition, BeginMediaPosition);
    read(kEndSourceIndex, EndSourceIndex);
    read(kEndMediaPosition, EndMediaPosition);
    return true;
}

bool CAnnotVideoQuerySet::SetDataToRecordset()
{
    const int32_t T = KS::ANNOTATIONVIDEO;
    auto write = [&](int32_t field, const Nullable& value) {
        // The 0 is never stored: a null bound passes a null pointer below and the column becomes
        // NULL.
        const long v = value.IsNull() ? 0 : value.Value();
        return SetFieldLongOrNull(value.IsNull() ? nullptr : &v, T, field);
    };
    // The annotation id is written as part of the row, as no number is generated for it here;
    // m_nId must hold it before AddNew.
    return SetFieldLong(m_nId, T, kAVAnnotationId) && write(kBeginSourceIndex, BeginSourceIndex) &&
           write(kBeginMediaPosition, BeginMediaPosition) && write(kEndSourceIndex, EndSourceIndex) &&
           write(kEndMediaPosition, EndMediaPosition);
}

void CAnnotVideoQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nId = -1;
    BeginSourceIndex = BeginMediaPosition = EndSourceIndex = EndMediaPosition = Nullable();
}

void CAnnotVideoQuerySet::GetData(CAnnotationVideoData& data) const
{
    data = static_cast<const CAnnotationVideoData&>(*this);
}

void CAnnotVideoQuerySet::SetData(const CAnnotationVideoData& data)
{
    // Replaces the video data as a whole, null bounds included; the object id of the base set is
    // not changed by it.
    static_cast<CAnnotationVideoData&>(*this) = data;
}

bool CAnnotVideoQuerySet::AddVideoData(const CAnnotationVideoData& data, uint32_t& annotationId)
{
    if (!Open(false))
        throw CCXException(3, "You do not have write access to this project.", "", "AnnotationTblQuerySets",
                           __LINE__);
    // The current row is the annotation's when it has one; without one the update fails and a
    // row is added.
    const bool hasRow = MoveFirst();
    // Must follow MoveFirst, which loads the stored row into the same members and would overwrite
    // the new data.
    SetData(data);
    // With a row present an update is tried first, and a failed update falls through to adding.
    // The exception is raised when adding fails too, so a return means that the data was stored.
    if (!(hasRow && Update()) && !AddNew())
        throw CCXException(3, "Unable to write new annotation video data to project database.", "",
                           "AnnotationTblQuerySets", __LINE__);
    annotationId = static_cast<uint32_t>(m_nId);
    return true;
}
