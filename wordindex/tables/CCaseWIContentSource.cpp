/*
 * Reads the content rows of one kind from the case database, marks item notes, and keeps a
 * transaction open across the changes of a kind. The transaction is a member because the changes
 * between BeginKind and EndKind are made by other objects. Its exceptions are caught and logged
 * here, so neither method tells the caller of a failure.
 */
#include "wordindex/tables/CCaseWIContentSource.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/annotations/WordIndexContentSets.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace NDocumentsTbl;

CCaseWIContentSource::CCaseWIContentSource(IKestrinDB* database) : m_pDB(database) {}

// Defaulted here and not in the header, where CTransaction is only declared and unique_ptr could
// not delete it.
CCaseWIContentSource::~CCaseWIContentSource() = default;

bool CCaseWIContentSource::ListContent(uint32_t kind, std::vector<std::pair<uint32_t, std::string>>& rows)
{
    rows.clear();
    if (!m_pDB)
        return false;
    // The kind's typed content set, in content id order as the merge walk needs.
    CWordIndexContentSet set(m_pDB, kind);
    if (!set.Open()) {
        CXLOG_REPORT(CXLOG_DEBUG, "CCaseWIContentSource::ListContent - kind " + std::to_string(kind) + " not read");
        return false;
    }
    // An empty set still returns true with no rows, which makes the synchronisation remove every
    // listed row of the kind; false would skip the kind instead. A row with content id 0 is passed
    // over.
    if (set.MoveFirst())
        do
            if (const uint32_t id = set.GetContentId())
                rows.emplace_back(id, set.GetGuid());
        while (set.MoveNext());
    set.Close();
    return true;
}

bool CCaseWIContentSource::MarkGoneItemNotes()
{
    if (!m_pDB)
        return false;
    std::string error;
    // The parameters bind in the order of the question marks: the new status, the type, the status
    // to leave alone.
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

void CCaseWIContentSource::BeginKind()
{
    // A transaction already open is kept. If the constructor throws, the member stays empty and
    // EndKind has nothing to commit.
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
    // Called on the way out of a kind's walk, also from a destructor: a commit the server
    // refuses (PostgreSQL after a failed statement) leaves the kind unchanged and is reported.
    try {
        if (m_pTransaction)
            m_pTransaction->Commit();
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("CCaseWIContentSource::EndKind - ") + e.what());
    }
    // Dropped after a failed commit too, otherwise the next BeginKind would start no new one.
    m_pTransaction.reset();
}
