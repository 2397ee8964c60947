// The search of a client: the query language, the evaluation of the search tree over the main
// and the supplemental index, the result files with their score order and conflation, and the
// word-wheel queries.
#include "wordindex/client/CSearchClient.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/resources/Resources.h"
#include "platform/win/Windows1252.h"
#include "repositorydb/model/MachineIdentity.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/stat.h>

#define SEARCH_REPORT(level, text)                                                                                     \
    do {                                                                                                               \
        if (CXLogEnabled(level))                                                                                       \
            CXLogPP((level),                                                                                           \
                    (std::string(text) + CXLogLocation("SearchClientSearch", __LINE__, __PRETTY_FUNCTION__)).c_str()); \
    } while (0)

namespace {

class CSearchMutexHold {
public:
    explicit CSearchMutexHold(QVFC::LMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CSearchMutexHold() { m_mutex.Unlock(); }
    CSearchMutexHold(const CSearchMutexHold&) = delete;
    CSearchMutexHold& operator=(const CSearchMutexHold&) = delete;

private:
    QVFC::LMutex& m_mutex;
};

// Empties a pointer the search sets for a while, however the while ends.
template <typename T>
struct SClearedOnExit {
    T*& slot;
    ~SClearedOnExit() { slot = nullptr; }
};

// The search's progress texts (the engine's string table).
constexpr unsigned kTitleText = 228;
constexpr unsigned kWritingResultsText = 229;
constexpr unsigned kWritingConflationText = 230;
constexpr unsigned kParsingText = 231;
constexpr unsigned kBuildingTreeText = 232;
constexpr unsigned kDocumentListText = 233;
constexpr unsigned kFindingHitsText = 234;
constexpr uint32_t kProgressSteps = 8;
constexpr uint32_t kProgressValue = 4000;
constexpr uint32_t kWheelWordId = 1000;
constexpr int64_t kCancelTestDelayMs = 1000;

std::string ProgressText(unsigned id)
{
    std::string text;
    LoadResourceString(id, text);
    return text;
}

std::string Formatted(const char* format, uint32_t value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

class CStopwatch {
public:
    int64_t ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The sink of the running search, for one call.
class CProgressHold {
public:
    CProgressHold(IModalProgressBar*& slot, IModalProgressBar* sink) : m_slot(slot) { m_slot = sink; }
    ~CProgressHold() { m_slot = nullptr; }
    CProgressHold(const CProgressHold&) = delete;
    CProgressHold& operator=(const CProgressHold&) = delete;

private:
    IModalProgressBar*& m_slot;
};

uint32_t ScoreRank(uint32_t type)
{
    switch (type) {
    case 1:
    case 11:
        return 0;
    case 2:
    case 5:
        return 5;
    case 4:
    case 6:
        return 10;
    case 3:
    case 7:
        return 15;
    case 10:
        return 20;
    case 8:
        return 25;
    default:
        return 30;
    }
}

bool ByDocumentPageStart(const SResultSetRow& a, const SResultSetRow& b)
{
    if (a.localId != b.localId)
        return a.localId < b.localId;
    if (a.page != b.page)
        return a.page < b.page;
    return a.start < b.start;
}

} // namespace

// --- the query language ---

ESCResult CSearchClient::ParseTerms(const std::string& text, SearchTreeList& list)
{
    return SearchTerms::Parse(Utf8ToWindows1252(text), list);
}

CSearchTree* CSearchClient::BuildSearchTree(SearchTreeList& list) { return SearchTerms::BuildTree(list); }

bool CSearchClient::HasSearchSyntax(const std::string& text) { return SearchTerms::HasSearchSyntax(text); }

uint32_t CSearchClient::CountSearchTerms(const std::string& text)
{
    InitSearch();
    SearchTreeList list;
    CSearchTreeListHold hold(list);
    if (ParseTerms(text, list) != ESCR_OK)
        return 0;
    return static_cast<uint32_t>(std::count_if(list.begin(), list.end(), [](const CSearchTree* node) {
        return node->IsTerm();
    }));
}

// --- execution ---

bool CSearchClient::SearchCancelled() { return m_pSearchProgress && m_pSearchProgress->IsCancelled(); }

ESCResult CSearchClient::ReportSearchStep(unsigned textId, bool advance)
{
    if (!m_pSearchProgress)
        return ESCR_OK;
    if (advance)
        m_pSearchProgress->Step(1);
    m_pSearchProgress->SetStatus(ProgressText(textId));
    return m_pSearchProgress->IsCancelled() ? ESCR_CANCELLED : ESCR_OK;
}

void CSearchClient::ReadFileCacheLimit()
{
    // Read again only when the user's registry file is another or has changed: the read itself
    // costs a short search several file opens.
    const std::string hive = RegHiveFilePath(HKEY_CURRENT_USER);
    struct stat st {};
    std::string stamp = hive + "|";
    if (!hive.empty() && ::stat(hive.c_str(), &st) == 0)
        stamp += std::to_string(st.st_dev) + "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "|" +
                 std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    if (!hive.empty() && stamp == m_strCacheLimitStamp)
        return;
    m_strCacheLimitStamp = stamp;
    const int32_t limit = ReadUserRegistryInt("Software\\Quorvane\\Talmer Quorvane", "SearchFileCacheMaxOpen", 0);
    if (limit != 0)
        m_fileCache.SetLimit(static_cast<uint32_t>(std::clamp<int32_t>(limit, 1, 10)));
}

ESCResult CSearchClient::SearchCount(const std::string& text, uint32_t& count, const uint32_t* groupId, uint32_t kinds,
                                     IModalProgressBar* progress, uint32_t coveredKinds)
{
    count = 0;
    std::string message;
    ESCResult result = ESCR_OK;
    CProgressHold sink(m_pSearchProgress, progress);
    if (!IsOpen()) {
        message = "CSearchClient::SearchCount - ESCR_DB_NOT_OPEN";
        result = ESCR_DB_NOT_OPEN;
    } else {
        if (progress) {
            const std::string title = ProgressText(kTitleText);
            progress->Begin(kProgressSteps, title, kProgressValue);
            progress->SetTitle(title);
        }
        ReadFileCacheLimit();
        InitSearch();
        WordHitsList hits;
        uint64_t kept = 0; // the top node's near hits, when counted without their lists
        {
            m_pNearKeptCount = m_pHitsCache ? nullptr : &kept;
            const SClearedOnExit<uint64_t> counting{m_pNearKeptCount};
            result = SearchInt(text, hits, groupId, kinds, coveredKinds);
        }
        if (result == ESCR_OK) {
            result = CountResults(hits, count);
            if (result != ESCR_OK)
                message = Formatted("CSearchClient::SearchCount - Error returned from call to CountResults - %d", result);
            else if (kept != 0)
                count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(count) + kept, UINT32_MAX));
            if (m_pHitsCache)
                m_pHitsCache->Offer(hits);
        }
        if (progress)
            progress->End(result != ESCR_OK);
    }
    if (!message.empty() && result != ESCR_CANCELLED)
        SEARCH_REPORT(CXLOG_ERROR, message);
    m_fileCache.EndSearch();
    return result;
}

ESCResult CSearchClient::SearchInt(const std::string& text, WordHitsList& hits, const uint32_t* groupId,
                                   uint32_t kinds, uint32_t coveredKinds)
{
    if (!IsOpen()) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchCount - ESCR_DB_NOT_OPEN");
        return ESCR_DB_NOT_OPEN;
    }
    SearchTreeList list;
    CSearchTreeListHold hold(list);
    struct CProximityCacheHold {
        std::map<uint32_t, std::vector<SWordWheelRowEx>>& cache;
        std::unordered_map<uint32_t, SNearPositions>& positions;
        const SNearPositions*& last;
        CSearchClient& client;
        ~CProximityCacheHold()
        {
            cache.clear();
            positions.clear();
            last = nullptr;
            client.ReleaseWordRuns();
        }
    } proximityHold{m_proximityCache, m_nearSnapshotPositions, m_pNearLast, *this};
    KeepWordRuns();

