#pragma once
// The entry of the Firebird back end for repository management: the SLP search for repository
// servers and the making of a factory builder for a chosen repository.
#include "foundation/net/LOpenSLP.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"

#include <vector>

namespace FBDB {

// The service type repository servers register.
constexpr const char* kRepositoryServiceType = "service:repository.quorvane";

// "(&", the filter, "(version=1.1)" unless the text holds "version" anywhere, "(type=enterprise)"
// unless it holds "type" anywhere, ")". Numbers in the C locale.
QVFC::LString DiscoveryPredicate(const char* filter);

// Appends the servers the search finds. Never raises: SLP errors are logged, and an error the
// search reports through its call-back leaves the list empty.
void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& list, const char* filter);

// The search's call-back: each URL parsed and appended (a leading "/" of its service part
// dropped), a URL that does not parse skipped with a log line, an error emptying the list.
class SLPCallback : public QVFC::ISLPCallback {
public:
    explicit SLPCallback(std::vector<QVFC::LOpenSLP::ServiceURL>* list) : m_list(list) {}
    void OnError(const QVFC::LSLPException& e) override;
    void OnServiceType(const char*, bool) override {}
    void OnServiceURL(const char* url, unsigned short lifetime, bool last) override;
    void OnAttributes(const char*, bool) override {}

private:
    std::vector<QVFC::LOpenSLP::ServiceURL>* m_list;
};

// A new builder for the description (none: an empty one), with no reference taken yet: the
// caller binds it to a QVFC::TPtr<QVDB::IFactoryBuilder>, then calls Init or Connect.
LFactoryBuilderImpl* NewFirebirdFactoryBuilder(const QVDB::SConnect* description);

} // namespace FBDB
