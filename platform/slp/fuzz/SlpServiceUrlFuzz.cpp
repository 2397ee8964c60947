// Service URLs and types in registrations and replies from the network. A URL that parses is
// rebuilt from its parts into a URL that parses to the same parts.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/slp/SlpText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    slp::ServiceUrl parsed;
    if (slp::ParseServiceUrl(url, parsed)) {
        Check(parsed.port >= 0 && parsed.port <= 65535, "a port outside 0 to 65535", url);
        std::string rebuilt = parsed.type + "://" + (parsed.netFamily == "v6" ? "[" + parsed.host + "]" : parsed.host);
        // Port 0 is what a URL without a port parses to, so none is written and the second parse
        // yields 0 again.
        if (parsed.port)
            rebuilt += ":" + std::to_string(parsed.port);
        rebuilt += parsed.rest;
        slp::ServiceUrl again;
        Check(slp::ParseServiceUrl(rebuilt, again), "a URL rebuilt from its parts does not parse", rebuilt);
        Check(again.type == parsed.type && again.host == parsed.host && again.port == parsed.port &&
                  again.netFamily == parsed.netFamily && again.rest == parsed.rest,
              "a URL rebuilt from its parts has other parts", rebuilt);
        (void)slp::NamingAuthority(parsed.type);
        (void)slp::ServiceTypeMatches(parsed.type, parsed.type);
    }
    // These calls run even when the URL did not parse. An odd byte goes to the second half.
    const size_t half = url.size() / 2;
    (void)slp::ServiceTypeMatches(url.substr(0, half), url.substr(half));
    (void)slp::ScopesIntersect(url.substr(0, half), url.substr(half));
    (void)slp::WildcardMatch(url.substr(0, half), url.substr(half));
    return 0;
}
