#pragma once
// The engine object of one case's word index, opened on the case's main word-index folder with
// a database delegate that keeps the index's bookkeeping: the login lock that marks the active
// build as in use, the version check, the words per raw hit file, the main index's look-ups, the
// per-document page, viewer page and speech views and word wheels (the supplemental snapshot
// asked first), and the main index's files for the hit lists.
//
// Words handed to the look-ups are Windows-1252 bytes, as the index stores them.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "fileutil/text/CNoiseWords.h"
#include "foundation/threads/LMutex.h"
#include "kestrindb/core/KestrinCaseUpgradeContext.h"
#include "wordindex/client/IModalProgressBar.h"
#include "wordindex/files/CSearchResultSet.h"
#include "wordindex/files/ESCResult.h"
#include "wordindex/files/TLookupTable.h"
#include "wordindex/hits/CInMemoryWordIndex.h"
#include "wordindex/hits/CSearchTree.h"
#include "wordindex/hits/WildCardWordFilters.h"
#include "wordindex/hits/WordHits.h"
#include "wordindex/indexing/WordLocators.h"
#include "wordindex/tables/ISearchClientDBDelegate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class CBuildProgress;
class CBuildProgressWrap;
class CFileIndexer;
class CIndexBuildStore;
class IIndexableRTXFileFactory;
class XMLDoc;
struct CSpeechLocator;
struct CVTPageLineInfo;

// One folder of a build's folder list: its kind (1 transcripts, 2 page images, 3 research,
// 4 pleading and 5 document content; others are ignored) and the folder, ending in '/', to
// which document file names are appended.
struct CDocumentDir {
    uint32_t kind = 0;
    std::string folder;
};

// Held as an open file that nobody else may open: "build.mtx" of the main folder and of the
// active index folder keep a second builder of the case out, in this or another program.
class CBuildIndexLock {
public:
    virtual ~CBuildIndexLock() = default;
    // The file must exist; false when it cannot be had exclusively.
    bool Lock(const std::string& path);
    bool Unlock();
    bool IsHeld() const { return m_file.Valid(); }

private:
    WinFd m_file;
};

// WIDocId to (LocalId, type) of the documents whose content could not be read.
using MissingFilesMap = std::map<uint32_t, std::pair<uint32_t, uint32_t>>;

// The public face of a search client: the operations whose work this client does now.
class CSearchCX {
public:
    virtual ~CSearchCX() = default;
    virtual void SetMergeRectangles(bool merge) = 0;
    virtual bool IsDocumentIndexed(uint32_t id, uint32_t type) = 0;
    virtual bool AddDocument(uint32_t id, uint32_t type, const std::string& name) = 0;
    virtual bool RemoveDocument(uint32_t id, uint32_t type) = 0;
    virtual bool ResetDocuments(bool reset, bool purge) = 0;
    virtual bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) = 0;
    virtual bool GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table) = 0;
    virtual bool CheckDatabase(uint32_t value) = 0;
    virtual void SetMaxResultRows(uint32_t rows) = 0;
    virtual std::string GetFolder() = 0;
    virtual void Notify(uint32_t value) = 0;
    virtual bool ForceActiveBuildID(uint32_t build, uint32_t wordWheelBuild, bool useStatus, uint32_t status) = 0;
    virtual bool UpdateDocumentsStatus(IDocumentsTableSet* set) = 0;
    virtual void SetTranscriptIndexer(std::shared_ptr<CFileIndexer> indexer) = 0;
    virtual void ClearTranscriptIndexer() = 0;
    virtual std::shared_ptr<CFileIndexer> GetFileIndexer(uint32_t docType) = 0;
    virtual void SetCaseBlind(bool caseBlind) = 0;
    virtual void SetContentRestriction(uint32_t restriction) = 0;
};

class IVTImgCacheFileIdFinder {
public:
    virtual ~IVTImgCacheFileIdFinder() = default;
    // The number of the "%lu.vtc" file that holds the entry.
    virtual uint32_t GetFileId(uint32_t entry) = 0;
};

// Holds "login.mtx" of the active build open and shared while the client is open: a plain open
// takes nothing on Linux, and deleting an index folder needs the file exclusively.
class CLoginLock {
public:
    virtual ~CLoginLock() = default;
    bool Lock(const std::string& path);
    bool Unlock();
    bool IsHeld() const { return m_file.Valid(); }

private:
    WinFd m_file;
};

// The open ".wix" files of a search, at most the limit of them; the least recently used goes
// first. At the end of a search its files are let go as closed files are: no share is held, so
// a build may replace or rewrite them. Their mappings are kept, set aside (at most the limit),
// and the next search takes one up again only when its name still holds the same, unchanged
// file; opening and mapping a file anew is most of a short search.
class CWordIndexFileCache {
public:
    explicit CWordIndexFileCache(uint32_t limit = 5) : m_nLimit(limit) {}
    std::shared_ptr<TLookupTable<SWordIndexRow>> Get(const std::string& indexFolder, uint32_t fileNumber);
    // Ends a search: the open files are set aside.
    void EndSearch();
    // Closes everything, the files set aside too.
    void Clear();
    void SetLimit(uint32_t limit);
    uint32_t Limit() const { return m_nLimit; }
    // The files open for the running search.
    size_t Size() const { return m_files.size(); }
    size_t SetAside() const { return m_setAside.size(); }
    // The folder the search's result files are made in, held open from search to search.
    CHeldFolder& ResultFolder() { return m_resultFolder; }

private:
    void Evict();
    std::shared_ptr<TLookupTable<SWordIndexRow>> Resumed(const std::string& path, uint32_t fileNumber);

    struct SEntry {
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
        uint64_t lastUse = 0;
    };
    // Drops the files set aside longest ago until the limit holds.
    void TrimSetAside();

