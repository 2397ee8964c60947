/*
 * Works out the folder texts from the environment, the user database, the XDG settings and the
 * program's own link, and keeps them in one process-wide state. InitShellFolderPaths passes nearly
 * all of them through Store, which trims, creates and extends a folder as asked.
 * ConfigureShellFolderPaths changes the options and refills. GetMyDocumentsPath fills the state on
 * first use, but ShellFolders returns it as it is, so its callers need an earlier fill.
 */
#include "foundation/files/ShellFolders.h"

#include "platform/win/TavrelHome.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QVFC {

namespace {
struct State {
    ShellFolderPaths paths;
    bool initialised = false;
    bool trailing = true;
    LString first;
    LString second;
};

State& Shared()
{
    // Built on first use, so a CShellFolderConfig with static storage can reach it whatever the
    // order of initialisation.
    static State state;
    return state;
}

std::string Home()
{
    const char* h = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (h && *h)
        return h;
    struct passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_dir : std::string();
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" as the user-dirs file writes it.
std::string DocumentsFolder()
{
    std::string config = EnvOr("XDG_CONFIG_HOME", Home() + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("XDG_DOCUMENTS_DIR=", 0) != 0)
            continue;
        // The key and its equals sign take 18 characters. With home /home/u, the value
        // "$HOME/Docs" loses its quotes and becomes /home/u/Docs.
        std::string value = line.substr(18);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = Home() + value.substr(5);
        if (!value.empty())
            return value;
    }
    return Home() + "/Documents";
}

std::string ProgramFolder()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminator, so the length must come from n.
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

bool MakeFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash. For /a/b it makes /a, then finds no more
    // slashes and makes the whole path.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            return true;
    }
}

void Store(LString& target, std::string folder, bool create, bool subFolders, const State& s)
{
    // An empty or uncreatable folder leaves the target's previous text in place.
    if (folder.empty())
        return;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (create && !MakeFolders(folder))
        return;
    // Both names must be set. With A and B, Documents becomes Documents/A/B.
    if (subFolders && !s.first.empty() && !s.second.empty()) {
        for (const LString& name : {s.first, s.second}) {
            folder += "/" + name;
            if (::access(folder.c_str(), F_OK) != 0)
                ::mkdir(folder.c_str(), 0755);
        }
    }
    target = folder + (s.trailing ? "/" : "");
}
} // namespace

ShellFolderPaths& ShellFolders()
{
    return Shared().paths;
}

bool ShellFoldersInitialised()
{
    return Shared().initialised;
}

bool InitShellFolderPaths()
{
    State& s = Shared();
    ShellFolderPaths& p = s.paths;
    std::string common = TavrelHome() + "/common/";
    Store(p.commonTemplates, common + "Templates", true, false, s);
    Store(p.commonDocuments, common + "Documents", true, true, s);
    Store(p.commonStartMenu, common + "StartMenu", true, false, s);
    Store(p.commonPrograms, common + "Programs", true, false, s);
    Store(p.commonStartup, common + "Startup", true, false, s);
    Store(p.commonDesktop, common + "Desktop", true, false, s);
    Store(p.commonFavorites, common + "Favorites", true, false, s);
    Store(p.commonAppData, common + "AppData", true, true, s);
    Store(p.myDocuments, DocumentsFolder(), false, false, s);
    std::string program = ProgramFolder();
    // For /opt/app/bin/tool the program folder is /opt/app/bin, and this one is /opt/app. An empty
    // program folder stays empty and Store skips it.
    Store(p.programFiles, program.substr(0, program.find_last_of('/')), false, false, s);
    Store(p.appData, EnvOr("XDG_DATA_HOME", Home() + "/.local/share"), false, false, s);
    Store(p.localAppData, EnvOr("XDG_STATE_HOME", Home() + "/.local/state"), false, false, s);
    // The separator is added here whatever the trailing option says.
    if (!program.empty())
        p.programFolder = program + "/";
    s.initialised = true;
    return true;
}

void GetMyDocumentsPath(LString& out)
{
    if (!Shared().initialised)
        InitShellFolderPaths();
    out = Shared().paths.myDocuments;
}

void ConfigureShellFolderPaths(const char* firstName, const char* secondName, bool trailingSeparator)
{
    State& s = Shared();
    s.first = firstName ? firstName : "";
    s.second = secondName ? secondName : "";
    s.trailing = trailingSeparator;
    // Refilling at once replaces texts built with the earlier options.
    InitShellFolderPaths();
}

LString GetCurrentFolderPath()
{
    char buffer[260];
    // A path that does not fit in the buffer with its terminator gives an empty text.
    return ::getcwd(buffer, sizeof buffer) ? LString(buffer) : LString();
}

LString GetCurrentDriveText()
{
    return LString();
}

} // namespace QVFC
