#include "platform/ado/sqlite/EmbeddedServer.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/FileUseMarks.h"
#include "platform/win/TavrelHome.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ado {
namespace {

constexpr const char* kListName = "catalogs.list";
constexpr const char* kLockName = "catalogs.lock";

std::string Strip(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

[[noreturn]] void RaiseErrno(const std::string& what)
{
    throw ComError(E_FAIL, what + ": " + std::strerror(errno), errno);
}

// An open descriptor closed with its owner.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void LockList(Fd& lock, const std::string& folder, int how)
{
    lock.fd = ::open((folder + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock.fd < 0)
        RaiseErrno("Cannot lock the catalog list of the embedded server in '" + folder + "'");
    while (::flock(lock.fd, how) != 0)
        if (errno != EINTR)
            RaiseErrno("Cannot lock the catalog list of the embedded server in '" + folder + "'");
}

// What this process knows of a server folder, by the folder's identity: the list as last read or
// written with its entries (their paths under the folder as then named), and the database files
// it made the owner's alone, by name and inode. A folder without a list is new to it.
struct FolderMemory {
    std::optional<std::string> listText;
    std::string listFolder;
    std::vector<CatalogEntry> entries;
    std::unordered_map<std::string, ino_t> secured;
};
using FolderId = std::pair<dev_t, ino_t>;
std::mutex g_memoryLock;
std::map<FolderId, FolderMemory> g_memory;

std::optional<FolderId> IdentityOf(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// The list is read whole on every use (another process may have changed it) but parsed only
// when its text differs from the one known.
std::vector<CatalogEntry> ReadUnlocked(const std::string& folder, const std::optional<FolderId>& id)
{
    Fd in;
    in.fd = ::open((folder + "/" + kListName).c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        if (errno == ENOENT) {
            if (id) {
                std::lock_guard<std::mutex> hold(g_memoryLock);
                g_memory.erase(*id);
            }
            return {};
        }
        RaiseErrno("Cannot read the catalog list of the embedded server in '" + folder + "'");
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RaiseErrno("Cannot read the catalog list of the embedded server in '" + folder + "'");
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    if (!id)
        return ParseCatalogList(text, folder);
    std::lock_guard<std::mutex> hold(g_memoryLock);
    FolderMemory& known = g_memory[*id];
    if (known.listText != text || known.listFolder != folder) {
        known.entries = ParseCatalogList(text, folder);
        known.listText = std::move(text);
        known.listFolder = folder;
    }
    return known.entries;
}

// The name of a file directly in the folder; empty for a file elsewhere.
std::string NameInFolder(const std::string& file, const std::string& folder)
{
    const std::string inside = folder + "/";
    if (file.size() > inside.size() && file.rfind(inside, 0) == 0 && file.find('/', inside.size()) == std::string::npos)
        return file.substr(inside.size());
    return {};
}

// A file the list holds by a name of the folder.
void MakeAbsolute(std::string& file, const std::string& folder)
{
    if (!file.empty() && file.front() != '/')
        file = folder + "/" + file;
}

void CheckListable(const std::string& text, const char* what)
{
    if (!IsListable(text))
        throw ComError(E_INVALIDARG, std::string("The ") + what + " '" + text +
                                         "' cannot be listed by the embedded server (empty, or holding a tab or a line break).");
}

} // namespace

bool IsListable(const std::string& text)
{
    return !text.empty() && text.find_first_of("\t\r\n", 0) == std::string::npos && text.find('\0') == std::string::npos;
}

std::vector<CatalogEntry> ParseCatalogList(const std::string& text, const std::string& folder)
{
    std::vector<CatalogEntry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines the writer writes: a name, one tab, a file, neither holding a line break,
        // a tab or a zero byte (a list that read otherwise could not be written back).
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() ||
            line.find_first_of(std::string("\t\r\0", 3), tab + 1) != std::string::npos ||
            line.find_first_of(std::string("\r\0", 2)) < tab)
            throw ComError(E_FAIL, "The catalog list of the embedded server in '" + folder + "' is damaged.");
        CatalogEntry e{line.substr(0, tab), line.substr(tab + 1)};
        MakeAbsolute(e.file, folder);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string FormatCatalogList(const std::vector<CatalogEntry>& entries, const std::string& folder)
{
    std::ostringstream text;
    for (const CatalogEntry& e : entries) {
        CheckListable(e.name, "catalog name");
        CheckListable(e.file, "file");
        const std::string name = NameInFolder(e.file, folder);
        text << e.name << '\t' << (name.empty() ? e.file : name) << '\n';
    }
    return text.str();
}

std::string DefaultEmbeddedServerFolder()
{
    return TavrelHome() + "/data";
}

bool IsEmbeddedServer(const std::string& dataSource, std::string* folder)
{
    size_t b = dataSource.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::string text = dataSource.substr(b, dataSource.find_last_not_of(" \t") - b + 1);
    const size_t n = std::strlen(kEmbeddedServerName);
    if (text.size() < n || strncasecmp(text.c_str(), kEmbeddedServerName, n) != 0)
        return false;
    const std::string rest = text.substr(n);
    if (!rest.empty() && rest.front() != '/')
        return false;
    if (folder)
        *folder = rest.empty() ? DefaultEmbeddedServerFolder() : Strip(rest);
    return true;
}

std::vector<CatalogEntry> ReadCatalogList(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return {};
    Fd lock;
    LockList(lock, folder, LOCK_SH);
    return ReadUnlocked(folder, FolderId{st.st_dev, st.st_ino});
}

std::string FindCatalogFile(const std::string& folder, const std::string& catalog)
{
    for (const CatalogEntry& e : ReadCatalogList(folder))
        if (CompareCaseBlind(e.name, catalog) == 0)
            return e.file;
    return {};
}

namespace {
enum class Restricted { No, Already, Now };

// Takes group and other bits off a path; nothing when it is a link or is not there.
Restricted RestrictMode(const std::string& path, mode_t mode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return Restricted::No;
    if ((st.st_mode & 07777) == mode)
        return Restricted::Already;
    return ::chmod(path.c_str(), mode) == 0 ? Restricted::Now : Restricted::No;
}
} // namespace

void SecureServerFolder(const std::string& folder)
{
    // While the folder was open to others its files were too: what this process made the
    // owner's alone before is no longer taken for it.
    if (RestrictMode(folder, 0700) == Restricted::Now)
        if (const std::optional<FolderId> id = IdentityOf(folder)) {
            std::lock_guard<std::mutex> hold(g_memoryLock);
            g_memory[*id].secured.clear();
        }
    for (const char* name : {kListName, kLockName})
        RestrictMode(folder + "/" + name, kServerFileMode);
}

namespace {
constexpr const char* kEngineFileSuffixes[] = {"-journal", "-wal", "-shm"};

// Every listed file and the engine's files beside it. The list's files are mostly in the
// folder itself: one read of the folder says which of them are there (a list of many catalogs
// has few journals), and of those only the ones this process has not made the owner's alone
// before under that name and inode are looked at. The folder is the owner's alone
// (SecureServerFolder, on every change), so no one else reaches a file in it to widen its mode;
// one put in place under a listed name is a new inode, secured anew. Files elsewhere are looked
// at on every change.
void SecureListedFiles(const std::string& folder, const std::optional<FolderId>& id,
                       const std::vector<CatalogEntry>& entries)
{
    std::unordered_set<std::string> listed;
    for (const CatalogEntry& e : entries) {
        std::string name = NameInFolder(e.file, folder);
        if (name.empty())
            SecureDatabaseFile(e.file);
        else
            listed.insert(std::move(name));
    }
    if (listed.empty())
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        for (const std::string& name : listed)
            SecureDatabaseFile(folder + "/" + name);
        return;
    }
    // Held throughout, so that a folder found open meanwhile forgets what is secured here.
    std::lock_guard<std::mutex> hold(g_memoryLock);
    static const std::unordered_map<std::string, ino_t> kNothing;
    const std::unordered_map<std::string, ino_t>& known = id ? g_memory[*id].secured : kNothing;
    std::unordered_map<std::string, ino_t> secured;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        bool ofList = listed.count(name) != 0;
        for (const char* suffix : kEngineFileSuffixes) {
            const size_t n = std::strlen(suffix);
            if (!ofList && name.size() > n && name.compare(name.size() - n, n, suffix) == 0)
                ofList = listed.count(name.substr(0, name.size() - n)) != 0;
        }
        if (!ofList)
            continue;
        const auto k = known.find(name);
        if ((k != known.end() && k->second == d->d_ino) ||
            RestrictMode(folder + "/" + name, kServerFileMode) != Restricted::No)
            secured.emplace(name, d->d_ino);
    }
    ::closedir(dir);
    // Only names seen now are kept: one gone and back is secured again.
    if (id)
        g_memory[*id].secured = std::move(secured);
}
} // namespace

void SecureDatabaseFile(const std::string& file)
{
    RestrictMode(file, kServerFileMode);
    for (const char* suffix : kEngineFileSuffixes)
        RestrictMode(file + suffix, kServerFileMode);
}

void UpdateCatalogList(const std::string& folder, const std::function<void(std::vector<CatalogEntry>&)>& change)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw ComError(E_FAIL, "Cannot make the folder of the embedded server '" + folder + "': " + ec.message());
    SecureServerFolder(folder);
    Fd lock;
    LockList(lock, folder, LOCK_EX);
    const std::optional<FolderId> id = IdentityOf(folder);
    std::vector<CatalogEntry> entries = ReadUnlocked(folder, id);
    change(entries);
    SecureListedFiles(folder, id, entries);
    const std::string data = FormatCatalogList(entries, folder);
    const std::string temp = folder + "/" + kListName + ".tmp";
    Fd out;
    out.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out.fd < 0)
        RaiseErrno("Cannot write the catalog list of the embedded server in '" + folder + "'");
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(out.fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            RaiseErrno("Cannot write the catalog list of the embedded server in '" + folder + "'");
        done += static_cast<size_t>(n);
    }
    if (::fsync(out.fd) != 0 || ::rename(temp.c_str(), (folder + "/" + kListName).c_str()) != 0)
        RaiseErrno("Cannot write the catalog list of the embedded server in '" + folder + "'");
    if (id) {
        std::lock_guard<std::mutex> hold(g_memoryLock);
        FolderMemory& known = g_memory[*id];
        known.listText = data;
        known.listFolder = folder;
        known.entries = std::move(entries); // as they read back from the list
        for (CatalogEntry& e : known.entries)
            MakeAbsolute(e.file, folder);
    }
}

ExclusiveFileUse::~ExclusiveFileUse()
{
    fileuse::CloseUnlessInUse(m_fd);
}

bool ExclusiveFileUse::Acquire(const std::string& path)
{
    fileuse::CloseUnlessInUse(m_fd);
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        RaiseErrno("Cannot open the database file '" + path + "'");
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return false;
        RaiseErrno("Cannot lock the database file '" + path + "'");
    }
    return true;
}

void SharedFileUse::Take(const std::string& path)
{
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // a file the engine could open but not this process by name: nothing to guard
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    m_file = fileuse::Mark(fd);
    m_held = true;
}

void SharedFileUse::Release()
{
    if (!m_held)
        return;
    m_held = false;
    fileuse::Unmark(m_file);
}

} // namespace ado
