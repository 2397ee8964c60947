/*
 * Keeps per-project values in the registry and works out which computer holds a path. Most calls
 * take a path, or the current project for null, have the base class find its id and open the key
 * of that id, so a project must be registered before its values can be read. RegisterProject fills
 * the key, taking the server name from IsPathOnThisComputer and the local folders from
 * MakeUniqueName. Getters that return text point into member strings, some of them shared, so copy
 * a text before calling another getter.
 */
#include "kestrindb/core/CNetProjectMgr.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinSock.h"
#include "platform/win/WinSync.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbIconInformation = 0x40;
// The universal-name buffer the network provider was asked with.
constexpr size_t kUniversalNameBuffer = 1000;
const char* const kSynchronizationFailure = "Cannot enable synchronization because: ";

std::unique_ptr<CNetProjectMgr>& Instance()
{
    // A static inside the function is made at the first call, so no other static object can meet
    // it before it exists.
    static std::unique_ptr<CNetProjectMgr> instance;
    return instance;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithoutTrailingSeparators(std::string text)
{
    // The size test keeps a lone root: "/a//" becomes "/a", while "/" stays as it is.
    while (text.size() > 1 && IsSeparator(text.back()))
        text.pop_back();
    return text;
}

std::string WithExtension(const std::string& path, const char* extension)
{
    return fs::path(path).replace_extension(extension).string();
}

std::string Join(const std::string& folder, const std::string& name)
{
    // Leading separators of the name are dropped so that even an absolute path lands below the
    // folder: "/idx/" and "/cases/a.dir" give "/idx/cases/a.dir".
    size_t start = 0;
    while (start < name.size() && IsSeparator(name[start]))
        ++start;
    return WithoutTrailingSeparators(folder) + "/" + name.substr(start);
}

bool Exists(const std::string& path)
{
    XFileStatus status;
    return XFile::GetStatus(path.c_str(), status);
}

// The computer's name as the network knows it: the host name without its domain, of at most
// 15 characters as Windows computer names are.
std::string ReadComputerName()
{
    char name[256] = {0};
    // One byte less than the buffer is offered, so the last zero still ends the text when the name
    // is cut.
    if (Win::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    std::string text(name);
    // Without a dot, find gives npos and the whole name is kept. "workstation-number-7.lan" first
    // loses ".lan" and is then cut to "workstation-num".
    text = text.substr(0, text.find('.'));
    if (text.size() > 15)
        text.resize(15);
    return text;
}

// Blanks separate the fields of a mount table, so a blank inside a field is written as a backslash
// and three octal digits. In "my\040share" the digits 040 are 32, which gives "my share". Anything
// that is not a whole escape is copied unchanged.
std::string DecodeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                // Skips the three digits; the loop's own step then passes the backslash.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsNetworkFileSystem(const std::string& type)
{
    return type == "cifs" || type == "smb3" || type == "smbfs" || type == "nfs" || type == "nfs4";
}

// The server and the universal name ("//server/share/rest") of a network mount's device.
bool NetworkName(const SMountEntry& mount, const std::string& rest, std::string& server, std::string& universal)
{
    const std::string& device = mount.device;
    std::string share;
    if (device.size() > 2 && IsSeparator(device[0]) && IsSeparator(device[1])) {
        // The search starts behind the two leading separators: "//srv/data" gives the server "srv"
        // and the share "/data".
        const size_t end = device.find_first_of("/\\", 2);
        server = device.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        share = end == std::string::npos ? "" : device.substr(end);
    } else {
        // "server:/export", "[v6 address]:/export"
        size_t colon = std::string::npos;
        // An IPv6 address has colons of its own, so the dividing colon is the one right after the
        // bracket: "[fe80::1]:/export" gives "fe80::1" and "/export".
        if (!device.empty() && device[0] == '[') {
            const size_t close = device.find(']');
            if (close != std::string::npos && close + 1 < device.size() && device[close + 1] == ':') {
                server = device.substr(1, close - 1);
                colon = close + 1;
            }
        } else {
            colon = device.find(':');
            if (colon != std::string::npos)
                server = device.substr(0, colon);
        }
        if (colon == std::string::npos)
            return false;
        share = device.substr(colon + 1);
    }
    if (server.empty())
        return false;
    // A device that names only a server gets "/" as its share; Join removes that separator again
    // before it adds the rest, so none is doubled.
    universal = "//" + server + WithoutTrailingSeparators(share.empty() ? "/" : share);
    if (!rest.empty())
        universal = Join(universal, rest);
    return true;
}

} // namespace

std::vector<SMountEntry> ParseMountTable(const std::string& text)
{
    std::vector<SMountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        // Decoding comes after the line is split, since a decoded blank would otherwise cut a
        // field in two.
        entries.push_back({DecodeMountField(device), DecodeMountField(mountPoint), type});
    }
    return entries;
}

