#pragma once
// The back end of the older repositories (versions 9 and 10): a factory builder of its own
// over a connection record, and the search for such repositories on the network. The old
// repository then answers through the repository interfaces, with its own habits: user entries
// named by first and last name (else the e-mail), bit 4 of a case's state marking a locked
// case, case users listed by state without a lease test.
#include "foundation/text/LIdent.h"
#include "foundation/net/LOpenSLP.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/IDirectoryAuthority.h"
#include "repositorydb/model/QvdbRepository.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The state bit of an old case entry that marks it locked.
constexpr int32_t kLegacyCaseLocked = 4;

// Whether this build carries the reader of version 8 repository files.
bool IsVersion8RepositoryReaderAvailable();

// A new factory builder of the older back end (the Firebird builder) for the connection; no
// connection is made until the builder is initialised. Importing such a repository needs the
// project converter as well.
QVFC::TPtr<QVDB::IFactoryBuilder> NewLegacyFactoryBuilder(const QVDB::SConnect* connect);

// Gives an older back end's builder the directory that checks the logins of a repository with
// an authentication domain and names the account running the program; nothing for any other
// builder or a null one.
void SetLegacyDirectoryAuthority(QVDB::IFactoryBuilder* builder, std::shared_ptr<NGDB::IDirectoryAuthority> authority);

// Appends one record per older repository that the service search finds (host the second
// text, then the port, the database name the fourth text). extra, when given, is added to the
// search predicate. Failures of the search are logged here and never raised.
void DiscoverLegacyRepositories(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* extra);

// The search predicate for the extra text: "(&", the text, "(version=1.1)" unless the text
// holds "version" anywhere, "(type=enterprise)" unless it holds "type" anywhere, ")".
QVFC::LString LegacyDiscoveryPredicate(const char* extra);

// The status the map holds for the case's identifier; 0 when it holds none.
uint32_t LookupIdentStatus(const QVDB::SCaseEntry& entry, const std::map<QVFC::LIdent, uint32_t>& statuses);
