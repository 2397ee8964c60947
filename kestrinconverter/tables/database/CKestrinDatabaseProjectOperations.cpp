// The database object's operations that combine tables or reach beyond them: the writes of
// several tables in one transaction, the members and offline entries filled from their items,
// and the result saved with its document.
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinOfflineDoc.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"

namespace KestrinConv {

namespace {
// The transcript's members into the reference, keeping the reference's place and kind.
bool FillFromTranscript(CTranscriptTable& transcripts, uint32_t caseId, CKestrinDocRef& reference)
{
    // A scratch transcript receives the load, so a reference whose transcript is not found leaves
    // this function with its former members.
    CKestrinTranscript transcript(nullptr, "", "", false);
    if (!transcripts.LoadById(caseId, reference.ItemID, &transcript))
        return false;
    reference.Name = transcript.Name;
    reference.Title = transcript.Title;
    reference.Notes = transcript.Notes;
    reference.Time = transcript.Time;
    reference.Date = transcript.Date;
    reference.DocType = transcript.DocType;
    reference.FileBase = transcript.FileBase;
    return true;
}
} // namespace

// Runs work and reports whether its writes were committed. A closed connection gives false without
// calling work. An empty std::function throws a std::exception when called, so it ends as false
// too; a thrown object of another type passes through to the caller.
bool CKestrinDatabase::InOneTransaction(const std::function<bool()>& work)
{
    if (!m_connection.IsOpen())
        return false;
    try {
        CTransaction transaction(&m_connection.Database());
        // The && keeps Commit from running after work returned false; the transaction then leaves
        // scope uncommitted.
        return work() && transaction.Commit();
    } catch (const std::exception&) {
        return false;
    }
}

// Any RefType other than kRefPubExhibit is handled as a transcript.
bool CKestrinDatabase::FillGroupMember(uint32_t caseId, CKestrinGroupMember& member)
{
    if (member.RefType == CKestrinGroupMember::kRefPubExhibit) {
        COfflineExTable* offline = GetOfflineExTable();
        CPubExhibitTable* exhibits = GetPubExhibitTable();
        // The offline test comes before the load, so an item not active on this computer is
        // refused without reading it. A missing offline table matters only when m_offline is set.
        return (!m_offline || (offline && offline->IsActive(caseId, member.ItemID, GetComputerName()))) && exhibits &&
               exhibits->LoadSummary(caseId, member.ItemID, &member);
    }
    COfflineDocTable* offline = GetOfflineDocTable();
    CTranscriptTable* transcripts = GetTranscriptTable();
    return (!m_offline || (offline && offline->IsActive(caseId, member.ItemID, GetComputerName()))) && transcripts &&
           FillFromTranscript(*transcripts, caseId, member);
}

// The one-argument save must succeed before the result is written to the second database. With a
// null database that first save alone decides the answer.
bool CKestrinDatabase::SaveResult(CContentsResult* result, CKestrinQueryDatabase* database)
{
    if (!SaveResult(result))
        return false;
    return !database || result->Save(*database);
}

bool CKestrinDatabase::LoadOfflineTranscripts(CKestrinNode* node, const std::string& computer)
{
    return TableRead(GetOfflineDocTable(), [&](COfflineDocTable& t, uint32_t c) {
        // A null node is refused before the first entry is read, since there would be nowhere to
        // append.
        if (!node)
            return false;
        CTranscriptTable* transcripts = GetTranscriptTable();
        while (std::unique_ptr<CKestrinOfflineDoc> entry = t.NextForComputer(c, computer)) {
            const bool active = entry->IsActive();
            // An entry that is inactive or has no loadable transcript is passed over without
            // failing the load, and its unique_ptr deletes it at the end of the pass. An appended
            // one is released first, so that the pointer given to the node is not deleted here.
            if (active && transcripts && FillFromTranscript(*transcripts, c, *entry))
                node->AppendChild(entry.release());
        }
        return true;
    });
}

} // namespace KestrinConv
