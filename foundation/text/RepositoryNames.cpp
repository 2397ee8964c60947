#include "foundation/text/RepositoryNames.h"

#include <mutex>

namespace QVFC {

namespace {
const char k_defaultSqlInstance[] = "MSSQLSERVER";
const char k_defaultRepositoryInstance[] = "TALMERREPOSITORY";
const char k_defaultRepositoryDatabase[] = "TALMERQVADMINREPOSITORY_1";

std::mutex s_nameMutex;
LString s_repositoryDatabaseName;
} // namespace

LString GetDefaultSqlInstanceName() { return LString(k_defaultSqlInstance); }
LString GetDefaultRepositoryInstanceName() { return LString(k_defaultRepositoryInstance); }

LString GetRepositoryDatabaseName()
{
    std::lock_guard lock(s_nameMutex);
    return s_repositoryDatabaseName.empty() ? LString(k_defaultRepositoryDatabase) : s_repositoryDatabaseName;
}

void SetRepositoryDatabaseName(const char* name)
{
    std::lock_guard lock(s_nameMutex);
    s_repositoryDatabaseName = name ? name : "";
}

void SetRepositoryDatabaseName(const LString& name) { SetRepositoryDatabaseName(name.c_str()); }

LString StripDefaultInstanceName(const LString& server, bool& hasInstance, bool& isDefault)
{
    std::vector<LString> pieces;
    server.Tokenize("\\", pieces);
    hasInstance = server.HasInnerChar('\\');
    isDefault = server.CompareNoCase(k_defaultSqlInstance) == 0;
    for (const auto& piece : pieces)
        if (piece.CompareNoCase(k_defaultSqlInstance) == 0)
            isDefault = true;
    if (!(hasInstance && isDefault))
        return server;
    LString result;
    for (const auto& piece : pieces) {
        if (piece.CompareNoCase(k_defaultSqlInstance) == 0)
            continue;
        if (!result.empty())
            result += '\\';
        result += piece;
    }
    return result;
}

LString ComposeServerName(const LString& server, const LString& instance)
{
    bool hasInstance = false;
    bool isDefault = false;
    LString result = StripDefaultInstanceName(server, hasInstance, isDefault);
    if (!hasInstance && !isDefault && !instance.empty()) {
        result += '\\';
        result += instance;
    }
    return result;
}

} // namespace QVFC
