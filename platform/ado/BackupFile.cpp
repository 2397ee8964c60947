/*
 * Makes a backup appear under its final name in one step, by writing to a locked working file and
 * renaming it. The constructor clears abandoned working files from the folder, then creates and
 * locks its own; the engine fills it through WorkingPath, and Commit must follow once that writing
 * is done. Without a successful rename the destructor removes the working file. The lock tells a
 * live run's file from a dead one's, and comparing inodes shows whether a locked file still bears
 * its name.
 */
#include "platform/ado/BackupFile.h"

#include "platform/ado/AdoError.h"
#include "platform/win/StepHook.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ado {
namespace {

// Files an engine writes beside a database file while it writes it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void Raise(const std::string& what, int error)
{
    throw ComError(E_FAIL, what + ": " + std::strerror(error), error);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "a.db" gives ".", "/a.db" gives "/" and "/x/a.db" gives "/x".
std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// A lock belongs to the open file, not to its name, so the name may have been removed or given to
// another file meanwhile.
bool SameFile(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

void RemoveWithCompanions(const std::string& path)
{
    ::unlink(path.c_str());
    for (const char* companion : kCompanions)
        ::unlink((path + companion).c_str());
}

// A working file goes only while this run holds its lock and the name still names the file
// locked; a link of that name is never followed and stays.
void RemoveIfAbandoned(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe of that name, and LOCK_NB passes over a
    // file that a live run holds.
    const WinFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Valid() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && SameFile(fd.Get(), path))
        RemoveWithCompanions(path);
}

void RemoveAbandoned(const std::string& folder)
{
    // Errors only end the sweep, as clearing up is no condition for making the backup.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        if (EndsWith(path, BackupFile::kWorkingSuffix)) {
            RemoveIfAbandoned(path);
            continue;
        }
        // A companion whose working file is gone: a run killed while it removed them.
        for (const char* companion : kCompanions) {
            const std::string tail = std::string(BackupFile::kWorkingSuffix) + companion;
            struct stat st {};
            // For "a.db.~backup-wal" this looks for "a.db.~backup". Only ENOENT counts as gone; a
            // name that cannot be examined keeps its companion.
            if (EndsWith(path, tail) && ::lstat(path.substr(0, path.size() - std::strlen(companion)).c_str(), &st) != 0 &&
                errno == ENOENT)
                ::unlink(path.c_str());
        }
    }
}

} // namespace

BackupFile::BackupFile(const std::string& file) : m_final(file), m_working(file + kWorkingSuffix)
{
    RemoveAbandoned(FolderOf(file));
    // A remover takes the lock before it removes: a file removed between its making and the
    // lock is made again.
    for (int attempt = 0; !m_fd.Valid(); ++attempt) {
        // O_EXCL makes an existing working file an error, so a backup of the same name in progress
        // is never written over.
        WinFd fd(::open(m_working.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid())
            Raise("Cannot make the backup file '" + m_working + "'", errno);
        int locked;
        while ((locked = ::flock(fd.Get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        // If a remover got in first, the lock is on a file without a name, and the loop makes
        // another, four tries in all.
        if (locked == 0 && SameFile(fd.Get(), m_working)) {
            m_fd = std::move(fd);
            break;
        }
        const int error = locked == 0 ? ENOENT : errno;
        if (locked != 0 || attempt == 3)
            Raise("Cannot make the backup file '" + m_working + "'", error);
    }
    // The umask can take bits away from the mode given to open; this sets it exactly. The
    // destructor does not run when a constructor throws, so the files are removed here by hand.
    if (::fchmod(m_fd.Get(), 0600) != 0) {
        const int error = errno;
        RemoveWithCompanions(m_working);
        Raise("Cannot make the backup file '" + m_working + "' private", error);
    }
    StepHook::Reached("backup begun");
}

// The body runs before the members are destroyed, so m_fd still exists while the files go.
BackupFile::~BackupFile()
{
    if (!m_committed)
        RemoveWithCompanions(m_working);
}

void BackupFile::Commit()
{
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file and the earlier backup gone.
    if (::fsync(m_fd.Get()) != 0)
        Raise("Cannot write the backup file '" + m_working + "'", errno);
    StepHook::Reached("backup written");
    if (::rename(m_working.c_str(), m_final.c_str()) != 0)
        Raise("Cannot put the backup file in place as '" + m_final + "'", errno);
    // Set right after the rename, so the destructor leaves the working name alone from then on.
    m_committed = true;
    // Flushing the folder makes the rename itself last through a crash. A failure is not raised,
    // since the backup is already in place.
    const WinFd folder(::open(FolderOf(m_final).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        ::fsync(folder.Get());
    StepHook::Reached("backup renamed");
}

} // namespace ado
