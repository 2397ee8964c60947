// The search client's further builds: the copy of the active index into another client's main
// folder, the one-document index of a single file, and the real-time transcripts that only the
// in-memory index holds.
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinMappedFile.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/indexing/CBuildProgressWrap.h"
#include "wordindex/indexing/CCreateSearchDB.h"
#include "wordindex/indexing/CFileIndexer.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace WIF = WordIndexFiles;
using namespace NDocumentsTbl;

namespace {

// Testing the length first keeps text.size() - n from wrapping when the text is shorter than the
// tail. For "a.mtx" and ".mtx" the sizes are 5 and 4, so the compare starts at index 1.
bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool MakeFolder(const std::string& folder)
{
    // A link in the folder's place would take the copy into its target.
    if (WIF::RefusedAsLink(folder))
        return false;
    if (WinPathKind(folder) == 2)
        return true;
    if (WinCreateFolder(folder))
        return true;
    // Kept before anything else runs, since building and writing the log text may itself change
    // errno.
    const int error = errno;
    CXLOG_REPORT(CXLOG_ERROR, "Could not create directory '" + folder + "'. Replication aborted.");
    CXLOG_REPORT(CXLOG_ERROR, std::string(std::strerror(error)) + " LastErr:(" + std::to_string(error) + ")");
    return false;
}

// A copied folder that gets its final name only when whole, and the folder of that name it
// replaces, which comes back when the replication fails before the target uses the copy.
struct SReplacedFolder {
    // All three paths end in a slash, and the renames cut the last character to drop it, so a path
    // without one would lose a letter of its name.
    std::string final, copy, replaced;
    // Set only once the copy has the final name. SwapBack relies on it to tell a folder put in
    // place by this run from the target's own, which it must not delete.
    bool swapped = false;
};

// Works by two renames: the present folder moves aside to its replaced name, then the copy takes
// the final name. On false the copy still has its temporary name, and the caller has to delete it.
bool SwapIn(SReplacedFolder& f)
{
    // With no folder of that name yet, there is nothing to move aside. A failure here returns
    // before anything has changed.
    if (WinPathKind(f.final) == 2 && !WinMoveFileReplace(f.final.substr(0, f.final.size() - 1),
                                                         f.replaced.substr(0, f.replaced.size() - 1)))
        return false;
    if (!WinMoveFileReplace(f.copy.substr(0, f.copy.size() - 1), f.final.substr(0, f.final.size() - 1))) {
        // The old folder goes back at once, because swapped is still false and SwapBack would pass
        // this entry over.
        WinMoveFileReplace(f.replaced.substr(0, f.replaced.size() - 1), f.final.substr(0, f.final.size() - 1));
        return false;
    }
    f.swapped = true;
    return true;
}

// Undoes a finished SwapIn and ignores an entry that never got that far, so a caller can run it
// over the whole list whichever swap failed.
void SwapBack(SReplacedFolder& f)
{
    if (!f.swapped)
        return;
    // The final name has to be free before the old folder can be renamed to it. Where there was no
    // old folder, the target ends without one, as it began.
    CCreateSearchDB::DeleteFolderTree(f.final);
    if (WinPathKind(f.replaced) == 2)
        WinMoveFileReplace(f.replaced.substr(0, f.replaced.size() - 1), f.final.substr(0, f.final.size() - 1));
    f.swapped = false;
}

} // namespace

