// The report sets over annotations: the sets that fold one row per issue into one step per
// annotation, the rows behind a report's result items, and the selections an annotation report
// is created from.
#include "kestrindb/annotations/AnnotationTblQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/AnnotationFields.h"
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace AnnotationFields;
namespace KS = KestrinSchema;

namespace {
// Builds and reads the result sets behind annotation reports. The constructors describe a
// statement piece by piece (fields, joins, restrictions, sort), and LoadCurrentRecord then copies
// the current row into members. Two sets fold the issue rows of an annotation into one step: they
// read the annotation's columns first, as that sets the m_nObjectId by which FoldIssueRows
// recognises further rows of the same annotation. The two selection sets keep one row per issue
// and add their group condition as composed text through GetWhereText, after the restrictions of
// the base class.
constexpr int32_t kDocumentIsImage = 12, kPleadingIsImage = 10, kResearchIsImage = 21;
constexpr const char* kSource = "AnnotationTblQuerySets";

// The number is the caller's own and goes into the message as given. Nothing is raised, so the
// caller carries on after the log entry.
void LogUnimplemented(int line)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", kSource, line);
}

// Sets two columns equal in the WHERE part, which works as an inner join: a row without a partner
// on the other side drops out. The modifier is a local, so the code relies on AddModifier being
// done with the pointer when it returns.
void RestrictColumns(CKestrinQuerySet& set, int32_t table, int32_t field, int32_t table2, int32_t field2)
{
    CDataRestriction r(table, field, table2, field2, rkFieldEquals);
    set.AddModifier(&r);
}

// One comparison of an Annotation column that can take part in a bracketed OR group. The flag
// orAfter links this restriction to the one added after it, so the order in which a caller adds
// them is part of the condition, and the open and close counts must balance over the whole group.
CDataRestriction Compare(int32_t field, uint32_t point, ERestrictionKind kind, int open, int close, bool orAfter)
{
    CDataRestriction r(KS::ANNOTATION, field, Signed(point), kind);
    r.m_nOpenParens = open;
    r.m_nCloseParens = close;
    r.m_bOr = orAfter;
    return r;
}

// NULL and 0 both come out as 0, which the readers below take as "no such item".
uint32_t IdOrZero(CKestrinQuerySet& set, int32_t table, int32_t field)
{
    return set.IsFieldNull(table, field) ? 0u : static_cast<uint32_t>(set.GetFieldLong(table, field));
}

// The annotation part of a folding report row; the pleading and research ids are not selected.
void ReadReportAnnotation(CKestrinQuerySet& set, CAnnotationBaseData& a)
{
    const int32_t T = KS::ANNOTATION;
    // Must be set before FoldIssueRows runs, which compares the following rows with it.
    set.m_nObjectId = static_cast<uint32_t>(set.GetFieldLong(T, kAnnotationId));
    a.m_nUserId = static_cast<uint32_t>(set.GetFieldLong(T, kUserId));
    a.m_nTranscriptId = IdOrZero(set, T, kTranscriptId);
    a.m_nDocumentId = IdOrZero(set, T, kDocumentId);
    // Cleared explicitly, so that the members hold no ids the row did not supply.
    a.m_nPleadingId = a.m_nResearchId = 0;
    set.GetFieldDate(a.m_dtDateTime, T, kDateTime);
    a.m_strComments = set.GetFieldString(T, kComments);
    a.m_strAttachment = set.GetFieldString(T, kAttachment);
    a.m_bFollowUp = set.GetFieldBool(T, kFollowUpFlag);
    a.m_nRawLocation1 = static_cast<uint32_t>(set.GetFieldLong(T, kRaw1));
    a.m_nRawLocation2 = static_cast<uint32_t>(set.GetFieldLong(T, kRaw2));
    a.m_nRawLocation3 = static_cast<uint32_t>(set.GetFieldLong(T, kRaw3));
    a.m_nRawLocation4 = static_cast<uint32_t>(set.GetFieldLong(T, kRaw4));
    a.m_nDisplayLocation = static_cast<uint32_t>(set.GetFieldLong(T, kDisplay));
}

// The values are given by position, so they must stay in the order in which SIssueEntry declares
// its members: name, colour, id.
SIssueEntry ReadIssueEntry(CKestrinQuerySet& set)
{
    return SIssueEntry{set.GetFieldString(KS::ISSUE, kIssueName),
                       static_cast<int32_t>(set.GetFieldLong(KS::ISSUE, kIssueColor)),
                       static_cast<uint32_t>(set.GetFieldLong(KS::ISSUE, kIssueIdField))};
}

