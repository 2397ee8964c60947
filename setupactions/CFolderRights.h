#pragma once
// Opens a folder to all local users, and optionally to one more group, through POSIX ACLs:
// the users' group gets read and write on files and rwX on folders (a folder cannot be entered
// without x), a named group rwx; every folder also gets default entries for both, so what is
// created below inherits them. Entries already there are widened, never narrowed. The walk
// follows no symbolic link, stays on the folder's file system and changes only folders and
// regular files. Groups resolve through NSS, so "DOMAIN\Staff" works where winbind or SSSD
// knows it.
#include "platform/win/WinTypes.h"

#include <string>

class CFolderRights {
public:
    // ApplyACLsToDirectory: 0, or the Windows error of the failed step after its error line.
    static DWORD Apply(const std::string& directory, const std::string& group);
};