// Names are appended directly to source and target, so both must end in a slash; the recursive
// call adds it. A target folder that cannot be made gives false, while a source that cannot be
// listed or a file that cannot be copied throws, so callers have to handle both. Files copied
// before a failure stay, and removing them is left to the caller.
bool CSearchClient::CopyAllFilesFromDirectoryToDirectory(const std::string& source, const std::string& target,
                                                         ICXCloneProgress* progress)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CSearchClient::CopyAllFilesFromDirectoryToDirectory(" + source + ", " + target + ")");
    if (!MakeFolder(target))
        return false;
    std::vector<WinFolderEntry> entries;
    if (!WinListFolder(source, entries))
        ThrowCXExceptionFn(3, ("Could not list '" + source + "'. Replication aborted.").c_str(), __FILE__, __LINE__,
                           "%s", std::strerror(errno));
    for (const WinFolderEntry& entry : entries) {
        const std::string from = source + entry.name, to = target + entry.name;
        if (entry.folder) {
            // Subfolders get no progress sink, so only files directly in the top folder are named
            // and stepped.
            CopyAllFilesFromDirectoryToDirectory(from + "/", to + "/", nullptr);
            continue;
        }
        // The content of an .mtx file is not copied. The target gets an empty file of that name,
        // and one that already exists there is left as it is.
        if (EndsWith(entry.name, ".mtx")) {
            if (WinPathKind(to) == 0) {
                CXLOG_REPORT(CXLOG_DEBUG, "Creating file '" + from + "' to '" + to + "'.");
                // CREATE_NEW refuses a file that has appeared since the test above, and that
                // counts as a failure too.
                if (!WinOpenFile(to, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW).Valid()) {
                    const std::string text = "Could not create file '" + to + "'. Replication aborted.";
                    CXLOG_REPORT(CXLOG_ERROR, text);
                    ThrowCXExceptionFn(3, text.c_str(), __FILE__, __LINE__, "%s", to.c_str());
                }
            }
            continue;
        }
        CXLOG_REPORT(CXLOG_DEBUG, "Copying file '" + from + "' to '" + to + "'.");
        if (progress)
            progress->SetSubTaskStatus(entry.name);
        if (!CCreateSearchDB::CopyFileReplacing(from, to)) {
            const int error = errno;
            CXLOG_REPORT(CXLOG_ERROR, "CopyFile(\"" + from + "\", \"" + to + "\") failed. GetLastError() = " +
                                          std::to_string(error));
            const std::string text = "Could not copy file '" + from + "' to '" + to + "'. Replication aborted.";
            ThrowCXExceptionFn(3, text.c_str(), __FILE__, __LINE__, "%s", std::strerror(error));
        }
        if (progress)
            progress->StepProgress(1);
    }
    return true;
}