// The current row's issue entry, then those of the following rows of the same annotation; the
// set is left on the last of them, so that the next step lands on the next annotation. The plain
// moves of the record set are used: folded rows are not read as steps of their own. A failed
// move ends the fold with the entries read so far.
template <class OnFolded>
void FoldIssueRows(CKestrinQuerySet& set, std::vector<SIssueEntry>& entries, OnFolded onFolded)
{
    // Rows (annotation 7, issue A), (7, B), (9, C) give the entries A and B for the first step.
    // The move onto 9 is taken back, so the caller's next step lands on 9 and starts a new list
    // with C.
    entries.clear();
    entries.push_back(ReadIssueEntry(set));
    // The qualified call picks the base class's move and bypasses an override in a derived set.
    while (set.CCorvantisQuerySet::MoveNext()) {
        // Only neighbouring rows are compared, so the statement must sort by annotation or
        // otherwise keep its rows together; a scattered annotation would come out as several
        // steps.
        if (static_cast<uint32_t>(set.GetFieldLong(KS::ANNOTATION, kAnnotationId)) != set.m_nObjectId) {
            set.CCorvantisQuerySet::MovePrevious();
            break;
        }
        // Runs once for each further row, not for the row the step began on.
        onFolded();
        entries.push_back(ReadIssueEntry(set));
    }
}

// Replaces what the list held and adds the ids in entry order, which is the order of the rows.
void FillIssueIds(const std::vector<SIssueEntry>& entries, CIssueIDList& ids)
{
    ids.RemoveAll();
    for (const SIssueEntry& e : entries)
        ids.Add(e.id);
}
} // namespace

CTxAnnotationSearchReportQuerySet::CTxAnnotationSearchReportQuerySet(IKestrinDB* database,
                                                                     const CTranscriptPoint& start,
                                                                     const CTranscriptPoint& end,
                                                                     uint32_t transcriptId)
    : CKestrinQuerySet(database)
{
    // AnnotationId has to be among the fields, since folding compares it from row to row.
    for (int32_t f : {kAnnotationId, kUserId, kTranscriptId, kDocumentId, kDateTime, kComments, kAttachment,
                      kFollowUpFlag, kRaw1, kRaw2, kRaw3, kRaw4, kDisplay})
        AddField(KS::ANNOTATION, f);
    for (int32_t f : {kIssueIdField, kIssueColor, kIssueName})
        AddField(KS::ISSUE, f);
    AddField(KS::ISSUEANNOTATION, 0);
    AddField(KS::TRANSCRIPT, kTranscriptName);
    AddField(KS::TRANSCRIPT, kTranscriptGuid);
    AddField(KS::QVUSER, kUserUserName);
    Restrict(*this, kAnnotationId, 0, rkNotEquals);
    // These four column equalities tie the five tables together. Each is an inner join, so an
    // annotation without an issue mark, or one whose transcript or user row does not exist, yields
    // no row.
    RestrictColumns(*this, KS::TRANSCRIPT, 0, KS::ANNOTATION, kTranscriptId);
    RestrictColumns(*this, KS::ANNOTATION, kAnnotationId, KS::ISSUEANNOTATION, 1);
    RestrictColumns(*this, KS::ISSUEANNOTATION, 0, KS::ISSUE, kIssueIdField);
    RestrictColumns(*this, KS::ANNOTATION, kUserId, KS::QVUSER, 0);
    Restrict(*this, kTranscriptId, Signed(transcriptId));
    // Overlap test: the annotation ends at or after the start of the stretch and begins at or
    // before its end. For a stretch of 100 to 200, an annotation from 50 to 100 is read, because
    // touching counts, while one from 201 to 220 is not.
    Restrict(*this, kRaw2, Signed(start.GetPacked()), rkGreaterOrEqual);
    Restrict(*this, kRaw1, Signed(end.GetPacked()), rkLessOrEqual);
    // The annotation id has to be the first sort key, because it brings the rows of one annotation
    // together for FoldIssueRows. The issue order added below only arranges the entries within an
    // annotation.
    const CSortInfo byAnnotation(KS::ANNOTATION, kAnnotationId, true);
    SetSortInfo(KS::ANNOTATION, kAnnotationId, &byAnnotation);
    std::unique_ptr<CSortInfo> issueOrder;
    // Without a default sorter, or without a sort for Issue, no second key is added and the order
    // of the issues within an annotation is left to the engine.
    if (CDefaultSorter* sorter = CDefaultSorter::GetDefaultSorter();
        sorter && sorter->GetPrimarySort(KS::ISSUE, issueOrder, GetSortContext()) && issueOrder)
        AddModifier(issueOrder.get());
}

