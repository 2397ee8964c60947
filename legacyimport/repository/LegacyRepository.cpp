#include "legacyimport/repository/LegacyRepository.h"

#include "legacyimport/firebird/FirebirdDiscovery.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
// Said wherever the older back end is asked for: this build reaches no Firebird repository
// and runs no SLP search for one.
constexpr const char* kNotAvailable = "The back end of version 9 and 10 repositories is not available in this build";
} // namespace

bool IsLegacyRepositoryBackEndAvailable()
{
    return true;
}

bool IsVersion8RepositoryReaderAvailable()
{
    return true;
}

QVFC::TPtr<QVDB::IFactoryBuilder> NewLegacyFactoryBuilder(const QVDB::SConnect* connect)
{
    if (IsLegacyRepositoryBackEndAvailable())
        return QVFC::TPtr<QVDB::IFactoryBuilder>(FBDB::NewFirebirdFactoryBuilder(connect));
    CXLogPPErrorF("%s: no connection to %s can be made.", kNotAvailable,
                  connect ? connect->GetFormattedHost(true, false).c_str() : "(no connection)");
    return {};
}

void SetLegacyDirectoryAuthority(QVDB::IFactoryBuilder* builder, std::shared_ptr<NGDB::IDirectoryAuthority> authority)
{
    if (auto* firebird = dynamic_cast<FBDB::LFactoryBuilderImpl*>(builder))
        firebird->SetDirectoryAuthority(std::move(authority));
}

QVFC::LString LegacyDiscoveryPredicate(const char* extra)
{
    return FBDB::DiscoveryPredicate(extra);
}

void DiscoverLegacyRepositories(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* extra)
{
    if (IsLegacyRepositoryBackEndAvailable()) {
        FBDB::Discover(results, extra);
        return;
    }
    CXLogPPErrorF("%s: no search for service:repository.quorvane %s was made.", kNotAvailable,
                  LegacyDiscoveryPredicate(extra).c_str());
}

uint32_t LookupIdentStatus(const QVDB::SCaseEntry& entry, const std::map<QVFC::LIdent, uint32_t>& statuses)
{
    const auto found = statuses.find(entry.m_ident);
    return found == statuses.end() ? 0 : found->second;
}
