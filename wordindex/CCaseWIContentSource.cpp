/*
 * Supplies the word index with the content of a case, one kind at a time, from the case database.
 * ListContent looks up the kind's statement in QueryOf, runs it, and lets the kind's filter decide
 * which rows become pairs of id and GUID. BeginKind and EndKind bracket the work on a kind with
 * one transaction held in the object. MarkGoneItemNotes runs a single update by itself and works
 * with or without that transaction.
 */
#include "wordindex/CCaseWIContentSource.h"

#include "CorvantisDB/IDbStatements.h"
#include "kestrindb/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace NDocumentsTbl;

namespace {

// A kind's statement and which of its rows belong to the kind.
struct SKindQuery {
    // The filters read columns by index, so the order in the SELECT matters: id, GUID, then the
    // flags at 2 and 3.
    const char* sql;
    std::vector<_variant_t> params;
    bool (*keep)(const ado::RowTable::Row& row);
};

// A null or empty flag counts as false, so a row whose IsImage is null is listed as a non-image.
bool Flag(const _variant_t& v) { return !v.IsNullOrEmpty() && v.ToBool(); }

bool Always(const ado::RowTable::Row&) { return true; }
bool NotRealtime(const ado::RowTable::Row& r) { return !Flag(r[2]); }
// An image without OCR falls into neither kind: with IsImage 1 and HasOCR 0 this filter refuses
// it, and so does NotImage.
bool ImageWithOCR(const ado::RowTable::Row& r) { return Flag(r[2]) && Flag(r[3]); }
bool NotImage(const ado::RowTable::Row& r) { return !Flag(r[2]); }

bool QueryOf(uint32_t kind, SKindQuery& q)
{
    switch (kind) {
    case eTranscript:
        q = {"SELECT TranscriptId, GUID, IsRealtime FROM Transcript ORDER BY TranscriptId", {}, NotRealtime};
        return true;
    case eDocumentImages:
        q = {"SELECT DocumentId, GUID, IsImage, HasOCR FROM Document ORDER BY DocumentId", {}, ImageWithOCR};
        return true;
    case eDocument:
        q = {"SELECT DocumentId, GUID, IsImage FROM Document ORDER BY DocumentId", {}, NotImage};
        return true;
    case eResearch:
        q = {"SELECT ResearchId, GUID, IsImage FROM Research ORDER BY ResearchId", {}, NotImage};
        return true;
    case eResearchImages:
        q = {"SELECT ResearchId, GUID, IsImage, HasOCR FROM Research ORDER BY ResearchId", {}, ImageWithOCR};
        return true;
    case ePleadingImages:
        q = {"SELECT PleadingId, GUID, IsImage, HasOCR FROM Pleading ORDER BY PleadingId", {}, ImageWithOCR};
        return true;
    case ePleading:
        q = {"SELECT PleadingId, GUID, IsImage FROM Pleading ORDER BY PleadingId", {}, NotImage};
        return true;
    case eAnnotation:
        // Only the id is selected, so the filter must not look at further columns, and the GUID of
        // each pair comes out empty.
        q = {"SELECT AnnotationId FROM Annotation WHERE Comments IS NOT NULL AND Comments <> ? ORDER BY AnnotationId",
             {_variant_t("")},
             Always};
        return true;
    case eKeyFact:
        // A key fact belongs to the case's content only with its item row.
        q = {"SELECT KeyFact.KeyFactId FROM KeyFact INNER JOIN TVRItem ON TVRItem.LegacyId = KeyFact.KeyFactId AND "
             "TVRItem.ItemType = ? ORDER BY KeyFact.KeyFactId",
             {_variant_t(21L)},
             Always};
        return true;
    default:
        return false;
    }
}

} // namespace

CCaseWIContentSource::CCaseWIContentSource(IKestrinDB* database) : m_pDB(database) {}

CCaseWIContentSource::~CCaseWIContentSource() = default;

// True with no rows means the kind has no content; false means an unknown kind, no database or a
// failed query. The list is emptied first, so old rows never survive a failure.
bool CCaseWIContentSource::ListContent(uint32_t kind, std::vector<std::pair<uint32_t, std::string>>& rows)
{
    rows.clear();
    SKindQuery q;
    if (!m_pDB || !QueryOf(kind, q))
        return false;
    ado::ResultSet result;
    std::string error;
    if (!m_pDB->QueryRows(q.sql, q.params, result, &error)) {
        CXLOG_REPORT(CXLOG_DEBUG, "CCaseWIContentSource::ListContent - kind " + std::to_string(kind) + ": " + error);
        return false;
    }
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // The id is tested before the filter runs, as a row without one cannot be listed.
        if (row.size() == 0 || row[0].IsNullOrEmpty() || !q.keep(row))
            continue;
        rows.emplace_back(static_cast<uint32_t>(row[0].ToInt64()),
                          row.size() > 1 && !row[1].IsNullOrEmpty() ? row[1].ToString() : std::string());
    }
    return true;
}

bool CCaseWIContentSource::MarkGoneItemNotes()
{
    if (!m_pDB)
        return false;
    std::string error;
    // The values bind in the order of the question marks: new status, type, excluded status. The
    // subquery looks at documents of every type, so the outer Type test is what confines the
    // update to item notes. A note document with LocalId 7 becomes eRemoved when no TVRItemNote
    // row has NoteItemId 7, unless it is already ePurged.
    const bool ok = m_pDB->ExecuteNoRecords(
        "UPDATE WIDocuments SET Status = ? WHERE Type = ? AND Status <> ? AND WIDocId IN ( SELECT WIDocId FROM "
        "WIDocuments AS WID WHERE NOT EXISTS ( SELECT CIN.NoteItemId FROM TVRItemNote AS CIN WHERE CIN.NoteItemId = "
        "WID.LocalId ) )",
        {_variant_t(static_cast<long>(eRemoved)), _variant_t(static_cast<long>(eItemNote)),
         _variant_t(static_cast<long>(ePurged))},
        &error);
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "CCaseWIContentSource::MarkGoneItemNotes - " + error);
    return ok;
}

// A second call keeps the open transaction. If none can be opened, the error is logged and the
// caller is not told.
void CCaseWIContentSource::BeginKind()
{
    if (m_pDB && !m_pTransaction) {
        try {
            m_pTransaction = std::make_unique<CTransaction>(m_pDB);
        } catch (const std::exception& e) {
            CXLOG_REPORT(CXLOG_ERROR, std::string("CCaseWIContentSource::BeginKind - ") + e.what());
        }
    }
}

void CCaseWIContentSource::EndKind()
{
    if (m_pTransaction)
        m_pTransaction->Commit();
    // Dropping the object lets the next BeginKind open a new transaction.
    m_pTransaction.reset();
}
