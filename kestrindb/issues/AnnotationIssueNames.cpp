/*
 * Saves annotations again after their issues changed, and finds the annotations that carry a given
 * issue. The Refresh functions build a query set of all annotations or of chosen ids and hand it
 * to Walk, which opens a second set for each annotation, gathers its issue names in the
 * annotation's row and saves that row. For a single issue, the annotation ids are first read from
 * the link table and then restrict the walk. Progress goes out through Report along the way.
 */
#include "kestrindb/issues/AnnotationIssueNames.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

#include <memory>

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kAnnotationId = 0;
constexpr int32_t kIAIssueId = 0, kIAAnnotationId = 1;
constexpr int32_t kIUIssueId = 0, kIUColor = 1, kIUName = 2;

// Progress codes of the call-back.
enum EProgress : int { kBegin = 1, kEnd = 2, kTotal = 3, kIssueCount = 4, kAnnotationDone = 5, kIssueDone = 6,
                       kStatus = 7 };

// The call-back gets the address of this parameter, so it can read the number only during the
// call. kTotal and kIssueCount carry counts; kEnd carries 1 after a full walk and 0 after a failed
// one.
void Report(IKestrinDB& db, int code, int32_t value, const CString& first = CString(),
            const CString& second = CString())
{
    db.CallReportCallback(code, &value, first.GetString(), second.GetString());
}

// Returns false before any report when the set cannot be opened, and true, also without a report,
// when it has no row. Once kBegin is sent, both return paths send kEnd, so a progress display can
// pair the two.
bool Walk(IKestrinDB* database, CAnnotationIssueNameCacheQuerySet& set)
{
    if (!database || !set.Open(false))
        return false;
    if (!set.MoveFirst())
        return true;
    const int32_t total = static_cast<int32_t>(set.GetSize());
    Report(*database, kBegin, 0);
    Report(*database, kTotal, total);
    CString first, second;
    // k counts the annotations already finished: with 3 rows the texts run from 0 of 3 to 2 of 3.
    // The loop needs no condition because MoveFirst has found a row; it ends when MoveNext finds
    // no further one.
    for (int32_t k = 0;; ) {
        // AddIssueName fills these lists below, so each annotation must start with them empty or
        // it would keep names of the one before.
        set.m_issueNames.clear();
        set.m_issueIds.clear();
        first.Format("Updating Annotation %d of %d", k, total);
        Report(*database, kStatus, 0, first, second);
        auto issues = std::make_unique<CIssueNameByAnnotIdListQuerySet>(database, set.m_nObjectId);
        if (!issues->Open(false)) {
            Report(*database, kEnd, 0);
            return false;
        }
        const int32_t count = static_cast<int32_t>(issues->GetSize());
        Report(*database, kIssueCount, count, first, second);
        if (issues->MoveFirst()) {
            second.Format("Issue %d of %d", static_cast<int>(issues->GetAbsolutePosition()), count);
            Report(*database, kStatus, 0, first, second);
            do {
                set.AddIssueName(issues->GetName(), issues->m_nIssueId);
                Report(*database, kIssueDone, 1, first, second);
            } while (issues->MoveNext());
        }
        // Writes no column: the save raises the annotation's update events.
        set.Update();
        ++k;
        Report(*database, kAnnotationDone, 1, first, second);
        // The issue set is destroyed before the outer set moves on, so no more than one exists at
        // a time.
        issues.reset();
        if (!set.MoveNext()) {
            Report(*database, kEnd, 1, first, second);
            return true;
        }
    }
}
} // namespace

// The derived sets add their own restriction to this one, so annotation id 0 stays out of them
// too.
CAnnotationIssueNameCacheQuerySet::CAnnotationIssueNameCacheQuerySet(IKestrinDB* database)
    : CKestrinQuerySet(database)
{
    AddField(KS::ANNOTATION, kAnnotationId);
    CDataRestriction notZero(KS::ANNOTATION, kAnnotationId, 0, rkNotEquals);
    AddModifier(&notZero);
}

// Walk looks up the issues by the object id set here. The log line is written for each row loaded,
// and the row still counts as loaded.
bool CAnnotationIssueNameCacheQuerySet::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::ANNOTATION, kAnnotationId));
    // The cached names were never read back from the row; kept as the program logs it.
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "AnnotationTblQuerySets", 1308);
    return true;
}

void CAnnotationIssueNameCacheQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_issueNames.clear();
    m_issueIds.clear();
}

