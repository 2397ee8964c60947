#include "fileutil/files/XFileSys.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFolderPath.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinRandom.h"
#include "platform/win/XOSPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string OsPathOrEmpty(const char* path)
{
    std::string os;
    if (!path || !XOSPath(path, os))
        return std::string();
    return os;
}

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (IsSep(folder.back()))
        return folder + name;
    char sep = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? '\\' : '/';
    return folder + sep + name;
}

// Raises errno as the Windows error the platform would have given, through the run-time
// number, as the handle wrappers do.
void RaiseErrnoOf(const XFileErrObj& obj, int err, const char* path)
{
    SetLastError(Win32ErrorFromErrno(err));
    obj.RaiseErrno(XSetErrnoFromWin32(), path);
}

bool MakeWritable(const std::string& osPath)
{
    struct stat st {};
    return stat(osPath.c_str(), &st) == 0 && chmod(osPath.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

} // namespace

XFileSys::XFileSys(const char* path)
{
    std::string drive = path ? std::string(path).substr(0, 2) : std::string();
    for (char& c : drive)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_name = drive;
}

bool XFileSys::Exists(const char* path)
{
    XFileStatus status;
    return XFile::GetStatus(path, status);
}

bool XFileSys::Remove(const char* path)
{
    std::string os = OsPathOrEmpty(path);
    if (os.empty() || ::unlink(os.c_str()) != 0) {
        RaiseErrnoOf(*this, os.empty() ? ENOTDIR : errno, path);
        return false;
    }
    return true;
}

bool XFileSys::CopyData(const char* sourcePath, XFile& destination)
{
    XFile source;
    if (!source.Open(sourcePath, XFile::modeRead | XFile::shareDenyWrite))
        return false;
    std::vector<char> block(16384);
    for (;;) {
        int n = source.Read(block.data(), static_cast<unsigned>(block.size()));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!destination.Write(block.data(), static_cast<unsigned>(n)))
            return false;
    }
}

bool XFileSys::Copy(const char* source, const char* destination, bool clearReadOnly, bool createFolder)
{
    XFileStatus status;
    if (!XFile::GetStatus(source, status)) {
        XRaiseError("XERR_FILENOTFOUND", source);
        return false;
    }
    if (createFolder) {
        XFileName target(destination ? destination : "");
        std::string folder = target.HasDrive() ? target.GetDrive() + target.GetFolder() : target.GetFolder();
        XFileStatus folderStatus;
        bool exists = (XFile::GetStatus(folder.c_str(), folderStatus) &&
                       (folderStatus.m_attribute & XFILE_ATTR_DIRECTORY)) ||
                      (XFile::GetStatus((folder + ".").c_str(), folderStatus) &&
                       (folderStatus.m_attribute & XFILE_ATTR_DIRECTORY));
        if (!folder.empty() && !exists) {
            const std::string name = XFolderName(folder.c_str());
            if ((name.empty() || !XIsExistingFolder(name)) && !XCreateFolder(name, true))
                return false;
        }
    }
    bool copied;
    {
        XFile out;
        copied = out.Open(destination, XFile::modeCreate | XFile::shareExclusive | XFile::modeReadWrite) &&
                 CopyData(source, out);
        if (!out.Close())
            copied = false;
    }
    if (!copied) {
        std::string os = OsPathOrEmpty(destination);
        if (!os.empty())
            ::unlink(os.c_str());
        return false;
    }
    if (clearReadOnly)
        status.m_attribute &= static_cast<uint8_t>(~XFILE_ATTR_READONLY);
    return SetStatus(destination, status);
}

