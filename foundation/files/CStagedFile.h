#pragma once
// A file made whole beside its target and renamed over it, so that a write that fails or is
// killed part-way leaves the target as it was. The staged file is "<target>.~staged" in the
// target's folder; the writer holds it under an exclusive lock from Begin to Commit, so a staged
// file that no lock holds is what a killed writer left, and the next writer of the same target
// takes it over (truncates and rewrites it; one of another mode, owner or link count is replaced
// by a new file). A second writer of a target that is being written is refused. The staged file
// is made as a content file (platform/win/ContentFileMode.h).
#include "platform/win/WinHandle.h"

#include <string>

class CStagedFile {
public:
    explicit CStagedFile(std::string target);
    // Removes the staged file unless it was committed.
    ~CStagedFile();
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    // Makes (or takes over) the staged file, empty, and locks it; false when another writer holds
    // it or it cannot be made.
    bool Begin();
    // The staged file, to be written by path while the lock is held.
    const std::string& Path() const { return m_staged; }
    // Copies the source's bytes into the staged file (through the held descriptor).
    bool CopyFrom(const std::string& source);
    // Flushes the staged file to the disk and renames it over the target.
    bool Commit();

    // The target replaced whole by a copy of the source; the target stays as it was until then.
    static bool Replace(const std::string& source, const std::string& target);
    // Removes the staged files of the folder that no writer holds: what killed writers left.
    static void RemoveAbandoned(const std::string& folder);

private:
    std::string m_target;
    std::string m_staged;
    WinFd m_fd;
    bool m_committed = false;
};
