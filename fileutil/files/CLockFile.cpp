#include "fileutil/files/CLockFile.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

bool CLockFile::Hold(const std::string& path, FileLockWait wait)
{
    Release();
    // Each round that finds its file removed under it saw another holder let go: a new file is
    // there or can be made, so the rounds end.
    for (;;) {
        WinFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid() || !LockFileFd(fd.Get(), FileLockKind::Exclusive, wait))
            return false;
        if (FileStillNamed(fd.Get(), path)) {
            m_fd = std::move(fd);
            m_path = path;
            return true;
        }
    }
}

void CLockFile::Release()
{
    if (!m_fd.Valid())
        return;
    if (FileStillNamed(m_fd.Get(), m_path))
        ::unlink(m_path.c_str());
    m_fd.Close();
    m_path.clear();
}

void CLockFile::RemoveAbandoned(const std::string& folder, const std::string& suffix)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
            !it->is_regular_file(error))
            continue;
        CLockFile lock;
        if (lock.Hold(it->path().string(), FileLockWait::Try))
            lock.Release();
    }
}