// The order keeps the target's old folders recoverable: both folders are copied under temporary
// names, swapped in, and named to the target by ForceActiveBuildID, and only then are the replaced
// ones deleted. A failed copy, swap or ForceActiveBuildID call puts the old folders back. With
// resetTarget or tablesOnly no folder is copied.
ESCResult CSearchClient::Replicate(std::shared_ptr<CSearchCX> target, bool lockRequired, bool resetTarget,
                                   bool tablesOnly, ICXCloneProgress* progress)
{
    CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Begin Word Index Replication.");
    if (!tablesOnly && progress) {
        progress->SetStatus("SearchClient: Word Index Replication.");
        progress->StartProgress(1);
    }
    if (!IsOpen() || !target)
        return ESCR_DB_NOT_OPEN;
    CBuildIndexLock mainLock, indexLock;
    // The index folder's lock is tried only when the main folder's was obtained. If either fails,
    // lockRequired decides between giving up and going on after the warning.
    if (!mainLock.Lock(WIF::FilePath(m_strMainFolder, WIF::kBuildLock)) ||
        !indexLock.Lock(WIF::FilePath(m_strIndexFolder, WIF::kBuildLock))) {
        CXLOG_REPORT(CXLOG_WARN, "Unable to obtain word index build lock in order to ensure the replication is valid.");
        if (lockRequired)
            return ESCR_BUILD_LOCKED;
    }
    // With tablesOnly the set is neither opened nor read, so a null one is no error. Otherwise it
    // is opened before the target is reset, so a failure here leaves the target untouched.
    std::unique_ptr<IDocumentsTableSet> documents(m_pDelegate->CreateDocumentsTableSet());
    if (!tablesOnly && (!documents || m_pDelegate->OpenAllDocuments(documents.get()) != ESCR_OK)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain status for word index documents.");
        return ESCR_FILE_ERROR;
    }
    target->ResetDocuments(resetTarget, tablesOnly);
    mainLock.Unlock();
    indexLock.Unlock();

    const std::string main = WIF::AsFolder(target->GetFolder());
    if (!MakeFolder(main))
        return ESCR_FILE_ERROR;
    // Either flag leaves the folder list empty, and the swap-back and clean-up loops further down
    // then have nothing to do.
    const bool force = resetTarget || tablesOnly;
    std::vector<SReplacedFolder> folders;
    if (!force) {
        // The process id keeps the copies of two processes apart. With build 12, word wheel build
        // 7 and process 4711, the copies go to 12.replicating~4711/ and wheel.7.replicating~4711/,
        // while the old folders wait in 12.replaced~/ and wheel.7.replaced~/.
        const std::string tag = ".replicating~" + std::to_string(::getpid());
        const std::string wheelName = "wheel." + std::to_string(m_nActiveWordWheelBuild);
        const std::string indexName = std::to_string(m_nActiveBuild);
        folders.push_back({main + wheelName + "/", main + wheelName + tag + "/", main + wheelName + ".replaced~/"});
        folders.push_back({main + indexName + "/", main + indexName + tag + "/", main + indexName + ".replaced~/"});
        bool copied = true;
        try {
            if (!CopyAllFilesFromDirectoryToDirectory(m_strWordWheelFolder, folders[0].copy, progress)) {
                CXLOG_REPORT(CXLOG_ERROR, "Failure to copy word wheel directory.");
                copied = false;
            } else if (!CopyAllFilesFromDirectoryToDirectory(m_strIndexFolder, folders[1].copy, progress)) {
                CXLOG_REPORT(CXLOG_ERROR, "Failure to copy index directory.");
                copied = false;
            }
        } catch (const CCXException& e) {
            // A thrown copy error ends in the same flag as a false return, so both reach the
            // clean-up below and no partial copy stays behind.
            CXLOG_REPORT(CXLOG_ERROR, e.Text());
            copied = false;
        }
        // Swapping starts only when both copies are whole; otherwise a new word wheel could end up
        // beside an index that was never copied.
        if (copied) {
            for (SReplacedFolder& f : folders) {
                // A folder left under this name by an earlier run could block the rename, or be
                // brought back later as if this run had moved it aside.
                CCreateSearchDB::DeleteFolderTree(f.replaced);
                if (!SwapIn(f)) {
                    copied = false;
                    break;
                }
            }
        }
        if (!copied) {
            // Only what this run made goes; the target keeps the index it had.
            for (auto it = folders.rbegin(); it != folders.rend(); ++it)
                SwapBack(*it);
            for (SReplacedFolder& f : folders)
                CCreateSearchDB::DeleteFolderTree(f.copy);
            return ESCR_FILE_ERROR;
        }
    }
    if (!target->ForceActiveBuildID(m_nActiveBuild, m_nActiveWordWheelBuild, force, NBuildInfoTbl::eFirstBuild)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failure to set active build id.");
        // By now each listed copy has its final name, so SwapBack deletes it there and no
        // temporary folder is left to remove.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            SwapBack(*it);
        return ESCR_FILE_ERROR;
    }
    // The target's tables name the copied build now: the folders it replaced can go.
    for (SReplacedFolder& f : folders)
        CCreateSearchDB::DeleteFolderTree(f.replaced);
    // The replaced folders are already gone, so a failure here returns an error but leaves the
    // target on the new build.
    if (!tablesOnly && !target->UpdateDocumentsStatus(documents.get())) {
        CXLOG_REPORT(CXLOG_ERROR, "Failure to set update documents status.");
        return ESCR_FILE_ERROR;
    }
    CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Replicate Word Index Complete.");
    return ESCR_OK;
}

