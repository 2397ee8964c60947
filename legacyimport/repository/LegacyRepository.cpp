/*
 * Joins the repository interfaces to the Firebird back end: building, discovery and its predicate
 * are handed on to FBDB.
 */
#include "legacyimport/repository/LegacyRepository.h"

#include "legacyimport/firebird/FirebirdDiscovery.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"

bool IsVersion8RepositoryReaderAvailable()
{
    return true;
}

QVFC::TPtr<QVDB::IFactoryBuilder> NewLegacyFactoryBuilder(const QVDB::SConnect* connect)
{
    return QVFC::TPtr<QVDB::IFactoryBuilder>(FBDB::NewFirebirdFactoryBuilder(connect));
}

void SetLegacyDirectoryAuthority(QVDB::IFactoryBuilder* builder, std::shared_ptr<NGDB::IDirectoryAuthority> authority)
{
    // The cast gives null for a null builder and for one of another back end, so both leave the
    // authority unused.
    if (auto* firebird = dynamic_cast<FBDB::LFactoryBuilderImpl*>(builder))
        firebird->SetDirectoryAuthority(std::move(authority));
}

QVFC::LString LegacyDiscoveryPredicate(const char* extra)
{
    return FBDB::DiscoveryPredicate(extra);
}

void DiscoverLegacyRepositories(std::vector<QVFC::LOpenSLP::ServiceURL>& results, const char* extra)
{
    FBDB::Discover(results, extra);
}

uint32_t LookupIdentStatus(const QVDB::SCaseEntry& entry, const std::map<QVFC::LIdent, uint32_t>& statuses)
{
    // A stored status of 0 and a missing identifier give the same answer, so callers cannot tell
    // them apart.
    const auto found = statuses.find(entry.m_ident);
    return found == statuses.end() ? 0 : found->second;
}
