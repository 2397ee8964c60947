/*
 * Turns the name of a data folder into a path, looking beside the running program and in the
 * installation's share folder, without regard to case on a file system that may distinguish it.
 * The lookups end in FindFirstNoCase, which tries an exact name before it lists the folder. They
 * start from ProgramFolder, which gives the folder set by SetProgramFolder or else asks the
 * system; that setting is the one piece of shared state, guarded by g_lock. Found folders end in a
 * slash, and an empty text means nothing was found.
 */
#include "platform/msxml/XmlFolders.h"

#include <dirent.h>
#include <initializer_list>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_lock;
std::string g_programFolder;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The first of the names the folder holds as a folder without regard to case, the folder
// listed once for all of them: each name's exact entry wins, else its first entry in the
// listing's order.
std::string FindFirstNoCase(const std::string& folder, std::initializer_list<const char*> names)
{
    // Names are appended to the folder as it stands, so it must already end in a slash.
    if (!IsFolder(folder))
        return std::string();
    std::vector<std::string> found(names.size());
    bool listed = false;
    size_t i = 0;
    for (const char* name : names) {
        // An empty name would match the folder itself; i still advances to stay in step with
        // found.
        if (!*name) {
            ++i;
            continue;
        }
        if (IsFolder(folder + name))
            return WithSlash(folder + name);
        // The listing waits for the first exact miss and fills the slots of all names at once.
        // With only "Xml" on disk, {"xml", "XML"} misses "xml", lists once and returns "Xml/" for
        // the first name.
        if (!listed) {
            listed = true;
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* entry = ::readdir(dir)) {
                    size_t j = 0;
                    for (const char* other : names) {
                        if (found[j].empty() && *other && strcasecmp(entry->d_name, other) == 0 &&
                            IsFolder(folder + entry->d_name))
                            found[j] = WithSlash(folder + entry->d_name);
                        ++j;
                    }
                }
                ::closedir(dir);
            }
        }
        if (!found[i].empty())
            return found[i];
        ++i;
    }
    return std::string();
}

// The entry of the folder whose name equals the name without regard to case; an exact match
// wins over the others.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    return FindFirstNoCase(folder, {name.c_str()});
}

} // namespace

namespace XmlFolders {

std::string FindFirstBesideProgram(std::initializer_list<const char*> names)
{
    return FindFirstNoCase(ProgramFolder(), names);
}

std::string ProgramFolder()
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_programFolder.empty())
            return g_programFolder;
    }
    char buffer[4096] = {};
    // readlink adds no terminator, so n gives the length; a failure leaves the program empty and
    // the answer "./".
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string program = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : program.substr(0, slash + 1);
}

void SetProgramFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // WithSlash would turn an empty text into "/", the root, instead of clearing the setting.
    g_programFolder = folder.empty() ? std::string() : WithSlash(folder);
}

std::string FindBesideProgram(const std::string& name)
{
    return FindNoCase(ProgramFolder(), name);
}

std::string FindInstalled(const std::string& name)
{
    return FindNoCase(ProgramFolder() + "../share/" + kInstalledDataFolder + "/", name);
}

std::string FindOrProgramSub(const std::string& name)
{
    if (std::string folder = FindBesideProgram(name); !folder.empty())
        return folder;
    if (std::string folder = FindInstalled(name); !folder.empty())
        return folder;
    return ProgramFolder() + name + "/";
}

std::vector<std::string> DtdFolders()
{
    std::vector<std::string> folders;
    for (const char* name : {"xml", "data", "html", "OCR"})
        for (const std::string& folder : {FindBesideProgram(name), FindInstalled(name)})
            if (!folder.empty())
                folders.push_back(folder);
    return folders;
}

} // namespace XmlFolders
