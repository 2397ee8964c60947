// The search client's storing of one document's index into the new build folder and the merge
// of the raw hits into the per-word hit files.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/CBuildProgressWrap.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace WIF = WordIndexFiles;

namespace {

// The place of a content document's hit keeps its lower half and takes the kind's mark above.
uint32_t StoredPlace(uint32_t type, uint32_t place)
{
    // The upper half is replaced, not combined: place 0x00012345 of an ePleading hit is stored as
    // 0xFFFE2345. Whatever stood above the lower 16 bits is lost for these three kinds, while
    // other types keep all 32 bits.
    switch (type) {
    case NDocumentsTbl::eResearch:
        return (place & 0xFFFF) | 0xFFFF0000u;
    case NDocumentsTbl::ePleading:
        return (place & 0xFFFF) | 0xFFFE0000u;
    case NDocumentsTbl::eDocument:
        return (place & 0xFFFF) | 0xFFFD0000u;
    default:
        return place;
    }
}

// Any error reads as size 0, so a missing file and an empty one look alike to the callers here,
// which skip opening either.
uint64_t FileSizeOf(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest value its type holds, so ec has to be tested before
    // the size is used.
    return ec ? 0 : size;
}

// Maps the file for reading; a missing or empty file leaves the table empty and is no failure.
template <typename Row>
bool OpenReadOrEmpty(TLookupTable<Row>& table, const std::string& path)
{
    if (FileSizeOf(path) == 0)
        return true;
    return table.OpenRead(path, false);
}

// The row goes through a buffer of exactly kSize bytes, so a string built by this function alone
// always holds whole rows and its length divided by kSize is the row count.
void AppendRow(std::string& out, const SWordIndexRow& row)
{
    uint8_t bytes[SWordIndexRow::kSize];
    TRowCodec<SWordIndexRow>::Encode(row, bytes);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Copies the rows first to last, both included, out of the table, sorts the copy and writes it
// back in place. Rows outside the range are not touched, and rows that compare equal keep their
// order.
template <typename Row, typename Less>
void SortRange(TLookupTable<Row>& table, uint32_t first, uint32_t last, Less less)
{
    // A range that is reversed or reaches past the table is left as it is. The test also keeps
    // last below UINT32_MAX, without which the loops up to and including last could not end.
    if (first > last || last >= table.GetCount())
        return;
    std::vector<Row> rows;
    rows.reserve(last - first + 1);
    for (uint32_t r = first; r <= last; ++r)
        rows.push_back(table.GetAt(r).Get());
    std::stable_sort(rows.begin(), rows.end(), less);
    for (uint32_t r = first; r <= last; ++r)
        table.SetAt(r, rows[r - first]);
}

} // namespace

// Creates the store on first use and hands out a pointer that m_pStore still owns. The pointer is
// good only until m_pStore is reset, as FinishStore does on failure.
CIndexBuildStore* CSearchClient::Store()
{
    if (!m_pStore) {
        auto store = std::make_unique<CIndexBuildStore>(m_strNewIndexFolder, m_nWordsPerRawFile, m_bCaseBlind);
        std::string error;
        if (!store->Load(error)) {
            CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::WriteIndexFiles - Failed to open/read file: " + error);
            return nullptr;
        }
        // Kept only after Load has succeeded, so a failed load leaves m_pStore empty and the next
        // call tries again.
        m_pStore = std::move(store);
    }
    return m_pStore.get();
}

// Runs the steps for one document in a fixed order: words, end of the document in the store,
// speech, pages, VT pages. The first failure ends the call, and what earlier steps put into the
// store is not taken back.
bool CSearchClient::StoreFileIndex(const WordRefs& words, const std::vector<CSpeechLocator>& speech,
                                   TLookupTable<SLookSpeechRow>* speechLookup, const std::vector<uint32_t>& pages,
                                   TLookupTable<SLookPageRow>* pageLookup, const std::vector<CVTPageLineInfo>& vtPages,
                                   TLookupTable<SLookPageRow>* vtPageLookup, uint32_t docId, uint32_t localId,
                                   uint32_t type, const NoiseWordMap& noiseWords)
{
    // Tested first so that the message is not put together when the level is switched off.
    if (CXLogEnabled(CXLOG_INFO))
        CXLOG_REPORT(CXLOG_INFO, "CSearchClient::StoreFileIndex - dwDocID = " + std::to_string(docId) +
                                     ", dwLocalID = " + std::to_string(localId));
    if (!WriteIndexFiles(words, docId, localId, type, noiseWords))
        return false;
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::StoreFileIndex - MergeTextWordFiles");
    if (!MergeTextWordFiles())
        return false;
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::StoreFileIndex - WriteSpeechIndexFiles");
    if (!WriteSpeechIndexFiles(speech, speechLookup, docId))
        return false;
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::StoreFileIndex - WritePageIndexFiles");
    if (!WritePageIndexFiles(pages, pageLookup, docId))
        return false;
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::StoreFileIndex - WriteVTPageIndexFiles");
    return WriteVTPageIndexFiles(vtPages, vtPageLookup, docId);
}

// Gives each word its id from the store and encodes one raw row per locator into the store's
// memory. Noise words get an id and raw rows like the others, but are left out of the document's
// word wheel. Opens the document in the store with BeginDocument; MergeTextWordFiles ends it.
bool CSearchClient::WriteIndexFiles(const WordRefs& words, uint32_t docId, uint32_t localId, uint32_t type,
                                    const NoiseWordMap& noiseWords)
{
    CIndexBuildStore* store = Store();
    if (!store)
        return false;
    CWordWheelFileWriter wheel(m_strNewWordWheelFolder, docId, localId, type,
                               store->FolderHandle(m_strNewWordWheelFolder), store->WheelBuffers());
    if (!wheel.OpenForWrite())
        return false;
    store->BeginDocument();
    for (const SWordRef& ref : words) {
        const std::string& word = *ref.word;
        const WordLocators& locators = *ref.locators;
        const bool noise = store->IsNoise(noiseWords, word);
        bool isNew = false;
        const uint32_t wordId = store->WordId(word, isNew);
        if (!noise)
            wheel.AddWordText(word);
        // Room for all the word's rows is asked for once, then raw moves on by one row size per
        // locator. The number of rows encoded must therefore equal locators.size().
        uint8_t* raw = store->ExtendRawHits(wordId, locators.size());
        for (const CWordLocator& locator : locators) {
            // The word id has to stay the first field: MergeIndexFiles reads it from the first
            // four bytes and copies the rest of the row unchanged into the hit file.
            TRowCodec<SWordIndexRawRow>::Encode(
                SWordIndexRawRow{wordId, docId, locator.position, StoredPlace(type, locator.place), locator.page}, raw);
            raw += SWordIndexRawRow::kSize;
        }
        // The wheel is given the locators as they came, with the place unmarked; only the raw rows
        // carry the result of StoredPlace.
        if (!noise)
            wheel.AddLocators(wordId, locators);
    }
    wheel.Finish();
    wheel.Close();
    // Rows go to the raw files only when the store asks for it. Otherwise they stay in memory, and
    // MergeIndexFiles fetches them with TakeRawHits.
    if (store->WantsFlush() && !store->FlushRows(m_strStoreError)) {
        // The hits would be lost for a document that counts as stored: the store fails.
        CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::WriteIndexFiles - Error opening Raw File Name " + m_strStoreError);
        return false;
    }
    return true;
}

// Only ends the document that WriteIndexFiles began in the store. The hits themselves are merged
// later, by MergeIndexFiles.
bool CSearchClient::MergeTextWordFiles()
{
    CIndexBuildStore* store = Store();
    if (!store)
        return false;
    store->EndDocument();
    return true;
}

bool CSearchClient::WriteSpeechIndexFiles(const std::vector<CSpeechLocator>& entries,
                                          TLookupTable<SLookSpeechRow>* lookup, uint32_t docId)
{
    CIndexBuildStore* store = Store();
    if (!store)
        return false;
    const SLookPageRow range = store->AddSpeech(entries);
    // The store returns the same kind of range for speech as for pages, so its two ends are copied
    // into the speech table's own row type. Without a lookup the entries are still added, but no
    // range is recorded for the document.
    if (lookup)
        lookup->SetAt(docId, SLookSpeechRow{range.first, range.last});
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::WriteSpeechIndexFiles - Exiting");
    return true;
}

bool CSearchClient::WritePageIndexFiles(const std::vector<uint32_t>& entries, TLookupTable<SLookPageRow>* lookup,
                                        uint32_t docId)
{
    CIndexBuildStore* store = Store();
    if (!store)
        return false;
    const SLookPageRow range = store->AddPages(entries);
    // The row number is the document id itself, so the table must already reach that far;
    // ResizeDocLookups makes room for ids up to GetMaxDocId().
    if (lookup)
        lookup->SetAt(docId, range);
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::WritePageIndexFiles - Exiting");
    return true;
}

bool CSearchClient::WriteVTPageIndexFiles(const std::vector<CVTPageLineInfo>& entries,
                                          TLookupTable<SLookPageRow>* lookup, uint32_t docId)
{
    CIndexBuildStore* store = Store();
    if (!store)
        return false;
    const SLookPageRow range = store->AddVTPages(entries);
    if (lookup)
        lookup->SetAt(docId, range);
    CXLOG_REPORT(CXLOG_INFO, "CSearchClient::WriteVTPageIndexFiles - Exiting");
    return true;
}

bool CSearchClient::FinishStore()
{
    // A store is made even if no document was stored in this run, so Finish always has a loaded
    // store to work on.
    if (!m_pStore && !Store())
        return false;
    const bool ok = m_pStore->Finish(m_strStoreError);
    if (!ok) {
        CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::MergeTextWordFiles - Failed to write " + m_strStoreError);
        // After a failure the store is dropped with what it held, and a later call of Store()
        // loads a new one from the folder.
        m_pStore.reset();
    }
    // Kept for the merge, which takes the raw hits still held.
    return ok;
}

// Gives the four per-document tables in the new folder one row per possible document id. The first
// failure ends the call, with the tables before it already resized.
bool CSearchClient::ResizeDocLookups(TLookupTable<SLookSpeechRow>* speech, TLookupTable<SLookPageRow>* page,
                                     TLookupTable<SLookPageRow>* vtPage, TLookupTable<SLookDocIdRow>* docId)
{
    // Ids are used as row numbers, so row 0 counts too: a highest id of 9 needs 10 rows.
    const uint32_t n = GetMaxDocId() + 1;
    if (!speech->OpenResize(WIF::FilePath(m_strNewIndexFolder, WIF::kLookPara), n * SLookSpeechRow::kSize)) {
        CXLOG_REPORT(CXLOG_ERROR, "ResizeDocLookups - Resize error for SpeechRowLookup - Check for read-only files");
        return false;
    }
    if (!page->OpenResize(WIF::FilePath(m_strNewIndexFolder, WIF::kLookPage), n * SLookPageRow::kSize)) {
        CXLOG_REPORT(CXLOG_ERROR, "ResizeDocLookups - Resize error for PageOffsetLookup - Check for read-only files");
        return false;
    }
    if (!vtPage->OpenResize(WIF::FilePath(m_strNewIndexFolder, WIF::kVTLookPage), n * SLookPageRow::kSize)) {
        CXLOG_REPORT(CXLOG_ERROR, "ResizeDocLookups - Resize error for VT PageLookup - Check for read-only files");
        return false;
    }
    if (!docId->OpenResize(WIF::FilePath(m_strNewIndexFolder, WIF::kLookDoc), n * SLookDocIdRow::kSize)) {
        CXLOG_REPORT(CXLOG_ERROR, "ResizeDocLookups - Resize error for DocIDLookup - Check for read-only files");
        return false;
    }
    return true;
}

bool CSearchClient::ResizeWordLookup(TLookupTable<SLookWordRow>* wordLookup)
{
    const uint64_t size = FileSizeOf(WIF::FilePath(m_strNewIndexFolder, WIF::kLookText));
    // The division drops an incomplete row at the end of the text lookup, and the added row makes
    // up for row 0, as the merge numbers words from 1. The bytes of the text rows are used as they
    // are for the word rows, which gives one row per word only while both row types have the same
    // size: at 8 bytes each, 100 text rows give 808 bytes, or 101 rows.
    const uint64_t bytes = size / SLookTextRow::kSize * SLookTextRow::kSize + SLookWordRow::kSize;
    // OpenResize is given a 32-bit size, so a larger table is refused here before the cast could
    // cut it.
    if (bytes > UINT32_MAX)
        return false;
    return wordLookup->OpenResize(WIF::FilePath(m_strNewIndexFolder, WIF::kLookWord), static_cast<uint32_t>(bytes));
}

// Walks the word ids upwards and builds each word's hits from its rows in the old index, less
// those of removed documents, followed by its new raw rows. Rows gather in output until the next
// hit file begins, and wordLookup gets each word's first and last row within its file. The row
// count of wordLookup sets how many words are merged, so it must be sized beforehand.
ESCResult CSearchClient::MergeIndexFiles(TLookupTable<SLookWordRow>* wordLookup, const std::set<uint32_t>* removed,
                                         int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable)
{
    const uint32_t rows = wordLookup->GetCount();
    if (m_pProgress && !m_pProgress->StartMerge(rows))
        return ESCR_CANCELLED;
    const bool removing = removed && !removed->empty();
    std::vector<uint32_t> emptied;

    // The rows of the current raw hit file: those its file holds, then those the store still
    // holds, in the order they were stored, as their bytes; read in the order of the sorted file.
    std::string raw;
    // Holds row numbers into raw in sorted order; the bytes in raw are never moved.
    std::vector<uint32_t> rawOrder;
    uint32_t rawNumber = 0, rawCursor = 0, rawCount = 0;
    bool rawFile = false;
    TLookupTable<SWordIndexRow> input;
    TLookupTable<SLookWordRow> oldLookup;
    bool oldLookupOpen = false;
    uint32_t wixNumber = 0;
    std::string output;
    // Empty means that no hit file is waiting to be written.
    std::string outputPath;
    // The number of rows gathered for the current hit file, and so the number the next row will
    // get.
    uint32_t c = 0;

    auto writeOutput = [&]() {
        if (outputPath.empty())
            return true;
        std::string error;
        const bool ok = AppendFileBytes(outputPath, output, true, error);
        if (!ok)
            CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::MergeIndexFiles - Failed to write " + error);
        output.clear();
        // Cleared after a failure too, so a later call cannot write the same file a second time.
        outputPath.clear();
        if (ok)
            StepHook::Reached("hit file written");
        return ok;
    };
    // Lets go of the current raw rows and deletes their file if there was one on disk. A failed
    // delete is ignored and does not stop the merge.
    auto dropRaw = [&]() {
        raw.clear();
        if (rawNumber == 0 || !rawFile)
            return;
        std::error_code ec;
        std::filesystem::remove(WIF::FilePath(m_strNewIndexFolder, WIF::RawHitFileName(rawNumber)), ec);
    };

    for (uint32_t i = 1; i < rows; ++i) {
        const uint32_t rn = WIF::RawFileNumber(i, m_nWordsPerRawFile);
        if (rn != rawNumber) {
            dropRaw();
            rawNumber = rn;
            const std::string name = WIF::RawHitFileName(rn);
            const std::string path = WIF::FilePath(m_strNewIndexFolder, name);
            rawFile = WinPathKind(path) == 1;
            TLookupTable<SWordIndexRawRow> file;
            // Most raw files were never written (the store still holds their rows): the one look
            // at the name serves, as nothing there reads as no rows.
            if (rawFile && !OpenReadOrEmpty(file, path)) {
                CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::MergeIndexFiles - Failed to open/read file " +
                                              m_strNewIndexFolder + name +
                                              " - Error = " + std::to_string(file.GetLastErrorCode()));
                // The rows gathered so far are still written, but the error returned is that of
                // the raw file, whatever this write gives.
                writeOutput();
                return file.GetErrorClass() == 2 ? ESCR_FILE_NO_MEMORY : ESCR_FILE_ERROR;
            }
            std::string held = m_pStore ? m_pStore->TakeRawHits(rn) : std::string();
            const uint32_t fromFile = file.GetCount();
            if (fromFile == 0) {
                // With nothing from a file, the store's rows are moved in rather than copied.
                raw = std::move(held);
            } else {
                raw.assign(reinterpret_cast<const char*>(file.GetData()), size_t(fromFile) * SWordIndexRawRow::kSize);
                raw.append(held);
            }
            // raw has its own copy of the rows by now. The mapping must be gone before dropRaw
            // deletes the file, as Windows refuses to delete a file that is mapped.
            file.Close();
            // Whole rows only: a cut-off row at the very end is not counted and so never read.
            rawCount = static_cast<uint32_t>(raw.size() / SWordIndexRawRow::kSize);
            CIndexBuildStore::OrderRawRows(reinterpret_cast<const uint8_t*>(raw.data()), rawCount, rawOrder);
            rawCursor = 0;
        }
        const uint32_t wn = WIF::WordIndexFileNumber(i);
        if (wn != wixNumber) {
            // The rows of the file before must be out before the path, the input and the row count
            // change to the next one.
            if (!writeOutput())
                return ESCR_WRITE_FAILED;
            input.Close();
            wixNumber = wn;
            const std::string name = WIF::WordIndexFileName(wn);
            if (!rebuildAll) {
                const std::string oldPath = WIF::FilePath(m_strIndexFolder, name);
                // An empty file holds no rows; only one that cannot be read is a failure.
                if (WinPathKind(oldPath) == 1 && FileSizeOf(oldPath) > 0 && !input.OpenRead(oldPath, false)) {
                    CXLOG_REPORT(CXLOG_ERROR,
                                 "CSearchClient::MergeIndexFiles - Failed to open/read file " + m_strIndexFolder + name);
                    return ESCR_MISSING_FILES;
                }
                // One old lookup serves all the hit files, so it is opened once, and only when the
                // old index is read at all.
                if (!oldLookupOpen) {
                    if (!OpenReadOrEmpty(oldLookup, WIF::FilePath(m_strIndexFolder, WIF::kLookWord))) {
                        CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::MergeIndexFiles - Failed to open/read file " +
                                                      m_strIndexFolder + WIF::kLookWord + " - Error = " +
                                                      std::to_string(oldLookup.GetLastErrorCode()));
                        return oldLookup.GetErrorClass() == 2 ? ESCR_FILE_NO_MEMORY : ESCR_FILE_ERROR;
                    }
                    oldLookupOpen = true;
                }
            }
            // Made by the one write of its gathered rows (even none): a build's folder counts for
            // nothing until the build is activated, and a one-file index's hit file is rewritten
            // by that write alone.
            outputPath = WIF::FilePath(m_strNewIndexFolder, name);
            // Row numbers in wordLookup count from the start of each hit file, not across the
            // files.
            c = 0;
        }
        const uint32_t first = c;
        if (!rebuildAll && input.GetData()) {
            // A word that is new since the old index has no row in the old lookup and goes
            // straight to its raw rows.
            if (TRowPtr<SLookWordRow> old = oldLookup.GetAt(i)) {
                const SLookWordRow range = old.Get();
                // Both ends belong to the range. An empty range is stored with last one below
                // first, as in {7, 6}; at the start of a file that wraps to {0, UINT32_MAX}, which
                // the extra test on last keeps from running through the whole file.
                for (uint32_t r = range.first; r <= range.last && range.last != UINT32_MAX; ++r) {
                    TRowPtr<SWordIndexRow> row = input.GetAt(r);
                    if (!row)
                        break;
                    const SWordIndexRow hit = row.Get();
                    if (removing && removed->count(hit.docId))
                        continue;
                    AppendRow(output, hit);
                    ++c;
                }
            }
        }
        auto rawRow = [&](uint32_t k) {
            return reinterpret_cast<const uint8_t*>(raw.data()) + size_t(rawOrder[k]) * SWordIndexRawRow::kSize;
        };
        // A damaged raw file's rows of lower ids would hold up every later word.
        while (rawCursor < rawCount && wirow::GetU32(rawRow(rawCursor)) < i)
            ++rawCursor;
        // The rows from runBegin up to rawCursor are this word's. The cursor never goes back,
        // which works because both the sorted rows and i only rise.
        const uint32_t runBegin = rawCursor;
        while (rawCursor < rawCount && wirow::GetU32(rawRow(rawCursor)) == i)
            ++rawCursor;
        if (rawCursor > runBegin) {
            // A raw row is its word's id followed by the row of the word's hit file: the word's
            // rows are copied past their ids after one growth of the output.
            static_assert(SWordIndexRawRow::kSize == 4 + SWordIndexRow::kSize);
            const size_t at = output.size();
            output.resize(at + size_t(rawCursor - runBegin) * SWordIndexRow::kSize);
            char* out = output.data() + at;
            for (uint32_t k = runBegin; k < rawCursor; ++k, out += SWordIndexRow::kSize)
                std::memcpy(out, rawRow(k) + 4, SWordIndexRow::kSize);
            c += rawCursor - runBegin;
        }
        // With 3 rows in the file before this word and 2 added, first is 3 and c is 5, giving {3,
        // 4}. A word without rows gets last = first - 1, which SortWordHits and the next merge
        // both read as empty.
        wordLookup->SetAt(i, SLookWordRow{first, c - 1});
        // Takes in each word left without rows, including one that had none before the removal.
        if (removing && c == first)
            emptied.push_back(i);
        // A cancel still writes the gathered rows of the current hit file; the ones after it are
        // not made.
        if (m_pProgress && !m_pProgress->StepMergeRow()) {
            writeOutput();
            return ESCR_CANCELLED;
        }
    }
    // The loop writes a file only when the next one begins, so the last one is written here.
    if (!writeOutput())
        return ESCR_WRITE_FAILED;
    input.Close();
    dropRaw();
    if (removing && !emptied.empty() && !MarkWordsAsDeleted(emptied))
        return ESCR_WRITE_FAILED;
    // Sorts within the hit files on disk, so it has to come after the last of them is written.
    if (sortTable)
        SortWordHits(wordLookup, sortTable);
    if (m_pProgress && !m_pProgress->FinishMerge())
        return ESCR_CANCELLED;
    return ESCR_OK;
}

