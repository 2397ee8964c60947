#include "fileutil/files/CDeferredSyncs.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

bool Synced(const std::string& path, int flags)
{
    WinFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
    if (fd.Valid() && ::fsync(fd.Get()) == 0)
        return true;
    CXLogPPErrorF("Unable to put %s on the disk: %s", path.c_str(), std::strerror(errno));
    return false;
}

} // namespace

bool CDeferredSyncs::SyncAll()
{
    std::vector<std::string> files;
    files.swap(m_files);
    bool synced = true;
    std::set<std::string> folders;
    for (const std::string& file : files) {
        synced = Synced(file, 0) && synced;
        const std::string folder = std::filesystem::path(file).parent_path().string();
        folders.insert(folder.empty() ? "." : folder);
    }
    for (const std::string& folder : folders)
        synced = Synced(folder, O_DIRECTORY) && synced;
    return synced;
}
