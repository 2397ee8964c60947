/*
 * Finds SQL Server instances that may hold a repository and appends one service record per new
 * host to the caller's results. Discover asks the instance finder first and falls back on
 * BrowseSearch only when the finder reports that it has not searched. On that path the browse
 * source answers with text, ShallowSearch cuts the server names out of it, and
 * AddDiscoveredServers turns the names into records. Progress is shown along the way, and a cancel
 * or failed browse ends the fallback without an exception for those two cases reaching the caller.
 */
#include "repositorydb/model/RepositoryDiscovery.h"

#include "foundation/text/RepositoryNames.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/CConfiguredBrowseSource.h"

#include <algorithm>

namespace NGDB {

namespace {
constexpr const char* kBrowseInput = "Driver={SQL Server}";
constexpr const char* kServerMarker = "SERVER:Server=";
constexpr const char* kTitle = "Locating Repositories...";
constexpr uint16_t kRecordPort = 3050;

// Thrown by GoOnOrCancel and caught only in BrowseSearch, so GoOnOrCancel must be called inside
// that try block.
struct CCancelled {};

// Shows a status text and asks whether to go on; without a progress object the answer is yes.
class CDiscoveryProgress {
public:
    explicit CDiscoveryProgress(uicore::IProgress* progress) : m_progress(progress) {}
    void Title(const char* text)
    {
        if (m_progress)
            m_progress->SetTitle(text);
    }
    void Status(const char* text)
    {
        if (m_progress)
            m_progress->SetMessage(text);
    }
    bool GoOn() { return !m_progress || m_progress->Step(0); }
    // A continue test whose "no" ends the browse.
    void GoOnOrCancel()
    {
        if (!GoOn())
            throw CCancelled();
    }

private:
    // Borrowed from the caller and may be null, so each use tests it first.
    uicore::IProgress* m_progress;
};

// True means that a braced list was found, even one that yields no names; names are appended to
// those already in servers.
bool TakeList(const std::string& answer, CStringArray& servers)
{
    CString text(answer);
    if (!ExtractBrowseList(text, kServerMarker))
        return false;
    SplitServerList(servers, text);
    return true;
}

void BrowseSearch(std::vector<QVFC::LOpenSLP::ServiceURL>& results, CDiscoveryProgress& progress,
                  IServerBrowseSource& source, const CString& instance)
{
    try {
        progress.Title(kTitle);
        progress.Status("Initializing search...");
        progress.GoOn();
        if (!source.Open(nullptr))
            throw CDiscoveryFailed();
        progress.Status("Performing shallow search...");
        progress.GoOnOrCancel();
        CStringArray first;
        const bool found = ShallowSearch(source, first);
        progress.Status("Processing shallow search results...");
        progress.GoOnOrCancel();
        // The deep search runs only when a list was read but added no record, which includes the
        // case where each matching host was already in results.
        if (found && AddDiscoveredServers(results, instance, first) == 0) {
            // Collects the names from all servers of the loop, since ShallowSearch appends.
            // Records are made after the last server, so a cancel or failure midway adds none of
            // them.
            CStringArray deep;
            for (const CString& server : first) {
                CString status;
                status.Format("Performing deep search ( %s )...", server.GetString());
                progress.Status(status);
                progress.GoOnOrCancel();
                if (!source.Open(server))
                    throw CDiscoveryFailed();
                progress.GoOnOrCancel();
                if (ShallowSearch(source, deep)) {
                    progress.GoOnOrCancel();
                    progress.GoOnOrCancel();
                }
            }
            AddDiscoveredServers(results, instance, deep);
        }
    } catch (const CCancelled&) {
        CXLogPPInfo("Repository search cancelled.");
    } catch (const CDiscoveryFailed&) {
    }
    // Reached after success, cancel and failed browse alike, so the source is closed in all three
    // cases. The answers of GoOn are ignored because nothing is left to stop.
    progress.Status("Finalizing search results...");
    progress.GoOn();
    source.Close();
    progress.GoOn();
}
} // namespace

void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* ignored, uicore::IProgress* progress,
              CStringArray* excluded)
{
    CConfiguredBrowseSource source;
    Discover(results, ignored, progress, excluded, source);
}

void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char*, uicore::IProgress* progressSink,
              CStringArray* excluded, IServerBrowseSource& source)
{
    CDiscoveryProgress progress(progressSink);
    const CString instance(QVFC::GetDefaultRepositoryInstanceName().c_str());
    progress.Title(kTitle);
    progress.Status("Primary search...");
    progress.GoOn();

    CSQLServerInstanceFinder finder(1, instance, excluded);
    finder.FindServers();
    // A finished search returns here even with no servers found; the browse is no second try for
    // an empty result.
    if (finder.IsSearched()) {
        progress.Status("Processing primary search results...");
        if (!progress.GoOn())
            CXLogPPInfo("Repository search cancelled.");
        AddDiscoveredServers(results, instance, finder.GetServers());
        return;
    }
    CXLogPPInfo("NGDB::Discover - we did not expect to make it here.");
    BrowseSearch(results, progress, source, instance);
}

