// The search client's build of a case's word index: the documents to build and to drop, a new
// build folder, the documents one by one, the merge and the activation.
#include "fileutil/text/CNoiseWords.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "platform/win/WinMappedFile.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/indexing/CBuildProgressWrap.h"
#include "wordindex/indexing/CFileIndexer.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <optional>

namespace WIF = WordIndexFiles;
using namespace NDocumentsTbl;

namespace {

// Holds a mutex for the life of the object, or until Release. BuildIndex keeps its two holds in
// optionals, so it can take them late, after its argument checks, and give one back early.
class CLockHold {
public:
    explicit CLockHold(QVFC::LMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CLockHold() { Release(); }
    void Release()
    {
        // The flag makes a second call harmless: after an early Release the destructor finds it
        // false and does not unlock a mutex that another thread may hold by then.
        if (m_bHeld)
            m_mutex.Unlock();
        m_bHeld = false;
    }
    CLockHold(const CLockHold&) = delete;
    CLockHold& operator=(const CLockHold&) = delete;

private:
    QVFC::LMutex& m_mutex;
    bool m_bHeld = true;
};

// A name from WIDocuments is appended to a content folder: only a plain file name may be.
bool IsPlainFileName(const std::string& name)
{
    // "a.ptx" passes; "", "..", "x/a.ptx" and "x\a.ptx" do not. A zero byte is refused because a C
    // file call would stop reading the path there and open a different name from the one checked.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Flushes everything the build wrote to the disk before the tables point at it: one call for the
// file system that holds the folder.
bool SyncFolderToDisk(const std::string& folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder, so a wrong path reports false
    // instead of flushing some other file system.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// Selects which of the indexer's three entry points IndexDocument calls, and helps decide whether
// the document's name must be a plain file name.
enum class EIndexRoad { None, Lines, Boxes, Runs };

// What killed builds left goes before a build begins: the builds they left under construction,
// and retired builds whose folders a killed removal did not finish. Only for a caller that holds
// the main folder's build lock, under which no other run builds.
void RemoveKilledBuilds(ISearchClientDBDelegate& delegate, const std::string& mainFolder)
{
    // Folders are removed only once the unfinished builds have been marked as retired; if the
    // marking fails, nothing is deleted.
    if (delegate.RetireUnfinishedBuilds())
        delegate.RemoveRetiredBuilds(mainFolder);
}

} // namespace

QVFC::LMutex& CSearchClient::BuildMutex()
{
    // One mutex for the whole process, shared by all clients, so two clients in it cannot build at
    // once. Other processes are held off by the build.mtx files that RunBuild locks.
    static QVFC::LMutex mutex;
    return mutex;
}

bool CBuildIndexLock::Lock(const std::string& path)
{
    // Any handle from an earlier Lock is dropped first; still open, it would stand in the way of
    // the exclusive open that follows.
    m_file = WinFd();
    // Holding the lock means keeping the file open with share mode 0. OPEN_EXISTING never creates
    // the file, so a missing file and one held by another run both come back as false.
    m_file = WinOpenFile(path, GENERIC_READ, 0, OPEN_EXISTING);
    return m_file.Valid();
}

bool CBuildIndexLock::Unlock()
{
    m_file = WinFd();
    return true;
}

// --- thin calls of the delegate ---

bool CSearchClient::CreateNewBuild(bool rebuildAll)
{
    // Fills in both new ids. A nonzero m_nNewBuild is what later tells RetireNewBuild that there
    // is something to take back.
    return m_pDelegate->CreateBuild(m_nNewBuild, m_nNewWordWheelBuild, rebuildAll, false);
}

bool CSearchClient::ActivateNewBuild() { return m_pDelegate->ActivateBuild(m_nNewBuild, m_nNewWordWheelBuild); }

bool CSearchClient::SelectDocumentsToBuild(IDocumentsTableSet* set, bool rebuildAll)
{
    return m_pDelegate->OpenDocumentsToIndex(set, rebuildAll);
}

bool CSearchClient::SelectDocumentsToRemove(IDocumentsTableSet* set, std::set<uint32_t>& removed)
{
    return m_pDelegate->GetRemovedDocuments(set, removed);
}

bool CSearchClient::SelectRealtimeDocuments(IDocumentsTableSet* set) { return m_pDelegate->GetRealtimeFilesToIndex(set); }

uint32_t CSearchClient::GetMaxDocId() { return m_pDelegate->GetLastDocumentId(); }

bool CSearchClient::RemoveOldBuilds() { return IsOpen() && m_pDelegate->RemoveRetiredBuilds(m_strMainFolder); }

// Documents in the missing map keep their status, so they stay to be indexed. Those that
// IndexDocument passed over with ESCR_OK, such as an empty note, are not in the map and do become
// eIndexed.
bool CSearchClient::MarkDocumentsIndexed(IDocumentsTableSet* documents, const MissingFilesMap& missing)
{
    // The rewind is needed because BuildFiles leaves the cursor on the last row. An empty set
    // counts as success.
    if (!documents->MoveFirst())
        return true;
    do {
        const uint32_t docId = documents->GetDocId();
        if (!missing.count(docId) && !m_pDelegate->SetDocumentStatus(docId, eIndexed))
            return false;
    } while (documents->MoveNext());
    return true;
}

bool CSearchClient::MarkDocumentsRemoved(IDocumentsTableSet* removed)
{
    if (!removed->MoveFirst())
        return true;
    do {
        // The first failure ends the loop with part of the rows changed; RunBuild calls this
        // inside a transaction and rolls it back.
        if (!m_pDelegate->SetDocumentStatus(removed->GetDocId(), ePurged))
            return false;
    } while (removed->MoveNext());
    return true;
}

void CSearchClient::LogMissingFiles(const MissingFilesMap& missing)
{
    auto line = [](const std::string& text) { CXLOG_REPORT(CXLOG_ERROR, text); };
    line("----- Failed to index files ------------------------------------");
    // The map goes from document id to a pair of local id and type, which is the order
    // GetDocumentTitle takes them in.
    for (const auto& [docId, item] : missing) {
        std::string title;
        m_pDelegate->GetDocumentTitle(item.first, item.second, title);
        line("File Info: " + title + " << " + std::to_string(item.first) + " : " + std::to_string(item.second));
    }
    line("-----------------------------------------------------------------");
}

// Takes back a build that was created but not activated. Only a full rebuild makes a word wheel
// folder of its own, so only then is the wheel retired too; otherwise the build's wheel has to be
// kept.
void CSearchClient::RetireNewBuild(bool rebuildAll)
{
    if (m_nNewBuild == 0)
        return;
    // The record of a build that never became active names folders that nothing else removes.
    if (m_pDelegate->SetBuildStatus(m_nNewBuild, rebuildAll ? NBuildInfoTbl::eRetiredWithWheel
                                                            : NBuildInfoTbl::eRetiredKeepWheel))
        RemoveOldBuilds();
    // Zeroed whether or not the status could be set, so a repeated call does nothing.
    m_nNewBuild = 0;
    m_nNewWordWheelBuild = 0;
}

// --- the build ---

ESCResult CSearchClient::BuildIndex(CBuildProgress* progress, unsigned count, const CDocumentDir* folders,
                                    const char* noiseWordFile, int rebuildAll,
                                    TLookupTable<SSortWordIndexRow>* sortTable, bool manageProgress)
{
    if (CXLogEnabled(CXLOG_INFO))
        CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Building Word Index. Rebuild All: " + std::to_string(rebuildAll));
    ESCResult result = ESCR_OK;
    // Declared outside the inner block so that both locks outlive the progress wrap: the sink is
    // stopped while they are still held. On a failed build they are released in reverse order,
    // builds before client.
    std::optional<CLockHold> client, builds;
    {
        // The sink is started and stopped whatever the outcome: a window waiting for its end
        // closes also after a refused call.
        CBuildProgressWrap wrap(progress, manageProgress);
        // This test stands after the wrap is made, so the wrap must accept a null progress.
        if (!progress || !folders || count == 0)
            return ESCR_INVALID_ARGUMENT;
        if (!IsOpen())
            return ESCR_DB_NOT_OPEN;
        // A search on this client would read look-ups that the build closes and replaces.
        client.emplace(m_mutex);
        // Taken after the client's own mutex, so this client stays locked while it waits for
        // another client's build to end.
        builds.emplace(BuildMutex());
        // Points at an object on this stack frame, so both the normal path and the catch block
        // clear it before the wrap goes out of scope.
        m_pProgress = &wrap;
        // With 0 here, a failure before CreateNewBuild makes RetireNewBuild do nothing, rather
        // than retire a build left over from an earlier call.
        m_nNewBuild = 0;
        try {
            result = RunBuild(wrap, count, folders, noiseWordFile, rebuildAll, sortTable);
        } catch (...) {
            m_pProgress = nullptr;
            // The store is dropped before the build is retired, because retiring removes the
            // folders the build was written to.
            m_pStore.reset();
            RetireNewBuild(rebuildAll != 0);
            throw;
        }
        m_pProgress = nullptr;
        m_pStore.reset();
        // A result other than ESCR_OK does not prove that the build was thrown away. RunBuild
        // returns ESCR_MISSING_FILES after activation, but has set m_nNewBuild to 0 by then, so
        // this call leaves the active build alone.
        if (result != ESCR_OK)
            RetireNewBuild(rebuildAll != 0);
    }
    if (result == ESCR_OK) {
        CXLOG_REPORT(CXLOG_INFO, "_SearchClient_: Building Word Index Complete.");
        // Frees the process-wide mutex before the final log line; the client's mutex stays held
        // until the return.
        builds.reset();
        CXLOG_REPORT(CXLOG_DEBUG, "ESCResult CSearchClient::BuildIndex() oEmbeddedTaskLock unlocked");
    }
    return result;
}

ESCResult CSearchClient::RunBuild(CBuildProgressWrap& progress, unsigned count, const CDocumentDir* folders,
                                  const char* noiseWordFile, int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable)
{
    // Any nonzero value is a full rebuild here. The raw number is still passed on, because
    // IndexDocument treats 1 differently from other nonzero values.
    const bool rebuild = rebuildAll != 0;
    std::unique_ptr<IDocumentsTableSet> documents(m_pDelegate->CreateDocumentsTableSet());
    if (!documents || !SelectDocumentsToBuild(documents.get(), rebuild))
        return ESCR_DB_QUERY_FAILED;
    // The removed documents are kept in two forms: the ids for the merge and the supplemental
    // index, the table set for the status changes.
    std::set<uint32_t> removed;
    std::unique_ptr<IDocumentsTableSet> removedSet(m_pDelegate->CreateDocumentsTableSet());
    if (!removedSet || !SelectDocumentsToRemove(removedSet.get(), removed))
        return ESCR_DB_QUERY_FAILED;
    CBuildIndexLock mainLock, indexLock;
    // A set that is not valid has no rows. With both empty the result is ESCR_OK even if the lock
    // is refused, since there was no work to lose.
    if (!documents->IsValid() && !removedSet->IsValid()) {
        // Nothing to build. The activation retires every other build, so it runs only under the
        // build lock: while another run builds, its build is left to it. What killed builds
        // left goes all the same.
        if (mainLock.Lock(WIF::FilePath(m_strMainFolder, WIF::kBuildLock))) {
            m_pDelegate->ActivateBuild(m_nActiveBuild, m_nActiveWordWheelBuild);
            RemoveKilledBuilds(*m_pDelegate, m_strMainFolder);
        }
        return ESCR_OK;
    }
    if (!mainLock.Lock(WIF::FilePath(m_strMainFolder, WIF::kBuildLock)))
        return ESCR_BUILD_LOCKED;
    if (!indexLock.Lock(WIF::FilePath(m_strIndexFolder, WIF::kBuildLock))) {
        CXLOG_REPORT(CXLOG_ERROR, "Locked the main folder build.mtx file and fails to lock subfolder's build.mtx, "
                                  "are mixed TVR versions running?");
        return ESCR_BUILD_LOCKED;
    }
    // Reached only with both locks held, so a build refused with ESCR_BUILD_LOCKED leaves the open
    // search as it was.
    CloseSearch();
    // Has to come before CreateNewBuild: from then on this run's own build is under construction
    // too and would be retired with the others.
    RemoveKilledBuilds(*m_pDelegate, m_strMainFolder);

    uint32_t build = 0, wheel = 0, status = 0;
    // Another run may have activated a build since this client opened. If the client holds build 7
    // and the tables say 8, the new index files must be made from folder 8, not from 7.
    if (m_pDelegate->GetActiveBuildID(build, wheel, status, false) == ESCR_OK && status == NBuildInfoTbl::eActive &&
        build != m_nActiveBuild) {
        m_nActiveBuild = build;
        m_strIndexFolder = WIF::IndexFolder(m_strMainFolder, build);
    }
    // From here to the activation every early return leaves m_nNewBuild set, and BuildIndex
    // retires the build.
    if (!CreateNewBuild(rebuild))
        return ESCR_NEW_BUILD_FAILED;
    StepHook::Reached("build made");
    m_strNewIndexFolder = WIF::IndexFolder(m_strMainFolder, m_nNewBuild);
    m_strNewWordWheelFolder = WIF::WordWheelFolder(m_strMainFolder, m_nNewWordWheelBuild);
    if (!m_pDelegate->CreateBuildIndexFiles(m_strIndexFolder, m_strNewIndexFolder, rebuildAll))
        return ESCR_CREATE_FILES_FAILED;
    // The link test comes first so that a refused path is never created. A failed create is
    // accepted only when WinPathKind then answers 2.
    if (rebuild && (WIF::RefusedAsLink(m_strNewWordWheelFolder) ||
                    (!WinCreateFolder(m_strNewWordWheelFolder) && WinPathKind(m_strNewWordWheelFolder) != 2)))
        return ESCR_WHEEL_FOLDER_FAILED;
    StepHook::Reached("build folder made");

    // The indexers are given the address of this map, so it must outlive BuildFiles.
    NoiseWordMap noiseWords;
    CNoiseWords list;
    if (noiseWordFile)
        list.SetPath(noiseWordFile);
    if (!list.Load(noiseWords))
        return ESCR_NOISE_WORDS_FAILED;

    TLookupTable<SLookSpeechRow> speechLookup;
    TLookupTable<SLookPageRow> pageLookup, vtPageLookup;
    TLookupTable<SLookDocIdRow> docIdLookup;
    TLookupTable<SLookWordRow> wordLookup;
    // These four are sized before the documents are read because BuildFiles writes into them as it
    // goes. The word look-up has to wait until the store is finished.
    if (!ResizeDocLookups(&speechLookup, &pageLookup, &vtPageLookup, &docIdLookup))
        return ESCR_LOOKUP_FAILED;
    MissingFilesMap missing;
    // Documents that cannot be read are collected in missing and do not stop the build; only other
    // failures come back as an error. The null factory marks this as an ordinary build, not a
    // realtime one.
    if (ESCResult r = BuildFiles(count, folders, documents.get(), rebuildAll, noiseWords, &speechLookup, &pageLookup,
                                 &vtPageLookup, &docIdLookup, missing, nullptr);
        r != ESCR_OK)
        return r;
    if (!FinishStore())
        return ESCR_STORE_FAILED;
    if (!ResizeWordLookup(&wordLookup))
        return ESCR_LOOKUP_FAILED;
    if (ESCResult r = MergeIndexFiles(&wordLookup, &removed, rebuildAll, sortTable); r != ESCR_OK)
        return r;
    // The look-ups are closed before the flush, so that what they still hold is part of what goes
    // to the disk.
    speechLookup.Close();
    pageLookup.Close();
    vtPageLookup.Close();
    docIdLookup.Close();
    wordLookup.Close();
    // The index folder only serves to find the file system, so a word wheel folder on the same one
    // is flushed by this call as well.
    if (!SyncFolderToDisk(m_strNewIndexFolder)) {
        CXLOG_REPORT(CXLOG_ERROR, "CSearchClient::BuildIndex - the new build could not be flushed to the disk");
        return ESCR_WRITE_FAILED;
    }
    StepHook::Reached("build written");

    // The statuses and the activation go together: a failed activation leaves the tables saying
    // what the active build holds.
    if (!m_pDelegate->BeginTransaction())
        return ESCR_STATUS_UPDATE_FAILED;
    if (!MarkDocumentsIndexed(documents.get(), missing) || !MarkDocumentsRemoved(removedSet.get())) {
        m_pDelegate->RollbackTransaction();
        return ESCR_STATUS_UPDATE_FAILED;
    }
    // A failed commit is handled like a failed activation: the statuses go back, and m_nNewBuild
    // is still set, so BuildIndex retires the build.
    if (!ActivateNewBuild() || !m_pDelegate->CommitTransaction()) {
        m_pDelegate->RollbackTransaction();
        return ESCR_ACTIVATE_FAILED;
    }
    StepHook::Reached("build activated");
    documents->Close();
    removedSet->Close();
    // Done only after the commit, so a failed build leaves the supplemental index unchanged.
    if (m_supplemental)
        for (uint32_t docId : removed)
            m_supplemental->RemoveDocument(docId);

    const uint32_t newBuild = m_nNewBuild;
    m_nNewBuild = 0; // active now: no longer retired on failure
    if (!m_pLoginLock->Lock(WIF::FilePath(m_strNewIndexFolder, WIF::kLoginLock)))
        return ESCR_LOGIN_LOCK_FAILED;
    // The client's own ids and folders switch only once the login lock on the new folder is held.
    m_nActiveBuild = newBuild;
    m_nActiveWordWheelBuild = m_nNewWordWheelBuild;
    m_strIndexFolder = m_strNewIndexFolder;
    m_strWordWheelFolder = m_strNewWordWheelFolder;
    m_nHighestDocId = 0;
    // The retired builds go while the lock keeps every other run from building meanwhile.
    RemoveOldBuilds();
    // Released before the missing files are logged, so that another run need not wait for the
    // title queries.
    mainLock.Unlock();
    indexLock.Unlock();
    // The build is active even so. If 2 of 100 documents could not be opened, 98 are marked as
    // indexed, the new build is in use, and the caller is told of the 2 by this result.
    if (!missing.empty()) {
        LogMissingFiles(missing);
        return ESCR_MISSING_FILES;
    }
    return ESCR_OK;
}

// Walks the document set once and indexes each row into the store and the look-ups. The set must
// already stand on its first row. With a realtime factory, folders and count are not used.
ESCResult CSearchClient::BuildFiles(unsigned count, const CDocumentDir* folders, IDocumentsTableSet* documents,
                                    int rebuildAll, const NoiseWordMap& noiseWords,
                                    TLookupTable<SLookSpeechRow>* speechLookup, TLookupTable<SLookPageRow>* pageLookup,
                                    TLookupTable<SLookPageRow>* vtPageLookup, TLookupTable<SLookDocIdRow>* docIdLookup,
                                    MissingFilesMap& missing, IIndexableRTXFileFactory* realtimeFactory)
{
    const uint32_t n = documents->GetCount();
    if (m_pProgress && !m_pProgress->StartFiles(n))
        return ESCR_CANCELLED;
    std::map<uint32_t, std::string> kinds;
    if (!realtimeFactory) {
        // Kinds outside 1 to 5 are ignored, and a kind given twice takes the later folder.
        for (unsigned k = 0; k < count; ++k)
            if (folders[k].kind >= 1 && folders[k].kind <= 5)
                kinds[folders[k].kind] = folders[k].folder;
        // All five folders are required even if no document needs one: with kinds 1, 2 and 3 only,
        // the lookup of 4 yields an empty string and the build is refused.
        for (uint32_t kind = 1; kind <= 5; ++kind)
            if (kinds[kind].empty())
                return ESCR_INVALID_ARGUMENT;
    }
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building " + std::to_string(n) + " documents.");
    ESCResult result = ESCR_OK;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t docId = documents->GetDocId();
        // Written before the document is indexed, so documents that are passed over or end up in
        // missing have a row too.
        if (docIdLookup)
            docIdLookup->SetAt(docId, SLookDocIdRow{documents->GetLocalId(), static_cast<uint16_t>(documents->GetDocType())});
        result = IndexDocument(documents, i, kinds, rebuildAll, noiseWords, speechLookup, pageLookup, vtPageLookup,
                               missing, realtimeFactory);
        // Leaves the loop instead of returning, so that the text indexer is dropped and the
        // progress is told of the end after a failure too.
        if (result != ESCR_OK)
            break;
        // The cursor moves only between documents: with n = 3 it moves after i = 0 and i = 1, not
        // after 2. A failed move means the set has fewer rows than it counted.
        if (i + 1 < n && !documents->MoveNext()) {
            result = ESCR_DOCUMENTS_ENDED;
            break;
        }
    }
    // The shared text indexer was given the address of this build's noise words, so it must not be
    // carried over to the next build.
    m_textIndexer.reset();
    // A cancel reported here takes the place of any error from the loop.
    if (m_pProgress && !m_pProgress->FinishFiles())
        return ESCR_CANCELLED;
    return result;
}

// Indexes the document under the cursor and stores the result. ESCR_OK means the build may go on,
// not that the document was indexed: it may have been passed over or added to missing. Any other
// result ends the build.
ESCResult CSearchClient::IndexDocument(IDocumentsTableSet* documents, uint32_t i,
                                       const std::map<uint32_t, std::string>& kinds, int rebuildAll,
                                       const NoiseWordMap& noiseWords, TLookupTable<SLookSpeechRow>* speechLookup,
                                       TLookupTable<SLookPageRow>* pageLookup, TLookupTable<SLookPageRow>* vtPageLookup,
                                       MissingFilesMap& missing, IIndexableRTXFileFactory* realtimeFactory)
{
    const uint32_t docId = documents->GetDocId(), localId = documents->GetLocalId(), type = documents->GetDocType();
    CString nameText;
    documents->GetName(nameText);
    const std::string name = nameText.GetString();
    // A realtime pass takes only realtime transcripts; an ordinary build takes types 1 to 12
    // except those and eCharacter. The rest return ESCR_OK without entering missing.
    if (realtimeFactory ? type != eRealtimeTranscript : (type == eRealtimeTranscript || type < 1 || type > 12 ||
                                                         type == eCharacter))
        return ESCR_OK;

    std::shared_ptr<CFileIndexer> indexer;
    EIndexRoad road = EIndexRoad::Lines;
    std::string source, what;
    auto folderOf = [&](uint32_t kind) {
        auto it = kinds.find(kind);
        return it == kinds.end() ? std::string() : it->second;
    };
    switch (type) {
    case eTranscript:
        indexer = m_transcriptIndexer ? m_transcriptIndexer : std::make_shared<CPtxFileIndexer>();
        // The client's own indexer serves every transcript: the one before leaves its words.
        indexer->Reset();
        // The name is appended with nothing between, so the folder must end in a separator. The
        // plain name test further down runs before this path is opened.
        source = folderOf(1) + name;
        what = "transcript";
        break;
    case eDocumentImages:
    case ePleadingImages:
    case eResearchImages:
        indexer = std::make_shared<COcrFileIndexer>();
        road = EIndexRoad::Boxes;
        // All three image types share folder 2, unlike the text types below, which each have their
        // own.
        source = folderOf(2) + name;
        what = "image";
        break;
    case eResearch:
    case ePleading:
    case eDocument: {
        auto viewer = std::make_shared<CViewerTechFileIndexer>(m_contentIndexerFactory);
        // Only the value 1 asks for recreation. Another nonzero value is still a full rebuild for
        // RunBuild, but does not set this.
        viewer->SetRecreate(rebuildAll == 1);
        indexer = viewer;
        road = EIndexRoad::Runs;
        // The type's number serves directly as the folder kind, so these three enum values and the
        // kinds in CDocumentDir must stay in step.
        source = folderOf(type) + name;
        what = "text";
        break;
    }
    case eRealtimeTranscript:
        indexer = std::make_shared<CRtxFileIndexer>(realtimeFactory);
        // No folder is put in front: the name goes to the indexer that holds the realtime factory,
        // and the plain name test is not applied to it.
        source = name;
        what = "realtime transcript";
        break;
    default: // annotation comments, key facts, item notes
        // For these types source receives the text itself, not a path. No text means nothing to
        // index, and the document later counts as indexed.
        if (!m_pDelegate->GetDocumentText(localId, type, source) || source.empty())
            return ESCR_OK;
        // One indexer serves the build's texts, each after the one before is reset.
        if (!m_textIndexer)
            m_textIndexer = std::make_shared<CSimpleTextIndexer>();
        m_textIndexer->Reset();
        indexer = m_textIndexer;
        what = "non-content";
        break;
    }
    if (!indexer->SetNoiseWords(&noiseWords))
        return ESCR_NOISE_WORDS_FAILED;
    // True for the documents read from a content folder: images, viewer texts and transcripts.
    // Realtime transcripts and table texts also take the Lines road but do not join their name to
    // a folder.
    if (road != EIndexRoad::Lines || type == eTranscript) {
        if (!IsPlainFileName(name)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to index a file: the name \"" + name + "\" of ID(" +
                                          std::to_string(docId) + ") is no plain file name");
            missing[docId] = {localId, type};
            return ESCR_OK;
        }
    }
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLOG_REPORT(CXLOG_DEBUG, "_SearchClient_: Building " + what + " " + std::to_string(i) + " name: " + source + ".");