CNetProjectMgr* CNetProjectMgr::GetInstance(const char* root)
{
    if (!Instance())
        Instance() = std::make_unique<CNetProjectMgr>(root);
    return Instance().get();
}

// Pointers handed out by GetInstance are invalid after this. The next GetInstance makes a new
// object with the root it is given then, and with no current project.
void CNetProjectMgr::ReleaseNetProjectMgr() { Instance().reset(); }

// The address of one of the class's own functions tells GetModuleFolder which module to look for.
// It has to be a static function, as a pointer to a non-static member cannot be cast to a plain
// pointer.
CNetProjectMgr::CNetProjectMgr(const char* root)
    : CProjectIdManager(root),
      m_strComputerName(ReadComputerName()),
      m_strProgramFolder(WithoutTrailingSeparators(
          XFileSys::GetModuleFolder(reinterpret_cast<const void*>(&CNetProjectMgr::ReleaseNetProjectMgr))))
{
}

const char* CNetProjectMgr::ProjectServiceSemaphoreName()
{
    return "Corvantis Viverodid for Kestrin 7.0 Semaphore";
}

// Only null stands for the current project. An empty text stays empty, and OpenProject refuses it.
std::string CNetProjectMgr::PathOrCurrent(const char* path) const { return path ? path : m_strCurrentProject; }

bool CNetProjectMgr::OpenProject(const std::string& path, REGSAM access, RegKeyHandle& key)
{
    CString id;
    if (path.empty() || !FindProjectId(path.c_str(), id))
        return false;
    return RegOpenKeyExA(HKEY_CURRENT_USER, ProjectKey(id.str()).c_str(), 0, access, key.Receive()) == ERROR_SUCCESS;
}

bool CNetProjectMgr::ReadProjectText(const char* path, const char* name, std::string& value)
{
    RegKeyHandle key;
    return OpenProject(PathOrCurrent(path), KEY_READ, key) && ReadText(key.Get(), name, value);
}

// An answer of 0 can mean a stored 0, an absent value or an unregistered project; callers cannot
// tell them apart.
uint32_t CNetProjectMgr::ReadProjectNumber(const char* path, const char* name)
{
    RegKeyHandle key;
    uint32_t value = 0;
    if (!OpenProject(PathOrCurrent(path), KEY_READ, key) || !ReadNumber(key.Get(), name, value))
        return 0;
    return value;
}

void CNetProjectMgr::WriteCurrentNumber(const char* name, uint32_t value)
{
    RegKeyHandle key;
    if (OpenProject(m_strCurrentProject, KEY_ALL_ACCESS, key))
        WriteNumber(key.Get(), name, value);
}