    std::unordered_map<uint32_t, SEntry> m_files;
    // Files of earlier searches, each with when it was set aside (later searches higher).
    struct SAside {
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
        uint64_t setAside = 0;
    };
    std::unordered_map<uint32_t, SAside> m_setAside;
    uint64_t m_nAsideClock = 0;
    SEntry* m_pLast = nullptr; // the entry Get answered last (an unordered_map keeps its nodes)
    uint32_t m_nLastNumber = 0;
    uint64_t m_nUses = 0;
    uint32_t m_nLimit;
    CHeldFolder m_resultFolder;
};

class CSearchClient : public CSearchCX, public IVTImgCacheFileIdFinder, public IWordIndexFiles {
public:
    // Without a delegate the client makes and owns a default one and has no supplemental index
    // until Open makes one.
    CSearchClient();
    CSearchClient(ISearchClientDBDelegate* delegate, bool ownsDelegate,
                  std::shared_ptr<ISupplementalWordIndex> supplemental);
    ~CSearchClient() override;
    CSearchClient(const CSearchClient&) = delete;
    CSearchClient& operator=(const CSearchClient&) = delete;

    // Opens on the main folder: the delegate's open, the version check, the active builds, the
    // words per raw hit file, the login lock. 0, the delegate's code, 37 (too old), 38 (newer),
    // or 34 when "login.mtx" cannot be held.
    virtual ESCResult Open(const std::string& mainFolder, bool create, const char* noiseWordFile);
    virtual ESCResult LoadActiveBuildIds();
    // Only version 2.2 is usable: older gives 37, newer 38.
    virtual ESCResult CheckVersion();

    // Loads the look-ups not loaded yet and takes the supplemental snapshot; always 0.
    ESCResult InitSearch();
    ESCResult CloseSearch();

