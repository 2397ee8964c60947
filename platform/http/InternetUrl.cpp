#include "platform/http/InternetUrl.h"

#include "platform/win/WinHandle.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>

namespace {
using UrlHandle = WinOwner<CURLU*, &curl_url_cleanup>;

// One part of the parsed address; false when the address has none.
bool Part(CURLU* url, CURLUPart part, std::string& out, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return false;
    out = text;
    curl_free(text);
    return true;
}
} // namespace

bool ParseInternetUrl(const std::string& address, SInternetUrl& out)
{
    out = SInternetUrl();
    std::string text = address;
    std::replace(text.begin(), text.end(), '\\', '/');
    UrlHandle url(curl_url());
    if (!url)
        return false;
    // The address must carry its own scheme; other schemes than libcurl's are read too, so
    // that the caller can name what it does not serve, and a missing host is the caller's to word.
    if (curl_url_set(url.Get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_NO_AUTHORITY) !=
        CURLUE_OK)
        return false;
    if (!Part(url.Get(), CURLUPART_SCHEME, out.scheme))
        return false;
    std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (out.scheme == "http")
        out.service = INTERNET_SERVICE_HTTP;
    else if (out.scheme == "https")
        out.service = INTERNET_SERVICE_HTTPS;
    else if (out.scheme == "ftp")
        out.service = INTERNET_SERVICE_FTP;
    else if (out.scheme == "file")
        out.service = INTERNET_SERVICE_FILE;
    Part(url.Get(), CURLUPART_HOST, out.server);
    std::string port;
    if (Part(url.Get(), CURLUPART_PORT, port)) {
        out.portGiven = true;
    } else {
        Part(url.Get(), CURLUPART_PORT, port, CURLU_DEFAULT_PORT);
    }
    out.port = static_cast<uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
    // The object path always starts with "/" (a file: address may give a bare one).
    if (!Part(url.Get(), CURLUPART_PATH, out.object) || out.object.empty() || out.object[0] != '/')
        out.object.insert(0, "/");
    std::string query;
    if (Part(url.Get(), CURLUPART_QUERY, query))
        out.object += "?" + query;
    return true;
}
