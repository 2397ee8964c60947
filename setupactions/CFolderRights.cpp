#include "setupactions/CFolderRights.h"

#include "setupactions/CSetupSettings.h"
#include "setupactions/SetupLog.h"

#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

const char* const kSource = "DirGrantAccessToAllUsers";

int FreeAcl(acl_t acl) { return acl_free(acl); }
using AclOwner = WinOwner<acl_t, &FreeAcl>;

DWORD LastErrno() { return Win32ErrorFromErrno(errno ? errno : EIO); }

// The group's id through NSS; false when no group has that name.
bool ResolveGroup(const std::string& name, gid_t& gid)
{
    std::vector<char> buffer(16384);
    for (;;) {
        group entry {};
        group* found = nullptr;
        int rc = getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 22)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found)
            return false;
        gid = found->gr_gid;
        return true;
    }
}

// Adds the group's entry to the ACL, or widens the one there; the mask follows.
bool MergeEntry(AclOwner& owner, gid_t gid, acl_perm_t perms)
{
    acl_t acl = owner.Release();
    acl_entry_t entry = nullptr;
    bool found = false;
    for (int id = ACL_FIRST_ENTRY; acl_get_entry(acl, id, &entry) == 1; id = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP)
            continue;
        auto* qualifier = static_cast<gid_t*>(acl_get_qualifier(entry));
        found = qualifier && *qualifier == gid;
        acl_free(qualifier);
        if (found)
            break;
    }
    bool ok = true;
    if (!found)
        ok = acl_create_entry(&acl, &entry) == 0 && acl_set_tag_type(entry, ACL_GROUP) == 0 &&
             acl_set_qualifier(entry, &gid) == 0;
    owner.Reset(acl);
    if (!ok)
        return false;
    acl_permset_t permset;
    if (acl_get_permset(entry, &permset) != 0)
        return false;
    for (acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if ((perms & perm) && acl_add_perm(permset, perm) != 0)
            return false;
    acl_t mask = owner.Release();
    ok = acl_set_permset(entry, permset) == 0 && acl_calc_mask(&mask) == 0;
    owner.Reset(mask);
    return ok;
}

// One grant over a tree: the group's rights on files and on folders, and the folders' defaults.
class CGrantWalk {
public:
    CGrantWalk(gid_t gid, acl_perm_t filePerms) : m_gid(gid), m_filePerms(filePerms) {}

    // The folder itself and all below; false with errno set.
    bool Run(int folderFd)
    {
        struct stat st {};
        if (fstat(folderFd, &st) != 0)
            return false;
        m_device = st.st_dev;
        return Folder(folderFd);
    }

private:
    bool Access(int fd, acl_perm_t perms, AclOwner* merged)
    {
        AclOwner acl(acl_get_fd(fd));
        if (!acl || !MergeEntry(acl, m_gid, perms) || acl_set_fd(fd, acl.Get()) != 0)
            return false;
        if (merged)
            *merged = std::move(acl);
        return true;
    }

    bool Folder(int fd)
    {
        AclOwner access;
        if (!Access(fd, kAll, &access))
            return false;
        // Default entries are set through the folder's descriptor: no name is looked up again.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        AclOwner defaults(acl_get_file(self.c_str(), ACL_TYPE_DEFAULT));
        if (!defaults)
            return false;
        if (acl_entries(defaults.Get()) == 0)
            defaults.Reset(acl_dup(access.Get()));
        if (!defaults || !MergeEntry(defaults, m_gid, kAll) ||
            acl_set_file(self.c_str(), ACL_TYPE_DEFAULT, defaults.Get()) != 0)
            return false;

        int listingFd = dup(fd);
        if (listingFd < 0)
            return false;
        WinDirStream listing(fdopendir(listingFd));
        if (!listing) {
            close(listingFd);
            return false;
        }
        for (;;) {
            errno = 0;
            dirent* entry = readdir(listing.Get());
            if (!entry)
                return errno == 0;
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            if (st.st_dev != m_device || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
                continue; // links, devices, pipes, sockets and other file systems stay as they are
            int flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
            WinFd child(openat(fd, name.c_str(), S_ISDIR(st.st_mode) ? flags | O_DIRECTORY : flags));
            if (!child)
                return false;
            struct stat opened {};
            if (fstat(child.Get(), &opened) != 0)
                return false;
            if (opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
                continue; // replaced meanwhile: not what was examined
            bool ok = S_ISDIR(opened.st_mode) ? Folder(child.Get()) : Access(child.Get(), m_filePerms, nullptr);
            if (!ok)
                return false;
        }
    }

    static constexpr acl_perm_t kAll = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    gid_t m_gid;
    acl_perm_t m_filePerms;
    dev_t m_device = 0;
};

// One of the two grants with its error lines: reading, resolving (the trustee), merging and
// writing.
struct GrantLines {
    int read;
    std::vector<int> resolve;
    int merge, write;
};

DWORD Grant(const std::string& directory, const std::string& trustee, acl_perm_t filePerms,
            const GrantLines& lines)
{
    WinFd folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    AclOwner present;
    if (folder)
        present.Reset(acl_get_fd(folder.Get()));
    if (!folder || !present) {
        DWORD error = LastErrno();
        LogError(kSource, lines.read, long(error));
        return error;
    }
    gid_t gid = 0;
    if (!ResolveGroup(trustee, gid)) {
        for (int line : lines.resolve)
            LogError(kSource, line, long(ERROR_NONE_MAPPED));
        return ERROR_NONE_MAPPED;
    }
    AclOwner probe(acl_dup(present.Get()));
    if (!probe || !MergeEntry(probe, gid, filePerms) || acl_valid(probe.Get()) != 0) {
        DWORD error = LastErrno();
        LogError(kSource, lines.merge, long(error));
        return error;
    }
    errno = 0;
    if (!CGrantWalk(gid, filePerms).Run(folder.Get())) {
        DWORD error = LastErrno();
        LogError(kSource, lines.write, long(error));
        return error;
    }
    return ERROR_SUCCESS;
}

} // namespace

DWORD CFolderRights::Apply(const std::string& directory, const std::string& group)
{
    LogFormat("> %s(%s)", "ApplyACLsToDirectory", directory.c_str());
    if (DWORD error = Grant(directory, CSetupSettings::UsersGroup(), ACL_READ | ACL_WRITE, {93, {20, 99}, 112, 125}))
        return error;
    if (!group.empty()) {
        LogInfo("Adding group");
        if (DWORD error = Grant(directory, group, ACL_READ | ACL_WRITE | ACL_EXECUTE, {143, {154}, 154, 167}))
            return error;
    }
    LogFormat("< %s()", "ApplyACLsToDirectory");
    return ERROR_SUCCESS;
}
