/*
 * Builds a server browse answer from a comma-separated registry value instead of asking the
 * network. Open reads and filters the names, Browse formats them and cuts the text to the caller's
 * capacity, and Close drops them. Browse reports an error unless Open has run since the last
 * Close.
 */
#include "repositorydb/model/CConfiguredBrowseSource.h"

#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/TextHelpers.h"

#include <strings.h>

namespace {
std::string HostOf(const std::string& name)
{
    // Without a backslash, find gives npos and substr takes the whole name.
    return QVFC::TrimmedBlanks(name.substr(0, name.find('\\')));
}
} // namespace

bool CConfiguredBrowseSource::Open(const char* browseServer)
{
    Close();
    QVFC::LString configured;
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kInstanceFinderKey, true, false, true);
    // A missing key leaves the list empty, and Open still succeeds.
    if (key.IsOpen())
        key.ReadString("BrowseServers", configured, "");
    const std::string server = browseServer ? QVFC::TrimmedBlanks(browseServer) : std::string();
    size_t start = 0;
    // For "a,b" the starts are 0 and 2, then 4 ends the loop; "a," gives one more, empty piece,
    // which the check below drops.
    while (start <= configured.size()) {
        size_t comma = configured.find(',', start);
        if (comma == std::string::npos)
            comma = configured.size();
        const std::string name = QVFC::TrimmedBlanks(configured.substr(start, comma - start));
        if (!name.empty() && (server.empty() || strcasecmp(HostOf(name).c_str(), server.c_str()) == 0))
            m_names.push_back(name);
        start = comma + 1;
    }
    m_bOpen = true;
    return true;
}

std::string CConfiguredBrowseSource::FormatAnswer(const std::vector<std::string>& names)
{
    std::string answer = "SERVER:Server={";
    for (size_t i = 0; i < names.size(); ++i)
        answer += (i ? "," : "") + names[i];
    return answer + "};UID:Login ID=?;PWD:Password=?;*APP:AppName=?;*WSID:WorkStation ID=?";
}

IServerBrowseSource::EBrowseResult CConfiguredBrowseSource::Browse(const char*, std::string& answer, size_t capacity,
                                                                   size_t& fullLength)
{
    answer.clear();
    fullLength = 0;
    if (!m_bOpen)
        return eBrowseError;
    const std::string whole = FormatAnswer(m_names);
    fullLength = whole.size();
    // Without the zero check, capacity - 1 would wrap round and the whole text would be returned.
    answer = whole.substr(0, capacity ? capacity - 1 : 0);
    // A browse connection answers with the attributes it still needs: the login comes next.
    return eBrowseNeedData;
}

void CConfiguredBrowseSource::Close()
{
    m_bOpen = false;
    m_names.clear();
}