bool XFileSys::SetStatus(const char* path, const XFileStatus& status)
{
    std::string os = OsPathOrEmpty(path);
    struct stat st {};
    if (os.empty() || stat(os.c_str(), &st) != 0) {
        XRaiseWinError(os.empty() ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno), path);
        return false;
    }
    auto apply = [&](uint8_t wanted) {
        mode_t mode = st.st_mode & 07777;
        mode = (wanted & XFILE_ATTR_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
        return chmod(os.c_str(), mode) == 0;
    };
    bool readOnlyNow = !(st.st_mode & S_IWUSR);
    bool wantReadOnly = status.m_attribute & XFILE_ATTR_READONLY;
    bool differ = readOnlyNow != wantReadOnly;
    bool ok = true;
    if (differ && readOnlyNow)
        ok = apply(status.m_attribute);
    if (ok && status.m_mtime != 0) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(status.m_mtime);
        times[1].tv_nsec = 0;
        ok = utimensat(AT_FDCWD, os.c_str(), times, 0) == 0;
    }
    if (ok && differ && !readOnlyNow)
        ok = apply(status.m_attribute);
    if (!ok) {
        XRaiseWinError(Win32ErrorFromErrno(errno), path);
        return false;
    }
    return true;
}

bool XFileSys::Touch(const char* path)
{
    std::string os = OsPathOrEmpty(path);
    if (os.empty() || access(os.c_str(), F_OK) != 0) {
        XRaiseError("XERR_FILENOTFOUND", path);
        return false;
    }
    if (utimensat(AT_FDCWD, os.c_str(), nullptr, 0) != 0) {
        XRaiseError("XERR_FILEACCESSDENIED", path);
        return false;
    }
    return true;
}

bool XFileSys::GetFileVersion(const char* path, uint32_t& high, uint32_t& low)
{
    high = low = 0;
    if (!Exists(path)) {
        XRaiseError("XERR_FILENOTFOUND", path);
        return false;
    }
    // Programs and libraries here carry no version resource.
    return true;
}

bool XFileSys::MakeTempFileName(const char* prefix, const char* folder, std::string& name)
{
    std::string pre = prefix && *prefix ? std::string(prefix).substr(0, 3) : "~sf";
    std::string dir = folder && *folder ? folder : GetTempPath();
    uint32_t start = 0;
    // No temporary folder of ours: a bare name would land in the current folder.
    if (dir.empty() || !RandomUInt32(start)) {
        XRaiseError("XERR_DEVICETEMPLIMIT", m_name.c_str());
        return false;
    }
    start &= 0xFFFF;
    for (unsigned i = 0; i < 0xFFFF; ++i) {
        unsigned number = ((start + i) & 0xFFFF) ? ((start + i) & 0xFFFF) : 1;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        std::string candidate = JoinFolder(dir, pre + hex + ".tmp");
        std::string os = OsPathOrEmpty(candidate.c_str());
        if (os.empty())
            break;
        int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            name = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    XRaiseError("XERR_DEVICETEMPLIMIT", m_name.c_str());
    return false;
}

std::string XFileSys::CreateUniqueFile(const char* prefix, const char* folder, std::string& name,
                                       const char* extension)
{
    std::string pre = prefix && *prefix ? std::string(prefix).substr(0, 4) : "~sfx";
    std::string ext = extension && *extension ? extension : "tmp";
    if (ext[0] == '.')
        ext.erase(0, 1);
    std::string dir = folder ? folder : "";
    for (int attempt = 0; attempt < 128; ++attempt) {
        uint32_t bits = 0;
        if (!RandomUInt32(bits))
            break;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X", bits & 0xFF, (bits >> 8) & 0xFF);
        std::string candidate = JoinFolder(dir, pre + hex + "." + ext);
        if (Exists(candidate.c_str()))
            continue;
        std::string os = OsPathOrEmpty(candidate.c_str());
        int fd = os.empty() ? -1 : ::open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        ::close(fd);
        name = candidate;
        return candidate;
    }
    XRaiseError("XERR_DEVICETEMPLIMIT", m_name.c_str());
    name.clear();
    return std::string();
}

std::string XFileSys::CreateUniqueTempFile(const char* prefix, std::string& name, const char* extension)
{
    return CreateUniqueFile(prefix, GetTempPath().c_str(), name, extension);
}

void XFileSys::CopyReplace(const char* source, const char* destination)
{
    std::string os = OsPathOrEmpty(destination);
    if (!os.empty() && access(os.c_str(), F_OK) == 0) {
        MakeWritable(os);
        ::unlink(os.c_str());
    }
    SetLastError(0);
    if (!Copy(source, destination, false, false)) {
        DWORD error = GetLastError() ? GetLastError() : static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
        ThrowCXExceptionFn(2, "File Copy Error", "xfilesys", 91, "Unable to copy %s to %s: %s",
                           source ? source : "", destination ? destination : "",
                           FormatErrorMessage(error).c_str());
    }
}

bool XFileSys::MoveByCopy(const char* source, const char* destination)
{
    try {
        CopyReplace(source, destination);
    } catch (const CCXException&) {
        return false;
    } catch (...) {
        return false;
    }
    std::string os = OsPathOrEmpty(source);
    MakeWritable(os);
    ::unlink(os.c_str());
    return true;
}

bool XFileSys::MoveFile(const char* source, const char* destination)
{
    std::string from = OsPathOrEmpty(source);
    std::string to = OsPathOrEmpty(destination);
    int err = 0;
    if (from.empty() || to.empty()) {
        err = ENOTDIR;
    } else if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    } else {
        err = errno;
        if (err == EXDEV) {
            // Another file system: copy without replacing, then delete the source.
            if (access(to.c_str(), F_OK) == 0) {
                err = EEXIST;
            } else if (Copy(source, destination, false, false)) {
                ::unlink(from.c_str());
                return true;
            } else {
                return false;
            }
        }
    }
    SetLastError(Win32ErrorFromErrno(err));
    int number = XSetErrnoFromWin32();
    RaiseErrno(number, number == 13 ? destination : source);
    return false;
}

