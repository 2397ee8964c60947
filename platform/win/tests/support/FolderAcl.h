#pragma once
// A folder's default POSIX ACL giving a group rwx, as the installer's folder-rights action gives
// the installation's group, and what a file's access ACL gives that group and others. Read and
// written as the raw extended attributes, so the tests need no ACL library nor its commands.
#include "platform/win/ContentFileMode.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace acltest {

inline constexpr gid_t kGroup = 4321;

// The mode a new content file gets under the process's umask (outside a folder with an ACL).
inline mode_t NewContentFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kContentFileMode & ~mask;
}

namespace detail {
enum : uint16_t { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
struct SEntry {
    uint16_t tag, perm;
    uint32_t id;
};
} // namespace detail

// Gives the group rwx by default to what is made in the folder (the owner rwx, the owning group
// and others nothing); false when the file system keeps no ACLs.
inline bool GrantGroupByDefault(const std::string& folder, gid_t group = kGroup)
{
    using namespace detail;
    const SEntry entries[] = {{kUserObj, 7, ~0u}, {kGroupObj, 0, ~0u}, {detail::kGroup, 7, group},
                              {kMask, 7, ~0u},    {kOther, 0, ~0u}};
    std::string value(4, '\0');
    const uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    for (const SEntry& e : entries) {
        char raw[8];
        std::memcpy(raw, &e.tag, 2);
        std::memcpy(raw + 2, &e.perm, 2);
        std::memcpy(raw + 4, &e.id, 4);
        value.append(raw, 8);
    }
    return ::setxattr(folder.c_str(), "system.posix_acl_default", value.data(), value.size(), 0) == 0;
}

struct SRights {
    int group = -1; // what the named group may do (r 4, w 2, x 1), masked; -1 when no entry names it
    int others = -1;
    bool operator==(const SRights&) const = default;
};

// What the file's ACL (or, without one, its mode) gives the group and others.
inline SRights RightsOf(const std::string& path, gid_t group = kGroup)
{
    using namespace detail;
    SRights rights;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return rights;
    rights.others = static_cast<int>(st.st_mode & 7);
    char raw[512];
    const ssize_t size = ::lgetxattr(path.c_str(), "system.posix_acl_access", raw, sizeof raw);
    if (size < 4)
        return rights;
    int named = -1, mask = 7;
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        SEntry e{};
        std::memcpy(&e.tag, raw + at, 2);
        std::memcpy(&e.perm, raw + at + 2, 2);
        std::memcpy(&e.id, raw + at + 4, 4);
        if (e.tag == detail::kGroup && e.id == group)
            named = e.perm;
        else if (e.tag == kMask)
            mask = e.perm;
        else if (e.tag == kOther)
            rights.others = e.perm;
    }
    rights.group = named < 0 ? -1 : (named & mask);
    return rights;
}

} // namespace acltest
