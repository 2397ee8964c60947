/*
 * Reads and writes the links between issues and annotations, one row for a pair. Links are written
 * in two ways: singly with the upsert from LinkInsert, where a pair may exist already, or in
 * batches through CNewAnnotationIssueLinks, where Add gathers rows and Flush must follow before
 * the caller commits. The reading sets share the basic set's fields and narrow its rows by the
 * restrictions their constructors add; GetIssueIDList then walks what is left. The set for the
 * older layout brings its own SQL, and GetMultiIssueAnnotationIds drains it into a vector.
 */
#include "kestrindb/issues/IssueIdListTblQuerySets.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CInsertRecordWriter.h"
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <optional>

namespace {
namespace KS = KestrinSchema;
// These are field indexes within their tables and have to follow the field order of KestrinSchema.
constexpr int32_t kIAIssueId = 0, kIAAnnotationId = 1;
constexpr int32_t kANAnnotationId = 0, kANTranscriptId = 2;
constexpr int32_t kTXTranscriptId = 0;

// The link insert of the dialect that leaves an existing pair alone, composed once per dialect
// (each engine's dialect is one object for the process's life).
const std::string& LinkInsert(IKestrinDB& db)
{
    // Kept per thread, so no lock is needed. The returned reference stays good until the same
    // thread asks for another dialect, which overwrites the text.
    thread_local const CDbDialect* dialect = nullptr;
    thread_local std::string sql;
    if (dialect != &db.GetDialect()) {
        sql = db.GetDialect().Upsert("IssueAnnotation", {"IssueId", "AnnotationId"}, {"IssueId", "AnnotationId"});
        // Noted only after the text is composed: if Upsert throws, the next call composes again
        // instead of returning the old text for the new dialect.
        dialect = &db.GetDialect();
    }
    return sql;
}

// Ids are unsigned in memory but go to the database as signed 32-bit numbers, so an id above
// 0x7FFFFFFF is compared as its negative counterpart, the same form the inserts write.
void Restrict(CKestrinQuerySet& set, int32_t tableId, int32_t fieldId, uint32_t value,
              ERestrictionKind kind = rkEquals)
{
    CDataRestriction r(tableId, fieldId, static_cast<int32_t>(value), kind);
    set.AddModifier(&r);
}

} // namespace

// ---- CBasicIssueIdListQuerySet: writing ----

bool CBasicIssueIdListQuerySet::SetDataToRecordset()
{
    return SetFieldLong(static_cast<int32_t>(m_nIssueId), KS::ISSUEANNOTATION, kIAIssueId) &&
           SetFieldLong(static_cast<int32_t>(m_nAnnotationId), KS::ISSUEANNOTATION, kIAAnnotationId);
}

void CBasicIssueIdListQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nIssueId = m_nAnnotationId = m_nLoadedAnnotationId = 0;
}

// Runs one upsert for each distinct issue. An empty list succeeds without a statement, but only
// after the check that the database is open. With callerTakesBack set, links written before a
// failure stay in the caller's transaction, so the caller must roll back on false.
bool CBasicIssueIdListQuerySet::AddIssuesToAnnotation(IKestrinDB* database, uint32_t annotationId,
                                                      const std::vector<uint32_t>& issueIds, bool callerTakesBack)
{
    if (!database || !database->IsOpen()) {
        CXLogPPError("Failed to open CBasicIssueIdListQuerySet.");
        return false;
    }
    if (issueIds.empty())
        return true;
    // The table's key holds each pair once: a pair listed twice, or there already, is written
    // once instead of failing the rest.
    const std::string& sql = LinkInsert(*database);
    std::string error;
    try {
        // All the links or none: a savepoint of their own, unless the caller's transaction takes
        // a failure back.
        std::optional<CTransaction> transaction;
        if (!callerTakesBack)
            transaction.emplace(database);
        // Ids already written in this call: for 5, 7, 5 the loop writes 5 and 7 and skips the
        // last.
        std::vector<uint32_t> done;
        for (uint32_t issueId : issueIds) {
            if (std::find(done.begin(), done.end(), issueId) != done.end())
                continue;
            if (!database->ExecuteNoRecords(sql,
                                            {_variant_t(static_cast<long>(static_cast<int32_t>(issueId))),
                                             _variant_t(static_cast<long>(static_cast<int32_t>(annotationId)))},
                                            &error)) {
                CXLogPPErrorF("Failed to insert record into CBasicIssueIdListQuerySet. %s", error.c_str());
                // Leaves without Commit, so a transaction opened above does not keep the links of
                // the earlier rounds.
                return false;
            }
            done.push_back(issueId);
        }
        // Without a transaction of its own there is nothing to commit here. A failed Commit falls
        // through to the log line after the catch.
        if (!transaction || transaction->Commit())
            return true;
    } catch (const ado::ComError& e) {
        error = e.Description();
    }
    CXLogPPErrorF("Failed to insert record into CBasicIssueIdListQuerySet. %s", error.c_str());
    return false;
}

