/*
 * Supplies what a word index build reads from a case: the content folders with their kind numbers,
 * and one sort table entry per item to index. The entries come from three query sets walked one
 * after the other, transcripts, documents, then research, and a single counter runs through them,
 * so the order of the walks fixes the numbering. Failures are gathered along the way and reported
 * once at the end, with entries already appended left in the table.
 */
#include "kestrindb/content/WordIndexContent.h"

#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
namespace KS = KestrinSchema;

// "/case/ocr//" becomes "/case/ocr"; a lone "/" stays, as stripping it would leave no path, and an
// empty text stays empty.
std::string WithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

template <class Set>
bool Walk(Set& set, uint16_t kind, uint32_t& number, IWordIndexSortTable& table, bool& appended)
{
    return set.ForEach([&](auto* record) {
        if (!table.Append(number, record->GetLegacyId(), kind))
            appended = false;
        // The number moves on even when the append failed, so later entries keep the numbers they
        // would have had.
        ++number;
    });
}
} // namespace

void GetWordIndexFolders(IKestrinDB& database, std::vector<std::pair<int, std::string>>& folders)
{
    folders.clear();
    // One OCR folder serves three entries below, under kinds 2, 7 and 6.
    const std::string ocr = WithoutSeparator(database.GetOCRFolder());
    folders.emplace_back(1, database.GetTranscriptsFolder());
    folders.emplace_back(2, ocr);
    folders.emplace_back(5, WithoutSeparator(database.GetExhibitsFolder()));
    folders.emplace_back(7, ocr);
    folders.emplace_back(3, WithoutSeparator(database.GetResearchFolder()));
    folders.emplace_back(6, ocr);
    folders.emplace_back(4, WithoutSeparator(database.GetPleadingsFolder()));
}

bool AddWordIndexContent(IKestrinDB& database, IWordIndexSortTable& table)
{
    const std::string path = table.GetFilePath();
    if (!table.OpenForAppend(path)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open the word index sort table " + path);
        return false;
    }
    const CSortInfo byName(KS::TRANSCRIPT, 8, true);
    CTranscriptQuerySet transcripts(&database, CTranscriptQuerySet::Args(), CTranscriptQuerySet::eNotRealtime, &byName);

    const CSortInfo byDocumentName(KS::DOCUMENT, 2, true);
    CDocumentQuerySet documents(&database, &byDocumentName);
    const CDataRestriction image(KS::DOCUMENT, 12, true), ocr(KS::DOCUMENT, 11, true);
    documents.AddModifier(&image);
    documents.AddModifier(&ocr);

    const CSortInfo byTitle(KS::RESEARCH, 3, true);
    CResearchQuerySet research(&database, &byTitle);

    // With 3 transcripts and 2 documents, the documents get 4 and 5 and the first research item 6.
    uint32_t number = 1;
    bool appended = true;
    // A set that cannot be read fails the whole, but the others are still listed.
    bool read = Walk(transcripts, WordIndexContent::eTranscripts, number, table, appended);
    // The walk stands left of the && so that it runs even after an earlier set failed; swapped,
    // the short circuit would skip it.
    read = Walk(documents, WordIndexContent::eDocuments, number, table, appended) && read;
    read = Walk(research, WordIndexContent::eResearch, number, table, appended) && read;
    if (!appended)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to add content to the word index sort table " + path);
    return read && appended;
}