    // --- searching: the stages, a file each (CSearchClientParse, Filter, Find, Combine with
    // Proximity, Write), run in turn by CSearchClientSearch.cpp; hit ranges (CSearchClientHitRange)
    // and word wheels (CSearchClientWheel) ---
    // Search texts are UTF-8; the parser turns them into terms of Windows-1252 bytes, as the
    // index stores its words. The group id (null: the whole case) and the two kind masks are
    // handed to the delegate's document filter unchanged.
    virtual ESCResult ParseTerms(const std::string& text, SearchTreeList& list);
    virtual CSearchTree* BuildSearchTree(SearchTreeList& list);
    virtual bool HasSearchSyntax(const std::string& text);
    virtual uint32_t CountSearchTerms(const std::string& text);
    // Writes one row per hit into the result set (rows already in its file stay), in score
    // order, and conflates them when the set asks for it.
    virtual ESCResult Search(const std::string& text, CSearchResultSet* results, const uint32_t* groupId,
                             uint32_t kinds, IModalProgressBar* progress, uint32_t coveredKinds);
    virtual ESCResult SearchCount(const std::string& text, uint32_t& count, const uint32_t* groupId, uint32_t kinds,
                                  IModalProgressBar* progress, uint32_t coveredKinds);
    virtual ESCResult SearchInt(const std::string& text, WordHitsList& hits, const uint32_t* groupId, uint32_t kinds,
                                uint32_t coveredKinds);
    virtual ESCResult GetDocList(const uint32_t* groupId, uint32_t kinds, uint32_t coveredKinds);
    virtual ESCResult FindWordIds(CSearchTree* node);
    virtual ESCResult FindRanges(CSearchTree* root, WordHitsList& out);
    virtual ESCResult EvaluateNode(CSearchTree* node, WordHitsList& out);
    virtual ESCResult GetTermHits(CSearchTree* node, WordHitsList& out);
    virtual ESCResult GetTermHitsInDocs(CSearchTree* node, WordHitsList& out);
    // Into out, the documents that every hit of the node's result must lie in: a term's own, the
    // union of an OR's sides, a BUT NOT's left side, both sides' common documents for the other
    // operators.
    void NeededDocuments(CSearchTree* node, DocumentSet& out);
    virtual ESCResult UniteHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right);
    virtual ESCResult IntersectHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right);
    virtual ESCResult ExcludeHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right);
    // The word list of the left-hand document that a proximity test holds.
    struct SNearWordList {
        uint32_t docId = 0;
        std::shared_ptr<TLookupTable<SWordWheelRowEx>> wheel;
    };
    virtual ESCResult FindNearHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right,
                                   uint32_t distance, bool ordered);
    virtual ESCResult IsNear(SNearWordList& words, const SWordIndexRow& a, const SWordIndexRow& b, uint32_t distance,
                             bool& near);
    virtual ESCResult CountResults(const WordHitsList& hits, uint32_t& count);
    virtual ESCResult WriteResultSet(const WordHitsList& hits, CSearchResultSet* results);
    virtual ESCResult WriteScore(CSearchResultSet* results);
    virtual ESCResult WriteConflate(CConflationResultSet* results);
    // lines, speeches (pairs), whole page, horizontal and vertical margin, viewer units, whole
    // viewer page, snap to speeches.
    virtual void SetHitRangeOptions(uint32_t lines, uint32_t speeches, bool wholePage, uint32_t horizontalMargin,
                                    uint32_t verticalMargin, uint32_t units, bool wholeViewerPage, bool snapToSpeeches);
    virtual void SetSearchValues(uint32_t first, uint32_t second);
    // The row's document field holds the WIDocId during the call.
    virtual ESCResult GetHitRange(const SResultSetRow& row, uint32_t& start, uint32_t& end);
    virtual ESCResult GetWheelRowHitRange(const SWordWheelRowEx& row, uint32_t& start, uint32_t& end);
    virtual ESCResult CalculateHitRanges(CSearchResultSet* table);
    virtual ESCResult FindSpeech(uint32_t docId, uint16_t page, uint32_t point, int& index);
    // Both out pointers must be empty.
    virtual ESCResult GetWordWheel(uint32_t type, uint32_t localId, std::shared_ptr<TLookupTable<SWordWheelRowEx>>& wheel,
                                   std::shared_ptr<TLookupTable<char>>& names, bool copyToHeap);
    virtual ESCResult SearchFromWheel(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                      uint32_t type, CSearchResultSet* results);
    virtual ESCResult WriteWheelResultSet(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                          uint32_t type, CSearchResultSet* results);
    // UTF-8; empty when no word has the id.
    virtual std::string GetWordText(uint32_t wordId);
    // The caller's cache of hit lists; null for none.
    void SetHitsCache(ISearchHitsCache* cache) { m_pHitsCache = cache; }

    bool LookupWordId(const std::string& word, TLookupTable<SLookTextRow>* textLookup, TLookupTable<char>* text,
                      uint32_t& wordId);
    bool FindWordLocatables(const std::string& word, TLookupTable<SLookTextRow>* textLookup,
                            TLookupTable<char>* text, LocatableWords& out);
    bool FindWildcardWords(const SWildcardPattern& pattern, LocatableWords& out);
    // Over the loaded look-ups.
    bool LookupWordId(const std::string& word, uint32_t& wordId);
    bool FindWordLocatables(const std::string& word, LocatableWords& out);

    std::shared_ptr<IDocPageIndex> GetDocPageIndex(uint32_t docId);
    std::shared_ptr<IDocSpeechIndex> GetDocSpeechIndex(uint32_t docId);
    std::shared_ptr<IDocVTPageIndex> GetDocVTPageIndex(uint32_t docId);
    // Empty when the document has no word wheel. An older "%lu.idx" wheel is converted to a
    // "%lu.idz" beside it, which gets its name only when it is whole.
    std::shared_ptr<TLookupTable<SWordWheelRowEx>> GetWordWheelResultSet(uint32_t docId, bool copyToHeap);
    std::shared_ptr<TLookupTable<char>> GetWordWheelNamesResultSet(uint32_t docId, bool copyToHeap);

    // --- building (CSearchClientBuild.cpp) ---
    // Builds the documents of status 1 (and 2 with rebuildAll) into a new build folder, drops
    // those of status 3 and activates the new build. Holds the client's mutex for the whole run,
    // so no search reads look-ups that the run closes. 0, 4 cancelled, 35 locked by another
    // builder, 36 active but with documents that could not be read, or the failure's code.
    virtual ESCResult BuildIndex(CBuildProgress* progress, unsigned count, const CDocumentDir* folders,
                                 const char* noiseWordFile, int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable,
                                 bool manageProgress);
    virtual ESCResult BuildFiles(unsigned count, const CDocumentDir* folders, IDocumentsTableSet* documents,
                                 int rebuildAll, const NoiseWordMap& noiseWords, TLookupTable<SLookSpeechRow>* speechLookup,
                                 TLookupTable<SLookPageRow>* pageLookup, TLookupTable<SLookPageRow>* vtPageLookup,
                                 TLookupTable<SLookDocIdRow>* docIdLookup, MissingFilesMap& missing,
                                 IIndexableRTXFileFactory* realtimeFactory);
    virtual bool CreateNewBuild(bool rebuildAll);
    virtual bool ActivateNewBuild();
    virtual bool SelectDocumentsToBuild(IDocumentsTableSet* set, bool rebuildAll);
    virtual bool SelectDocumentsToRemove(IDocumentsTableSet* set, std::set<uint32_t>& removed);
    virtual bool SelectRealtimeDocuments(IDocumentsTableSet* set);
    virtual uint32_t GetMaxDocId();
    virtual bool RemoveOldBuilds();
    virtual bool MarkDocumentsIndexed(IDocumentsTableSet* documents, const MissingFilesMap& missing);
    virtual bool MarkDocumentsRemoved(IDocumentsTableSet* removed);
    virtual void LogMissingFiles(const MissingFilesMap& missing);

    // --- storing and merging (CSearchClientStore.cpp) ---
    virtual bool StoreFileIndex(const WordRefs& words, const std::vector<CSpeechLocator>& speech,
                                TLookupTable<SLookSpeechRow>* speechLookup, const std::vector<uint32_t>& pages,
                                TLookupTable<SLookPageRow>* pageLookup, const std::vector<CVTPageLineInfo>& vtPages,
                                TLookupTable<SLookPageRow>* vtPageLookup, uint32_t docId, uint32_t localId,
                                uint32_t type, const NoiseWordMap& noiseWords);
    virtual bool WriteIndexFiles(const WordRefs& words, uint32_t docId, uint32_t localId, uint32_t type,
                                 const NoiseWordMap& noiseWords);
    virtual bool MergeTextWordFiles();
    virtual bool WriteSpeechIndexFiles(const std::vector<CSpeechLocator>& entries, TLookupTable<SLookSpeechRow>* lookup,
                                       uint32_t docId);
    virtual bool WritePageIndexFiles(const std::vector<uint32_t>& entries, TLookupTable<SLookPageRow>* lookup,
                                     uint32_t docId);
    virtual bool WriteVTPageIndexFiles(const std::vector<CVTPageLineInfo>& entries, TLookupTable<SLookPageRow>* lookup,
                                       uint32_t docId);
    virtual bool ResizeDocLookups(TLookupTable<SLookSpeechRow>* speech, TLookupTable<SLookPageRow>* page,
                                  TLookupTable<SLookPageRow>* vtPage, TLookupTable<SLookDocIdRow>* docId);
    // Writes what the stores of the documents hold in memory: the texts, the sorted text lookup
    // and the remaining rows. The merge needs it first; false when a file cannot be written.
    virtual bool FinishStore();
    virtual bool ResizeWordLookup(TLookupTable<SLookWordRow>* wordLookup);
    virtual ESCResult MergeIndexFiles(TLookupTable<SLookWordRow>* wordLookup, const std::set<uint32_t>* removed,
                                      int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable);
    virtual bool MarkWordsAsDeleted(const std::vector<uint32_t>& wordIds);
    virtual bool SortWordHits(TLookupTable<SLookWordRow>* wordLookup, TLookupTable<SSortWordIndexRow>* sortTable);

    // --- replication, single-file and real-time builds (CSearchClientReplicate.cpp) ---
    // Copies the active build into the target's main folder and makes it active there. The copy
    // goes into folders of its own that get their names only when whole, so a failure never
    // touches what the target had. 0, 3, 5 or 35.
    virtual ESCResult Replicate(std::shared_ptr<CSearchCX> target, bool lockRequired, bool resetTarget,
                                bool tablesOnly, ICXCloneProgress* progress);
    // Both folders end in '/'. Lock files are made empty at the target, never copied. Throws
    // CCXException when a file cannot be copied or made.
    virtual bool CopyAllFilesFromDirectoryToDirectory(const std::string& source, const std::string& target,
                                                      ICXCloneProgress* progress);
    virtual ESCResult BuildSingleFile(const char* path, uint32_t type, const NoiseWordMap& noiseWords, bool keepOption);
    virtual ESCResult BuildRealtimeIndex(CBuildProgress* progress, IIndexableRTXFileFactory* factory, unsigned count,
                                         const CDocumentDir* folders, const char* noiseWordFile);

    uint32_t GetActiveBuild() const { return m_nActiveBuild; }
    uint32_t GetActiveWordWheelBuild() const { return m_nActiveWordWheelBuild; }
    ISearchClientDBDelegate* GetDelegate() const { return m_pDelegate; }
    // The reader of native documents; without one they cannot be opened and count as missing.
    void SetContentIndexerFactory(KestrinCaseUpgrade::ContentIndexerFactory factory)
    {
        m_contentIndexerFactory = std::move(factory);
    }
    // The process-wide lock that keeps builds single within the program.
    static QVFC::LMutex& BuildMutex();

    // CSearchCX
    void SetMergeRectangles(bool merge) override { m_bMergeRectangles = merge; }
    bool IsDocumentIndexed(uint32_t id, uint32_t type) override;
    bool AddDocument(uint32_t id, uint32_t type, const std::string& name) override;
    bool RemoveDocument(uint32_t id, uint32_t type) override;
    bool ResetDocuments(bool reset, bool purge) override;
    bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) override;
    bool GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table) override;
    bool CheckDatabase(uint32_t value) override;
    void SetMaxResultRows(uint32_t rows) override { m_nMaxResultRows = rows; }
    std::string GetFolder() override { return m_strMainFolder; }
    void Notify(uint32_t value) override;
    bool ForceActiveBuildID(uint32_t build, uint32_t wordWheelBuild, bool useStatus, uint32_t status) override;
    bool UpdateDocumentsStatus(IDocumentsTableSet* set) override;
    void SetTranscriptIndexer(std::shared_ptr<CFileIndexer> indexer) override;
    void ClearTranscriptIndexer() override { m_transcriptIndexer.reset(); }
    std::shared_ptr<CFileIndexer> GetFileIndexer(uint32_t docType) override;
    void SetCaseBlind(bool caseBlind) override { m_bCaseBlind = caseBlind; }
    // On Windows the number was the address of the client's filter lists; 0 still drops them.
    void SetContentRestriction(uint32_t restriction) override
    {
        m_nContentRestriction = restriction;
        if (restriction == 0) {
            m_contentLists = SDocumentFilterLists();
            ++m_nContentListsChange;
        }
    }
    // The content restriction lists: a search returns only documents they name, by WIDocId
    // (values) or as a content item (keys: the type in the upper 32 bits, the LocalId in the
    // lower). Lists that are both empty restrict nothing.
    void SetContentRestrictionLists(SDocumentFilterLists lists)
    {
        m_contentLists = std::move(lists);
        ++m_nContentListsChange; // the documents kept from the last filter no longer stand
    }
    const SDocumentFilterLists& GetContentRestrictionLists() const { return m_contentLists; }
    static uint64_t ContentKey(uint32_t type, uint32_t localId) { return (uint64_t(type) << 32) | localId; }

    // IVTImgCacheFileIdFinder
    uint32_t GetFileId(uint32_t entry) override;

    // IWordIndexFiles
    std::optional<SLookWordRow> GetWordRow(uint32_t wordId) override;
    std::shared_ptr<TLookupTable<SWordIndexRow>> GetWordIndexFile(uint32_t wordId) override;
    std::optional<SLookDocIdRow> GetDocRow(uint32_t docId) override;
    // While a search runs: a word's runs are read once, over the word's whole range of rows.
    const SWordRuns* GetWordRuns(uint32_t wordId, uint32_t first, uint32_t last) override;

    uint32_t GetWordsPerRawFile() const { return m_nWordsPerRawFile; }
    const std::string& GetIndexFolder() const { return m_strIndexFolder; }
    const std::string& GetWordWheelFolder() const { return m_strWordWheelFolder; }
    bool IsOpen() const { return m_nOpenState == 1; }
    bool HoldsLoginLock() const { return m_pLoginLock && m_pLoginLock->IsHeld(); }
    std::shared_ptr<ISupplementalWordIndex> GetSupplementalWordIndex() const { return m_supplemental; }
    CNoiseWords& GetNoiseWords() { return m_noiseWords; }
    CWordIndexFileCache& GetFileCache() { return m_fileCache; }
    // How many counts of a phrase or of two words near each other took the one-pass road (for the tests that hold it to the
    // node-by-node road).
    uint64_t GetOnePassNearCounts() const { return m_nOnePassNearCounts; }
    // How many searches that write their result file had their top node's hits kept in one pass.
    uint64_t GetOnePassNearSearches() const { return m_nOnePassNearSearches; }

    // The words per raw hit file of a loaded "WordsPerFile.xml": the document element's first
    // "RAW" child as an unsigned number, 0 and 1 both giving 1; 16 without one or when it is no
    // number.
    static uint32_t WordsPerFileOf(XMLDoc& doc);
    // Test seam: called when the bytes of a file the client writes are all written, before the
    // file gets its name ("written").
    using WriteStepHook = std::function<void(const char* step)>;
    static void SetWriteStepHook(WriteStepHook hook);

    // The text a missing "WordsPerFile.xml" is written with.
    static const char* const kDefaultWordsPerFileText;