// Every column of the annotation, transcript and user is read before the fold, because the fold
// moves the set on to other rows.
bool CTxAnnotationSearchReportQuerySet::LoadCurrentRecord()
{
    ReadReportAnnotation(*this, *this);
    m_strTranscriptName = GetFieldString(KS::TRANSCRIPT, kTranscriptName);
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    m_strTranscriptGuid = GetFieldString(KS::TRANSCRIPT, kTranscriptGuid);
    FoldIssueRows(*this, m_issueEntries, [] {});
    return true;
}

void CTxAnnotationSearchReportQuerySet::GetIssueIds(CIssueIDList& ids) const
{
    FillIssueIds(m_issueEntries, ids);
}

// Passing true makes this the kind of list that follows issue events. It is filled from the
// entries of the current step, so a later step does not change it.
std::unique_ptr<CIssueIDList> CTxAnnotationSearchReportQuerySet::MakeIssueIdList() const
{
    auto ids = std::make_unique<CIssueIDList>(true);
    FillIssueIds(m_issueEntries, *ids);
    return ids;
}

// Both issue joins are outer: an annotation with three marks gives three rows and one without
// marks gives a single row with NULL issue columns. An inner join at either place would drop the
// unmarked annotation. The user join is inner, so an annotation without a user row is not
// returned.
void CAnnotationResultItemQuerySet::AddIssueJoins()
{
    const CJoinRestriction joins[] = {
        {KS::ANNOTATION, kAnnotationId, KS::ISSUEANNOTATION, 1, jtLeftOuter},
        {KS::ISSUEANNOTATION, 0, KS::ISSUE, kIssueIdField, jtLeftOuter},
        {KS::ANNOTATION, kUserId, KS::QVUSER, 0, jtInner},
    };
    for (const CJoinRestriction& join : joins)
        AddModifier(&join);
}

// Selects one annotation by id, with the image flags of its content item. The rows come in the
// order of the issues' numbers. m_bWithImageFlags tells LoadCurrentRecord that the three flag
// columns are part of this statement.
CAnnotationResultItemQuerySet::CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CBasicAnnotationQuerySet(database), m_bWithImageFlags(true)
{
    AddField(KS::QVUSER, kUserUserName);
    AddField(KS::ISSUEANNOTATION, 0);
    for (int32_t f : {kIssueIdField, kIssueColor, kIssueName, kIssueNumbering})
        AddField(KS::ISSUE, f);
    AddField(KS::RESEARCH, kResearchIsImage);
    AddField(KS::PLEADING, kPleadingIsImage);
    AddField(KS::DOCUMENT, kDocumentIsImage);
    Restrict(*this, kAnnotationId, Signed(annotationId));
    AddIssueJoins();
    // Outer joins, because an annotation that belongs to a document has no research or pleading
    // row to match; inner joins would demand all three and remove it.
    const CJoinRestriction items[] = {
        {KS::ANNOTATION, kDocumentId, KS::DOCUMENT, 0, jtLeftOuter},
        {KS::ANNOTATION, kResearchId, KS::RESEARCH, 0, jtLeftOuter},
        {KS::ANNOTATION, kPleadingId, KS::PLEADING, 0, jtLeftOuter},
    };
    for (const CJoinRestriction& join : items)
        AddModifier(&join);
    const CIssueSortByNumber byNumber;
    SetSortInfo(KS::ISSUE, kSortOrderField, &byNumber);
}

