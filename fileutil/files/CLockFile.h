#pragma once
// An exclusive lock named by a file: writers that must not run at once (two imports of one
// transcript into one case) hold the lock file of that name while they run, each from its own
// open, so two threads of one process exclude each other as two processes do. The file lives
// only while someone holds it: the holder removes it as it lets go, still holding it, and a
// writer that got the lock of a file removed meanwhile opens the name again. A killed holder's
// lock ends with it; the file it left is taken by the next writer of the name or removed by
// RemoveAbandoned. On a share the lock reaches other machines as far as its file system carries
// whole-file locks to the server (NFS does). Paths are the operating system's; the name is never
// followed through a link.
#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"

#include <string>

class CLockFile {
public:
    CLockFile() = default;
    ~CLockFile() { Release(); }
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

    // Holds the lock of the path (owner-only, made when missing): Block waits for its holder to
    // let go, Try answers false at once while another holds it. False also when it cannot be
    // made or locked (a link at the name, a folder that refuses).
    bool Hold(const std::string& path, FileLockWait wait);
    // Removes the file and lets go; nothing when nothing is held.
    void Release();
    bool IsHeld() const { return m_fd.Valid(); }

    // Removes the lock files of the folder whose names end with the suffix and which nobody
    // holds.
    static void RemoveAbandoned(const std::string& folder, const std::string& suffix);

private:
    WinFd m_fd;
    std::string m_path;
};
