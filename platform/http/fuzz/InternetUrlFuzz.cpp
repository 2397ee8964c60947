// Addresses as users type them: a parsed address names a known or unknown service, an object
// path that starts with "/", and a port that is the written one or the service's default.
#include "platform/http/InternetUrl.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    SInternetUrl url;
    if (!ParseInternetUrl(address, url))
        return 0;
    if (url.object.empty() || url.object[0] != '/')
        std::abort();
    if (url.service == INTERNET_SERVICE_HTTP && !url.portGiven && url.port != 80)
        std::abort();
    if (url.service == INTERNET_SERVICE_HTTPS && !url.portGiven && url.port != 443)
        std::abort();
    return 0;
}
