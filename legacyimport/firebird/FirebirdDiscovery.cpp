/*
 * Searches for repository servers by SLP. Discover builds the predicate and starts the search,
 * which reports to an SLPCallback; that parses each URL and appends the result to the caller's
 * list. SLP exceptions are caught and logged both around the search and around the parsing of a
 * URL.
 */
#include "legacyimport/firebird/FirebirdDiscovery.h"

#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"

namespace FBDB {

QVFC::LString DiscoveryPredicate(const char* filter)
{
    QVFC::LString predicate = "(&";
    if (filter)
        predicate += filter;
    // The plain text is searched, not its structure: a null filter gives
    // "(&(version=1.1)(type=enterprise))", while "(site=type1)" gets the version but no type.
    if (predicate.find("version") == std::string::npos)
        predicate += FormatInCLocale("(version=%.1f)", 1.1);
    if (predicate.find("type") == std::string::npos)
        predicate += "(type=enterprise)";
    predicate += ")";
    return predicate;
}

void Discover(std::vector<QVFC::LOpenSLP::ServiceURL>& list, const char* filter)
{
    QVFC::LTrace trace("QVDB", "Discover");
    trace.Info("Begin discover");
    const QVFC::LString predicate = DiscoveryPredicate(filter);
    try {
        SLPCallback callback(&list);
        QVFC::LOpenSLP query(&callback, false);
        query.FindSrvs(kRepositoryServiceType, "", predicate.c_str());
    } catch (const QVFC::LSLPException& e) {
        trace.Error("LSLPException: %s", e.Message().c_str());
    }
}

void SLPCallback::OnError(const QVFC::LSLPException& e)
{
    QVFC::LTrace trace("SLPCallback", "OnError");
    trace.Error("LSLPException: %s", e.Message().c_str());
    // Also drops what the caller's list held before the search.
    m_list->clear();
}

void SLPCallback::OnServiceURL(const char* url, unsigned short, bool last)
{
    // A call flagged as last adds nothing, even with a URL.
    if (last || !url)
        return;
    QVFC::LTrace trace("SLPCallback", "OnServiceURL");
    try {
        QVFC::LOpenSLP parser(this);
        QVFC::LOpenSLP::ServiceURL parsed;
        parser.ParseSrvURL(url, parsed);
        if (!parsed.srvPart.empty() && parsed.srvPart[0] == '/')
            parsed.srvPart.erase(0, 1);
        m_list->push_back(parsed);
    } catch (const QVFC::LSLPException& e) {
        // Caught per URL, so one that fails to parse leaves the others in the list.
        trace.Error("LSLPException: %s", e.Message().c_str());
    }
}

LFactoryBuilderImpl* NewFirebirdFactoryBuilder(const QVDB::SConnect* description)
{
    return new LFactoryBuilderImpl(description);
}

} // namespace FBDB
