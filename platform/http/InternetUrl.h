#pragma once
// The framework's URL parser over libcurl's URL API: an address split into its service, server,
// port and object path. Backslashes count as slashes, as the framework reads them.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

enum EInternetService : DWORD {
    INTERNET_SERVICE_UNKNOWN = 0,
    INTERNET_SERVICE_FTP = 1,
    INTERNET_SERVICE_HTTP = 3,
    INTERNET_SERVICE_HTTPS = 4,
    INTERNET_SERVICE_FILE = 5,
};

struct SInternetUrl {
    DWORD service = INTERNET_SERVICE_UNKNOWN;
    std::string scheme; // lower case
    // Empty when the address names none (scheme:///path).
    std::string server;
    // The path with its query, "/" at least.
    std::string object;
    // The port written in the address, else the service's default (0 when it has none).
    uint16_t port = 0;
    bool portGiven = false;
};

// False when the text is no absolute address (no scheme, a bad port or host, spaces or
// control characters).
bool ParseInternetUrl(const std::string& address, SInternetUrl& out);
