// A server browse answer, as sent by whatever answers on the network. The names taken from it
// are non-empty, trimmed and free of separators; the records made of them name each host once.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "repositorydb/model/RepositoryDiscovery.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CString text(std::string(reinterpret_cast<const char*>(data), size));
    if (!NGDB::ExtractBrowseList(text, "SERVER:Server="))
        return 0;
    Check(text.Find('}') < 0, "closing brace kept", text.str());
    CStringArray servers;
    const int count = NGDB::SplitServerList(servers, text);
    Check(count == static_cast<int>(servers.size()), "count", text.str());
    for (const CString& name : servers) {
        CString trimmed = name;
        trimmed.Trim();
        Check(!name.IsEmpty() && trimmed == name, "empty or untrimmed name", name.str());
        Check(name.FindOneOf(",;") < 0, "separator in a name", name.str());
    }
    std::vector<QVFC::LOpenSLP::ServiceURL> records;
    NGDB::AddDiscoveredServers(records, "TALMERREPOSITORY", servers);
    NGDB::AddDiscoveredServers(records, "", servers);
    std::set<std::string> hosts;
    for (const auto& record : records)
        Check(hosts.insert(record.host).second, "host twice", record.host);
    return 0;
}
