/*
 * Checks the address parser with a table of inputs and the parts expected from each. Every row is
 * parsed into a fresh result, its verdict is compared first, and the parts are compared only for
 * accepted addresses.
 */
#include "platform/http/InternetUrl.h"

#include <gtest/gtest.h>

TEST(InternetUrl, SplitsAddresses)
{
    // In rows with ok false the remaining fields are fillers that are never compared.
    struct Case {
        const char* address;
        bool ok;
        DWORD service;
        const char* server;
        const char* object;
        uint16_t port;
        bool portGiven;
    };
    // The rows show that the host keeps its letter case, that "file:name" gains a leading slash
    // and has port 0, and that gopher is an unknown service yet still gets a default port.
    const Case cases[] = {
        {"http://video.example.com/kelmont", true, INTERNET_SERVICE_HTTP, "video.example.com", "/kelmont", 80, false},
        {"HTTPS://Video.example.com/kelmont/", true, INTERNET_SERVICE_HTTPS, "Video.example.com", "/kelmont/", 443, false},
        {"http://127.0.0.1:8081/k", true, INTERNET_SERVICE_HTTP, "127.0.0.1", "/k", 8081, true},
        {"http:\\\\host\\site\\", true, INTERNET_SERVICE_HTTP, "host", "/site/", 80, false},
        {"http://host", true, INTERNET_SERVICE_HTTP, "host", "/", 80, false},
        {"http://host/a?b=c", true, INTERNET_SERVICE_HTTP, "host", "/a?b=c", 80, false},
        {"ftp://host/a", true, INTERNET_SERVICE_FTP, "host", "/a", 21, false},
        {"file:name", true, INTERNET_SERVICE_FILE, "", "/name", 0, false},
        {"gopher://host/a", true, INTERNET_SERVICE_UNKNOWN, "host", "/a", 70, false},
        // libcurl reads a third slash as the start of the host.
        {"http:///site/folder", true, INTERNET_SERVICE_HTTP, "site", "/folder", 80, false},
        {"host/site", false, 0, "", "", 0, false},
        {"http://host:99999/a", false, 0, "", "", 0, false},
        {"http://ho st/a", false, 0, "", "", 0, false},
        {"", false, 0, "", "", 0, false},
    };
    for (const Case& c : cases) {
        SInternetUrl url;
        // A wrong verdict ends the whole test, while a wrong part below is reported and the loop
        // goes on.
        ASSERT_EQ(ParseInternetUrl(c.address, url), c.ok) << c.address;
        if (!c.ok)
            continue;
        EXPECT_EQ(url.service, c.service) << c.address;
        EXPECT_EQ(url.server, c.server) << c.address;
        EXPECT_EQ(url.object, c.object) << c.address;
        EXPECT_EQ(url.port, c.port) << c.address;
        EXPECT_EQ(url.portGiven, c.portGiven) << c.address;
    }
}