// Runs a whole build for one document: the type picks the indexer, StoreFileIndex puts its words
// and lines into the store, and after FinishStore the merge produces the index.
ESCResult CSearchClient::BuildSingleFile(const char* path, uint32_t type, const NoiseWordMap& noiseWords,
                                         bool keepOption)
{
    CBuildProgress silent;
    CBuildProgressWrap wrap(&silent, true);
    // The output folders of this build are the ones the client already has open.
    m_strNewIndexFolder = m_strIndexFolder;
    m_strNewWordWheelFolder = m_strWordWheelFolder;
    TLookupTable<SLookSpeechRow> speechLookup;
    TLookupTable<SLookPageRow> pageLookup, vtPageLookup;
    TLookupTable<SLookDocIdRow> docIdLookup;
    TLookupTable<SLookWordRow> wordLookup;
    if (!ResizeDocLookups(&speechLookup, &pageLookup, &vtPageLookup, &docIdLookup))
        return ESCR_LOOKUP_FAILED;
    // The single document gets id 1, in step with the ones passed to StoreFileIndex below.
    docIdLookup.SetAt(1, SLookDocIdRow{1, static_cast<uint16_t>(type)});
    // A std::string must not be built from a null pointer, so a null path becomes an empty name.
    const std::string source = path ? path : "";
    std::shared_ptr<CFileIndexer> indexer;
    ESCResult result = ESCR_OK;
    if (type == eTranscript) {
        indexer = m_transcriptIndexer ? m_transcriptIndexer : std::make_shared<CPtxFileIndexer>();
        // The client's own indexer serves every transcript: the one before leaves its words.
        indexer->Reset();
        CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building transcript name: " + source + ".");
        indexer->SetNoiseWords(&noiseWords);
        result = indexer->IndexLines(&wrap, source);
    } else if (type == eDocumentImages || type == ePleadingImages || type == eResearchImages) {
        indexer = std::make_shared<COcrFileIndexer>();
        CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building image name: " + source + ".");
        indexer->SetNoiseWords(&noiseWords);
        result = indexer->IndexWordBoxes(&wrap, source);
    } else if (type == eResearch || type == ePleading || type == eDocument) {
        // Held by its own type first, because SetRecreate is called on the viewer indexer before
        // it is handed to the common pointer.
        auto viewer = std::make_shared<CViewerTechFileIndexer>(m_contentIndexerFactory);
        if (!keepOption)
            viewer->SetRecreate(true);
        indexer = viewer;
        CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building text name: " + source + ".");
        indexer->SetNoiseWords(&noiseWords);
        result = indexer->IndexTextRuns(&wrap, source);
    }
    // A type that no branch takes arrives here with ESCR_OK and no indexer; the store is then
    // finished and merged without words from the file.
    if (result != ESCR_OK)
        return result;
    if (indexer) {
        const SpeechListPtr speech = indexer->GetSpeechList();
        const LineListPtr lines = indexer->GetLineList();
        const PageLineListPtr pageLines = indexer->GetPageLineList();
        // An indexer may return null for lists it does not have. These empty ones take their
        // place, since the lists are dereferenced for the call.
        const std::vector<CSpeechLocator> noSpeech;
        const std::vector<uint32_t> noLines;
        const std::vector<CVTPageLineInfo> noPageLines;
        if (!StoreFileIndex(indexer->OrderedWords(), speech ? *speech : noSpeech, &speechLookup,
                            lines ? *lines : noLines, &pageLookup, pageLines ? *pageLines : noPageLines, &vtPageLookup,
                            1, 1, type, noiseWords)) {
            m_pStore.reset();
            return ESCR_STORE_FAILED;
        }
    }
    if (!FinishStore())
        return ESCR_STORE_FAILED;
    if (!ResizeWordLookup(&wordLookup))
        return ESCR_LOOKUP_FAILED;
    // The merge runs with no progress sink, and the former pointer is put back before its result
    // is looked at, so an error return restores it too.
    CBuildProgressWrap* current = m_pProgress;
    m_pProgress = nullptr;
    result = MergeIndexFiles(&wordLookup, nullptr, 1, nullptr);
    m_pProgress = current;
    m_pStore.reset();
    if (result != ESCR_OK)
        return result;
    // Taken over only after a successful merge, so a failed build leaves the client's earlier
    // noise words in place.
    m_noiseWords.Assign(noiseWords);
    return ESCR_OK;
}

