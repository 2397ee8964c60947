// Web addresses of video locations: the address test answers with a message whenever it fails,
// only http and https pass, and a passing address is what the exchange would post to.
#include "kestrindb/entries/VideoLocations.h"
#include "platform/http/InternetUrl.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const CNGVideoLocation location(CString(raw.substr(0, raw.find('\0'))), CString("case"), CString("user"),
                                    CString("pw"));
    CString message;
    bool plainHttp = false;
    const bool ok = CVideoLocationUtility::TestUrl(&location, message, plainHttp);
    if (!ok && message.IsEmpty())
        std::abort();
    if (ok) {
        SInternetUrl url;
        if (!ParseInternetUrl(location.m_strLocation.str(), url) || url.server.empty() ||
            plainHttp != (url.service == INTERNET_SERVICE_HTTP) ||
            (!plainHttp && url.service != INTERNET_SERVICE_HTTPS))
            std::abort();
    }
    if (CVideoLocationUtility::IsVideoLocationHttps(&location) != (!ok || !plainHttp))
        std::abort();
    return 0;
}