// Unlike AddIssuesToAnnotation it reports failure by throwing. The closed database, a failed
// statement and a COM error all end in the one throw below, with the error text telling them
// apart; a pair that is there already counts as success.
void CBasicIssueIdListQuerySet::AssociateIssueWithAnnotation(uint32_t annotationId, uint32_t issueId)
{
    IKestrinDB* db = GetKestrinDB();
    std::string error = "the case database is not open";
    if (db && db->IsOpen()) {
        try {
            if (db->ExecuteNoRecords(LinkInsert(*db),
                                     {_variant_t(static_cast<long>(static_cast<int32_t>(issueId))),
                                      _variant_t(static_cast<long>(static_cast<int32_t>(annotationId)))},
                                     &error))
                return;
        } catch (const ado::ComError& e) {
            error = e.Description();
        }
    }
    throw CCXException(3, "Failed to associated issue with annotation!", error, "IssueIdListTblQuerySets", __LINE__);
}

// The list is emptied first, so a set that is not open gives an empty list, not the old content.
// The qualified MoveFirst and MoveNext bypass the overrides of the derived sets; the id is
// therefore read straight from the field and not from m_nIssueId.
void CBasicIssueIdListQuerySet::GetIssueIDList(CIssueIDList& ids)
{
    ids.RemoveAll();
    if (!IsOpen())
        return;
    // Taken before the walk moves the cursor. MoveTo counts from 0, so a caller on position 5 is
    // returned by MoveTo(4); without a current row nothing is restored.
    const long position = GetAbsolutePosition();
    if (CCorvantisQuerySet::MoveFirst()) {
        do
            ids.Add(static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAIssueId)));
        while (CCorvantisQuerySet::MoveNext());
    }
    // Back on the row the caller was on (positions count from 1), its record read again.
    if (position > 0)
        MoveTo(position - 1);
}

// ---- links of new annotations ----

CNewAnnotationIssueLinks::CNewAnnotationIssueLinks(CCorvantisDB& database)
    : m_pWriter(std::make_unique<CInsertRecordWriter>(
          &database, database.GetTableName(KS::ISSUEANNOTATION),
          std::vector<std::string>{database.GetFieldName(KS::ISSUEANNOTATION, kIAIssueId),
                                   database.GetFieldName(KS::ISSUEANNOTATION, kIAAnnotationId)},
          -1, true))
{
}

// Defined here because the header only declares CInsertRecordWriter, and the unique_ptr needs the
// complete type to delete it.
CNewAnnotationIssueLinks::~CNewAnnotationIssueLinks() = default;