private:
    void Reset();
    void ReadWordsPerFile();
    ESCResult RunBuild(CBuildProgressWrap& progress, unsigned count, const CDocumentDir* folders,
                       const char* noiseWordFile, int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable);
    ESCResult IndexDocument(IDocumentsTableSet* documents, uint32_t i, const std::map<uint32_t, std::string>& kinds,
                            int rebuildAll, const NoiseWordMap& noiseWords, TLookupTable<SLookSpeechRow>* speechLookup,
                            TLookupTable<SLookPageRow>* pageLookup, TLookupTable<SLookPageRow>* vtPageLookup,
                            MissingFilesMap& missing, IIndexableRTXFileFactory* realtimeFactory);
    void RetireNewBuild(bool rebuildAll);
    CIndexBuildStore* Store();

    uint32_t m_nWordsPerRawFile = 16;
    QVFC::LMutex m_mutex;
    uint32_t m_nActiveBuild = 0;
    uint32_t m_nActiveWordWheelBuild = 0;
    std::string m_strMainFolder;
    std::string m_strIndexFolder;
    std::string m_strWordWheelFolder;
    std::unique_ptr<CLoginLock> m_pLoginLock = std::make_unique<CLoginLock>();
    uint32_t m_nOpenState = 0;
    uint32_t m_nContentRestriction = 0;
    SDocumentFilterLists m_contentLists;
    uint64_t m_nContentListsChange = 0;
    // Whether the content restriction lists admit the document (the document id lookup loaded).
    bool AdmittedByContentLists(uint32_t docId, const std::set<uint32_t>& values, const std::set<uint64_t>& keys);
    bool m_bOwnsDelegate = false;
    ISearchClientDBDelegate* m_pDelegate = nullptr;
    uint32_t m_nHighestDocId = 0;
    bool m_bMergeRectangles = false;
    uint32_t m_nMaxResultRows = 100000;
    // The result set WriteResultSet last wrote in the score's order, for Search to leave as it is.
    const CSearchResultSet* m_pScoredResults = nullptr;
    // The bytes of a search's result rows, written with one call; kept for the next search up to
    // a bound, so that the allocator need not map and fault in fresh pages a search.
    std::vector<uint8_t> m_resultBytes;
    // The rows themselves before they are encoded, kept the same way, and room to merge them.
    IWordHits::HitResults m_hitResults;
    IWordHits::HitResults m_mergedResults;
    // Where each run of those rows that the writer takes at once ends (a list's, or a stretch of
    // rows put in order), and the ends of the sorted runs their merge takes, kept the same way.
    std::vector<size_t> m_resultRunEnds;
    std::vector<size_t> m_sortedRunEnds;
    // The search under way: its progress sink, the documents it may return, the word lists of
    // its proximity tests, the caller's hits cache.
    ESCResult ReportSearchStep(unsigned textId, bool advance);
    bool SearchCancelled();
    void ReadFileCacheLimit();
    // The user's registry file as the last ReadFileCacheLimit saw it.
    std::string m_strCacheLimitStamp;
    ESCResult HitRange(const SResultSetRow& row, uint32_t& start, uint32_t& end);
    // The page and speech views of a document for the display ranges; while the result writer
    // runs, those of the last document asked for are kept (its hits come document by document).
    std::shared_ptr<IDocPageIndex> RangePageIndex(uint32_t docId);
    // While the writer runs (m_rangeViews.kept): the document's page index it keeps.
    IDocPageIndex* KeptPageIndex(uint32_t docId);
    std::shared_ptr<IDocSpeechIndex> RangeSpeechIndex(uint32_t docId);
    struct SRangeViews {
        bool kept = false; // the writer runs
        uint32_t pageDoc = 0, speechDoc = 0;
        bool havePages = false, haveSpeeches = false;
        std::shared_ptr<IDocPageIndex> pages;
        const uint8_t* pageBytes = nullptr; // the pages' RowBytes, pageRows of them
        uint32_t pageRows = 0;
        // RangesOfRows's rows of lineDoc: the main index's page rows, when the document has
        // them and no supplemental view (lineBytes null otherwise).
        bool haveLines = false;
        uint32_t lineDoc = 0, lineRows = 0;
        int lineLast = -1;
        const uint8_t* lineBytes = nullptr;
        // The first of lineDoc's rows not before lineKey, the line last looked up: a document's
        // hits come in line order, so from its second hit on the next line is looked for from
        // there, where the rows ascend (a text's line numbers wrap at 256). lineOrder: 0 nothing
        // looked up yet, 1 one line, 2 the rows ascend, 3 they do not.
        uint32_t lineAt = 0, lineKey = 0;
        uint8_t lineOrder = 0;
        // KeepLines's page lookup and main page index, their bytes and rows, once taken.
        bool haveTables = false;
        const uint8_t* lookBytes = nullptr;
        const uint8_t* indexBytes = nullptr;
        uint32_t lookRows = 0, indexRows = 0;
        // The supplemental snapshot holds no document: no document's view is looked for there.
        bool snapshotEmpty = false;
        // The document lookup's bytes, docRows of them, once taken (WriterDocRow).
        bool haveDocs = false;
        const uint8_t* docBytes = nullptr;
        uint32_t docRows = 0;
        std::shared_ptr<IDocSpeechIndex> speeches;
    } m_rangeViews;
    // GetDocRow for the writer's own thread, from the lookup's bytes taken once a writer's run.
    std::optional<SLookDocIdRow> WriterDocRow(uint32_t docId);
    // The client's lock, held by the result writer for a list of hits: the display ranges asked
    // for on its thread meanwhile take it no more (taken again, the recursive lock still costs
    // two calls a hit).
    class CRangesLockHold {
    public:
        explicit CRangesLockHold(CSearchClient& client);
        ~CRangesLockHold();
        CRangesLockHold(const CRangesLockHold&) = delete;
        CRangesLockHold& operator=(const CRangesLockHold&) = delete;

    private:
        CSearchClient& m_client;
        const CSearchClient* m_pPrevious;
    };
    class CRangeViewsHold {
    public:
        explicit CRangeViewsHold(SRangeViews& views) : m_views(views)
        {
            m_views = SRangeViews{};
            m_views.kept = true;
        }
        ~CRangeViewsHold() { m_views = SRangeViews{}; }
        CRangeViewsHold(const CRangeViewsHold&) = delete;
        CRangeViewsHold& operator=(const CRangeViewsHold&) = delete;

    private:
        SRangeViews& m_views;
    };
    ESCResult LinesRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end);
    // For the result writer (the views kept, the ranges' lock held): each row gets the range
    // HitRange gives its hit alone; hits of one line share the last one computed.
    struct SLastRange {
        bool valid = false;
        uint32_t docId = 0, line = 0, place = 0, start = 0, end = 0;
        uint16_t docType = 0;
    };
    // lastAlone: the row after these is another document's.
    void RangesOfRows(IWordHits::SHitResult* rows, size_t count, SLastRange& last, bool lastAlone = false);
    // The writer's road for a list of the main index's rows (count of them at data, held from
    // there): each row ranged as RangesOfRows ranges it and encoded at to with its local id, a
    // document's run of page-less rows taken straight from the hits, any other document's rows
    // filled into rows (the writer's room for the list) and given to RangesOfRows. after: a row
    // lies encoded before to; ordered: the writer's check of the rows' order, by follows.
    void WriteMainRows(CMainHitRangeRow& list, const uint8_t* data, uint64_t held, uint32_t count,
                       IWordHits::SHitResult* rows, uint8_t* to, bool after, SLastRange& last, bool& ordered,
                       bool (*follows)(const SResultSetRow&, const SResultSetRow&));
    // Whether a page-less hit's range is its lines' alone, read from the kept page rows.
    bool LinesAlone() const;
    // Keeps the document's page rows for RangesOfRows and looks at their order where that is due
    // (sole: the row is the document's only hit there).
    void KeepRows(uint32_t docId, bool sole = false);
    // Whether each document's main page rows ascend (2) or not (3), 0 not looked at yet: kept
    // while the page tables are loaded (CloseSearch drops both), a byte a document.
    std::vector<uint8_t> m_pageRowOrders;
    // A row's start as RangesOfRows leaves it: a transcript hit's line is its place's.
    static uint32_t RangeRowStart(const SResultSetRow& row);
    // The kept page rows of a document for RangesOfRows.
    void KeepLines(uint32_t docId);
    ESCResult SpeechesRange(uint32_t docId, const SResultSetRow& row, bool withinLines, uint32_t& start, uint32_t& end);
    ESCResult WholePageRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end);
    ESCResult ViewerRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end);
    // side: the hits of one side by document (CSearchClientProximity.cpp).
    void ExtendNearChain(SNearWordList& words, const SWordIndexRow& hit, IWordHits* from, void* side, bool forward,
                         WordHitsList& out);
    bool KeepNearHit(IWordHits& list, uint32_t index, const SWordIndexRow& hit, WordHitsList& out);
    // A phrase of two or more words, or two words within some distance, at the top of a count,
    // counted as its nodes would keep its hits, in one pass over the words' rows document by
    // document: false, with nothing counted, where the query or a document needs the
    // node-by-node road.
    bool CountNearInOnePass(CSearchTree* node, uint64_t& count);
    // The same node's hits, where a search writes them to its result file: each document's hits
    // as rows, in the order the nodes would keep them.
    bool KeepNearInOnePass(CSearchTree* node, std::vector<CMainKeptRows::SRow>& rows);
    // Both, rows null for a count.
    bool NearInOnePass(CSearchTree* node, uint64_t& count, std::vector<CMainKeptRows::SRow>* rows);
    uint64_t m_nOnePassNearCounts = 0;
    uint64_t m_nOnePassNearSearches = 0;
    // Set while a search that writes its result file evaluates its top node: a near node kept in
    // one pass hands its hits on as one list of rows.
    bool m_bNearKeptRows = false;
    // Set while a count with no hits cache to offer its hits to evaluates its top node: when that
    // node keeps near hits it counts them here, one each, in place of a one-hit list each (a list
    // that only its count is asked for).
    uint64_t* m_pNearKeptCount = nullptr;
    // The positions of a document's word-wheel rows in reading order, read once per document and
    // search: the running number of a hit of a text is the rank of its position among them.
    struct SNearPositions {
        enum EKind { eNoWheel, eText, eOther } kind = eNoWheel; // eOther: rectangles, or out of order
        std::vector<uint32_t> byRunning;
        bool snapshot = false; // the supplemental snapshot's, for one search
    };
    const SNearPositions& NearPositions(uint32_t docId);
    // Lets the main index's positions go, and the running numbers of the words' rows made from
    // them.
    void DropNearPositions();
    // What a pass over many documents reads of a document's positions first: kept by WIDocId
    // (dense) beside the map of the main index's, so that the pass finds it without a look-up in
    // the map or a read of the entry, each a wait for memory once the entries outgrow the caches.
    struct SNearDoc {
        const SNearPositions* positions = nullptr; // null: not read yet
        uint32_t rows = 0;
        SNearPositions::EKind kind = SNearPositions::eNoWheel;
        bool snapshot = false;
    };
    SNearDoc NearDoc(uint32_t docId);
    std::vector<SNearDoc> m_nearByDoc;
    // Asks the processor to bring the positions of a document the main index's cache holds into
    // its caches while the one before is walked: a document's hits land at unforeseen places in
    // them, a wait for memory each, where a read of the whole is a stream.
    void PrefetchNearPositions(uint32_t docId) const;
    // IsNear's answer from the positions where they decide it, else IsNear itself.
    void TestNear(SNearWordList& words, const SWordIndexRow& a, const SWordIndexRow& b, uint32_t distance, bool& near);
    ESCResult ResolveDocId(uint32_t type, uint32_t localId, uint32_t& docId, bool& found);
    IModalProgressBar* m_pSearchProgress = nullptr;
    std::unique_ptr<DocumentSet> m_pDocSet;
    // While a node that needs both its sides is evaluated: the documents its result can lie in,
    // to which the terms below it are narrowed (null: no narrowing).
    const DocumentSet* m_pNodeDocuments = nullptr;
    // What the documents were filtered under, field by field (no text built a search); stamp
    // empty: filter again.
    struct SDocSetKey {
        std::string stamp;
        bool grouped = false;
        uint32_t groupId = 0, kinds = 0, coveredKinds = 0, build = 0;
        uint64_t listsChange = 0;
        bool Matches(const std::string& s, const uint32_t* group, uint32_t k, uint32_t covered, uint32_t b,
                     uint64_t change) const
        {
            return !stamp.empty() && grouped == (group != nullptr) && (!group || groupId == *group) && kinds == k &&
                   coveredKinds == covered && build == b && listsChange == change && stamp == s;
        }
    } m_docSetKey;
    std::map<uint32_t, std::vector<SWordWheelRowEx>> m_proximityCache;
    // By WIDocId: those of the supplemental snapshot for one search, those of the main index's
    // word wheels while the wheel folder stays the active one (a document's wheel is written once,
    // under an id of its own), up to a bound on the positions held.
    std::unordered_map<uint32_t, SNearPositions> m_nearSnapshotPositions;
    std::unordered_map<uint32_t, SNearPositions> m_nearPositions;
    std::string m_strNearPositionsFolder;
    size_t m_nNearPositionsHeld = 0;
    // The document asked last within the search: the pairs of one document come one after another.
    const SNearPositions* m_pNearLast = nullptr;
    uint32_t m_nNearLastDoc = 0;
    uint64_t m_nProximityStores = 0; // rows stored into the proximity cache, to tell a changed entry
    // The hits FindNearHits kept, in one flat table (a tree cost a node a hit). A slot is in use
    // when it bears the table's current stamp: emptying the table is a new stamp, so it may be
    // emptied for each document, where no hit of an earlier one can come again, and stay small.
    struct SNearKept {
        struct SSlot {
            SWordIndexRow hit;
            uint32_t stamp = 0;
        };
        std::vector<SSlot> slots;
        size_t used = 0;
        uint32_t stamp = 1;
        // False when the hit is kept already.
        bool Insert(const SWordIndexRow& hit);
        void Clear()
        {
            if (used == 0)
                return;
            used = 0;
            if (++stamp == 0) { // every stamp used: the slots are cleared once
                std::fill(slots.begin(), slots.end(), SSlot{});
                stamp = 1;
            }
        }
    } m_nearKept;
    WordHitsList m_nearOne; // the list AddHit gives for a kept hit
    // The runs of the words searches have asked for, by WordId (GetWordRuns). An entry outlives
    // its search while its table does: the file cache takes an unchanged file up again as the
    // same table, which the entry knows without holding it (a held table is never set aside).
    struct SKeptWordRuns {
        SWordRuns runs; // its table held only while a search runs
        std::weak_ptr<TLookupTable<SWordIndexRow>> table;
        SLookWordRow row;
        // The running numbers of the rows in their documents' word wheels (by row - runs.first),
        // made a run at a time on first need by a phrase or near node in one pass and kept with
        // the main index's positions they come from (counted among them).
        std::vector<uint32_t> ranks;
        std::vector<int8_t> ranked; // by run: -1 not yet, 0 some row has no row of its own, 1 numbered
    };
    // The running numbers of the run of a word's rows that the pass is at, in a document of these
    // positions, or null where the pass keeps reading the positions (the snapshot's, a row
    // without a row of its own, no room left under the bound).
    const uint32_t* RanksOfRun(SKeptWordRuns* kept, size_t run, const SNearDoc& doc);
    std::unordered_map<uint32_t, SKeptWordRuns> m_wordRuns;
    // A word's runs let go, or all of them, with the running numbers kept with them: those are
    // counted among the positions held, so that the room they took is there again.
    void ForgetWordRuns(std::unordered_map<uint32_t, SKeptWordRuns>::iterator entry);
    void ForgetAllWordRuns();
    std::string m_strWordRunsFolder;
    size_t m_nWordRunsHeld = 0;
    bool m_bWordRunsKept = false;
    const SWordRuns* m_pLastWordRuns = nullptr; // the runs GetWordRuns answered last
    uint32_t m_nLastWordRunsId = 0;
    // The runs when they cover the rows first..last that their table holds, else null.
    static const SWordRuns* Covering(const SWordRuns& runs, uint32_t first, uint32_t last);
    // Begins and ends a search's use of the runs: at its end their tables are let go, or at the
    // end of Search while m_bRunTablesToSearchEnd is set (its writer reads the same files, which
    // the file cache then does not drop while held: see CWordIndexFileCache::Evict).
    void KeepWordRuns();
    void ReleaseWordRuns();
    void LetGoRunTables();
    bool m_bRunTablesToSearchEnd = false;
    ISearchHitsCache* m_pHitsCache = nullptr;
    uint32_t m_nLines = 5;
    uint32_t m_nSpeeches = 0;
    bool m_bWholePage = false;
    uint32_t m_nHorizontalMargin = 0;
    uint32_t m_nVerticalMargin = 0;
    uint32_t m_nUnits = 5;
    bool m_bWholeViewerPage = false;
    bool m_bSnapToSpeeches = false;
    uint32_t m_nSearchValue1 = 1;
    uint32_t m_nSearchValue2 = 0;
    // The search look-ups, loaded by InitSearch; a failed one stays made and empty.
    std::shared_ptr<TLookupTable<SSpeechIndexRow>> m_speechIndex;
    std::shared_ptr<TLookupTable<SPageIndexRow>> m_pageIndex;
    std::shared_ptr<TLookupTable<SVTPageIndexRow>> m_vtPageIndex;
    std::shared_ptr<TLookupTable<SLookWordRow>> m_wordLookup;
    std::shared_ptr<TLookupTable<SLookSpeechRow>> m_speechLookup;
    std::shared_ptr<TLookupTable<SLookPageRow>> m_pageLookup;
    std::shared_ptr<TLookupTable<SLookPageRow>> m_vtPageLookup;
    std::shared_ptr<TLookupTable<SLookDocIdRow>> m_docIdLookup;
    std::shared_ptr<TLookupTable<SLookTextRow>> m_textLookup;
    std::shared_ptr<TLookupTable<char>> m_textWords;
    CNoiseWords m_noiseWords;
    std::shared_ptr<ISupplementalWordIndex> m_supplemental;
    std::shared_ptr<ISupplementalWordIndex> m_snapshot;
    uint64_t m_nSnapshotChanges = 0; // the index's Changes() when m_snapshot was taken
    CWordIndexFileCache m_fileCache{5};
    std::shared_ptr<CFileIndexer> m_transcriptIndexer;
    // The texts' indexer of the build running, dropped at its end.
    std::shared_ptr<CFileIndexer> m_textIndexer;
    bool m_bCaseBlind = false;
    // The build under way: its folders and ids, its progress and what its documents stored.
    uint32_t m_nNewBuild = 0;
    uint32_t m_nNewWordWheelBuild = 0;
    std::string m_strNewIndexFolder;
    std::string m_strNewWordWheelFolder;
    CBuildProgressWrap* m_pProgress = nullptr;
    std::unique_ptr<CIndexBuildStore> m_pStore;
    KestrinCaseUpgrade::ContentIndexerFactory m_contentIndexerFactory;
    std::string m_strStoreError;
};

