/*
 * Splits a folder path into its levels and makes the missing ones from the top down. XCreateFolder
 * with parents walks the list from XFolderLevels, skips each level that XIsExistingFolder accepts
 * and calls itself for the others, one mkdir at a time. The first failure ends the walk, and
 * levels made before it stay.
 */
#include "fileutil/files/XFolderPath.h"

#include "fileutil/files/XErrHandler.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

std::string XFolderName(const char* path)
{
    std::string name = path ? path : "";
    while (name.size() > 1 && IsSep(name.back()))
        name.pop_back();
    return name;
}

char XPathSeparator(const std::string& path)
{
    size_t pos = path.find_first_of("/\\");
    if (pos != std::string::npos)
        return path[pos];
    return (path.size() >= 2 && path[1] == ':') ? '\\' : '/';
}

bool XIsExistingFolder(const std::string& folder, XFileStatus* status)
{
    XFileStatus local;
    XFileStatus& st = status ? *status : local;
    if (XFile::GetStatus(folder.c_str(), st))
        return (st.m_attribute & XFILE_ATTR_DIRECTORY) != 0;
    // Without a status the form of the name decides, so a drive or share root still counts; only
    // the attribute is then filled in.
    XFileName name(folder.c_str());
    if (name.IsRootFolder() || name.IsUNCShareRoot()) {
        st.m_attribute = XFILE_ATTR_DIRECTORY;
        return true;
    }
    return false;
}

std::vector<std::string> XFolderLevels(const std::string& path)
{
    XFileName name(path.c_str());
    char sep = XPathSeparator(path);
    bool relative = !name.HasDrive() && name.IsRelativeFolder();
    XFileName level;
    if (!relative)
        level.SetFullName((name.GetDrive() + sep).c_str());
    std::vector<std::string> levels;
    for (int d = 0; d < name.GetDepth(); ++d) {
        std::string component = name.GetComponent(d);
        // The first component stands alone, since a separator before it would make the path
        // absolute: a/b gives a, then a/b.
        if (relative && d == 0)
            level.SetFullName(component.c_str());
        else
            level.AppendPath(component.c_str());
        levels.push_back(level.GetFullName());
    }
    return levels;
}

bool XCreateFolder(const std::string& folder, bool withParents)
{
    if (!withParents) {
        std::string os;
        // Stays ENOENT when the path does not convert or converts to nothing, which is then raised
        // as a bad path.
        int err = ENOENT;
        if (XOSPath(folder, os) && !os.empty()) {
            if (::mkdir(os.c_str(), 0777) == 0)
                return true;
            err = errno;
        }
        const char* code = (err == ENOENT || err == ENOTDIR) ? "XERR_FILEBADPATH"
                           : err == EEXIST                   ? "XERR_FILEDIRORFILEEXIST"
                                                             : "XERR_FILEGENERIC";
        XRaiseError(code, folder.c_str());
        return false;
    }
    for (const std::string& level : XFolderLevels(folder)) {
        const std::string name = XFolderName(level.c_str());
        // A plain file of this name is no folder, so mkdir meets EEXIST and the error is raised.
        if (!name.empty() && XIsExistingFolder(name))
            continue;
        if (!XCreateFolder(name, false))
            return false;
    }
    return true;
}