ESCResult CSearchClient::BuildRealtimeIndex(CBuildProgress* progress, IIndexableRTXFileFactory* factory,
                                            unsigned count, const CDocumentDir* folders, const char* noiseWordFile)
{
    CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Building Word Index Silently");
    CBuildProgressWrap wrap(progress, true);
    // Clears m_pProgress on every return. It is declared after wrap and so destroyed before it,
    // which means the member never points to a dead wrapper.
    struct SClear {
        CBuildProgressWrap*& current;
        ~SClear() { current = nullptr; }
    } clear{m_pProgress};
    m_pProgress = &wrap;
    if (count == 0 || !folders)
        return ESCR_INVALID_ARGUMENT;
    if (!IsOpen())
        return ESCR_DB_NOT_OPEN;
    std::unique_ptr<IDocumentsTableSet> documents(m_pDelegate->CreateDocumentsTableSet());
    if (!documents || !SelectRealtimeDocuments(documents.get()))
        return ESCR_DB_QUERY_FAILED;
    // Having no documents to index is a success, not an error.
    if (!documents->IsValid()) {
        CXLOG_REPORT(CXLOG_INFO, "Nothing to build!!!\n");
        return ESCR_OK;
    }
    NoiseWordMap noiseWords;
    CNoiseWords list;
    if (noiseWordFile)
        list.SetPath(noiseWordFile);
    if (!list.Load(noiseWords))
        return ESCR_NOISE_WORDS_FAILED;
    const uint32_t n = documents->GetCount();
    CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building " + std::to_string(n) + " documents.");
    // Collects transcripts that could not be opened, by document id. Only that failure lets the
    // loop go on; other errors return before MarkDocumentsIndexed, so no document of the run is
    // marked, although earlier ones may already be in m_supplemental.
    MissingFilesMap missing;
    for (uint32_t i = 0; i < n; ++i) {
        if (documents->GetDocType() == eRealtimeTranscript) {
            CString nameText;
            documents->GetName(nameText);
            const std::string name = nameText.GetString();
            // A new indexer for each transcript keeps the words of one out of the next.
            CRtxFileIndexer indexer(factory);
            if (!indexer.SetNoiseWords(&noiseWords))
                return ESCR_NOISE_WORDS_FAILED;
            CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building realtime transcript " + std::to_string(i) +
                                          " name: " + name + ".");
            const ESCResult r = indexer.IndexLines(&wrap, name);
            if (r == ESCR_DOC_OPEN_FAILED)
                missing[documents->GetDocId()] = {documents->GetLocalId(), eRealtimeTranscript};
            else if (r != ESCR_OK)
                return r;
            else if (m_supplemental)
                m_supplemental->AddDocument(indexer.GetWordMap(), indexer.GetSpeechList(), indexer.GetLineList(),
                                            indexer.GetPageLineList(), documents->GetDocId(), documents->GetLocalId(),
                                            eRealtimeTranscript, &noiseWords);
        }
        // The set already stands on its first document, so three documents need two moves, after i
        // = 0 and i = 1. A failed move means the set ended before its own count.
        if (i + 1 < n && !documents->MoveNext())
            return ESCR_DOCUMENTS_ENDED;
    }
    // Runs even when files are missing, so one unreadable transcript does not hold back the status
    // of the others. The caller still learns of it through ESCR_MISSING_FILES.
    if (!MarkDocumentsIndexed(documents.get(), missing))
        return ESCR_STATUS_UPDATE_FAILED;
    if (!missing.empty()) {
        LogMissingFiles(missing);
        return ESCR_MISSING_FILES;
    }
    CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Building Word Index Complete.");
    return ESCR_OK;
}
