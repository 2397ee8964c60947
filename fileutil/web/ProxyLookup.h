#pragma once
// The proxy of the process: the system's settings, or the one server that an administrator names
// in the proxy configuration file. Looked up once and kept for the life of the process.
#include "platform/mfc/CString.h"

#include <cstdint>

constexpr int32_t INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr int32_t INTERNET_OPEN_TYPE_PROXY = 3;

struct SProxyInfo {
    int32_t m_accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    CString m_proxyName;

    void SetProxyName(const char* name);
    bool IsDirect() const { return m_proxyName.IsEmpty() && m_accessType == INTERNET_OPEN_TYPE_PRECONFIG; }
};

class CProxyLookup {
public:
    static bool GetCommonDocuments(CString& folder);
    static bool FindConfigFile(CString& path);
    static bool ReadConfigFile(const CString& path, SProxyInfo& info);
    static bool GetProxyInfo(SProxyInfo& info);
    static SProxyInfo& GetCachedProxyInfo();
    static bool IsDirectConnection();
    static void FreeCachedProxyInfo();
};