    ESCResult result = ReportSearchStep(kParsingText, false);
    if (result != ESCR_OK)
        return result;
    result = ParseTerms(text, list);
    if (result != ESCR_OK) {
        SEARCH_REPORT(CXLOG_ERROR, Formatted("CSearchClient::SearchCount - Error returned from call to ParseTerms - %d", result));
        return result;
    }
    if ((result = ReportSearchStep(kBuildingTreeText, true)) != ESCR_OK)
        return result;
    CSearchTree* root = BuildSearchTree(list);
    if ((result = ReportSearchStep(kDocumentListText, true)) != ESCR_OK)
        return result;
    result = GetDocList(groupId, kinds, coveredKinds);
    if (result != ESCR_OK && result != ESCR_CANCELLED) {
        // The filter's own code: callers take 4 for the user's cancel and say nothing.
        SEARCH_REPORT(CXLOG_ERROR, Formatted("CSearchClient::SearchCount - Error returned from call to GetDocList - %d", result));
        return result;
    }
    result = FindWordIds(root);
    if (result != ESCR_OK) {
        SEARCH_REPORT(CXLOG_ERROR, Formatted("CSearchClient::SearchCount - Error returned from call to FindWordIds - %d", result));
        return result;
    }
    if ((result = ReportSearchStep(kFindingHitsText, true)) != ESCR_OK)
        return result;
    result = FindRanges(root, hits);
    if (result != ESCR_OK) {
        if (result != ESCR_CANCELLED)
            SEARCH_REPORT(CXLOG_ERROR,
                          Formatted("CSearchClient::SearchCount - Error returned from call to FindRanges - %d", result));
        return result;
    }
    return ReportSearchStep(kFindingHitsText, true);
}

ESCResult CSearchClient::GetDocList(const uint32_t* groupId, uint32_t kinds, uint32_t coveredKinds)
{
    CSearchMutexHold hold(m_mutex);
    // The documents of the last filter stand while its arguments (the restriction lists among
    // them), the active build and the delegate's stamp do: the filter's statement is most of a
    // search through a case.
    std::string stamp = m_pDelegate->GetDocumentFilterStamp();
    if (m_pDocSet && m_docSetKey.Matches(stamp, groupId, kinds, coveredKinds, m_nActiveBuild, m_nContentListsChange)) {
        if (SearchCancelled()) {
            m_pDocSet = std::make_unique<DocumentSet>(); // as a cancel right after the filter leaves it
            m_docSetKey.stamp.clear();
        }
        return ESCR_OK;
    }
    m_docSetKey.stamp.clear();
    // Set in full only once the filter has run through (an empty stamp matches nothing).
    auto keep = [&] {
        m_docSetKey = {std::move(stamp), groupId != nullptr, groupId ? *groupId : 0, kinds, coveredKinds, m_nActiveBuild,
                       m_nContentListsChange};
    };
    m_pDocSet = std::make_unique<DocumentSet>();
    std::unique_ptr<IDocumentsTableSet> set(m_pDelegate->CreateDocumentsTableSet());
    if (!set)
        return ESCR_DB_QUERY_FAILED;
    const ESCResult result =
        m_pDelegate->OpenDocumentFilter(set.get(), 0, groupId, nullptr, kinds, coveredKinds, &m_contentLists);
    if (result != ESCR_OK)
        return result;
    if (SearchCancelled())
        return ESCR_OK;
    if (set->GetCount() == 0) {
        keep();
        return ESCR_OK;
    }
    m_pDocSet->reserve(set->GetCount());
    // The filter's rows narrowed by the content restriction lists, each row decided in memory.
    const bool restricted = m_contentLists.InUse();
    const std::set<uint32_t> values(m_contentLists.values.begin(), m_contentLists.values.end());
    const std::set<uint64_t> keys(m_contentLists.keys.begin(), m_contentLists.keys.end());
    CStopwatch watch;
    for (bool row = set->MoveFirst(); row && set->IsValid(); row = set->MoveNext()) {
        const uint32_t docId = set->GetDocId();
        if (docId && (!restricted || AdmittedByContentLists(docId, values, keys)))
            m_pDocSet->insert(docId);
        if (m_pSearchProgress && watch.ElapsedMs() > kCancelTestDelayMs && m_pSearchProgress->IsCancelled())
            return ESCR_CANCELLED;
    }
    keep();
    return ESCR_OK;
}

