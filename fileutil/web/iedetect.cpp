/*
 * Answers questions about the machine: which versions of the browser engine and media framework
 * are installed, its host name, and whether a path is local. Versions come from LibraryVersion,
 * which loads a library at run time and calls its version functions, so a missing library is an
 * ordinary answer and not a start-up failure. IsPathOnThisComputer reduces network paths to a UNC
 * name, using MountOf for paths that are not UNC names already, and compares the server with
 * GetHostName.
 */
#include "fileutil/web/iedetect.h"

#include "fileutil/files/XFileName.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by the kinds that GetIEVersionKind answers, so the two must change together; the last
// entry also serves kinds out of range.
const char* const k_ieNames[] = {
    "Internet Explorer Not Installed", "Pre Internet Explorer 4", "Internet Explorer 4",
    "Internet Explorer 5",             "Internet Explorer 5.5",   "Internet Explorer 6",
    "Internet Explorer 7",             "Internet Explorer 8",     "Internet Explorer 9",
    "Internet Explorer 10",            "Internet Explorer 11",    "Internet Explorer Future Version",
    "Indeterminate Internet Explorer Version"};

// Answers from the first library that loads and has the wanted functions; the list must end with
// null, and an empty string means none did. With threeInts, function is a prefix: "webkit_get_"
// becomes "webkit_get_major_version" and so on. Otherwise it names one function that fills four
// numbers, of which three are used.
std::string LibraryVersion(const char* const* libraries, const char* function, bool threeInts)
{
    for (const char* const* name = libraries; *name; ++name) {
        // Never unloaded again: loading the web engine starts its allocator's scavenger
        // thread, which would run in unmapped code after the close (the program crashed at
        // start-up).
        void* handle = dlopen(*name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle)
            continue;
        std::string version;
        if (threeInts) {
            using Fn = unsigned (*)();
            std::string base = function;
            auto major = reinterpret_cast<Fn>(dlsym(handle, (base + "major_version").c_str()));
            auto minor = reinterpret_cast<Fn>(dlsym(handle, (base + "minor_version").c_str()));
            auto micro = reinterpret_cast<Fn>(dlsym(handle, (base + "micro_version").c_str()));
            if (major && minor && micro)
                version = std::to_string(major()) + "." + std::to_string(minor()) + "." + std::to_string(micro());
        } else {
            using Fn = void (*)(unsigned*, unsigned*, unsigned*, unsigned*);
            auto fn = reinterpret_cast<Fn>(dlsym(handle, function));
            unsigned a = 0, b = 0, c = 0, d = 0;
            if (fn) {
                fn(&a, &b, &c, &d);
                version = std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
            }
        }
        dlclose(handle);
        if (!version.empty())
            return version;
    }
    return std::string();
}

// The file system holding a path, from the mount table: its type and source.
bool MountOf(const std::string& osPath, std::string& type, std::string& source)
{
    char* real = realpath(osPath.c_str(), nullptr);
    // A path that does not resolve, such as a missing file, is matched as given.
    std::string path = real ? real : osPath;
    std::free(real);
    std::ifstream mounts("/proc/self/mounts");
    size_t best = 0;
    bool found = false;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string src, point, fsType;
        fields >> src >> point >> fsType;
        // The character after the mount point must be a slash, so "/mnt/data" covers "/mnt/data/x"
        // but not "/mnt/database".
        bool covers = path == point || point == "/" ||
                      (path.compare(0, point.size(), point) == 0 && path.size() > point.size() && path[point.size()] == '/');
        // The longest mount point wins. On equal length the later line does, because a later mount
        // on the same point hides the earlier one.
        if (covers && point.size() >= best) {
            best = point.size();
            type = fsType;
            source = src;
            found = true;
        }
    }
    return found;
}

} // namespace

// No key gives 0, and a key without version text gives 1. "5.50.4134" has minor 50 and gives 4,
// while "5.0" gives 3. A major of 12 or more gives 11; one below 4, or text that is no number,
// gives 12.
int GetIEVersionKind(const char* versionText, bool keyOpened)
{
    if (!keyOpened)
        return 0;
    if (!versionText)
        return 1;
    int major = std::atoi(versionText);
    const char* dot = std::strchr(versionText, '.');
    int minor = dot ? std::atoi(dot + 1) : 0;
    switch (major) {
    case 4: return 2;
    case 5: return minor == 50 ? 4 : 3;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    case 11: return 10;
    default: return major >= 12 ? 11 : 12;
    }
}

const char* GetIEVersionName(int kind)
{
    return kind >= 0 && kind <= 12 ? k_ieNames[kind] : k_ieNames[12];
}

std::string GetBrowserName()
{
    static const char* const libraries[] = {"libwebkit2gtk-4.1.so.0", "libwebkit2gtk-4.0.so.37", nullptr};
    std::string version = LibraryVersion(libraries, "webkit_get_", true);
    return version.empty() ? "WebKitGTK Not Installed" : "WebKitGTK " + version;
}

std::string GetMediaPlayerVersion()
{
    static const char* const libraries[] = {"libgstreamer-1.0.so.0", nullptr};
    std::string version = LibraryVersion(libraries, "gst_version", false);
    return version.empty() ? "0" : version;
}

std::string GetDirectXVersion()
{
    return "0";
}

bool IsDirectXAbove8()
{
    return std::strtol(GetDirectXVersion().c_str(), nullptr, 10) >= 9;
}

bool IsMediaPlayerAbove8()
{
    // The conversion stops at the first dot, so "1.22.0" counts as 1.
    return std::atoi(GetMediaPlayerVersion().c_str()) >= 9;
}

std::string GetHostName()
{
    char buffer[256] = {};
    // The last byte is held back and stays zero, so the buffer ends in a zero even if the name was
    // cut.
    int ret = gethostname(buffer, sizeof buffer - 1);
    if (ret != 0) {
        if (CXLogEnabled(CXLOG_INFO))
            CXLogPPInfoF("Failed to acquire hostname - ret: %d  Err: %d", ret,
                         static_cast<int>(Win32ErrorFromErrno(errno)));
        return std::string();
    }
    return buffer;
}

bool IsPathOnThisComputer(const char* path, std::string& serverName)
{
    serverName.clear();
    std::string computer = GetHostName();
    std::string text = path ? path : "";
    std::string universal;
    XFileName given(text.c_str());
    if (given.IsValidUNCName()) {
        universal = text;
    } else {
        std::string os, type, source;
        // A path that cannot be traced to a mount is taken to be local.
        if (!XOSPath(text, os) || os.empty() || !MountOf(os, type, source)) {
            serverName = computer;
            return true;
        }
        // Network mounts are rewritten as UNC names for the common check below: "//files/docs"
        // becomes "\\files\docs", and "files:/export" becomes "\\files\share", where the share is
        // a filler because only the server is read.
        if (type == "cifs" || type == "smb3" || type == "smbfs") {
            // "//server/share"
            universal = source;
            for (char& c : universal)
                if (c == '/')
                    c = '\\';
        } else if (type == "nfs" || type == "nfs4") {
            // "server:/export"
            universal = "\\\\" + source.substr(0, source.find(':')) + "\\share";
        } else {
            serverName = computer;
            return true;
        }
    }
    XFileName name(universal.c_str());
    if (!name.IsValidUNCName())
        return false;
    std::string server = name.GetServer();
    // Cuts the two leading backslashes, so that "\\files" is compared as "files"; the comparison
    // ignores case.
    serverName = server.size() > 2 ? server.substr(2) : std::string();
    return strcasecmp(serverName.c_str(), computer.c_str()) == 0;
}
