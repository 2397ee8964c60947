#pragma once
// The browse source of this platform: it answers from the server list configured in the
// registry (HKEY_LOCAL_MACHINE, kInstanceFinderKey, REG_SZ "BrowseServers": names such as
// "host" or "host\instance", separated by commas), in the browse-answer form. A shallow browse
// lists every configured name; a deep browse of a server lists the configured names of that
// host.
#include "repositorydb/model/IServerBrowseSource.h"

#include <vector>

class CConfiguredBrowseSource : public IServerBrowseSource {
public:
    bool Open(const char* browseServer) override;
    EBrowseResult Browse(const char* input, std::string& answer, size_t capacity, size_t& fullLength) override;
    void Close() override;

    // The answer for a list of names: "SERVER:Server={a,b};UID:Login ID=?;PWD:Password=?;..."
    static std::string FormatAnswer(const std::vector<std::string>& names);

private:
    bool m_bOpen = false;
    std::vector<std::string> m_names;
};