// Selects by place on a document page, ordered by issue name. The image flag columns are not
// selected here, so m_bWithImageFlags stays false and m_bIsImage keeps its default.
CAnnotationResultItemQuerySet::CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t documentId, int page,
                                                             const RECT& rect)
    : CBasicAnnotationQuerySet(database)
{
    AddField(KS::QVUSER, kUserUserName);
    for (int32_t f : {kIssueIdField, kIssueColor, kIssueName, kIssueNumbering})
        AddField(KS::ISSUE, f);
    Restrict(*this, kDocumentId, Signed(documentId));
    AddPageRestriction(page);
    // Rectangle overlap, with RawLocation1, 2, 3 and 4 as top, bottom, right and left. Each edge
    // is compared with the opposite edge of the rectangle: for top 100 and bottom 200, an
    // annotation from 150 to 250 passes as 150 <= 200 and 250 >= 100, while one from 210 to 250
    // fails the first test. Touching edges count as overlap.
    Restrict(*this, kRaw1, static_cast<int32_t>(rect.bottom), rkLessOrEqual);
    Restrict(*this, kRaw2, static_cast<int32_t>(rect.top), rkGreaterOrEqual);
    Restrict(*this, kRaw3, static_cast<int32_t>(rect.left), rkGreaterOrEqual);
    Restrict(*this, kRaw4, static_cast<int32_t>(rect.right), rkLessOrEqual);
    AddIssueJoins();
    const CSortInfo byName(KS::ISSUE, kIssueName, true);
    SetSortInfo(KS::ISSUE, kIssueName, &byName);
}

// Selects by a stretch of a transcript, ordered by issue name. As in the page constructor, the
// image flags are neither selected nor read.
CAnnotationResultItemQuerySet::CAnnotationResultItemQuerySet(IKestrinDB* database, uint32_t transcriptId,
                                                             const CTranscriptPoint& start,
                                                             const CTranscriptPoint& end)
    : CBasicAnnotationQuerySet(database)
{
    AddField(KS::QVUSER, kUserUserName);
    AddField(KS::ISSUEANNOTATION, 0);
    for (int32_t f : {kIssueIdField, kIssueColor, kIssueName, kIssueNumbering})
        AddField(KS::ISSUE, f);
    Restrict(*this, kTranscriptId, Signed(transcriptId));
    // For a stretch of 100 to 200, an annotation from 50 to 120 holds the start, one from 150 to
    // 250 holds the end and one from 120 to 180 lies between, so all three match; 201 to 220
    // matches none of the tests. The first restriction opens two brackets and the last closes two,
    // which keeps the ORs together beside the transcript condition.
    const uint32_t s = start.GetPacked(), e = end.GetPacked();
    // ((holds the start) OR (holds the end) OR (lies between them)).
    const CDataRestriction stretch[] = {
        Compare(kRaw1, s, rkLessOrEqual, 2, 0, false), Compare(kRaw2, s, rkGreaterOrEqual, 0, 1, true),
        Compare(kRaw1, e, rkLessOrEqual, 1, 0, false), Compare(kRaw2, e, rkGreaterOrEqual, 0, 1, true),
        Compare(kRaw1, s, rkGreater, 1, 0, false),     Compare(kRaw2, e, rkLess, 0, 2, false),
    };
    for (const CDataRestriction& r : stretch)
        AddModifier(&r);
    AddIssueJoins();
    const CSortInfo byName(KS::ISSUE, kIssueName, true);
    SetSortInfo(KS::ISSUE, kIssueName, &byName);
}

bool CAnnotationResultItemQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    const uint32_t id = static_cast<uint32_t>(GetFieldLong(T, kAnnotationId));
    // The base load fills the annotation members used below: the date that is copied and the
    // content ids that choose the image flag.
    CBasicAnnotationQuerySet::LoadCurrentRecord();
    m_nObjectId = id;
    m_dtDateCopy = m_dtDateTime;
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    // The issue columns are NULL on the row of an annotation without marks, as the joins are
    // outer; they become 0 or empty text instead of being read.
    m_nIssueId = IsFieldNull(KS::ISSUE, kIssueIdField) ? 0u
                                                       : static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueIdField));
    m_strIssueName = IsFieldNull(KS::ISSUE, kIssueName) ? CString() : GetFieldString(KS::ISSUE, kIssueName);
    m_strIssueNumbering =
        IsFieldNull(KS::ISSUE, kIssueNumbering) ? CString() : GetFieldString(KS::ISSUE, kIssueNumbering);
    m_nResultPrimaryIssue =
        IsFieldNull(T, kPrimaryIssue) ? 0 : static_cast<int32_t>(GetFieldLong(T, kPrimaryIssue));
    m_nIssueColor = IsFieldNull(KS::ISSUE, kIssueColor) ? 0 : static_cast<int32_t>(GetFieldLong(KS::ISSUE, kIssueColor));
    // The flag columns may be read only when the constructor selected them, which the one by
    // annotation id does.
    if (m_bWithImageFlags) {
        // The first content id that is not 0 decides whose flag is read: document, then research,
        // then pleading. A transcript annotation has none of the three and leaves m_bIsImage
        // alone.
        if (m_nDocumentId != 0)
            m_bIsImage = GetFieldBool(KS::DOCUMENT, kDocumentIsImage);
        else if (m_nResearchId != 0)
            m_bIsImage = GetFieldBool(KS::RESEARCH, kResearchIsImage);
        else if (m_nPleadingId != 0)
            m_bIsImage = GetFieldBool(KS::PLEADING, kPleadingIsImage);
    }
    return true;
}