// Repeats are looked for only among the earlier entries of this list: for 5, 7, 5 the third is
// found at index 0 and skipped. Passing the same annotation in two calls is not noticed, so each
// annotation should come once with all its issues.
bool CNewAnnotationIssueLinks::Add(uint32_t annotationId, const std::vector<uint32_t>& issueIds)
{
    try {
        for (size_t i = 0; i < issueIds.size(); ++i) {
            if (std::find(issueIds.begin(), issueIds.begin() + static_cast<std::ptrdiff_t>(i), issueIds[i]) !=
                issueIds.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            m_pWriter->AddNew();
            // The field indexes 0 and 1 also match the order of the columns handed to the writer
            // in the constructor; the two orders have to stay the same.
            m_pWriter->Put(kIAIssueId, _variant_t(static_cast<long>(static_cast<int32_t>(issueIds[i]))));
            m_pWriter->Put(kIAAnnotationId, _variant_t(static_cast<long>(static_cast<int32_t>(annotationId))));
            m_pWriter->Update();
        }
        return true;
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("Failed to insert record into CBasicIssueIdListQuerySet. %s", e.Description().c_str());
        return false;
    }
}

// Add may return true while its rows are only gathered, so a row the database refuses can show up
// first here. Its result needs checking as much as Add's.
bool CNewAnnotationIssueLinks::Flush()
{
    try {
        m_pWriter->Flush();
        return true;
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("Failed to insert record into CBasicIssueIdListQuerySet. %s", e.Description().c_str());
        return false;
    }
}

// ---- the restricted sets ----

CAnnotIssueIdListQuerySet::CAnnotIssueIdListQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CBasicIssueIdListQuerySet(database)
{
    Restrict(*this, KS::ISSUEANNOTATION, kIAAnnotationId, annotationId);
}

// Both restrictions apply together, and since the table holds a pair once, the set has one row if
// the link exists and none if not.
CAnnotIssueMatchIssueIdListQuerySet::CAnnotIssueMatchIssueIdListQuerySet(IKestrinDB* database, uint32_t annotationId,
                                                                         uint32_t issueId)
    : CBasicIssueIdListQuerySet(database)
{
    Restrict(*this, KS::ISSUEANNOTATION, kIAAnnotationId, annotationId);
    Restrict(*this, KS::ISSUEANNOTATION, kIAIssueId, issueId);
}

// An empty result means that the annotation has no issue besides the given one; it does not tell
// whether that one is linked.
CAnnotIssueNegativeMatchIssueIdListQuerySet::CAnnotIssueNegativeMatchIssueIdListQuerySet(IKestrinDB* database,
                                                                                         uint32_t annotationId,
                                                                                         uint32_t issueId)
    : CBasicIssueIdListQuerySet(database)
{
    Restrict(*this, KS::ISSUEANNOTATION, kIAAnnotationId, annotationId);
    Restrict(*this, KS::ISSUEANNOTATION, kIAIssueId, issueId, rkNotEquals);
}

CAnnotsIssueIdListQuerySet::CAnnotsIssueIdListQuerySet(IKestrinDB* database,
                                                       const std::vector<unsigned long>& annotationIds)
    : CBasicIssueIdListQuerySet(database)
{
    AddIdListRestriction(KS::ISSUEANNOTATION, kIAAnnotationId, annotationIds);
}

// Goes from the link to its annotation and from there to the transcript. Both field comparisons
// are needed: without one of them, rows of unrelated annotations or transcripts would be paired
// with the links.
CTxAnnotsIssueIdListQuerySet::CTxAnnotsIssueIdListQuerySet(IKestrinDB* database, uint32_t transcriptId)
    : CBasicIssueIdListQuerySet(database)
{
    AddField(KS::ANNOTATION, kANAnnotationId);
    AddField(KS::TRANSCRIPT, kTXTranscriptId);
    CDataRestriction byAnnotation(KS::ISSUEANNOTATION, kIAAnnotationId, KS::ANNOTATION, kANAnnotationId,
                                  rkFieldEquals);
    CDataRestriction byTranscript(KS::ANNOTATION, kANTranscriptId, KS::TRANSCRIPT, kTXTranscriptId, rkFieldEquals);
    AddModifier(&byAnnotation);
    AddModifier(&byTranscript);
    Restrict(*this, KS::TRANSCRIPT, kTXTranscriptId, transcriptId);
}

CReportIssueIdListQuerySet::CReportIssueIdListQuerySet(IKestrinDB* database) : CBasicIssueIdListQuerySet(database)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "IssueIdListTblQuerySets", __LINE__);
}

// ---- issue lists of the older layout ----

CMultiIssueAnnotQuerySet::CMultiIssueAnnotQuerySet(IKestrinDB* database, uint32_t issueItemId)
    : CKestrinQuerySet(database), m_nIssueItemId(issueItemId)
{
    // The query below yields a single column, the list id, and it is read back through this field.
    AddField(KS::ISSUEANNOTATION, kIAAnnotationId);
}

// The inner select finds the lists that hold the item, the outer one counts all rows of those
// lists. If list 4 holds items 1 and 2 and list 5 only item 1, asking for item 1 gives list 4.
// Filtering on the item in the outer WHERE would leave only the item's own rows to count and lose
// the other members.
CString CMultiIssueAnnotQuerySet::GetSQLQuery()
{
    return CString("SELECT IssuesListCX.IssueListID FROM IssuesListCX WHERE (IssuesListCX.IssueListID IN (Select "
                   "IssueListID FROM IssuesListCX WHERE IssueItemID = " +
                   std::to_string(static_cast<int32_t>(m_nIssueItemId)) +
                   ")) GROUP BY IssuesListCX.IssueListID HAVING (Count(IssuesListCX.IssueListID) > 1)");
}

bool CMultiIssueAnnotQuerySet::LoadCurrentRecord()
{
    m_nIssueListId = static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAAnnotationId));
    return true;
}

// An item without such a list gives true and leaves ids unchanged, so false means only that the
// query failed to open.
bool GetMultiIssueAnnotationIds(IKestrinDB* database, uint32_t issueItemId, std::vector<uint32_t>& ids)
{
    CMultiIssueAnnotQuerySet set(database, issueItemId);
    if (!set.Open(false))
        return false;
    if (set.MoveFirst())
        do
            ids.push_back(set.GetIssueListId());
        while (set.MoveNext());
    return true;
}
