/*
 * Finds the proxy name in an XML file and keeps the answer for the process. FindConfigFile
 * supplies the path, ReadConfigFile takes the name from that file, and SetProxyName derives the
 * access type from the name. GetCachedProxyInfo runs this chain once and shares the record through
 * Cache until FreeCachedProxyInfo drops it. When no file is found, the record keeps its defaults,
 * which are the system's settings.
 */
#include "fileutil/web/ProxyLookup.h"

#include "foundation/files/ShellFolders.h"

#include "fileutil/xml/CXmlNode.h"
#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/registry/RegKeyHandle.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<SProxyInfo>& Cache()
{
    static std::unique_ptr<SProxyInfo> cache;
    return cache;
}

// The documents folder shared by every user of the machine.
CString CommonDocumentsFolder()
{
    if (!QVFC::ShellFoldersInitialised())
        QVFC::InitShellFolderPaths();
    std::string folder = QVFC::ShellFolders().commonDocuments;
    // Trailing slashes go, but a lone "/" stays, so the root does not become an empty path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return CString(folder);
}

} // namespace

// Keeps the two fields in step: " gate:8080 " is stored as "gate:8080" with proxy access, while
// null or blanks alone give an empty name and the system's settings.
void SProxyInfo::SetProxyName(const char* name)
{
    m_proxyName = name ? name : "";
    m_proxyName.Trim();
    m_accessType = m_proxyName.IsEmpty() ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_PROXY;
}

bool CProxyLookup::GetCommonDocuments(CString& folder)
{
    CString path = CommonDocumentsFolder();
    XErrHandler quiet;
    XErrorHandlerScope scope(&quiet);
    XDirectory dir;
    if (!dir.Open(path.GetString(), 3)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get the common documents folder");
        return false;
    }
    folder = path;
    return true;
}

bool CProxyLookup::FindConfigFile(CString& path)
{
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane", 0, KEY_READ, key.Receive()) == ERROR_SUCCESS) {
        char buffer[513] = {};
        // One byte less than the zero-filled buffer, so the text ends in a zero even when the
        // stored value has none.
        DWORD size = 512;
        DWORD type = 0;
        LONG result =
            RegQueryValueExA(key.Get(), "ProxyConfigFile", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        key.Reset();
        // A value that names a missing file does not end the search; the common documents folder
        // is tried next.
        if (result == ERROR_SUCCESS && type == REG_SZ && XFileSys::Exists(buffer)) {
            path = buffer;
            if (CXLogEnabled(CXLOG_INFO))
                CXLogPPInfo(("Config file found via registry at " + path.str()).c_str());
            return true;
        }
    }
    CString folder;
    if (GetCommonDocuments(folder)) {
        CString candidate = folder;
        if (!candidate.IsEmpty() && candidate[candidate.GetLength() - 1] != '/')
            candidate += '/';
        candidate += "Quorvane/ProxyConfiguration.xml";
        if (XFileSys::Exists(candidate.GetString())) {
            path = candidate;
            if (CXLogEnabled(CXLOG_INFO))
                CXLogPPInfo(("Config file found at " + path.str()).c_str());
            return true;
        }
    }
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo("Config file not found.");
    return false;
}

bool CProxyLookup::ReadConfigFile(const CString& path, SProxyInfo& info)
{
    try {
        XMLDoc doc(3, true);
        if (!doc.Load(path.GetString())) {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to load xml document: " + path.str());
            return false;
        }
        CXmlNode root(doc.GetDocumentElement());
        IXMLDOMNodePtr name = root.GetAttributeNode("Name");
        info.SetProxyName(name->text().c_str());
        if (CXLogEnabled(CXLOG_INFO))
            CXLogPPInfo("Proxy in use");
        return true;
    } catch (...) {
        LogCaughtException("ProxyLookup", 120);
    }
    return false;
}

bool CProxyLookup::GetProxyInfo(SProxyInfo& info)
{
    CString path;
    return FindConfigFile(path) && ReadConfigFile(path, info);
}

SProxyInfo& CProxyLookup::GetCachedProxyInfo()
{
    // The record is stored before the lookup fills it, so a failed lookup is cached too and not
    // repeated until the cache is freed. The returned reference is valid only up to that point.
    if (!Cache()) {
        Cache() = std::make_unique<SProxyInfo>();
        GetProxyInfo(*Cache());
    }
    return *Cache();
}

bool CProxyLookup::IsDirectConnection()
{
    if (Cache())
        return Cache()->IsDirect();
    // Without a cache the answer goes into a local record, so asking does not fill the cache and
    // the next call looks again.
    SProxyInfo info;
    GetProxyInfo(info);
    return info.IsDirect();
}

void CProxyLookup::FreeCachedProxyInfo()
{
    Cache().reset();
}