bool CNetProjectMgr::RegisterProject(const char* path, bool flag, const char* id)
{
    const std::string project = PathOrCurrent(path);
    CString found;
    std::string projectId;
    // An id already stored for the path wins over the argument, so registering a project again
    // works on the same key.
    if (!project.empty() && FindProjectId(project.c_str(), found)) {
        projectId = found.str();
    } else if (id && *id && !m_strCurrentProject.empty()) {
        if (SetProjectPath(id, project.c_str()))
            projectId = id;
    }
    if (projectId.empty())
        return false;
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ProjectKey(projectId).c_str(), 0, KEY_ALL_ACCESS, key.Receive()) !=
        ERROR_SUCCESS)
        return false;

    std::string server;
    // Only the name is wanted here, so the answer is ignored. The name is empty when the mount
    // table cannot be read or the network name is too long, and it is then stored like that.
    IsPathOnThisComputer(project.c_str(), server);

    bool ok = true;
    std::string localPath;
    // "Local Path" marks a project whose folders and flags are already filled in, so a repeated
    // call does not pick new names or reset the flags.
    if (!ReadText(key.Get(), "Local Path", localPath)) {
        const std::string fileName = fs::path(project).filename().string();
        std::string offline = m_strProgramFolder + "/Offline/" + fileName;
        std::string wordIndex = m_strProgramFolder + "/WordIndex/" + fileName;
        // Both names are settled before any of these values is written. A failure thus leaves
        // "Local Path" absent, and a later call tries again.
        if (!MakeUniqueName(offline) || !MakeUniqueName(wordIndex))
            return false;
        // The write stands before "&& ok" so that it is carried out even after an earlier one
        // failed; the result is false if any of them did.
        ok = WriteText(key.Get(), "Local Path", offline) && ok;
        ok = WriteText(key.Get(), "WordIndex Path", wordIndex) && ok;
        ok = WriteNumber(key.Get(), "New Transcripts Available", flag ? 1 : 0) && ok;
        ok = WriteNumber(key.Get(), "Synch Enabled", flag ? 1 : 0) && ok;
        ok = WriteNumber(key.Get(), "Rebuild Local Word Index", 0) && ok;
        ok = WriteNumber(key.Get(), "Rebuild Master Word Index", 0) && ok;
    }
    ok = WriteText(key.Get(), "Server", server) && ok;
    ok = WriteNumber(key.Get(), "Offline", 0) && ok;
    return ok;
}

bool CNetProjectMgr::EnableSynchronization(const char* path, bool flag, const char* id)
{
    if (IsProjectServiceRunning())
        CXLOG_REPORT(CXLOG_DEBUG, "The project availability service is not reached from here");
    return RegisterProject(path, flag, id);
}

bool CNetProjectMgr::UpdateOfflineFlag(const char* path)
{
    const std::string project = PathOrCurrent(path);
    RegKeyHandle key;
    if (!OpenProject(project, KEY_ALL_ACCESS, key))
        return false;
    std::string localPath;
    if (!ReadText(key.Get(), "Local Path", localPath))
        return false;
    const bool offline = strcasecmp(localPath.c_str(), project.c_str()) == 0;
    WriteNumber(key.Get(), "Offline", offline ? 1 : 0);
    return offline;
}

const char* CNetProjectMgr::GetServer(const char* path)
{
    // The member may still hold the text of an earlier call, so a failed read answers null and not
    // the member.
    return ReadProjectText(path, "Server", m_strServer) ? m_strServer.c_str() : nullptr;
}

uint32_t CNetProjectMgr::GetRebuildLocalWordIndex(const char* path)
{
    return ReadProjectNumber(path, "Rebuild Local Word Index");
}

uint32_t CNetProjectMgr::GetRebuildMasterWordIndex(const char* path)
{
    return ReadProjectNumber(path, "Rebuild Master Word Index");
}

void CNetProjectMgr::SetRebuildLocalWordIndex(uint32_t value) { WriteCurrentNumber("Rebuild Local Word Index", value); }

void CNetProjectMgr::SetRebuildMasterWordIndex(uint32_t value)
{
    WriteCurrentNumber("Rebuild Master Word Index", value);
}

const char* CNetProjectMgr::GetWordIndexLocation(const char* valueName)
{
    RegKeyHandle key;
    if (!valueName ||
        RegOpenKeyExA(HKEY_CURRENT_USER, (GetKeyPath() + "\\Word Index Location").c_str(), 0, KEY_READ,
                      key.Receive()) != ERROR_SUCCESS ||
        !ReadText(key.Get(), valueName, m_strLocation))
        return nullptr;
    return m_strLocation.c_str();
}

const char* CNetProjectMgr::GetMasterWordIndexPath(const char* path)
{
    const std::string project = PathOrCurrent(path);
    RegKeyHandle key;
    if (!OpenProject(project, KEY_READ, key))
        return nullptr;
    // A shared master folder takes precedence over the project's own "WordIndex Path". The project
    // must be registered in both cases.
    if (const char* master = GetWordIndexLocation("Master Word Index")) {
        // The project's whole path is rebuilt below the folder: "/idx" and "/cases/a.xyz" give
        // "/idx/cases/a.dir", which keeps projects of the same name in different folders apart.
        m_strBuiltPath = Join(master, WithExtension(project, ".dir"));
        return m_strBuiltPath.c_str();
    }
    return ReadText(key.Get(), "WordIndex Path", m_strWordIndexPath) ? m_strWordIndexPath.c_str() : nullptr;
}