// Appends the names to servers and tells whether any answer held a list. A browse error is thrown
// as CDiscoveryFailed, so a caller must be ready to catch it.
bool ShallowSearch(IServerBrowseSource& source, CStringArray& servers)
{
    std::string answer;
    size_t length = 0;
    IServerBrowseSource::EBrowseResult result = source.Browse(kBrowseInput, answer, kBrowseBufferSize, length);
    if (result == IServerBrowseSource::eBrowseError)
        throw CDiscoveryFailed();
    bool found = false;
    // An answer that did not fit: take the names that fit and ask again.
    for (int round = 1; result == IServerBrowseSource::eBrowseNeedData && length > kBrowseBufferSize; ++round) {
        // Bounds the calls of Browse. With a limit of 3, round 1 takes answer 1 and fetches answer
        // 2, round 2 takes that and fetches answer 3, and round 3 stops; answer 3 is still read
        // after the loop.
        if (round >= kMaxBrowseRounds) {
            CXLogPPWarnF("The server browse answered %d times with a list longer than %zu bytes; the search stops there.",
                         round, kBrowseBufferSize);
            break;
        }
        // TakeList stands on the left so that it runs even when found is already true; the other
        // way round, later answers would be skipped.
        found = TakeList(answer, servers) || found;
        result = source.Browse(kBrowseInput, answer, kBrowseBufferSize, length);
        if (result == IServerBrowseSource::eBrowseError)
            throw CDiscoveryFailed();
    }
    if (result != IServerBrowseSource::eBrowseError)
        found = TakeList(answer, servers) || found;
    return found;
}

// Cuts text in place: "x;SERVER:Server={A,B};y" becomes "A,B". The brace is looked for after the
// marker, so earlier braces do not matter. On false, text may already be shortened.
bool ExtractBrowseList(CString& text, const CString& marker)
{
    const int at = text.Find(marker);
    if (at < 0)
        return false;
    text = text.Mid(at + marker.GetLength());
    const int open = text.Find('{');
    if (open < 0)
        return false;
    text = text.Mid(open + 1);
    const int close = text.Find('}');
    if (close < 0)
        return false;
    text = text.Left(close);
    return true;
}

int SplitServerList(CStringArray& servers, const CString& list)
{
    CString rest = list;
    rest.Trim();
    if (rest.IsEmpty())
        return 0;
    // The closing comma guarantees that Find succeeds on each pass, so the last name needs no
    // special case. "A;x, ,B" becomes "A;x, ,B," and yields A and B, the blank entry being
    // skipped.
    if (rest.Right(1) != ",")
        rest += ",";
    while (!rest.IsEmpty()) {
        const int comma = rest.Find(',');
        CString name = rest.Left(comma);
        rest = rest.Mid(comma + 1);
        name.Trim();
        if (name.IsEmpty())
            continue;
        const int semicolon = name.Find(';');
        if (semicolon >= 0) {
            name = name.Left(semicolon);
            name.TrimRight();
        }
        // An entry that is all tail names no server.
        if (!name.IsEmpty())
            servers.push_back(name);
    }
    return static_cast<int>(servers.size());
}

void AddDiscoveredServer(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const CString& instanceName,
                         const CString& serverText)
{
    CString host = serverText;
    if (!instanceName.IsEmpty()) {
        CString upper = serverText;
        upper.MakeUpper();
        CString wanted = "\\" + instanceName;
        wanted.MakeUpper();
        // The position comes from the upper-case copy but cuts the original, so the match ignores
        // case and the host keeps its spelling: with instance "Inst", "Host1\INST" gives "Host1".
        // An empty instance name skips this filter and the whole text becomes the host.
        const int at = upper.Find(wanted);
        if (at < 0)
            return;
        host = serverText.Left(at);
    }
    // Duplicates are judged by host alone, against records from before this call too.
    const bool known = std::any_of(results.begin(), results.end(), [&](const QVFC::LOpenSLP::ServiceURL& record) {
        return record.host == host.str();
    });
    if (known)
        return;
    QVFC::LOpenSLP::ServiceURL record;
    record.srvType = QVFC::GetDefaultRepositoryInstanceName();
    record.host = host.str();
    record.port = kRecordPort;
    record.srvPart = QVFC::GetRepositoryDatabaseName();
    results.push_back(record);
}

int AddDiscoveredServers(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const CString& instanceName,
                         const CStringArray& servers)
{
    // Counts records added, not names matched: with 2 records before, one known host and one new
    // host give 3 - 2 = 1. BrowseSearch relies on 0 to start its deep search.
    const size_t before = results.size();
    for (const CString& server : servers)
        AddDiscoveredServer(results, instanceName, server);
    return static_cast<int>(results.size() - before);
}

} // namespace NGDB