// Overwrites the text of the given words with '#' in place and then sorts the text lookup again,
// because the changed texts no longer stand where their order puts them. Lengths and end marks
// stay, so the offsets of all other words remain right.
bool CSearchClient::MarkWordsAsDeleted(const std::vector<uint32_t>& wordIds)
{
    TLookupTable<SLookTextRow> lookup;
    TLookupTable<char> text;
    for (auto [table, name] : {std::pair<CMemoryMapFile*, const char*>{&lookup, WIF::kLookText}, {&text, WIF::kText}}) {
        const std::string path = WIF::FilePath(m_strNewIndexFolder, name);
        // An empty or missing file is passed over and leaves its table without rows, which the
        // count test below turns into success.
        if (FileSizeOf(path) > 0 && !table->OpenReadWrite(path)) {
            CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::MarkWordsAsDeleted - Failed to open/read file: " +
                                          m_strNewIndexFolder + name +
                                          " - Error = " + std::to_string(table->GetLastErrorCode()));
            return false;
        }
    }
    const uint32_t n = lookup.GetCount();
    if (n == 0)
        return true;
    // The first row of each id, found in one pass.
    std::map<uint32_t, uint32_t> offsets;
    for (uint32_t r = 0; r < n; ++r) {
        const SLookTextRow row = lookup.GetAt(r).Get();
        offsets.emplace(row.wordId, row.textOffset);
    }
    uint8_t* bytes = text.GetData();
    const uint32_t size = text.GetSize();
    for (uint32_t id : wordIds) {
        auto it = offsets.find(id);
        if (it == offsets.end())
            continue;
        // Stops at the zero that ends the word, or at the end of the text: "word" becomes "####".
        for (uint32_t o = it->second; o < size && bytes[o] != 0; ++o)
            bytes[o] = '#';
    }
    std::vector<SLookTextRow> rows(n);
    for (uint32_t r = 0; r < n; ++r)
        rows[r] = lookup.GetAt(r).Get();
    // Must use the same case setting as the store, which is created with m_bCaseBlind as well, or
    // the two would order the words differently.
    CIndexBuildStore::SortTextRows(rows, std::string_view(reinterpret_cast<const char*>(bytes), size), m_bCaseBlind);
    for (uint32_t r = 0; r < n; ++r)
        lookup.SetAt(r, rows[r]);
    return true;
}

