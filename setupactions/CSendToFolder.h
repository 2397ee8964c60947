#pragma once
// The walk over every user profile's Send To folder, shared by placing and removing one of the
// product's Send To files. The profiles lie in one folder (the setting ProfilesRoot below the
// session's root); "." and ".." are skipped by name, every other folder entry is examined.
//
// The actions run as root in folders the users own, so nothing there is trusted: each folder is
// opened without following a link, a file is created anew only where no entry of its name is
// left (O_EXCL, no link followed), handed to the profile's owner, and only a regular file is
// removed.
#include <sys/types.h>

#include <string>

class CSendToFolder {
public:
    explicit CSendToFolder(std::string fileName) : m_fileName(std::move(fileName)) {}
    virtual ~CSendToFolder() = default;

    // Handles the Send To folder of every profile; false when the profiles cannot be listed or
    // a folder's handling answers false.
    bool Run();

    // The names of the product's Send To files, in order.
    static const char* const kFileNames[3];

protected:
    // One Send To folder: its path for the log (ending in "/"), its open descriptor and the
    // profile's owner.
    virtual bool HandleFolder(const std::string& folder, int folderFd, uid_t owner, gid_t group) = 0;
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

class CInstallSendTo : public CSendToFolder {
public:
    using CSendToFolder::CSendToFolder;

protected:
    bool HandleFolder(const std::string& folder, int folderFd, uid_t owner, gid_t group) override;
};

class CUninstallSendTo : public CSendToFolder {
public:
    using CSendToFolder::CSendToFolder;

protected:
    bool HandleFolder(const std::string& folder, int folderFd, uid_t owner, gid_t group) override;
};