// last - first as an int; rows read from a damaged file may lie further apart than an int holds.
inline int DocLastIndex(uint32_t first, uint32_t last)
{
    const int64_t n = static_cast<int64_t>(last) - first;
    return n > INT32_MAX ? INT32_MAX : (n < INT32_MIN ? INT32_MIN : static_cast<int>(n));
}

// The bytes of rows first..last of a main index table that the table has, count of them; null
// when it has none of them.
template <typename Row>
const uint8_t* MainDocRowBytes(TLookupTable<Row>* table, uint32_t first, uint32_t last, uint32_t& count)
{
    count = 0;
    const uint32_t rows = table ? table->GetCount() : 0;
    if (first >= rows || last < first)
        return nullptr;
    count = std::min(last, rows - 1) - first + 1;
    return table->GetData() + static_cast<size_t>(first) * TRowCodec<Row>::kSize;
}

// One document's rows first..last of the main index's page, viewer page and speech tables.
class CMainDocPageIndex : public IDocPageIndex {
public:
    CMainDocPageIndex(std::shared_ptr<TLookupTable<SPageIndexRow>> table, uint32_t first, uint32_t last)
        : m_table(std::move(table)), m_nFirst(first), m_nLast(last)
    {
    }
    int GetLastIndex() override { return DocLastIndex(m_nFirst, m_nLast); }
    ESCResult Find(uint32_t point, int& index) override;
    ESCResult Get(int index, uint32_t& linePoint) override;
    const uint8_t* RowBytes(uint32_t& count) override;

private:
    std::shared_ptr<TLookupTable<SPageIndexRow>> m_table;
    uint32_t m_nFirst, m_nLast;
};

