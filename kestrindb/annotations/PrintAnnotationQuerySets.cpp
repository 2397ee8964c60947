/*
 * Reads the annotations of one content item and turns the ones a print admits into print records.
 * The base set composes its statement from declared fields, an outer join to the primary issue and
 * three sort keys, while the print set keeps that field layout but swaps in a stored statement.
 * Both therefore depend on the order in which fields are declared, since the print set finds its
 * extra column by position. A caller opens the set, and for each row LoadCurrentRecord fills the
 * members, which FillPrintAnnotation then copies into a record from MakePrintAnnotation.
 */
#include "kestrindb/annotations/PrintAnnotationQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "kestrindb/annotations/AnnotationFields.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

#include <charconv>
#include <string>

using namespace AnnotationFields;
namespace KS = KestrinSchema;

namespace {
constexpr unsigned kPrintSelectionSql = 1010;
// The issue list text, which no table declares: read as the column after the declared fields.
constexpr int32_t kIssueListField = 1000;
} // namespace

CAnnotationsByContentQuerySet::CAnnotationsByContentQuerySet(IKestrinDB* database, uint32_t contentId,
                                                             int contentKind)
    : CKestrinQuerySet(database)
{
    for (int32_t f : {kAnnotationId, kRaw1, kRaw2, kRaw3, kRaw4, kRaw5, kDisplay, kUserId, kAttachment, kIsQuickMark,
                      kPrimaryIssue})
        AddField(KS::ANNOTATION, f);
    AddField(KS::ISSUE, kIssueColor);
    // The outer join keeps annotations whose primary issue is NULL; an inner join would drop them
    // from the set.
    const CJoinRestriction primary(KS::ANNOTATION, kPrimaryIssue, KS::ISSUE, kIssueIdField, jtLeftOuter);
    AddModifier(&primary);
    const int32_t column = GetContentColumn(contentKind);
    // The restriction to an empty id list stands in for the missing content column. Without it the
    // set would have no restriction at all and would read the annotations of the whole case.
    if (column < 0) {
        CXLogPPErrorF("CAnnotationsByContentQuerySet: content kind %d holds no annotations", contentKind);
        AddIdListRestriction(KS::ANNOTATION, kAnnotationId, {});
    } else {
        Restrict(*this, column, Signed(contentId));
    }
    const CSortInfo byPlace(KS::ANNOTATION, kDisplay, true), byStart(KS::ANNOTATION, kRaw1, true),
        byLeft(KS::ANNOTATION, kRaw4, true);
    // The display place is set as the first sort key, and the two modifiers add the tie-breakers
    // after it, so their order here is the order of precedence.
    SetSortInfo(KS::ANNOTATION, kDisplay, &byPlace);
    AddModifier(&byStart);
    AddModifier(&byLeft);
}

int32_t CAnnotationsByContentQuerySet::GetContentColumn(int contentKind)
{
    // The constructor and the print set's GetSQLQuery share this map, and both test for a negative
    // result before they use the column.
    switch (contentKind) {
    case 0: return kTranscriptId;
    case 12: return kDocumentId;
    case 19: return kPleadingId;
    case 20: return kResearchId;
    default: return -1;
    }
}

bool CAnnotationsByContentQuerySet::LoadCurrentRecord()
{
    const int32_t T = KS::ANNOTATION;
    auto number = [&](int32_t field) { return static_cast<uint32_t>(GetFieldLong(T, field)); };
    m_nObjectId = number(kAnnotationId);
    m_nRawLocation1 = number(kRaw1);
    m_nRawLocation2 = number(kRaw2);
    m_nRawLocation3 = number(kRaw3);
    m_nRawLocation4 = number(kRaw4);
    m_nRawLocation5 = number(kRaw5);
    m_nDisplayLocation = number(kDisplay);
    m_nUserId = number(kUserId);
    m_strAttachment = GetFieldString(T, kAttachment);
    m_bQuickMark = GetFieldBool(T, kIsQuickMark);
    // -1 marks a row without a primary issue, and FillPrintAnnotation tests for it when it picks a
    // colour.
    m_nPrimaryIssue = IsFieldNull(T, kPrimaryIssue) ? -1 : static_cast<int32_t>(GetFieldLong(T, kPrimaryIssue));
    // Without a primary issue the join supplies no issue row, so this value has meaning only while
    // m_nPrimaryIssue is not -1.
    m_nColor = static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueColor));
    return true;
}

void CAnnotationsByContentQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nRawLocation1 = m_nRawLocation2 = m_nRawLocation3 = m_nRawLocation4 = m_nRawLocation5 = 0;
    m_nDisplayLocation = m_nUserId = m_nColor = 0;
    m_strAttachment = CString();
    m_bQuickMark = false;
    m_nPrimaryIssue = -1;
}

void CAnnotationsByContentQuerySet::GetLocation(CContentLocation& out) const
{
    out.m_nRawLocation1 = m_nRawLocation1;
    out.m_nRawLocation2 = m_nRawLocation2;
    out.m_nRawLocation3 = m_nRawLocation3;
    out.m_nRawLocation4 = m_nRawLocation4;
    out.m_nRawLocation5 = m_nRawLocation5;
    out.m_nDisplayLocation = m_nDisplayLocation;
}

// ---- printing ----

CPrintAnnotationQuerySet::CPrintAnnotationQuerySet(IKestrinDB* database, uint32_t contentId, int contentKind,
                                                   const std::vector<int32_t>& issueIds, bool withoutIssues,
                                                   bool quickMarks)
    : CAnnotationsByContentQuerySet(database, contentId, contentKind), m_nContentId(contentId),
      m_nContentKind(contentKind), m_issueIds(issueIds), m_bWithoutIssues(withoutIssues), m_bQuickMarks(quickMarks)
{
    // These two fields follow the base set's twelve, and the user name has to stay last:
    // GetFieldIndex places the issue list directly after it. A field added below it would shift
    // the issue list onto the wrong column.
    AddField(KS::ANNOTATION, kComments);
    AddField(KS::QVUSER, kUserUserName);
}

int CPrintAnnotationQuerySet::GetFieldIndex(int32_t tableId, int32_t fieldId) const
{
    // The base declares eleven annotation fields and the issue colour, and this class adds the
    // comments and the user name. That makes fourteen declared columns, so the issue list is read
    // as the fifteenth column of the stored statement.
    if (tableId == KS::ANNOTATION && fieldId == kIssueListField)
        return CAnnotationsByContentQuerySet::GetFieldIndex(KS::QVUSER, kUserUserName) + 1;
    return CAnnotationsByContentQuerySet::GetFieldIndex(tableId, fieldId);
}

CString CPrintAnnotationQuerySet::GetSQLQuery()
{
    // Composed first for its side effects; the stored text binds none of the values the
    // composition bound.
    CAnnotationsByContentQuerySet::GetSQLQuery();
    m_params.clear();
    IKestrinDB* db = GetKestrinDB();
    if (!db)
        return CString();
    CSqlProc sql(db, kPrintSelectionSql);
    // The content column comes from the fixed map alone; a kind without one selects nothing.
    const int32_t column = GetContentColumn(m_nContentKind);
    const std::string key = column < 0 ? std::string("NULL")
                                       : GetTableAlias(KS::ANNOTATION).str() + "." +
                                             GetFieldName(KS::ANNOTATION, column).str();
    // The leading 0 keeps the list from being empty when no issue is chosen. Issues {4, 9} give
    // "0,4,9", an empty vector gives "0", and {4, -1, 9} gives "0,4" because the loop stops at the
    // first -1.
    std::string issues = "0";
    for (int32_t id : m_issueIds) {
        if (id == -1)
            break;
        issues += "," + std::to_string(id);
    }
    sql.SetParamLong("ContentId", Signed(m_nContentId));
    sql.SetParamString("ContentKeyField", key.c_str(), false);
    // The flag is 1 just for the one-element list [-1]. A list such as [-1, 5] leaves it 0 and,
    // through the break above, sends "0" as the issue list.
    sql.SetParamLong("AllIssues", m_issueIds.size() == 1 && m_issueIds[0] == -1 ? 1 : 0);
    sql.SetParamString("IssueList", issues.c_str(), false);
    sql.SetParamLong("NoIssues", m_bWithoutIssues ? 1 : 0);
    sql.SetParamLong("IsQuickmark", m_bQuickMarks ? 1 : 0);
    std::vector<std::string> unreplaced;
    CString text = sql.GetSQL(&unreplaced);
    // A parameter left without a value is logged, by the first such name, and the text is still
    // returned.
    if (!unreplaced.empty())
        CXLogPPErrorF("CPrintAnnotationQuerySet: the print selection has a parameter without a value: %s",
                      unreplaced.front().c_str());
    return text;
}

