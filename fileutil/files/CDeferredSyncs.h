#pragma once
// Files that a write of many steps puts on the disk once, just before what names them is made
// durable (the last commit of a creation), instead of each at its own step: a kill loses none of
// them either way (what a process wrote stays in the file), and a crash of the machine before
// that point leaves a creation that its own synced journal takes back whole. The paths are the
// files' last names (after any rename into place); each file is synced, then each folder holding
// one of them once, so a rename into a folder is on the disk with it. Paths are the operating
// system's; a link is never followed.
#include <string>
#include <vector>

class CDeferredSyncs {
public:
    void Add(const std::string& path) { m_files.push_back(path); }
    // Every file, then their folders; false (logged) when one of them could not be synced. The
    // list is empty afterwards either way.
    bool SyncAll();
    size_t Size() const { return m_files.size(); }

private:
    std::vector<std::string> m_files;
};