class CMainDocVTPageIndex : public IDocVTPageIndex {
public:
    CMainDocVTPageIndex(std::shared_ptr<TLookupTable<SVTPageIndexRow>> table, uint32_t first, uint32_t last)
        : m_table(std::move(table)), m_nFirst(first), m_nLast(last)
    {
    }
    ESCResult Find(uint32_t key, int& index) override;
    ESCResult Get(int index, SVTPageIndexRow& row) override;
    int GetLastIndex() override { return DocLastIndex(m_nFirst, m_nLast); }

private:
    std::shared_ptr<TLookupTable<SVTPageIndexRow>> m_table;
    uint32_t m_nFirst, m_nLast;
};

class CMainDocSpeechIndex : public IDocSpeechIndex {
public:
    CMainDocSpeechIndex(std::shared_ptr<TLookupTable<SSpeechIndexRow>> table, uint32_t first, uint32_t last)
        : m_table(std::move(table)), m_nFirst(first), m_nLast(last)
    {
    }
    ESCResult Find(uint32_t point, int& index) override;
    ESCResult Get(int index, SSpeechIndexRow& row) override;
    int GetLastIndex() override { return DocLastIndex(m_nFirst, m_nLast); }

private:
    std::shared_ptr<TLookupTable<SSpeechIndexRow>> m_table;
    uint32_t m_nFirst, m_nLast;
};