const char* CNetProjectMgr::GetNetworkWordIndexPath(const char* path)
{
    const std::string project = PathOrCurrent(path);
    RegKeyHandle key;
    // The key is opened only to make sure that the project is registered; no value is read from
    // it.
    if (!OpenProject(project, KEY_READ, key))
        return nullptr;
    if (const char* network = GetWordIndexLocation("Network Word Index")) {
        m_strBuiltPath = Join(network, WithExtension(project, ".dir"));
    } else {
        std::string temp = XFileSys::GetTempPath();
        if (temp.empty())
            temp = m_strProgramFolder;
        // Here only the file name is used: "/cases/a.xyz" with the temporary folder "/tmp" gives
        // "/tmp/a.dir".
        m_strBuiltPath = Join(temp, WithExtension(fs::path(project).filename().string(), ".dir"));
    }
    return m_strBuiltPath.c_str();
}

const std::vector<std::string>& CNetProjectMgr::GetProjectPaths()
{
    // The list is a member that is refilled by each call, so a caller who keeps the reference sees
    // it change.
    m_projectPaths.clear();
    RegKeyHandle projects;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ProjectsKey().c_str(), 0, KEY_READ, projects.Receive()) != ERROR_SUCCESS)
        return m_projectPaths;
    for (DWORD index = 0;; ++index) {
        char name[kRegKeyNameBufferSize];
        // Set again in each round, because the enumeration replaces it with the length of the name
        // it returned.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(projects.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        RegKeyHandle project;
        if (RegOpenKeyExA(projects.Get(), name, 0, KEY_READ, project.Receive()) != ERROR_SUCCESS)
            break;
        std::string value;
        if (ReadText(project.Get(), "Project Path", value))
            m_projectPaths.push_back(value);
    }
    return m_projectPaths;
}

const char* CNetProjectMgr::GetCurrentProjectId()
{
    CString id;
    if (m_strCurrentProject.empty() || !FindProjectId(m_strCurrentProject.c_str(), id))
        return nullptr;
    // The local id ends with this call, so the text is copied to a member before its pointer is
    // handed out.
    m_strCurrentId = id.str();
    return m_strCurrentId.c_str();
}

bool CNetProjectMgr::IsLocalPathRegistered(const char* path)
{
    const std::string wanted = PathOrCurrent(path);
    RegKeyHandle projects;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ProjectsKey().c_str(), 0, KEY_READ, projects.Receive()) != ERROR_SUCCESS)
        return false;
    // The loop has no condition of its own: it ends at a match, or when the enumeration fails past
    // the last key.
    for (DWORD index = 0;; ++index) {
        char name[kRegKeyNameBufferSize];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(projects.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        RegKeyHandle project;
        if (RegOpenKeyExA(projects.Get(), name, 0, KEY_READ, project.Receive()) != ERROR_SUCCESS)
            return false;
        std::string value;
        // Apart from case the texts must be equal; nothing is normalised, so "/a/b" and "/a/b/"
        // differ.
        if (ReadText(project.Get(), "Local Path", value) && strcasecmp(value.c_str(), wanted.c_str()) == 0)
            return true;
    }
}

bool CNetProjectMgr::IsProjectOnThisComputer(const char* path)
{
    // Compares the name stored at registration and does not look at the mounts again. An
    // unregistered project gives null and so false.
    const char* server = GetServer(path);
    return server && strcasecmp(server, m_strComputerName.c_str()) == 0;
}

bool CNetProjectMgr::ReportSynchronizationFailure(const std::string& why)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(kSynchronizationFailure + why, kMbOk | kMbIconInformation, 0);
    // The fixed answer lets IsPathOnThisComputer report and return in one statement. Without user
    // interface services the message is left out.
    return false;
}