CString CAnnotationResultItemQuerySet::GetIssueText() const
{
    return IssueText(m_strIssueName, m_strIssueNumbering);
}

// "Damages" with "2.1" gives "Damages - 2.1", and "2.1" with "2.1" gives "2.1". With both empty
// the first test returns the empty numbering, so the result is empty too.
CString IssueText(const CString& name, const CString& numbering)
{
    if (name.IsEmpty())
        return numbering;
    if (numbering.IsEmpty() || name == numbering)
        return name;
    CString text;
    text.Format("%s - %s", name.GetString(), numbering.GetString());
    return text;
}


// ---- the report built from the caller's selection ----

CAnnotationReportQuerySet::CAnnotationReportQuerySet(IKestrinDB* database) : CAnnotationReportQuerySet(database, 4) {}

// The kind is only stored for the three kind queries; it filters no rows. A caller must restrict
// the set itself to match the kind it passes.
CAnnotationReportQuerySet::CAnnotationReportQuerySet(IKestrinDB* database, int32_t reportKind)
    : CKestrinQuerySet(database), m_nReportKind(reportKind)
{
}

// The annotation part comes first, because its transcript id chooses the content name and its
// m_nObjectId drives the fold. The fold comes last, because it leaves the row from which all the
// other columns are read.
bool CAnnotationReportQuerySet::LoadCurrentRecord()
{
    ReadReportAnnotation(*this, *this);
    const int32_t D = KS::DOCUMENT;
    m_strContentName = m_nTranscriptId != 0 ? GetFieldString(KS::TRANSCRIPT, kTranscriptName)
                                            : GetFieldString(D, kDocumentName);
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    m_strTranscriptGuid = GetFieldString(KS::TRANSCRIPT, kTranscriptGuid);
    m_strDocumentName = GetFieldString(D, kDocumentName);
    m_strDocumentType = GetFieldString(D, kDocumentType);
    m_strDocumentAuthor = GetFieldString(D, kDocumentAuthor);
    m_strDocumentRecipient = GetFieldString(D, kDocumentRecipient);
    m_strBeginBates = GetFieldString(D, kDocumentBeginBates);
    m_strEndBates = GetFieldString(D, kDocumentEndBates);
    m_strDocumentName2 = m_strDocumentName;
    COleDateTime date;
    GetFieldDate(date, D, kDocumentDate);
    // A date that is not valid, such as that of a row without a document date, is stored as 0
    // rather than converted.
    m_nDocumentDate = date.GetStatus() == COleDateTime::valid ? CDate(date).Get() : 0u;
    m_strDocumentGuid = GetFieldString(D, kDocumentGuid);
    // With the option set, the three option members keep their earlier values; otherwise they are
    // cleared on every step.
    if (m_bOption) {
        LogUnimplemented(2228);
    } else {
        m_nOptionId = 0;
        m_nOptionNumber = 0;
        m_strOption = CString();
    }
    const bool option = m_bOption;
    // With the option set, this logs once more for each further issue row: an annotation with
    // three issues logs twice here, besides the entry above.
    FoldIssueRows(*this, m_issueEntries, [option] {
        if (option)
            LogUnimplemented(2172);
    });
    return true;
}

void CAnnotationReportQuerySet::GetIssueIds(CIssueIDList& ids) const
{
    FillIssueIds(m_issueEntries, ids);
}

std::unique_ptr<CIssueIDList> CAnnotationReportQuerySet::MakeIssueIdList() const
{
    auto ids = std::make_unique<CIssueIDList>(true);
    FillIssueIds(m_issueEntries, *ids);
    return ids;
}

// Any value but the three kinds counts as a group id, so 17 is group 17, and 0 or a negative
// number is taken as a group as well.
bool IsGroupScope(int32_t scope)
{
    return scope != 1 && scope != 4 && scope != 5;
}

// The kinds whose selection takes in document annotations across the whole case.
bool IsKindFourOrFive(int32_t scope)
{
    return scope == 4 || scope == 5;
}