CAnnotationIssueNameCacheByIdQuerySet::CAnnotationIssueNameCacheByIdQuerySet(IKestrinDB* database,
                                                                             uint32_t annotationId)
    : CAnnotationIssueNameCacheQuerySet(database)
{
    CDataRestriction byId(KS::ANNOTATION, kAnnotationId, annotationId);
    AddModifier(&byId);
}

CAnnotationIssueNameCacheByIdsQuerySet::CAnnotationIssueNameCacheByIdsQuerySet(IKestrinDB* database,
                                                                               const std::vector<unsigned long>& ids)
    : CAnnotationIssueNameCacheQuerySet(database)
{
    AddIdListRestriction(KS::ANNOTATION, kAnnotationId, ids);
}

CIssueNameIdListQuerySet::CIssueNameIdListQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::ISSUEANNOTATION, kIAIssueId);
    AddField(KS::ISSUE, kIUName);
    AddField(KS::ISSUE, kIUColor);
    // Ties each mark to its own issue; without it every mark would be paired with every issue. A
    // mark whose issue row is gone yields no row.
    CDataRestriction joined(KS::ISSUEANNOTATION, kIAIssueId, KS::ISSUE, kIUIssueId, rkFieldEquals);
    AddModifier(&joined);
}

bool CIssueNameIdListQuerySet::LoadCurrentRecord()
{
    m_nIssueId = static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAIssueId));
    // The object id is the issue here, whereas in CBasicIssueIdListQuerySet it is the annotation.
    m_nObjectId = m_nIssueId;
    m_strName = GetFieldString(KS::ISSUE, kIUName);
    m_nColor = static_cast<int32_t>(GetFieldLong(KS::ISSUE, kIUColor));
    return true;
}

void CIssueNameIdListQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nIssueId = 0;
    m_nColor = 0;
    m_strName = CString();
}

CIssueNameByAnnotIdListQuerySet::CIssueNameByAnnotIdListQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CIssueNameIdListQuerySet(database)
{
    CDataRestriction byAnnotation(KS::ISSUEANNOTATION, kIAAnnotationId, annotationId);
    AddModifier(&byAnnotation);
    const CSortInfo byName(KS::ISSUE, kIUName, true);
    SetSortInfo(KS::ISSUE, kIUName, &byName);
}

CBasicIssueIdListQuerySet::CBasicIssueIdListQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddField(KS::ISSUEANNOTATION, kIAAnnotationId);
    AddField(KS::ISSUEANNOTATION, kIAIssueId);
    if (sort)
        SetSortInfo(KS::ISSUEANNOTATION, kIAAnnotationId, sort);
}

bool CBasicIssueIdListQuerySet::LoadCurrentRecord()
{
    m_nAnnotationId = static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAAnnotationId));
    m_nIssueId = static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAIssueId));
    // Keeps the id as it was read, apart from m_nAnnotationId, which is public and can be changed
    // while the row is current.
    m_nLoadedAnnotationId = m_nAnnotationId;
    m_nObjectId = m_nAnnotationId;
    return true;
}

bool RefreshAnnotationIssueNames(IKestrinDB* database)
{
    CAnnotationIssueNameCacheQuerySet set(database);
    return Walk(database, set);
}

bool RefreshAnnotationIssueNamesForIds(IKestrinDB* database, const std::vector<unsigned long>& ids)
{
    CAnnotationIssueNameCacheByIdsQuerySet set(database, ids);
    return Walk(database, set);
}

// The ids are read in full before the walk starts. An issue that no annotation carries gives an
// empty list, so the walk has no row and sends no report.
bool RefreshAnnotationIssueNamesForIssue(IKestrinDB* database, uint32_t issueId)
{
    std::vector<unsigned long> ids;
    if (!database || !GetAnnotationIdsWithIssue(database, issueId, ids))
        return false;
    return RefreshAnnotationIssueNamesForIds(database, ids);
}

bool GetAnnotationIdsWithIssue(IKestrinDB* database, uint32_t issueId, std::vector<unsigned long>& ids)
{
    // Emptied before the first check, so a failed call never leaves ids of an earlier one behind.
    ids.clear();
    if (!database)
        return false;
    CBasicIssueIdListQuerySet set(database);
    CDataRestriction notZero(KS::ISSUEANNOTATION, kIAAnnotationId, 0, rkNotEquals);
    CDataRestriction byIssue(KS::ISSUEANNOTATION, kIAIssueId, issueId);
    set.AddModifier(&notZero);
    set.AddModifier(&byIssue);
    if (!set.Open(false))
        return false;
    // The object id of these rows is the annotation id, which is why collecting object ids gives
    // the annotations.
    CollectObjectIds(set, ids);
    return true;
}