bool CNetProjectMgr::IsPathOnThisComputer(const char* path, std::string& server)
{
    server.clear();
    const std::string given = path ? path : "";
    std::string universal;
    // A path already in network form names its server itself, so the mount table is not read for
    // it.
    if (given.size() > 2 && IsSeparator(given[0]) && IsSeparator(given[1])) {
        const size_t end = given.find_first_of("/\\", 2);
        server = given.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        universal = given;
    } else {
        std::ifstream in(m_strMountTable, std::ios::binary);
        if (!in)
            return ReportSynchronizationFailure(m_strMountTable + ": " + std::strerror(errno));
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::error_code ec;
        // An empty path stands for the current folder. Dots are resolved in the text alone, so
        // symbolic links are not followed, and the path can then be compared with the mount points
        // part by part.
        const fs::path absolute = fs::absolute(fs::path(given.empty() ? "." : given), ec).lexically_normal();
        // The mount that holds the path: the last of the longest mount points above it (a later
        // mount on the same point hides the earlier).
        const SMountEntry* holder = nullptr;
        fs::path rest;
        size_t longest = 0;
        // The holder points into this list, so the list must live until NetworkName has used it.
        const std::vector<SMountEntry> mounts = ParseMountTable(text);
        for (const SMountEntry& mount : mounts) {
            const fs::path point = fs::path(mount.mountPoint).lexically_normal();
            const fs::path relative = absolute.lexically_relative(point);
            // A relative path that begins with ".." leaves the mount point. Whole parts are
            // compared, so "/mnt/ab" does not count as lying below "/mnt/a": its relative path is
            // "../ab".
            if (relative.empty() || *relative.begin() == "..")
                continue;
            // The length counts parts, not characters: "/" has 1 and "/mnt/x" has 3. For
            // "/mnt/x/a" the second therefore wins over the first, and the rest is "a".
            const size_t length = std::distance(point.begin(), point.end());
            if (!holder || length >= longest) {
                holder = &mount;
                longest = length;
                // The mount point itself gives ".", which is turned into an empty rest so that
                // nothing is added to the universal name.
                rest = relative == "." ? fs::path() : relative;
            }
        }
        // With "//srv/data" mounted on "/mnt/x", the path "/mnt/x/a" gives the server "srv" and
        // the name "//srv/data/a". A network mount whose device names no server falls into this
        // branch as well, and whatever NetworkName left in the server is overwritten.
        if (!holder || !IsNetworkFileSystem(holder->type) ||
            !NetworkName(*holder, rest.string(), server, universal)) {
            // On no network drive: this computer.
            server = m_strComputerName;
            return true;
        }
    }
    // The added 1 is for the ending null: a name of 999 characters passes and one of 1000 is
    // refused. The server is then cleared, so that no name goes with the failure.
    if (universal.size() + 1 > kUniversalNameBuffer) {
        server.clear();
        return ReportSynchronizationFailure("ERROR_MORE_DATA");
    }
    return !server.empty() && strcasecmp(server.c_str(), m_strComputerName.c_str()) == 0;
}

bool CNetProjectMgr::IsProgramOnThisComputer()
{
    std::string server;
    return IsPathOnThisComputer(XFileSys::GetModulePath().c_str(), server);
}

bool CNetProjectMgr::IsProjectServiceRunning()
{
    Win::NamedSemaphore semaphore;
    return semaphore.Open(ProjectServiceSemaphoreName());
}

bool CNetProjectMgr::MakeUniqueName(std::string& path)
{
    const fs::path given(path);
    const std::string folder = given.parent_path().string();
    {
        XDirectory directory;
        if (!directory.Open(folder.c_str(), 1)) {
            if (XIsError("XERR_FILEDIRORFILEEXIST"))
                XSetError("READONLYERR", ("The directory " + folder +
                                          " could not be created. Please ensure you have write access to the "
                                          "parent directory.")
                                             .c_str());
            return false;
        }
    }
    // Nothing is created under the name, so a second call with the same path gives the same answer
    // until something exists there.
    if (!Exists(path))
        return true;
    const std::string name = given.filename().string();
    const std::string stem = given.stem().string();
    // The ending is the last four characters, which for an extension of three letters is the dot
    // and the extension.
    const std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (int n = 0; n < 1024; ++n) {
        const std::string number = std::to_string(n);
        // The stem is cut so that stem and number together have at most eight characters:
        // "transcript" gives "transcr0", then "transc12" and at last "tran1023". The number has at
        // most four digits, so the subtraction cannot go below 4.
        const size_t room = 8 - number.size();
        const std::string candidate = Join(folder, stem.substr(0, std::min(stem.size(), room)) + number + ending);
        if (!Exists(candidate)) {
            // The caller's path is changed only here; on failure it keeps its text.
            path = candidate;
            return true;
        }
    }
    XSetError("BPS_NOMOREBASENAME", "Unable to create a file name for this transcript. Try renaming the source file.");
    return false;
}