bool CSearchClient::AdmittedByContentLists(uint32_t docId, const std::set<uint32_t>& values,
                                           const std::set<uint64_t>& keys)
{
    if (values.count(docId))
        return true;
    if (keys.empty() || !m_docIdLookup)
        return false;
    const TRowPtr<SLookDocIdRow> row = m_docIdLookup->GetAt(docId);
    return row && keys.count(ContentKey(row.Get().docType, row.Get().localId)) != 0;
}

ESCResult CSearchClient::FindWordIds(CSearchTree* node)
{
    CSearchMutexHold hold(m_mutex);
    // The chain of right links is walked in a loop, the left operands recursively: a long text of
    // many ORs is a long right chain.
    for (; node && !node->IsTerm(); node = node->m_pRight)
        if (ESCResult r = FindWordIds(node->m_pLeft); r != ESCR_OK)
            return r;
    if (!node)
        return ESCR_OK;
    if (!node->m_bWildcard) {
        FindWordLocatables(node->m_strText, node->m_words);
        return ESCR_OK;
    }
    const SWildcardPattern pattern = SWildcardPattern::FromText(node->m_strText);
    if (pattern.prefixLength == 0 && !pattern.singleCharacter)
        return ESCR_OK; // a term beginning with "!" stands for no word
    FindWildcardWords(pattern, node->m_words);
    return ESCR_OK;
}

ESCResult CSearchClient::FindRanges(CSearchTree* root, WordHitsList& out)
{
    if (root->IsTerm())
        return GetTermHitsInDocs(root, out);
    return EvaluateNode(root, out);
}

ESCResult CSearchClient::CountResults(const WordHitsList& hits, uint32_t& count)
{
    uint64_t total = 0;
    for (const WordHitsPtr& list : hits)
        total += list->GetCount();
    count = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    return ESCR_OK;
}

namespace {

// Nodes whose hits lie only in documents that hold both sides.
bool NeedsBothSides(int32_t kind)
{
    return kind == CSearchTree::eAnd || kind == CSearchTree::eWithin || kind == CSearchTree::ePrecedes ||
           kind == CSearchTree::eAdjacent;
}

void KeepCommon(DocumentSet& kept, const DocumentSet& other) { kept.KeepCommon(other); }

} // namespace

void CSearchClient::NeededDocuments(CSearchTree* node, DocumentSet& out)
{
    if (node->IsTerm()) {
        for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
            if (WordHitsPtr hits = word->GetAllHits(this))
                hits->CollectDocuments(out, this);
        return;
    }
    switch (node->m_nKind) {
    case CSearchTree::eOr:
        NeededDocuments(node->m_pLeft, out);
        NeededDocuments(node->m_pRight, out);
        return;
    case CSearchTree::eButNot:
        NeededDocuments(node->m_pLeft, out);
        return;
    default:
        if (!NeedsBothSides(node->m_nKind))
            return; // no hits at all
        break;
    }
    DocumentSet left, right;
    NeededDocuments(node->m_pLeft, left);
    if (left.empty())
        return;
    NeededDocuments(node->m_pRight, right);
    KeepCommon(left, right);
    out.merge(left);
}

ESCResult CSearchClient::EvaluateNode(CSearchTree* node, WordHitsList& out)
{
    // Only this node's own near hits may be counted without their lists: the nodes below hand
    // theirs on.
    uint64_t* const keptCount = std::exchange(m_pNearKeptCount, nullptr);
    const bool keptRows = std::exchange(m_bNearKeptRows, false);
    if (SearchCancelled())
        return ESCR_CANCELLED;
    if (node->IsTerm())
        return GetTermHits(node, out);
    const bool nearNode = node->m_nKind == CSearchTree::eAdjacent || node->m_nKind == CSearchTree::eWithin ||
                          node->m_nKind == CSearchTree::ePrecedes;
    if (keptCount && !m_pNodeDocuments && nearNode) {
        uint64_t near = 0;
        if (CountNearInOnePass(node, near)) {
            *keptCount += near;
            return ESCR_OK;
        }
    }
    if (keptRows && !m_pNodeDocuments && nearNode) {
        std::vector<CMainKeptRows::SRow> rows;
        if (KeepNearInOnePass(node, rows)) {
            if (!rows.empty())
                out.push_back(std::make_shared<CMainKeptRows>(std::move(rows)));
            return ESCR_OK;
        }
    }
    if (!m_pNodeDocuments && NeedsBothSides(node->m_nKind) && !(node->m_pLeft->IsTerm() && node->m_pRight->IsTerm())) {
        // Every operation keeps a document's hits from the hits of that document alone, so the
        // terms below can be narrowed to the documents that hold all the words the node needs:
        // a phrase of three words then walks the common middle word's hits of the few documents
        // that hold all three, not of every document that holds one neighbour. (Over two terms
        // the node's own narrowing is the same.)
        DocumentSet documents;
        NeededDocuments(node, documents);
        KeepCommon(documents, m_pDocSet ? *m_pDocSet : DocumentSet());
        m_pNodeDocuments = &documents;
        const SClearedOnExit<const DocumentSet> narrowing{m_pNodeDocuments};
        m_pNearKeptCount = keptCount;
        return EvaluateNode(node, out);
    }
    WordHitsList left, right;
    if (ESCResult r = EvaluateNode(node->m_pLeft, left); r != ESCR_OK)
        return r;
    if (ESCResult r = EvaluateNode(node->m_pRight, right); r != ESCR_OK)
        return r;
    const SClearedOnExit<uint64_t> counting{m_pNearKeptCount};
    m_pNearKeptCount = keptCount;
    switch (node->m_nKind) {
    case CSearchTree::eOr:
        return UniteHits(out, left, right);
    case CSearchTree::eAnd:
        return IntersectHitsByDoc(out, left, right);
    case CSearchTree::eButNot:
        return ExcludeHitsByDoc(out, left, right);
    case CSearchTree::eWithin:
        return FindNearHits(out, left, right, node->m_nDistance, false);
    case CSearchTree::ePrecedes:
    case CSearchTree::eAdjacent:
        return FindNearHits(out, left, right, node->m_nDistance, true);
    default:
        return ESCR_OK;
    }
}

