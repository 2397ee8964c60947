#pragma once
// Finding the servers that may hold a repository: first the instance listing of the network
// (the servers running the repository's own instance); only when that listing cannot be made,
// a browse of the servers, shallow and then, when no server found carries the repository
// instance, deep, server by server. Every hit becomes a service record in the caller's list.
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "fileutil/progress/IProgress.h"
#include "foundation/net/LOpenSLP.h"
#include "repositorydb/model/IServerBrowseSource.h"

#include <vector>

namespace NGDB {

// The capacity of one browse answer, shared by every browse of a discovery.
constexpr size_t kBrowseBufferSize = 30000;
// A browse whose answer keeps not fitting is asked again at most this many times.
constexpr int kMaxBrowseRounds = 16;

// Appends the records found to results. progress may be null (nothing shown, nothing can be
// cancelled); excluded names servers the instance listing leaves out. The second argument is
// not used. Never reports failure: the caller sees the records found so far.
void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* ignored, uicore::IProgress* progress,
              CStringArray* excluded);
// The same, browsing the given source.
void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* ignored, uicore::IProgress* progress,
              CStringArray* excluded, IServerBrowseSource& source);

// One browse into servers; true when a server list was found in any answer. Raises
// CDiscoveryFailed when the source fails.
bool ShallowSearch(IServerBrowseSource& source, CStringArray& servers);
// Keeps what follows the marker, inside "{" and "}"; false (text unchanged or part-cut) when
// any of the three is missing.
bool ExtractBrowseList(CString& text, const CString& marker);
// Appends the comma-separated names of the list (each trimmed, cut at its first ";") to
// servers; answers the number of names servers then holds.
int SplitServerList(CStringArray& servers, const CString& list);
// A record per server text carrying the instance ("host\instance", compared without regard to
// case; without an instance name every text is a host), unless a record of that host (exact
// comparison) is in the list; answers how many records the list grew by.
int AddDiscoveredServers(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const CString& instanceName,
                         const CStringArray& servers);
void AddDiscoveredServer(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const CString& instanceName,
                         const CString& serverText);

struct CDiscoveryFailed {};

} // namespace NGDB