bool CPrintAnnotationQuerySet::LoadCurrentRecord()
{
    if (!CAnnotationsByContentQuerySet::LoadCurrentRecord())
        return false;
    m_strComments = GetFieldString(KS::ANNOTATION, kComments);
    m_strIssueList = GetFieldString(KS::ANNOTATION, kIssueListField);
    m_strUserName = GetFieldString(KS::QVUSER, kUserUserName);
    return true;
}

void CPrintAnnotationQuerySet::ResetCurrentRecord()
{
    CAnnotationsByContentQuerySet::ResetCurrentRecord();
    m_strComments = m_strUserName = m_strIssueList = CString();
}

void CPrintAnnotationQuerySet::FillPrintAnnotation(const std::shared_ptr<CPrintAnnotation>& record) const
{
    if (!record)
        return;
    GetLocation(*record);
    record->m_nAnnotationId = m_nObjectId;
    record->m_strComments = m_strComments;
    record->m_strUserName = m_strUserName;
    record->m_bQuickMark = m_bQuickMark;
    // The ids are appended below, so clearing first lets a record be filled again without keeping
    // the issues of an earlier row.
    record->m_issueIds.clear();
    const std::string text = m_strIssueList.str();
    // Splits the comma-terminated list. For "12,7," the first pass reads 12 and moves start to 3,
    // the second reads 7 and moves start to 5, which is the length, so the trailing comma adds no
    // entry. Empty parts between commas are skipped as well.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            int32_t id = 0;
            std::from_chars(text.data() + start, text.data() + end, id);
            record->m_issueIds.push_back(id);
        }
        start = end + 1;
    }
    record->m_nIssueCount = static_cast<int32_t>(record->m_issueIds.size());
    const IKestrinDB* db = GetKestrinDB();
    // The primary issue's colour comes first, even for a quick mark. Otherwise the quick mark or
    // the ordinary default of the database applies, with a fixed colour when the set has no
    // database.
    if (m_nPrimaryIssue != -1)
        record->m_nColor = m_nColor;
    else if (m_bQuickMark)
        record->m_nColor = db ? db->GetDefaultColor2() : 0x0000FFFFu;
    else
        record->m_nColor = db ? db->GetDefaultColor1() : 0x00FFFF00u;
    record->m_nLayoutIndex = -1;
}

CString CPrintImageAnnotation::GetDisplayLocationText() const
{
    CString text;
    text.Format("Page %d", GetImagePageIndex());
    return text;
}

CString CPrintVTAnnotation::GetDisplayLocationText() const
{
    CString text;
    text.Format("Page %d", GetImagePageIndex());
    return text;
}

std::shared_ptr<CPrintAnnotation> MakePrintAnnotation(bool isDocument, bool isImage)
{
    // isImage is not looked at for content that is not a document.
    if (!isDocument)
        return std::make_shared<CPrintTxAnnotation>();
    if (isImage)
        return std::make_shared<CPrintImageAnnotation>();
    return std::make_shared<CPrintVTAnnotation>();
}