ESCResult CSearchClient::GetTermHits(CSearchTree* node, WordHitsList& out)
{
    for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
        if (WordHitsPtr hits = word->GetAllHits(this)) {
            if (m_pNodeDocuments)
                hits->FilterInto(*m_pNodeDocuments, out, this, nullptr, 0);
            else
                out.push_back(std::move(hits));
        }
    return ESCR_OK;
}

ESCResult CSearchClient::GetTermHitsInDocs(CSearchTree* node, WordHitsList& out)
{
    CSearchMutexHold hold(m_mutex);
    const DocumentSet empty;
    for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
        word->GetHitsInDocuments(m_pDocSet ? *m_pDocSet : empty, out, this);
    return ESCR_OK;
}

ESCResult CSearchClient::UniteHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, nullptr, 0);
    for (const WordHitsPtr& list : right)
        list->FilterInto(documents, out, this, nullptr, 0);
    return ESCR_OK;
}

ESCResult CSearchClient::IntersectHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    DocumentSet inLeft, inRight;
    for (const WordHitsPtr& list : left)
        list->CollectDocuments(inLeft, this);
    for (const WordHitsPtr& list : right)
        list->CollectDocuments(inRight, this);
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, &inRight, 0);
    for (const WordHitsPtr& list : right)
        list->FilterInto(documents, out, this, &inLeft, 0);
    return ESCR_OK;
}

ESCResult CSearchClient::ExcludeHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    DocumentSet inRight;
    for (const WordHitsPtr& list : right)
        list->CollectDocuments(inRight, this);
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, &inRight, 1);
    return ESCR_OK;
}

// --- results ---

ESCResult CSearchClient::Search(const std::string& text, CSearchResultSet* results, const uint32_t* groupId,
                                uint32_t kinds, IModalProgressBar* progress, uint32_t coveredKinds)
{
    std::string message;
    ESCResult result = ESCR_OK;
    CProgressHold sink(m_pSearchProgress, progress);
    if (!results) {
        message = "CSearchClient::Search - NULL CSearchResultSet";
        result = ESCR_NO_RESULT_SET;
    } else {
        SEARCH_REPORT(CXLOG_INFO, "CSearchClient::Search - Search term is " + text + ", result file is " +
                                      results->GetName());
        if (!IsOpen()) {
            message = "CSearchClient::Search - ESCR_DB_NOT_OPEN";
            result = ESCR_DB_NOT_OPEN;
        }
    }
    if (result == ESCR_OK) {
        InitSearch();
        // The files the search's words were found in are read again by the writer: held until
        // it is done, and let go before the cache sets its files aside.
        struct CRunTablesHold {
            CSearchClient& client;
            explicit CRunTablesHold(CSearchClient& c) : client(c) { client.m_bRunTablesToSearchEnd = true; }
            ~CRunTablesHold()
            {
                client.m_bRunTablesToSearchEnd = false;
                client.LetGoRunTables();
            }
        } runTables{*this};
        WordHitsList hits;
        const bool cached = m_pHitsCache && m_pHitsCache->Fetch(hits);
        if (progress) {
            // Only a search with a sink loads its title: a resource look-up costs a short search
            // a few percent.
            const std::string title = ProgressText(kTitleText);
            progress->Begin(kProgressSteps, title, kProgressValue);
            progress->SetTitle(title);
        }
        if (cached) {
            if (progress)
                progress->Step(4);
        } else {
            // The top node's hits, kept in one pass, reach the writer as rows.
            struct CKeptRowsHold {
                bool& flag;
                ~CKeptRowsHold() { flag = false; }
            } keptRows{m_bNearKeptRows};
            m_bNearKeptRows = true;
            result = SearchInt(text, hits, groupId, kinds, coveredKinds);
        }
        if (result == ESCR_OK)
            result = ReportSearchStep(kWritingResultsText, false);
        if (result == ESCR_OK) {
            result = WriteResultSet(hits, results);
            if (result != ESCR_OK)
                message = Formatted("CSearchClient::Search - Error returned from call to WriteResultSet - %d", result);
        }
        // Rows the writer already left in the score's order are not sorted again.
        if (result == ESCR_OK && results != std::exchange(m_pScoredResults, nullptr)) {
            result = WriteScore(results);
            if (result != ESCR_OK)
                message = Formatted("CSearchClient::Search - Error returned from call to WriteScore - %d", result);
        }
        if (result == ESCR_OK)
            result = ReportSearchStep(kWritingConflationText, true);
        if (result == ESCR_OK && results->WantsConflation()) {
            if (auto* conflation = dynamic_cast<CConflationResultSet*>(results)) {
                result = WriteConflate(conflation);
                if (result != ESCR_OK)
                    message = Formatted("CSearchClient::Search - Error returned from call to WriteConflate - %d", result);
            }
        }
        if (m_pHitsCache)
            m_pHitsCache->Release();
        if (progress)
            progress->End(result != ESCR_OK);
    }
    if (!message.empty() && result != ESCR_CANCELLED)
        SEARCH_REPORT(CXLOG_ERROR, message);
    m_fileCache.EndSearch();
    return result;
}