// The kinds whose selection takes in transcript annotations across the whole case.
bool IsKindOneOrFour(int32_t scope)
{
    return scope == 1 || scope == 4;
}

// ---- the selections a report is created from ----

namespace {
// Ands the conditions to the composed WHERE text.
bool AppendConditions(CString& out, bool written, bool continuation, const std::vector<std::string>& conditions)
{
    // The first condition starts the clause with WHERE only when nothing was written before it and
    // the text does not continue another clause. With neither, two conditions become "WHERE a  AND
    // b "; with a continuation both get AND. The result tells the caller whether this clause has
    // any text. Conditions enter the statement as they stand, so they may hold only schema names
    // and numbers.
    for (const std::string& condition : conditions) {
        out += CString((written || continuation ? " AND " : "WHERE ") + condition + " ");
        written = true;
    }
    return written;
}

// Names the column through the table's alias in this set, so that the text refers to the same
// table as the rest of the statement.
std::string Column(const CCorvantisQuerySet& set, int32_t table, int32_t field)
{
    return set.GetTableAlias(table).str() + "." + set.GetFieldName(table, field).str();
}

// A column that holds a content item's id, with the item type under which the view lists such
// items: 0 for transcripts, 12 for documents, 19 for pleadings and 20 for research.
struct SContentColumn {
    int32_t table, field, itemType;
};

// The annotations whose content item the group lists (members, all flags, custom categories'
// all flags), one sub-select of TVRGroupItemView per content column; names from the schema,
// the group id a checked integer.
std::string GroupScopeCondition(const CCorvantisQuerySet& set, int32_t groupId,
                                std::initializer_list<SContentColumn> columns)
{
    const int32_t V = KS::TVRGROUPITEMVIEW;
    const std::string view = set.GetTableName(V).str();
    std::string text = "(";
    for (const SContentColumn& c : columns) {
        // A length above 1 means that a sub-select already follows the opening bracket, so the
        // next one needs an OR before it.
        if (text.size() > 1)
            text += " OR ";
        // The item type is tested along with the group, because the ids come from different tables
        // and a transcript and a document can share a number. For group 17 and documents the
        // sub-select asks for group id 17 and item type 12.
        text += Column(set, c.table, c.field) + " IN ( SELECT " + set.GetFieldName(V, kGroupViewLegacyId).str() +
                " FROM " + view + " WHERE " + set.GetFieldName(V, kGroupViewGroupId).str() + " = " +
                std::to_string(groupId) + " AND " + set.GetFieldName(V, kGroupViewItemType).str() + " = " +
                std::to_string(c.itemType) + " )";
    }
    // The outer brackets keep the ORs together when AppendConditions joins this text to other
    // conditions with AND.
    return text + ")";
}

// On the key of an outer-joined table this tests that the joined row exists; on a column of
// Annotation it tests only that an id is stored. The bracket counts and orAfter work as in
// Compare.
CDataRestriction NotNull(int32_t table, int32_t field, int open = 0, int close = 0, bool orAfter = false)
{
    CDataRestriction r(table, field, rkIsNotNull);
    r.m_nOpenParens = open;
    r.m_nCloseParens = close;
    r.m_bOr = orAfter;
    return r;
}

void RestrictIssues(CKestrinQuerySet& set, const std::vector<int32_t>& issueIds)
{
    // An empty list adds no condition: every issue counts.
    if (issueIds.empty())
        return;
    CDataRestriction r(KS::ISSUE, kIssueIdField, issueIds, rkInValues);
    set.AddModifier(&r);
}

// Inner joins, so an annotation without issues gives no row even when no issues were chosen, and
// one with three marks gives up to three rows.
void JoinIssues(CKestrinQuerySet& set)
{
    const CJoinRestriction joins[] = {
        {KS::ANNOTATION, kAnnotationId, KS::ISSUEANNOTATION, kIAAnnotationId, jtInner},
        {KS::ISSUEANNOTATION, kIAIssueId, KS::ISSUE, kIssueIdField, jtInner},
    };
    for (const CJoinRestriction& join : joins)
        set.AddModifier(&join);
}
} // namespace