// The base's move is the file system's: it is defined here so that the base includes nothing of
// the classes built on it.
bool XFileErrObj::MoveTo(const char* destination)
{
    XFileSys fs;
    if (!fs.MoveFile(m_name.c_str(), destination))
        return false;
    m_name = destination ? destination : "";
    return true;
}

void XFileSys::DeleteFolderEntries(const char* folder)
{
    std::string os = OsPathOrEmpty(folder);
    WinDirStream dir(os.empty() ? nullptr : opendir(os.c_str()));
    if (!dir) {
        RaiseErrnoOf(*this, os.empty() ? ENOTDIR : errno, folder);
        return;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir.Get()))
        names.push_back(entry->d_name);
    dir.Close();
    for (const auto& name : names) {
        std::string path = JoinFolder(folder, name);
        std::string entryOs = JoinFolder(os, name);
        if (::unlink(entryOs.c_str()) != 0)
            RaiseErrnoOf(*this, errno, path.c_str());
    }
}

void XFileSys::ClearReadOnlyTree(const char* folder)
{
    std::string os = OsPathOrEmpty(folder);
    WinDirStream dir(os.empty() ? nullptr : opendir(os.c_str()));
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir.Get()))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    dir.Close();
    for (const auto& name : names) {
        std::string path = JoinFolder(os, name);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        if (!(st.st_mode & S_IWUSR))
            chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
        if (S_ISDIR(st.st_mode))
            ClearReadOnlyTree((path + "/").c_str());
    }
}

uint32_t XFileSys::GetFileSize(const char* path)
{
    std::string os = OsPathOrEmpty(path);
    WinStdioFile stream(os.empty() ? nullptr : std::fopen(os.c_str(), "rb"));
    return stream ? GetOpenFileSize(stream.Get()) : 0;
}