namespace {
// The order WriteScore gives the rows: the kinds by their rank, each in document, page and
// place order.
bool ByScore(const SResultSetRow& a, const SResultSetRow& b)
{
    const uint32_t ra = ScoreRank(a.docType), rb = ScoreRank(b.docType);
    if (ra != rb)
        return ra < rb;
    return ByDocumentPageStart(a, b);
}
// A result row's bytes are its fields in order, little-endian, then four zero bytes: where the
// row lies in memory just so, they are copied whole, not field by field.
constexpr bool kResultRowIsItsBytes =
    std::endian::native == std::endian::little && sizeof(SResultSetRow) == 28 && offsetof(SResultSetRow, wordId) == 0 &&
    offsetof(SResultSetRow, localId) == 4 && offsetof(SResultSetRow, docType) == 8 &&
    offsetof(SResultSetRow, page) == 10 && offsetof(SResultSetRow, start) == 12 && offsetof(SResultSetRow, place) == 16 &&
    offsetof(SResultSetRow, rangeStart) == 20 && offsetof(SResultSetRow, rangeEnd) == 24;
static_assert(SResultSetRow::kSize == 32);

inline void EncodeResultRow(const SResultSetRow& row, uint8_t* to)
{
    if constexpr (kResultRowIsItsBytes) {
        std::memcpy(to, &row, 28);
        std::memset(to + 28, 0, 4);
    } else {
        TRowCodec<SResultSetRow>::Encode(row, to);
    }
}
// Whether a row is in the order WriteScore gives them after the row before (rows of one
// document and kind differ in page and place only).
bool FollowsInScore(const SResultSetRow& row, const SResultSetRow& before)
{
    if (row.localId == before.localId && row.docType == before.docType)
        return before.page < row.page || (before.page == row.page && before.start <= row.start);
    return !ByScore(row, before);
}
// A stable sort of rows by ByScore, given the ends of the lists they came in: each list is
// mostly in order already (one word's hits, document by document), so the lists are sorted
// alone where they are not and then merged in pairs, a few passes in place of a sort's many.
// A merge takes from the earlier list on a tie, so ties keep the rows' order as a stable sort.
// other is room for the merges, kept by the caller (its rows and rows's may trade places).
void SortListsMerged(IWordHits::HitResults& rows, const std::vector<size_t>& ends, IWordHits::HitResults& other)
{
    auto less = [](const IWordHits::SHitResult& a, const IWordHits::SHitResult& b) { return ByScore(a.row, b.row); };
    std::vector<size_t> runs{0};
    for (const size_t end : ends)
        if (end > runs.back()) {
            if (!std::is_sorted(rows.begin() + runs.back(), rows.begin() + end, less))
                std::stable_sort(rows.begin() + runs.back(), rows.begin() + end, less);
            runs.push_back(end);
        }
    if (runs.size() <= 2)
        return;
    other.resize(rows.size());
    IWordHits::SHitResult* from = rows.data();
    IWordHits::SHitResult* to = other.data();
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t begin = runs[r], middle = runs[r + 1];
            const size_t end = r + 2 < runs.size() ? runs[r + 2] : middle;
            std::merge(from + begin, from + middle, from + middle, from + end, to + begin, less);
            merged.push_back(end);
        }
        std::swap(from, to);
        runs = std::move(merged);
    }
    if (from != rows.data())
        rows.swap(other);
}

} // namespace

