#include "foundation/files/CStagedFile.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/OwnFile.h"
#include "platform/win/StepHook.h"
#include "platform/win/WinFileLock.h"
#include "platform/win/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CStagedFile::CStagedFile(std::string target) : m_target(std::move(target)), m_staged(m_target + ".~staged") {}

CStagedFile::~CStagedFile()
{
    if (m_fd && !m_committed)
        ::unlink(m_staged.c_str());
}

bool CStagedFile::Begin()
{
    if (m_fd)
        return false;
    // The staged name lies in a folder others may have written to: a new file, or a killed
    // writer's that is this user's regular file with one link, never through a link, a FIFO or
    // a second name of a file elsewhere (which the truncation would cut).
    WinFd fd(ContentFile::Open(m_staged, O_RDWR | O_EXCL | O_NOFOLLOW));
    if (!fd && errno == EEXIST) {
        std::string why;
        if (OpenOwnFile(m_staged, O_RDWR, kAnySize, fd, why) == EOwnFile::eNotOwn)
            CXLogPPWarnF("The staged file %s is left alone: %s.", m_staged.c_str(), why.c_str());
    }
    if (!fd || !LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try))
        return false;
    // What a killed writer left is no part of this write. One made with another mode than this
    // writer's goes while its lock is held, and a new one is made: never re-moded.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return false;
    if ((st.st_mode & 07777 & ~kContentFileMode) != 0) {
        if (::unlink(m_staged.c_str()) != 0)
            return false;
        fd.Reset(ContentFile::Open(m_staged, O_RDWR | O_EXCL | O_NOFOLLOW));
        if (!fd || !LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try))
            return false;
    }
    if (::ftruncate(fd.Get(), 0) != 0)
        return false;
    m_fd = std::move(fd);
    return true;
}

bool CStagedFile::CopyFrom(const std::string& source)
{
    if (!m_fd)
        return false;
    WinFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in || ::ftruncate(m_fd.Get(), 0) != 0 || ::lseek(m_fd.Get(), 0, SEEK_SET) != 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(m_fd.Get(), buffer, static_cast<size_t>(got)))
            return false;
    }
}

bool CStagedFile::Commit()
{
    if (!m_fd || m_committed)
        return false;
    if (::fsync(m_fd.Get()) != 0)
        return false;
    StepHook::Reached("staged-file-rename");
    if (::rename(m_staged.c_str(), m_target.c_str()) != 0)
        return false;
    m_committed = true;
    m_fd.Close();
    return true;
}

bool CStagedFile::Replace(const std::string& source, const std::string& target)
{
    CStagedFile staged(target);
    return staged.Begin() && staged.CopyFrom(source) && staged.Commit();
}

void CStagedFile::RemoveAbandoned(const std::string& folder)
{
    static const std::string suffix = ".~staged";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // A writer holds its staged file locked from Begin to Commit; a lock taken here is a
        // killed writer's file, removed while held so that no writer takes it meanwhile. The name
        // may have been swapped for a FIFO or a link since the listing: it is opened without
        // waiting or following, and only this user's regular file goes.
        const std::string path = it->path().string();
        WinFd fd;
        std::string why;
        const EOwnFile opened = OpenOwnFile(path, O_RDONLY, kAnySize, fd, why);
        if (opened == EOwnFile::eOpened && LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try) &&
            FileStillNamed(fd.Get(), path))
            ::unlink(path.c_str());
        else if (opened == EOwnFile::eNotOwn || opened == EOwnFile::eFailed)
            CXLogPPWarnF("The staged file %s is left alone: %s.", path.c_str(), why.c_str());
    }
}
