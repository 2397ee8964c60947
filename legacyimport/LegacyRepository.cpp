/*
 * Answers requests for the older back end with refusals: the availability checks say false, and
 * connecting or searching logs an error and yields nothing. The status lookup and the predicate
 * text are worked out without a back end.
 */
#include "legacyimport/LegacyRepository.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>

namespace {
// Said wherever the older back end is asked for: this build reaches no Firebird repository
// and runs no SLP search for one.
constexpr const char* kNotAvailable = "The back end of version 9 and 10 repositories is not available in this build";
} // namespace

bool IsLegacyRepositoryBackEndAvailable()
{
    return false;
}

bool IsVersion8RepositoryReaderAvailable()
{
    return false;
}

QVFC::TPtr<QVDB::IFactoryBuilder> NewLegacyFactoryBuilder(const QVDB::SConnect* connect)
{
    CXLogPPErrorF("%s: no connection to %s can be made.", kNotAvailable,
                  connect ? connect->GetFormattedHost(true, false).c_str() : "(no connection)");
    return {};
}

QVFC::LString LegacyDiscoveryPredicate(const char* extra)
{
    const std::string text = extra ? extra : "";
    QVFC::LString predicate = "(&" + text;
    // Each condition is added only when the text does not name it yet: null gives
    // (&(version=1.1)(type=enterprise)), while (type=x) gives (&(type=x)(version=1.1)).
    if (text.find("version=") == std::string::npos) {
        char version[32];
        std::snprintf(version, sizeof version, "(version=%.1f)", 1.1);
        predicate += version;
    }
    if (text.find("type=") == std::string::npos)
        predicate += "(type=enterprise)";
    predicate += ")";
    return predicate;
}

void DiscoverLegacyRepositories(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* extra)
{
    (void)results;
    CXLogPPErrorF("%s: no search for service:repository.quorvane %s was made.", kNotAvailable,
                  LegacyDiscoveryPredicate(extra).c_str());
}

uint32_t LookupIdentStatus(const QVDB::SCaseEntry& entry, const std::map<QVFC::LIdent, uint32_t>& statuses)
{
    const auto found = statuses.find(entry.m_ident);
    // An entry without a status answers 0, the same as one stored with 0.
    return found == statuses.end() ? 0 : found->second;
}