ESCResult CSearchClient::WriteResultSet(const WordHitsList& hits, CSearchResultSet* results)
{
    m_pScoredResults = nullptr;
    if (!results->OpenAppendIn(m_fileCache.ResultFolder(), results->GetName()))
        return ESCR_NO_RESULT_SET;
    CRangeViewsHold views(m_rangeViews);
    CStopwatch watch;
    uint64_t total = 0, dropped = 0;
    for (const WordHitsPtr& list : hits)
        total += list->GetCount();
    // The rows are gathered and put in order here, then written in one piece: into a file that
    // held no rows before, in the order WriteScore gives them, so that nothing is mapped, read
    // and sorted twice (a stable sort by the score's order is the sort by document, page and
    // place followed by the score's). Rows a file held before are sorted with the new ones there.
    IWordHits::HitResults& out = m_hitResults;
    out.clear();
    const size_t most = static_cast<size_t>(std::min<uint64_t>(total, m_nMaxResultRows));
    out.reserve(most);
    // Each row is encoded where it goes as soon as it is whole; the buffer only grows (up to
    // what it keeps), so it is not cleared a search.
    constexpr size_t kKeptBytes = size_t(4) << 20;
    uint8_t* bytes = nullptr;
    // Room for the rows gathered so far: a list that gives more rows than it counted still fits.
    auto room = [&](size_t rows) {
        if (m_resultBytes.size() < rows * SResultSetRow::kSize)
            m_resultBytes.resize(rows * SResultSetRow::kSize);
        bytes = m_resultBytes.data();
    };
    room(most);
    auto encode = [&](size_t k) { EncodeResultRow(out[k].row, bytes + k * SResultSetRow::kSize); };
    auto write = [&](size_t rows) {
        // One write, also of no rows: a file written again in place is cut once, at its new end.
        const uint32_t size = static_cast<uint32_t>(rows * SResultSetRow::kSize);
        const bool written = results->Write(bytes, size) == size;
        if (m_resultBytes.size() > kKeptBytes) {
            std::vector<uint8_t>().swap(m_resultBytes);
            IWordHits::HitResults().swap(m_hitResults);
            IWordHits::HitResults().swap(m_mergedResults);
            std::vector<size_t>().swap(m_resultRunEnds);
        }
        if (!written)
            SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::WriteResultSet - cannot write to " + results->GetName());
        return written;
    };
    // Whether the rows so far are in the order WriteScore gives them, row by row against the one
    // before.
    bool ordered = true;
    // Whether rows lie only in their bytes, not in out (the main lists' road).
    bool onlyEncoded = false;
    const bool fresh = results->AppendStart() == 0;
    SLastRange last;
    auto cancelled = [&] {
        return m_pSearchProgress && watch.ElapsedMs() > kCancelTestDelayMs && m_pSearchProgress->IsCancelled();
    };
    // Ranges for rows begin..end, each encoded where it goes and its local id put in; false when
    // the search is cancelled, the rows up to end written.
    auto take = [&](size_t begin, size_t end) {
        {
            // The lock the ranges take, held for the run, and not taken again a hit. Let go
            // before the cancel test, which may wait on another thread.
            CRangesLockHold ranges(*this);
            RangesOfRows(out.data() + begin, end - begin, last);
        }
        // Through locals: the encoded bytes' stores could otherwise alias the vector and the buffer.
        IWordHits::SHitResult* const rows = out.data();
        uint8_t* const to = bytes;
        bool inOrder = ordered;
        for (size_t k = begin; k < end; ++k) {
            SResultSetRow& row = rows[k].row;
            const uint32_t localId = rows[k].localId;
            uint8_t* const encoded = to + k * SResultSetRow::kSize;
            // Copied before the local id is stored into the row: a whole-row load right behind
            // that store would wait for it.
            EncodeResultRow(row, encoded);
            wirow::PutU32(encoded + 4, localId);
            row.localId = localId;
            if (inOrder && k > 0 && !FollowsInScore(row, rows[k - 1].row))
                inOrder = false;
        }
        ordered = inOrder;
        if (cancelled()) {
            write(end); // the rows so far
            return false;
        }
        return true;
    };
    // The rows a list gives within the limit, the rest counted as dropped.
    auto within = [&](const WordHitsPtr& list) {
        const uint32_t n = list->GetCount();
        const uint64_t written = out.size();
        const uint32_t taken =
            written >= m_nMaxResultRows ? 0 : static_cast<uint32_t>(std::min<uint64_t>(n, m_nMaxResultRows - written));
        dropped += n - taken;
        return taken;
    };
    auto gather = [&](const WordHitsPtr& list) {
        list->GetHitResults(within(list), out, this);
        room(out.size());
    };
    // A main list of several hits whose rows its word's table holds: its rows straight from the
    // hits to their bytes, without a stop in out between (see WriteMainRows); false for any
    // other list, which gather and take serve.
    auto direct = [&](const WordHitsPtr& list) {
        // A phrase's one-hit lists, by the thousand, are told by their rows without another call.
        CMainHitRangeRow* main = list->MainRange();
        if (!main || main->Last() <= main->First())
            return false;
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
        uint64_t held = 0;
        const uint8_t* data = main->HeldRows(this, table, held);
        if (held < main->GetCount())
            return false;
        const size_t written = out.size();
        const uint32_t taken = within(list);
        out.resize(written + taken);
        room(out.size());
        {
            CRangesLockHold ranges(*this);
            WriteMainRows(*main, data, held, taken, out.data() + written, bytes + written * SResultSetRow::kSize,
                          written > 0, last, ordered, FollowsInScore);
        }
        onlyEncoded = true;
        return true;
    };
    // A phrase's one-hit lists come by the thousand, a document's together: a stretch of them is
    // gathered from their words' tables (each asked for once, not once a hit) and ranged in one
    // call, its lock taken once, so that a document's hits share its page rows as one run.
    // Returns the list past the stretch (from itself when hits[from] is no such list).
    struct SHeldTable {
        uint32_t wordId;
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
    };
    std::vector<SHeldTable> heldTables;
    constexpr size_t kStretch = 16384; // lists, kept rows or merged rows between cancel tests
    CMainHitRangeRow::SDocMemo docMemo;
    auto oneHitStretch = [&](size_t from) {
        size_t at = from;
        const size_t end = std::min(hits.size(), from + kStretch);
        // Room for the whole stretch at once, cut back to the rows taken after.
        size_t k = out.size();
        out.resize(k + (end - from));
        for (; at < end; ++at) {
            CMainHitRangeRow* main = hits[at]->MainRange();
            if (!main || main->Last() != main->First())
                break;
            // As within: one hit, taken while the limit allows.
            if (k >= m_nMaxResultRows) {
                ++dropped;
                continue;
            }
            auto held = std::find_if(heldTables.begin(), heldTables.end(),
                                     [&](const SHeldTable& t) { return t.wordId == main->WordId(); });
            if (held == heldTables.end())
                held = heldTables.insert(heldTables.end(), {main->WordId(), GetWordIndexFile(main->WordId())});
            uint64_t rows = 0;
            const uint8_t* data = main->HeldRowsOf(held->table.get(), rows);
            main->FillHitResults(data, rows, 0, 1, out.data() + k++, this, &docMemo);
        }
        out.resize(k);
        room(out.size());
        return at;
    };
    // A node's kept rows (see CMainKeptRows) are taken as the one-hit lists they stand for: the
    // row limit counted the same way, a document's rows ranged as one run, in stretches of as
    // many rows between cancel tests. False when the search was cancelled.
    auto keptStretches = [&](CMainKeptRows& kept, const WordHitsPtr& list) {
        const size_t taken = within(list);
        for (size_t from = 0; from < taken; from += kStretch) {
            const size_t written = out.size(), n = std::min(kStretch, taken - from);
            out.resize(written + n);
            kept.FillHitResults(from, n, out.data() + written, this, docMemo);
            room(out.size());
            if (!take(written, out.size()))
                return false;
        }
        return true;
    };
    // Lists of a few hits each are taken one by one (a phrase's one-hit lists in stretches) while
    // their rows are in the cache. Longer lists' rows are gathered first: where a list starts in a
    // document before the last one of the list before, as each of several words' lists does (a
    // prefix's), they are put in the file's order before their ranges (see below).
    constexpr uint64_t kGatheredListRows = 8;
    if (!fresh || hits.size() < 2 || total < kGatheredListRows * hits.size()) {
        for (size_t i = 0; i < hits.size();) {
            const size_t written = out.size();
            if (const size_t past = oneHitStretch(i); past > i) {
                i = past;
                if (!take(written, out.size()))
                    return ESCR_CANCELLED;
                continue;
            }
            const WordHitsPtr& list = hits[i++];
            if (CMainKeptRows* kept = list->KeptRows()) {
                if (!keptStretches(*kept, list))
                    return ESCR_CANCELLED;
                continue;
            }
            if (direct(list)) {
                if (cancelled()) {
                    write(out.size()); // the rows so far
                    return ESCR_CANCELLED;
                }
                continue;
            }
            gather(list);
            if (!take(written, out.size()))
                return ESCR_CANCELLED;
        }
    } else {
        std::vector<size_t>& ends = m_resultRunEnds;
        ends.clear();
        bool crossed = false;
        for (const WordHitsPtr& list : hits) {
            const size_t written = out.size();
            gather(list);
            if (written > 0 && out.size() > written && out[written].row.localId < out[written - 1].row.localId)
                crossed = true;
            ends.push_back(out.size());
        }
        if (crossed) {
            // A document's hits of all the words then come together, its page rows set up and
            // walked once, not once a word, and nothing is sorted after. The key is what the rows
            // will hold (sorted as the written rows would be, ties kept in the lists' order); the
            // order check still stands behind it.
            for (IWordHits::SHitResult& result : out) {
                std::swap(result.row.localId, result.localId);
                result.row.start = RangeRowStart(result.row);
            }
            SortListsMerged(out, ends, m_mergedResults);
            for (IWordHits::SHitResult& result : out)
                std::swap(result.row.localId, result.localId);
            // Taken in stretches, so that a cancel is still seen as often.
            ends.clear();
            for (size_t end = 0; end < out.size();)
                ends.push_back(end = std::min(out.size(), end + kStretch));
        }
        size_t begin = 0;
        for (const size_t end : ends) {
            if (!take(begin, end))
                return ESCR_CANCELLED;
            begin = end;
        }
    }
    if (fresh && !ordered) {
        if (onlyEncoded)
            for (size_t k = 0; k < out.size(); ++k)
                out[k].row = TRowCodec<SResultSetRow>::Decode(bytes + k * SResultSetRow::kSize);
        std::stable_sort(out.begin(), out.end(),
                         [](const IWordHits::SHitResult& a, const IWordHits::SHitResult& b) { return ByScore(a.row, b.row); });
        for (size_t k = 0; k < out.size(); ++k)
            encode(k);
    }
    if (!write(out.size()))
        return ESCR_WRITE_FAILED;
    if (dropped > 0)
        SEARCH_REPORT(CXLOG_WARN, "CSearchClient::WriteResultSet - " + std::to_string(dropped) +
                                      " hits beyond the limit of " + std::to_string(m_nMaxResultRows) +
                                      " result rows were left out");
    // An empty file has nothing to map or sort.
    if (results->ReopenReadWrite()) {
        if (fresh)
            m_pScoredResults = results;
        else
            results->Sort(ByDocumentPageStart);
    }
    return ESCR_OK;
}