// Builds the whole selection from the arguments. Each filter that is switched on adds a condition
// that is ANDed to the rest, so a row must pass all of them; a filter that is switched off adds
// nothing.
CCreateAnnReportQuerySet::CCreateAnnReportQuerySet(IKestrinDB* database, int32_t scope, bool option,
                                                   const std::vector<int32_t>& issueIds,
                                                   const std::vector<unsigned long>& userIds, bool followUpOnly,
                                                   bool filterComments, const CString& comment,
                                                   bool filterAttachments, bool withAttachment)
    : CKestrinQuerySet(database), m_nScope(scope), m_bOption(option)
{
    for (int32_t f : {kAnnotationId, kTranscriptId, kDocumentId, kPleadingId, kResearchId, kRaw1, kRaw2, kRaw3,
                      kRaw4, kDisplay})
        AddField(KS::ANNOTATION, f);
    AddField(KS::ISSUEANNOTATION, kIAIssueId);
    AddField(KS::ISSUE, kIssueIdField);
    AddField(KS::TRANSCRIPT, 0);
    AddField(KS::DOCUMENT, 0);
    // The option changes nothing in the selection: it is logged here and again below, and the
    // statement is the same either way.
    if (m_bOption)
        LogUnimplemented(2479);
    // An annotation of a transcript has no document to match and the reverse, so inner joins to
    // both tables would lose them. The scope conditions below then ask which of the two was found.
    const CJoinRestriction items[] = {
        {KS::ANNOTATION, kTranscriptId, KS::TRANSCRIPT, 0, jtLeftOuter},
        {KS::ANNOTATION, kDocumentId, KS::DOCUMENT, 0, jtLeftOuter},
    };
    for (const CJoinRestriction& join : items)
        AddModifier(&join);
    JoinIssues(*this);
    Restrict(*this, kAnnotationId, 0, rkNotEquals);
    if (m_bOption)
        LogUnimplemented(2501);
    // The annotations of transcripts and documents that exist: kind 4 both, kind 1 the
    // transcripts', kind 5 the documents', a group the items it lists.
    if (IsGroupScope(scope)) {
        // The tested columns are the keys of the joined tables, not the ids stored in the
        // annotation, so an annotation whose item has no row cannot match.
        m_conditions.push_back(GroupScopeCondition(
            *this, scope, {{KS::TRANSCRIPT, 0, 0}, {KS::DOCUMENT, 0, 12}}));
    } else if (scope == 1) {
        const CDataRestriction r = NotNull(KS::TRANSCRIPT, 0);
        AddModifier(&r);
    } else if (scope == 5) {
        const CDataRestriction r = NotNull(KS::DOCUMENT, 0);
        AddModifier(&r);
    } else {
        // Gives "(transcript found OR document found)": the first restriction opens the bracket
        // and carries the OR, the second closes it. Annotations that belong to neither, such as
        // those of pleadings and research, drop out.
        const CDataRestriction either[] = {NotNull(KS::TRANSCRIPT, 0, 1, 0, true), NotNull(KS::DOCUMENT, 0, 0, 1)};
        for (const CDataRestriction& r : either)
            AddModifier(&r);
    }
    RestrictIssues(*this, issueIds);
    // Added even for an empty list, which then matches no row, unlike the empty issue list just
    // above. A caller who wants every user must pass every id.
    AddIdListRestriction(KS::ANNOTATION, kUserId, userIds);
    if (followUpOnly) {
        const CDataRestriction flagged(KS::ANNOTATION, kFollowUpFlag, true);
        AddModifier(&flagged);
    }
    // The comment text counts only when filterComments is set; an empty text then asks for any
    // comment at all.
    if (filterComments) {
        // A text is the caller's LIKE pattern, bound as a value.
        const CDataRestriction r = comment.IsEmpty()
                                       ? CDataRestriction(KS::ANNOTATION, kComments, rkNotEmpty)
                                       : CDataRestriction(KS::ANNOTATION, kComments, comment.GetString(), rkLike);
        AddModifier(&r);
    }
    // withAttachment has an effect only under this filter: true keeps annotations with an
    // attachment, false those without.
    if (filterAttachments) {
        const CDataRestriction r(KS::ANNOTATION, kAttachment, withAttachment ? rkNotEmpty : rkEmpty);
        AddModifier(&r);
    }
    // Orders by display place first; the start added below settles the order of annotations that
    // share a place.
    const CSortInfo byPlace(KS::ANNOTATION, kDisplay, true);
    SetSortInfo(KS::ANNOTATION, kDisplay, &byPlace);
    const CSortInfo byStart(KS::ANNOTATION, kRaw1, true);
    AddModifier(&byStart);
}

// The base call is an argument, so it runs before AppendConditions starts: its text comes first in
// out, and its result decides whether the group condition starts with WHERE or AND.
bool CCreateAnnReportQuerySet::GetWhereText(CString& out, bool continuation)
{
    return AppendConditions(out, CKestrinQuerySet::GetWhereText(out, continuation), continuation, m_conditions);
}