// Makes a client (with the delegate, or a default one when none is given) and opens it; on 0
// the client is handed out.
ESCResult OpenSearchClientCX(const std::string& mainFolder, std::shared_ptr<CSearchCX>& client,
                             ISearchClientDBDelegate* delegate, bool ownsDelegate, bool create,
                             const char* noiseWordFile, std::shared_ptr<ISupplementalWordIndex> supplemental);

// Builds the opened client's index (BuildIndex with these arguments); 1 for a client that is
// none of this area's.
ESCResult SearchClientBuildUI(const std::shared_ptr<CSearchCX>& client, CBuildProgress* progress, unsigned count,
                              const CDocumentDir* folders, const char* noiseWordFile, int rebuildAll,
                              TLookupTable<SSortWordIndexRow>* sortTable, bool manageProgress);

// The other client entry points. A client that is none of this area's answers 1.
// A whole or partial build with a sink that shows nothing, no sort table and the progress
// managed by the build.
ESCResult SearchClientBuild(const std::shared_ptr<CSearchCX>& client, unsigned count, const CDocumentDir* folders,
                            const char* noiseWordFile, int rebuildAll);
// A build of the real-time transcripts the factory opens, with a sink that shows nothing.
ESCResult SearchClientBuildRealtime(IIndexableRTXFileFactory* factory, const std::shared_ptr<CSearchCX>& client,
                                    unsigned count, const CDocumentDir* folders, const char* noiseWordFile);
// One file of the document type into the index.
ESCResult SearchClientBuildFile(const std::shared_ptr<CSearchCX>& client, const char* path, uint32_t type,
                                const NoiseWordMap& noiseWords, bool keepOption);