    ESCResult result = ESCR_OK;
    // A throw in this block costs only this document, because nothing of it has been stored yet; a
    // throw while storing, further down, ends the build.
    try {
        switch (road) {
        case EIndexRoad::Boxes:
            result = indexer->IndexWordBoxes(m_pProgress, source);
            break;
        case EIndexRoad::Runs:
            result = indexer->IndexTextRuns(m_pProgress, source);
            break;
        default:
            result = indexer->IndexLines(m_pProgress, source);
            break;
        }
    } catch (const std::exception& e) {
        // The document was not read whole: it stays to be indexed, as one that cannot be opened.
        CXLOG_REPORT(CXLOG_ERROR, "Failed to index a file: " + name + " ID(" + std::to_string(docId) + ") " + e.what());
        missing[docId] = {localId, type};
        return ESCR_OK;
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to index a file: " + name + " ID(" + std::to_string(docId) + ")");
        missing[docId] = {localId, type};
        return ESCR_OK;
    }
    if (result == ESCR_DOC_OPEN_FAILED) {
        missing[docId] = {localId, type};
        return ESCR_OK;
    }
    // What is left is not about one unreadable document, so it goes up to BuildFiles and ends the
    // build.
    if (result != ESCR_OK)
        return result;
    if (m_pProgress)
        m_pProgress->ShowDetail("Storing Index...");
    try {
        // Stand in for lists the indexer does not supply: StoreFileIndex takes references, and a
        // null pointer must not be dereferenced.
        static const std::vector<CSpeechLocator> kNoSpeech;
        static const std::vector<uint32_t> kNoLines;
        static const std::vector<CVTPageLineInfo> kNoPageLines;
        // The supplemental index keeps the document's word map; the build itself only reads
        // the words in order.
        const bool supplemental = type == eRealtimeTranscript && m_supplemental;
        const WordMapPtr words = supplemental ? indexer->GetWordMap() : nullptr;
        const SpeechListPtr speech = indexer->GetSpeechList();
        const LineListPtr lines = indexer->GetLineList();
        const PageLineListPtr pageLines = indexer->GetPageLineList();
        if (!StoreFileIndex(indexer->OrderedWords(), speech ? *speech : kNoSpeech, speechLookup,
                            lines ? *lines : kNoLines, pageLookup, pageLines ? *pageLines : kNoPageLines, vtPageLookup,
                            docId, localId, type, noiseWords))
            return ESCR_STORE_FAILED;
        // Added only after the store has succeeded. The supplemental index receives the list
        // pointers as the indexer gave them, so a null list reaches it as null, not as one of the
        // empty ones above.
        if (supplemental)
            m_supplemental->AddDocument(words, speech, lines, pageLines, docId, localId, type, &noiseWords);
    } catch (const std::exception& e) {
        // Part of the document's hits may be written: the build cannot go on.
        CXLOG_REPORT(CXLOG_ERROR, "Failed to store the index of a file: " + name + " ID(" + std::to_string(docId) +
                                      ") " + e.what());
        return ESCR_STORE_FAILED;
    }
    return ESCR_OK;
}

ESCResult SearchClientBuildUI(const std::shared_ptr<CSearchCX>& client, CBuildProgress* progress, unsigned count,
                              const CDocumentDir* folders, const char* noiseWordFile, int rebuildAll,
                              TLookupTable<SSortWordIndexRow>* sortTable, bool manageProgress)
{
    // A null client and one of another class both give null here. This refusal comes before
    // BuildIndex, so the progress sink is neither started nor stopped.
    auto* built = dynamic_cast<CSearchClient*>(client.get());
    if (!built)
        return ESCR_INVALID_ARGUMENT;
    return built->BuildIndex(progress, count, folders, noiseWordFile, rebuildAll, sortTable, manageProgress);
}
