// The search of a client, stage by stage: the text parsed (CSearchClientParse.cpp), the
// documents filtered (CSearchClientFilter.cpp), the words' hits found (CSearchClientFind.cpp) and
// combined by the operators (CSearchClientCombine.cpp, CSearchClientProximity.cpp), the results
// written or counted (CSearchClientWrite.cpp); here the runs of a search and of a count.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include "platform/registry/WinReg.h"
#include "platform/resources/Resources.h"
#include "repositorydb/model/MachineIdentity.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <sys/stat.h>

using namespace SearchSteps;

namespace {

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

std::string ProgressText(unsigned id)
{
    std::string text;
    LoadResourceString(id, text);
    return text;
}

// The sink of the running search, for one call.
class CProgressHold {
public:
    // The destructor sets the slot to null instead of restoring an earlier sink, so two holds on
    // the same slot must not nest. Copying is deleted because a copy's end would clear the slot
    // while the search still runs.
    CProgressHold(IModalProgressBar*& slot, IModalProgressBar* sink) : m_slot(slot) { m_slot = sink; }
    ~CProgressHold() { m_slot = nullptr; }
    CProgressHold(const CProgressHold&) = delete;
    CProgressHold& operator=(const CProgressHold&) = delete;

private:
    IModalProgressBar*& m_slot;
};

} // namespace

bool CSearchClient::SearchCancelled() { return m_pSearchProgress && m_pSearchProgress->IsCancelled(); }

// Serves as both the progress report and the cancel check between stages, so callers must return
// on anything but ESCR_OK. Without a sink it loads no text and cannot report a cancel.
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
    // The stamp joins the file's path, device, inode, size and both times, so a file swapped for
    // another of equal size still differs. If stat fails, the stamp is just the path and a bar; a
    // file that appears later changes it and causes a read.
    struct stat st {};
    std::string stamp = hive + "|";
    if (!hive.empty() && ::stat(hive.c_str(), &st) == 0)
        stamp += std::to_string(st.st_dev) + "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "|" +
                 std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    // With an empty path there is no file to compare, so the value is read on each call.
    if (!hive.empty() && stamp == m_strCacheLimitStamp)
        return;
    m_strCacheLimitStamp = stamp;
    const int32_t limit = ReadUserRegistryInt("Software\\Quorvane\\Talmer Quorvane", "SearchFileCacheMaxOpen", 0);
    // Zero, which is also the default for an absent value, leaves the cache's present limit alone.
    // Others are brought into 1 to 10: 25 becomes 10 and -3 becomes 1.
    if (limit != 0)
        m_fileCache.SetLimit(static_cast<uint32_t>(std::clamp<int32_t>(limit, 1, 10)));
}

// Runs the same stages as Search but ends in a number. The count is zeroed first, so a caller sees
// 0 when the search fails before counting.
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
            // With a hits cache the pointer stays null, because the cache is to be offered the
            // hits themselves. Without one the number is enough, and it is collected in kept.
            m_pNearKeptCount = m_pHitsCache ? nullptr : &kept;
            const SClearedOnExit<uint64_t> counting{m_pNearKeptCount};
            result = SearchInt(text, hits, groupId, kinds, coveredKinds);
        }
        if (result == ESCR_OK) {
            // Hits counted in kept are not in the list, so they are added to the list's count. The
            // sum is made in 64 bits and capped: 4294967290 plus 10 gives 4294967295 instead of
            // wrapping to 4.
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
    // A failure inside SearchInt leaves the message empty, since SearchInt logs its own errors and
    // the same one would be logged twice. A cancel is not logged as an error.
    if (!message.empty() && result != ESCR_CANCELLED)
        SEARCH_REPORT(CXLOG_ERROR, message);
    m_fileCache.EndSearch();
    return result;
}

// Takes the text through its stages in a fixed order: parse, tree, document list, word ids,
// ranges. Each works on what the ones before left in the list, the tree or the client. InitSearch
// has to run first, and both callers see to that.
ESCResult CSearchClient::SearchInt(const std::string& text, WordHitsList& hits, const uint32_t* groupId,
                                   uint32_t kinds, uint32_t coveredKinds)
{
    if (!IsOpen()) {
        SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::SearchCount - ESCR_DB_NOT_OPEN");
        return ESCR_DB_NOT_OPEN;
    }
    SearchTreeList list;
    CSearchTreeListHold hold(list);
    // Ends the per-search state on every return path. The map and the bare pointer of its value
    // type are cleared together, so the pointer cannot outlive an entry it refers to.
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
    // Called after the hold exists, so that every later return reaches the matching
    // ReleaseWordRuns.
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
    // Repeats the text but advances the bar once more, and lets a cancel made during FindRanges
    // stop the search before its hits are used.
    return ReportSearchStep(kFindingHitsText, true);
}

// Gets the hits from the cache or from SearchInt, then writes rows, scores and conflation in that
// order. Each step runs only while the result is still ESCR_OK, but the cache release and the
// progress end come after a failure too.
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
            // Stands for the four advances SearchInt would have made: one for the tree, one for
            // the document list and two for finding hits. The bar then stands equally far on both
            // paths.
            if (progress)
                progress->Step(4);
        } else {
            // The top node's hits, kept in one pass, reach the writer as rows.
            struct CKeptRowsHold {
                // Reset as soon as the search is over, before any writing, so the flag cannot
                // carry over into a later count.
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
            // Reached when m_pScoredResults did not name this result set. The exchange in the
            // condition also empties that pointer, so the mark is used up by one check.
            result = WriteScore(results);
            if (result != ESCR_OK)
                message = Formatted("CSearchClient::Search - Error returned from call to WriteScore - %d", result);
        }
        if (result == ESCR_OK)
            result = ReportSearchStep(kWritingConflationText, true);
        if (result == ESCR_OK && results->WantsConflation()) {
            // A set that wants conflation but is not of this type is passed over without an error.
            if (auto* conflation = dynamic_cast<CConflationResultSet*>(results)) {
                result = WriteConflate(conflation);
                if (result != ESCR_OK)
                    message = Formatted("CSearchClient::Search - Error returned from call to WriteConflate - %d", result);
            }
        }
        // Comes after the last use of the hits, which may have been fetched from the cache.
        if (m_pHitsCache)
            m_pHitsCache->Release();
        if (progress)
            progress->End(result != ESCR_OK);
    }
    if (!message.empty() && result != ESCR_CANCELLED)
        SEARCH_REPORT(CXLOG_ERROR, message);
    // Runs on every path, including a null result set or a closed index.
    m_fileCache.EndSearch();
    return result;
}