uint32_t XFileSys::GetOpenFileSize(FILE* stream)
{
    if (!stream || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    long size = std::ftell(stream);
    std::rewind(stream);
    return size < 0 ? 0 : static_cast<uint32_t>(size);
}

bool XFileSys::IsAbsolutePath(const char* text)
{
    if (!text)
        return false;
    if (text[0] == '/')
        return true;
    if (!text[0] || !text[1])
        return false;
    bool letter = (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
    return (letter && text[1] == ':') || (text[0] == '\\' && text[1] == '\\');
}

bool XFileSys::EndsWithNoCase(const char* text, const char* suffix)
{
    if (!text || !suffix)
        return false;
    size_t n = std::strlen(text), m = std::strlen(suffix);
    return m <= n && strcasecmp(text + n - m, suffix) == 0;
}

bool XFileSys::IsFolderWritable(const char* folder)
{
    std::string dir = folder ? folder : "";
    time_t now = std::time(nullptr);
    std::string candidate;
    bool free = false;
    for (int i = 0; i < 5 && !free; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "temp%ld.tmp", static_cast<long>(now) + i);
        candidate = JoinFolder(dir, name);
        free = !Exists(candidate.c_str());
    }
    // Five names taken: nothing is created, so nothing of anybody else's can be touched.
    std::string os = OsPathOrEmpty(candidate.c_str());
    int fd = free && !os.empty() ? ::open(os.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
    if (fd < 0) {
        SetLastError(0);
        return false;
    }
    ::close(fd);
    if (::unlink(os.c_str()) != 0) {
        XFileSys fs;
        RaiseErrnoOf(fs, errno, candidate.c_str());
    }
    return true;
}

bool XFileSys::ShellDeleteFolder(const char* path)
{
    std::string os = OsPathOrEmpty(path);
    if (os.empty())
        return false;
    struct stat st {};
    if (lstat(os.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(os.c_str()) == 0;
    auto remove = [](const char* entry, const struct stat*, int, struct FTW*) {
        return ::remove(entry) == 0 ? 0 : -1;
    };
    return nftw(os.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

std::string XFileSys::GetModulePath()
{
    XFileName name;
    name.SetToModuleFileName();
    return name.GetFullName();
}

std::string XFileSys::GetModuleFolder(const void* addressInModule)
{
    Dl_info info {};
    if (!addressInModule || !dladdr(addressInModule, &info) || !info.dli_fname)
        return std::string();
    std::string file = info.dli_fname;
    char* real = realpath(file.c_str(), nullptr);
    if (real) {
        file = real;
        std::free(real);
    }
    XFileName name(file.c_str());
    std::string folder = name.GetDrive() + name.GetFolder();
    if (folder.empty() || !IsSep(folder.back()))
        folder += '/';
    return folder;
}

std::string XFileSys::FindInstalledFile(const std::string& programFolder, const std::string& buildPath,
                                        const char* installedFolder)
{
    if (::access(buildPath.c_str(), F_OK) == 0)
        return buildPath;
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    for (const std::string& below : {std::string("/bin"), std::string("/") + kInstalledHelperFolder}) {
        if (folder.size() <= below.size() || folder.compare(folder.size() - below.size(), below.size(), below) != 0)
            continue;
        const std::string name = buildPath.substr(buildPath.find_last_of('/') + 1);
        const std::string installed =
            folder.substr(0, folder.size() - below.size()) + "/" + installedFolder + "/" + name;
        if (::access(installed.c_str(), F_OK) == 0)
            return installed;
    }
    return buildPath;
}

namespace {
// A folder of ours alone: a real folder (never a link), owned by this user, with no access for
// anybody else. One that somebody else made first, or made open, is not used.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

std::string PrivateTempFolderUnder(const char* base)
{
    if (!base || !*base)
        return {};
    std::string path = base;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    path += "/tavrel-" + std::to_string(::geteuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(path) ? path + '/' : std::string();
}
} // namespace

// The shared temporary folder lets another user take a fixed name first or point it elsewhere
// with a link, so temporary files go to a folder of this user's own, made on first use.
std::string XFileSys::GetTempPath()
{
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    for (const char* candidate : {base.c_str(), static_cast<const char*>(std::getenv("XDG_RUNTIME_DIR"))}) {
        std::string path = PrivateTempFolderUnder(candidate);
        if (!path.empty())
            return path;
    }
    // The usual name is somebody else's: a fresh folder under the base that nobody can have
    // made, one per base for the process.
    static std::mutex lock;
    static std::map<std::string, std::string> fresh;
    std::lock_guard<std::mutex> hold(lock);
    std::string& path = fresh[base];
    if (path.empty() || !IsPrivateFolder(path.substr(0, path.size() - 1))) {
        std::string name = base + "/tavrel-XXXXXX";
        path = ::mkdtemp(name.data()) ? name + '/' : std::string();
    }
    return path;
}

bool XFileSys::SetCurrentFolder(const char* base, const char* subPath)
{
    XFileName joined(base ? base : "");
    joined.AppendPath(subPath);
    std::string path = joined.GetFullName();
    std::string os = OsPathOrEmpty(path.c_str());
    if (os.empty() || chdir(os.c_str()) != 0) {
        XRaiseError("XERR_FILEBADPATH", path.c_str());
        return false;
    }
    return true;
}

bool XFileSys::GetDiskFreeSpace(const char* root, uint64_t& freeForCaller, uint64_t& total, uint64_t& free)
{
    std::string os = OsPathOrEmpty(root);
    struct statvfs info {};
    if (os.empty() || statvfs(os.c_str(), &info) != 0)
        return false;
    freeForCaller = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    total = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    free = static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
    return true;
}

bool XFileSys::IsModuleLoaded(const char* name)
{
    if (!name || !*name)
        return false;
    std::string wanted = name;
    bool bare = wanted.find_first_of("/\\") == std::string::npos || !IsAbsolutePath(name);
    if (!bare && !XOSPath(wanted, wanted))
        return false;
    if (bare) {
        size_t sep = wanted.find_last_of("/\\");
        if (sep != std::string::npos)
            wanted = wanted.substr(sep + 1);
    }
    WinDirStream proc(opendir("/proc"));
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = readdir(proc.Get())) {
        if (found || !std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        WinStdioFile maps(std::fopen(("/proc/" + std::string(entry->d_name) + "/maps").c_str(), "r"));
        if (!maps)
            continue;
        char line[4096];
        while (!found && std::fgets(line, sizeof line, maps.Get())) {
            char* path = std::strchr(line, '/');
            if (!path)
                continue;
            std::string module = path;
            while (!module.empty() && (module.back() == '\n' || module.back() == ' '))
                module.pop_back();
            if (bare) {
                std::string base = module.substr(module.find_last_of('/') + 1);
                found = strcasecmp(base.c_str(), wanted.c_str()) == 0;
            } else {
                found = module == wanted;
            }
        }
    }
    return found;
}

bool XFileSys::RunProgram(const char* program, const char* arguments, int show, bool waitForInput)
{
    (void)show;
    (void)waitForInput; // no input-idle state to wait for: the program runs on by itself
    std::string commandLine = "\"" + std::string(program ? program : "") + "\" " + (arguments ? arguments : "");
    std::string os = OsPathOrEmpty(program);
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (!os.empty()) {
        // The program is the file named, never one found on PATH.
        std::vector<std::string> argv{os.find('/') == std::string::npos ? "./" + os : os};
        for (std::string& arg : SplitCommandArguments(arguments))
            argv.push_back(std::move(arg));
        if (StartDetachedProcess(argv, error))
            return true;
    }
    XRaiseExecError(static_cast<int>(error), commandLine.c_str());
    return false;
}

intptr_t XFileSys::ShellOpen(const char* file, const char* folder, int show, void* owner)
{
    (void)show;
    (void)owner;
    std::string path = file ? file : "";
    if (folder && *folder && !IsAbsolutePath(path.c_str()))
        path = JoinFolder(folder, path);
    std::string os = OsPathOrEmpty(path.c_str());
    if (os.empty() || access(os.c_str(), F_OK) != 0) {
        XRaiseExecError(2, file);
        return 0;
    }
    DWORD error = 0;
    if (!StartDetachedProcess({"xdg-open", os}, error)) {
        XRaiseExecError(31, file); // no program is associated
        return 0;
    }
    return 42;
}