// Reads one row per issue without folding, so an annotation with several chosen issues comes up
// once for each, with the same m_nObjectId.
bool CCreateAnnReportQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(T, kAnnotationId));
    m_nTranscriptId = IdOrZero(*this, T, kTranscriptId);
    m_nDocumentId = IdOrZero(*this, T, kDocumentId);
    m_nRawLocation1 = static_cast<uint32_t>(GetFieldLong(T, kRaw1));
    m_nRawLocation2 = static_cast<uint32_t>(GetFieldLong(T, kRaw2));
    m_nRawLocation3 = static_cast<uint32_t>(GetFieldLong(T, kRaw3));
    m_nRawLocation4 = static_cast<uint32_t>(GetFieldLong(T, kRaw4));
    m_nDisplayLocation = static_cast<uint32_t>(GetFieldLong(T, kDisplay));
    if (m_bOption)
        LogUnimplemented(2728);
    else
        m_nOptionValue = 0;
    return true;
}

CString CCreateAnnReportQuerySet::GetDisplayLocationText(bool withLine) const
{
    CString text;
    const CTranscriptPoint place(m_nDisplayLocation);
    if (withLine)
        text.Format("%d:%2.2d", static_cast<int>(place.GetPage()), static_cast<int>(place.GetLine()));
    else
        text.Format("%d", static_cast<int>(place.GetPage()));
    return text;
}

// Tests the ids stored in the annotation and joins no content table, so all four content kinds can
// be covered and an item need not have a row of its own. No sort is set here.
CCreateAllAnnReportQuerySet::CCreateAllAnnReportQuerySet(IKestrinDB* database, int32_t scope,
                                                         const std::vector<int32_t>& issueIds)
    : CKestrinQuerySet(database), m_nScope(scope)
{
    for (int32_t f : {kAnnotationId, kTranscriptId, kDocumentId, kPleadingId, kResearchId, kRaw1, kRaw2, kRaw3,
                      kRaw4, kDisplay})
        AddField(KS::ANNOTATION, f);
    AddField(KS::ISSUEANNOTATION, kIAIssueId);
    AddField(KS::ISSUE, kIssueIdField);
    Restrict(*this, kAnnotationId, 0, rkNotEquals);
    // Kind 4 every annotation, kind 1 the transcripts', kind 5 the documents', a group those of
    // the items it lists.
    const int32_t T = KS::ANNOTATION;
    // Kind 4 enters neither branch and so leaves the content unrestricted.
    if (IsGroupScope(scope)) {
        m_conditions.push_back(GroupScopeCondition(
            *this, scope, {{T, kTranscriptId, 0}, {T, kDocumentId, 12}, {T, kPleadingId, 19}, {T, kResearchId, 20}}));
    } else if (scope == 1 || scope == 5) {
        const CDataRestriction r = NotNull(T, scope == 1 ? kTranscriptId : kDocumentId);
        AddModifier(&r);
    }
    JoinIssues(*this);
    RestrictIssues(*this, issueIds);
}

bool CCreateAllAnnReportQuerySet::GetWhereText(CString& out, bool continuation)
{
    return AppendConditions(out, CKestrinQuerySet::GetWhereText(out, continuation), continuation, m_conditions);
}

// A content id that is NULL becomes 0, so a caller can tell the kind of item by which id is not 0.
bool CCreateAllAnnReportQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(T, kAnnotationId));
    m_nTranscriptId = IdOrZero(*this, T, kTranscriptId);
    m_nDocumentId = IdOrZero(*this, T, kDocumentId);
    m_nPleadingId = IdOrZero(*this, T, kPleadingId);
    m_nResearchId = IdOrZero(*this, T, kResearchId);
    m_nRawLocation1 = static_cast<uint32_t>(GetFieldLong(T, kRaw1));
    m_nRawLocation2 = static_cast<uint32_t>(GetFieldLong(T, kRaw2));
    m_nRawLocation3 = static_cast<uint32_t>(GetFieldLong(T, kRaw3));
    m_nRawLocation4 = static_cast<uint32_t>(GetFieldLong(T, kRaw4));
    m_nDisplayLocation = static_cast<uint32_t>(GetFieldLong(T, kDisplay));
    // Read without a NULL test, as the inner joins to the issue tables give every row an issue.
    m_nIssueId = static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueIdField));
    return true;
}