ESCResult CSearchClient::WriteScore(CSearchResultSet* results)
{
    results->Sort(ByScore);
    return ESCR_OK;
}

ESCResult CSearchClient::WriteConflate(CConflationResultSet* results)
{
    TLookupTable<SConflateRow>& groups = results->GetConflationTable();
    if (!groups.OpenAppendIn(m_fileCache.ResultFolder(), groups.GetName()))
        return ESCR_NO_RESULT_SET;
    struct SGroup {
        uint32_t first = 0;
        uint32_t doc = 0, type = 0;
        uint32_t start = 0, end = 0;
        bool hasAccepted = false;
        uint16_t acceptedPage = 0;
    } group;
    bool open = false;
    ESCResult result = ESCR_OK;
    auto close = [&](uint32_t upTo) {
        for (uint32_t k = group.first; k < upTo; ++k) {
            SResultSetRow row = results->GetAt(k).Get();
            row.rangeStart = group.start;
            row.rangeEnd = group.end;
            results->SetAt(k, row);
        }
        if (!groups.Append(SConflateRow{group.first, upTo - group.first}))
            result = ESCR_WRITE_FAILED;
        open = false;
    };
    auto bounding = [&](const SResultSetRow& row) {
        const uint32_t left = std::min(group.start & 0xFFFF, row.rangeStart & 0xFFFF);
        const uint32_t top = std::min(group.start >> 16, row.rangeStart >> 16);
        const uint32_t right = std::max(group.end & 0xFFFF, row.rangeEnd & 0xFFFF);
        const uint32_t bottom = std::max(group.end >> 16, row.rangeEnd >> 16);
        group.start = left | top << 16;
        group.end = right | bottom << 16;
    };
    const uint32_t n = results->GetCount();
    for (uint32_t i = 0; i < n;) {
        const SResultSetRow row = results->GetAt(i).Get();
        const bool rectangle = row.page != 0 && row.docType != 3 && row.docType != 4 && row.docType != 5;
        if (!open) {
            open = true;
            group = SGroup{i, row.localId, row.docType, row.rangeStart, row.rangeEnd, false, 0};
            // The row that opens a group always belongs to it, whatever its range.
            const bool invalid = rectangle && !m_bMergeRectangles &&
                                 ((row.rangeEnd & 0xFFFF) < (row.rangeStart & 0xFFFF) ||
                                  (row.rangeEnd >> 16) < (row.rangeStart >> 16));
            if (invalid)
                SEARCH_REPORT(CXLOG_WARN, "Invalid rectangle when writing conflate information");
            else {
                group.hasAccepted = true;
                group.acceptedPage = row.page;
            }
            ++i;
            continue;
        }
        if (row.localId != group.doc || row.docType != group.type) {
            close(i);
            continue;
        }
        bool join = false;
        if (!rectangle) {
            join = (row.rangeStart >= group.start && row.rangeStart <= group.end) ||
                   (row.rangeEnd >= group.start && row.rangeEnd <= group.end) ||
                   (row.rangeStart < group.start && row.rangeEnd > group.end);
            if (join) {
                group.start = std::min(group.start, row.rangeStart);
                group.end = std::max(group.end, row.rangeEnd);
            }
        } else {
            const uint32_t left = row.rangeStart & 0xFFFF, top = row.rangeStart >> 16;
            const uint32_t right = row.rangeEnd & 0xFFFF, bottom = row.rangeEnd >> 16;
            const bool samePage = !group.hasAccepted || row.page == group.acceptedPage;
            if (m_bMergeRectangles) {
                join = samePage;
            } else if (right < left || bottom < top) {
                SEARCH_REPORT(CXLOG_WARN, "Invalid rectangle when writing conflate information");
                ++i; // counts towards the group, leaves its range alone
                continue;
            } else if (samePage) {
                join = (group.start & 0xFFFF) <= right && (group.end & 0xFFFF) >= left && (group.start >> 16) <= bottom &&
                       (group.end >> 16) >= top;
            }
            if (join)
                bounding(row);
        }
        if (!join) {
            close(i);
            continue;
        }
        group.hasAccepted = true;
        group.acceptedPage = row.page;
        ++i;
    }
    if (open)
        close(n);
    groups.ReopenReadWrite();
    results->SetConflate(false);
    return result;
}

