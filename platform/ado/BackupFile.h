#pragma once
// A backup file that is there whole or not at all. It is written under a working name beside
// its final one ("<file>.~backup"), owner-only (0600) whatever the umask, since it holds every
// row of the database, and renamed over the final name only once written and flushed to the
// disk. The working file is held under an exclusive lock while it is written, so one that
// nobody holds is what a killed run left: each backup removes those of its folder first.
#include "platform/win/WinHandle.h"

#include <string>

namespace ado {

class BackupFile {
public:
    // Removes the remains of killed runs in the file's folder and makes the working file.
    // Raises a ComError when the working file cannot be made (also while another backup of
    // the same name is being written).
    explicit BackupFile(const std::string& file);
    // Removes the working file unless it was committed.
    ~BackupFile();
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    // Where the engine writes the backup (an existing empty file).
    const std::string& WorkingPath() const { return m_working; }
    // Flushes the written backup and puts it under its final name; raises a ComError.
    void Commit();

    static constexpr const char* kWorkingSuffix = ".~backup";

private:
    std::string m_final, m_working;
    WinFd m_fd;
    bool m_committed = false;
};

} // namespace ado