// Orders each word's rows in the new hit files by their document's sort value, then page, then
// position. Rows move only within their word's range, so wordLookup stays right without being
// rewritten.
bool CSearchClient::SortWordHits(TLookupTable<SLookWordRow>* wordLookup, TLookupTable<SSortWordIndexRow>* sortTable)
{
    if (!sortTable)
        return false;
    const std::string name = sortTable->GetName();
    if (name.empty() || !sortTable->OpenReadWrite(name) || sortTable->GetCount() == 0)
        return false;
    const uint32_t n = GetMaxDocId();
    // Indexed by document id. A document without a row in the sort table keeps 0 and so comes
    // before those with a higher value.
    std::vector<uint32_t> sortValues(static_cast<size_t>(n) + 1, 0);
    // Puts the rows in order of type and local id so that one pass can match them with the live
    // documents, which therefore have to arrive in that same order.
    sortTable->Sort([](const SSortWordIndexRow& a, const SSortWordIndexRow& b) {
        return a.docType != b.docType ? a.docType < b.docType : a.localId < b.localId;
    });
    std::unique_ptr<IDocumentsTableSet> documents(m_pDelegate->CreateDocumentsTableSet());
    if (documents && m_pDelegate->OpenLiveDocumentsByType(documents.get()) && documents->IsValid()) {
        uint32_t j = 0;
        const uint32_t rows = sortTable->GetCount();
        do {
            const uint32_t type = documents->GetDocType(), localId = documents->GetLocalId();
            // Skips the sort rows before this document and never goes back. For document (1, 5)
            // and rows (1, 3) and (1, 7), the first is skipped and the second stops the loop; it
            // does not match, so the document keeps 0 and (1, 7) waits for a later one.
            while (j < rows) {
                const SSortWordIndexRow s = sortTable->GetAt(j).Get();
                if (s.docType > type || (s.docType == type && s.localId >= localId))
                    break;
                ++j;
            }
            if (j < rows) {
                const SSortWordIndexRow s = sortTable->GetAt(j).Get();
                if (s.docType == type && s.localId == localId && documents->GetDocId() <= n)
                    sortValues[documents->GetDocId()] = s.sortValue;
            }
        } while (documents->MoveNext() && documents->IsValid());
        documents->Close();
    }
    auto valueOf = [&](uint32_t docId) { return docId < sortValues.size() ? sortValues[docId] : 0u; };
    TLookupTable<SWordIndexRow> wix;
    uint32_t number = 0;
    const uint32_t words = wordLookup->GetCount();
    for (uint32_t r = 0; r < words; ++r) {
        const SLookWordRow range = wordLookup->GetAt(r).Get();
        // A word without rows needs no file; an emptied hit file cannot be mapped at all.
        if (range.last == UINT32_MAX || range.first > range.last)
            continue;
        const uint32_t wn = WIF::WordIndexFileNumber(r);
        // Neighbouring words mostly share a hit file, so it stays mapped until the number changes;
        // 0 stands for none opened yet.
        if (wn != number) {
            wix.Close();
            number = wn;
            if (!wix.OpenReadWrite(WIF::FilePath(m_strNewIndexFolder, WIF::WordIndexFileName(wn))))
                return false;
        }
        SortRange(wix, range.first, range.last, [&](const SWordIndexRow& a, const SWordIndexRow& b) {
            const uint32_t va = valueOf(a.docId), vb = valueOf(b.docId);
            if (va != vb)
                return va < vb;
            if (a.page != b.page)
                return a.page < b.page;
            return a.position < b.position;
        });
    }
    return true;
}