// --- word wheels ---

ESCResult CSearchClient::ResolveDocId(uint32_t type, uint32_t localId, uint32_t& docId, bool& found)
{
    found = false;
    std::unique_ptr<IDocumentsTableSet> set(m_pDelegate->CreateDocumentsTableSet());
    if (!set)
        return ESCR_DB_QUERY_FAILED;
    const ESCResult result = m_pDelegate->OpenIndexedDocument(set.get(), type, localId);
    if (result != ESCR_OK)
        return result;
    if (set->GetCount() == 0 || !set->MoveFirst() || !set->IsValid())
        return ESCR_OK;
    docId = set->GetDocId();
    found = true;
    return ESCR_OK;
}

ESCResult CSearchClient::GetWordWheel(uint32_t type, uint32_t localId,
                                      std::shared_ptr<TLookupTable<SWordWheelRowEx>>& wheel,
                                      std::shared_ptr<TLookupTable<char>>& names, bool copyToHeap)
{
    if (wheel || names) {
        SEARCH_REPORT(CXLOG_ERROR, "pResultSet and pNameSet must be null in this implementation of CSearchCX.");
        return ESCR_INVALID_ARGUMENT;
    }
    CSearchMutexHold hold(m_mutex);
    if (!IsOpen())
        return ESCR_DB_NOT_OPEN;
    InitSearch();
    uint32_t docId = 0;
    bool found = false;
    if (ESCResult r = ResolveDocId(type, localId, docId, found); r != ESCR_OK || !found)
        return r;
    wheel = GetWordWheelResultSet(docId, copyToHeap);
    if (!wheel) {
        SEARCH_REPORT(CXLOG_ERROR, "Failed to get word wheel result set.");
        return ESCR_NO_RESULT_SET;
    }
    names = GetWordWheelNamesResultSet(docId, copyToHeap);
    if (!names) {
        wheel.reset();
        SEARCH_REPORT(CXLOG_ERROR, "Failed to get word wheel name result set.");
        return ESCR_NO_RESULT_SET;
    }
    return ESCR_OK;
}

ESCResult CSearchClient::SearchFromWheel(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                         uint32_t type, CSearchResultSet* results)
{
    if (!results) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchFromWheel - NULL CSearchResultSet");
        return ESCR_NO_RESULT_SET;
    }
    if (!IsOpen()) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchFromWheel - ESCR_DB_NOT_OPEN");
        return ESCR_DB_NOT_OPEN;
    }
    InitSearch();
    const ESCResult result = WriteWheelResultSet(wheel, first, count, type, results);
    if (result != ESCR_OK)
        SEARCH_REPORT(CXLOG_ERROR,
                      Formatted("CSearchClient::SearchFromWheel - Error returned from call to WriteResultSet - %d", result));
    return result;
}

ESCResult CSearchClient::WriteWheelResultSet(TLookupTable<SWordWheelRowEx>* wheel, uint32_t first, uint32_t count,
                                             uint32_t type, CSearchResultSet* results)
{
    if (!results->OpenAppendIn(m_fileCache.ResultFolder(), results->GetName()))
        return ESCR_NO_RESULT_SET;
    TRowPtr<SWordWheelRowEx> current = wheel ? wheel->GetAt(first) : TRowPtr<SWordWheelRowEx>();
    if (!current)
        return ESCR_OK;
    // An in-memory wheel tells each row's document; a document's own wheel is all one
    // document's, found by the caller's type and the row's LocalId.
    auto* telling = dynamic_cast<CMemWordWheelResultSet*>(wheel);
    uint32_t docId = 0;
    uint32_t docType = type;
    if (telling && telling->GetDocIdAt(first, docId)) {
        docType = WheelRowDocType(current.Get());
    } else {
        telling = nullptr;
        bool found = false;
        if (ResolveDocId(type, current.Get().localId, docId, found) != ESCR_OK || !found)
            return ESCR_DB_QUERY_FAILED;
    }
    SWordWheelRowEx previous = current.Get();
    for (uint32_t k = 0; k < count && current; ++k) {
        const SWordWheelRowEx wheelRow = current.Get();
        if (telling && k > 0 &&
            (wheelRow.localId != previous.localId || WheelRowDocType(wheelRow) != WheelRowDocType(previous))) {
            docType = WheelRowDocType(wheelRow);
            if (!telling->GetDocIdAt(first + k, docId))
                break;
        }
        previous = wheelRow;
        SResultSetRow row;
        row.wordId = kWheelWordId;
        row.localId = docId;
        row.docType = static_cast<uint16_t>(docType);
        row.page = wheelRow.page;
        row.start = wheelRow.position;
        row.place = wheelRow.place;
        HitRange(row, row.rangeStart, row.rangeEnd);
        row.localId = wheelRow.localId;
        if (!results->Append(row))
            return ESCR_WRITE_FAILED;
        if (uint64_t(first) + k + 1 > UINT32_MAX)
            break;
        current = wheel->GetAt(first + k + 1);
    }
    results->ReopenReadWrite();
    return ESCR_OK;
}

std::string CSearchClient::GetWordText(uint32_t wordId)
{
    InitSearch();
    CSearchMutexHold hold(m_mutex);
    if (!m_textLookup || !m_textWords)
        return std::string();
    const uint32_t n = m_textLookup->GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const SLookTextRow row = m_textLookup->GetAt(i).Get();
        if (row.wordId == wordId)
            return Windows1252ToUtf8(TextAt(*m_textWords, row.textOffset));
    }
    return std::string();
}
