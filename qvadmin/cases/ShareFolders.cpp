/*
 * Reduces folders to their operating-system form and compares that with the folders the path map
 * gives to shares.
 */
#include "qvadmin/cases/ShareFolders.h"

#include "platform/win/PathMap.h"
#include "platform/win/XOSPath.h"

std::string OsFolder(const std::string& folder)
{
    std::string os;
    if (!XOSPath(folder, os))
        return {};
    while (os.size() > 1 && os.back() == '/')
        os.pop_back();
    return os;
}

bool IsFolderOnShare(const std::string& folder)
{
    if (folder.rfind("\\\\", 0) == 0)
        return true;
    const std::string os = OsFolder(folder);
    if (os.empty())
        return false;
    for (const auto& [name, mapped] : PathMap::Process().Mappings()) {
        if (name.rfind("\\\\", 0) != 0)
            continue;
        std::string root = mapped;
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        // The added slash keeps the match to whole folder names: with root "/mnt/a", "/mnt/a/b"
        // matches and "/mnt/ab" does not.
        if (os == root || os.rfind(root + "/", 0) == 0)
            return true;
    }
    return false;
}
