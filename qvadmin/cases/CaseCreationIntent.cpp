/*
 * Connects the journal of a case creation with the document's repository. NoteRecord writes a
 * record's name and location as a pair, and ThroughDocument builds the two callbacks that later
 * use such pairs to delete the record and decide whether a catalog must stay. TakeAndClear applies
 * them to one intent, TakeBackPending to each pending journal it can take.
 */
#include "qvadmin/cases/CaseCreationIntent.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <vector>

namespace CaseCreationIntent {

bool NoteRecord(CCreationIntent& intent, const std::string& name, const std::string& location)
{
    // The name goes first because RecordNameAt searches backwards from the record; if it cannot be
    // noted, the location is not written either.
    return intent.Note(kRecordName, name) && intent.Note(kRecord, location);
}

std::string RecordNameAt(const CCreationIntent::Entries& entries, size_t index)
{
    // The test comes before the decrement, so the search starts just below the index, and index 0
    // ends at once without wrapping the unsigned counter. In name A, record, name B, record, index
    // 3 finds B.
    for (size_t i = index; i-- > 0;)
        if (entries[i].first == kRecordName)
            return entries[i].second;
    return {};
}

CCreationIntent::STakeBack ThroughDocument(CAdminDoc* doc)
{
    CCreationIntent::STakeBack how;
    // The callbacks keep the bare document pointer, so the document must outlive them. A null one
    // makes record entries fail and keeps every catalog.
    how.own = [doc](const CCreationIntent::Entries& entries, size_t index) {
        const auto& [key, location] = entries[index];
        if (key == kRecordName || key == kSource)
            return true;
        if (key != kRecord)
            return false;
        QVFC::TPtr<QVDB::ICaseFactory> factory = doc ? doc->GetCaseFactory() : QVFC::TPtr<QVDB::ICaseFactory>();
        if (!factory)
            return false;
        const std::string name = RecordNameAt(entries, index);
        try {
            QVFC::LString pattern(location);
            std::vector<QVDB::SCaseEntry> found;
            factory->FindByLocation(pattern, found);
            for (const QVDB::SCaseEntry& row : found) {
                // Name and location must both match exactly, so another case's record at the same
                // location stays.
                if (std::string(row.m_strName) != name || std::string(row.m_strLocation) != location)
                    continue;
                QVFC::TPtr<QVDB::ICase> record = factory->FindByUID(row.m_ident);
                // A record that can no longer be fetched counts as gone; a refused delete ends the
                // loop at once.
                if (record && !record->Delete()) {
                    CXLogPPErrorF("The case record %s of an unfinished creation could not be removed", name.c_str());
                    return false;
                }
                doc->RefreshCase(row.m_ident);
            }
            // Also reached when no row matched, so taking back an already removed record succeeds.
            return true;
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
        }
        return false;
    };
    how.keepCatalog = [doc](const std::string&, const std::string& catalog) {
        // The repository's own database is no case's catalog, whatever a journal says.
        if (const QVDB::SConnect* connect = doc ? doc->GetSConnect() : nullptr;
            connect && connect->m_strDBName.CompareNoCase(QVFC::LString(catalog)) == 0)
            return true;
        QVFC::TPtr<QVDB::ICaseFactory> factory = doc ? doc->GetCaseFactory() : QVFC::TPtr<QVDB::ICaseFactory>();
        bool named = !factory; // without the repository nothing shows that no case names it
        try {
            if (factory)
                factory->ReadCases([&](QVDB::SCaseEntry& entry) {
                    named = named || entry.m_strCatalog.CompareNoCase(QVFC::LString(catalog)) == 0;
                });
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
            // A read that broke off may have missed a case using this catalog, so it is kept.
            named = true;
        }
        return named;
    };
    return how;
}

bool TakeAndClear(CCreationIntent& intent, CAdminDoc* doc, std::string& error)
{
    return intent.TakeClear(ThroughDocument(doc), error);
}

void TakeBackPending(CAdminDoc* doc)
{
    const CCreationIntent::STakeBack how = ThroughDocument(doc);
    for (const std::string& target : CCreationIntent::Pending()) {
        CCreationIntent intent(target);
        std::string error;
        if (!intent.Take(error))
            continue; // its creation still runs, or the journal is not this user's
        if (intent.HasLeftover() && !intent.TakeBack(how))
            continue; // it stays for a later try
        // Reached only with no leftover or with all of it taken back.
        intent.Finish();
    }
}

} // namespace CaseCreationIntent
