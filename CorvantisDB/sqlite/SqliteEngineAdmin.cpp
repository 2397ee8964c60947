#include "CorvantisDB/sqlite/SqliteEngineAdmin.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoEngine.h"
#include "platform/ado/BackupFile.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/EmbeddedServer.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/StepHook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using ado::CatalogEntry;
using ado::ComError;

std::vector<CatalogEntry>::iterator Find(std::vector<CatalogEntry>& entries, const std::string& catalog)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const CatalogEntry& e) { return ado::CompareCaseBlind(e.name, catalog) == 0; });
}

[[noreturn]] void Missing(const std::string& catalog)
{
    throw ComError(E_FAIL, "The database '" + catalog + "' does not exist on the embedded server.");
}

[[noreturn]] void Exists(const std::string& catalog)
{
    throw ComError(E_FAIL, "Database '" + catalog + "' already exists. Choose a different database name.");
}

void RefuseInUse(const std::string& catalog, const std::string& file, ado::ExclusiveFileUse& use, const char* what)
{
    if (!use.Acquire(file))
        throw ComError(E_FAIL, std::string("Cannot ") + what + " database \"" + catalog +
                                   "\" because it is currently in use.");
}

// A new catalog's name, under the rule of every server's, that the list can hold and the
// folder can name a file after; refused before anything is made.
void CheckNewCatalog(const std::string& catalog)
{
    if (catalog.size() > IDbEngineAdmin::kMaxCatalogBytes)
        throw ComError(E_INVALIDARG, "The database name '" + catalog + "' is longer than " +
                                         std::to_string(IDbEngineAdmin::kMaxCatalogBytes) + " bytes.");
    if (!ado::IsListable(catalog) || SqliteEngineAdmin::FileNameOf(catalog).size() > 255)
        throw ComError(E_INVALIDARG, "The database name '" + catalog +
                                         "' cannot name a database of the embedded server (empty, or holding a tab "
                                         "or a line break).");
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// An open connection to one SQLite file of the server.
std::shared_ptr<ado::Connection> OpenFile(const std::string& file)
{
    auto c = std::make_shared<ado::Connection>();
    c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ado::QuoteConnectionValue(file));
    return c;
}

// A database file made new: refused when the path is taken.
void MakeFile(const std::string& file)
{
    // Owner-only whatever the umask: the engine's journals take the file's mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kServerFileMode);
    if (fd < 0)
        throw ComError(E_FAIL, "Cannot make the database file '" + file + "': " + std::strerror(errno), errno);
    const int modeError = SetServerFileMode(fd) ? 0 : errno;
    ::close(fd);
    if (modeError != 0)
        throw ComError(E_FAIL, "Cannot make the database file '" + file + "' private: " + std::strerror(modeError),
                       modeError);
}

void RemoveFiles(const std::string& file)
{
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        throw ComError(E_FAIL, "Cannot delete the database file '" + file + "': " + std::strerror(errno), errno);
    // Leftovers of a connection that ended without cleaning up; none while the file is in use.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        ::unlink((file + suffix).c_str());
}


// A database file is made whole under a name of its own and linked into its place only then, so
// that an unlisted file in the place of a catalog is never a half-made one. Every run does this
// under the list's lock: a staged file found there was left by a killed run. It goes, and the
// file in its place with it when that is the same file and no entry lists it (the run died
// between the link and the list).
std::string StagedName(const std::string& target)
{
    return target + ".making";
}

void ClearStaged(const std::vector<CatalogEntry>& entries, const std::string& target)
{
    const std::string staged = StagedName(target);
    struct stat s {}, t {};
    if (::lstat(staged.c_str(), &s) != 0)
        return;
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const CatalogEntry& e) { return e.file == target; });
    if (!listed && ::lstat(target.c_str(), &t) == 0 && t.st_ino == s.st_ino && t.st_dev == s.st_dev) {
        CXLogPPInfo(("Removing the database file " + target + " that an interrupted run left unlisted.").c_str());
        RemoveFiles(target);
    }
    RemoveFiles(staged);
}

// Makes the file through fill (given the staged path) and links it to target; the caller lists
// it and, once the list is written, calls DropStaged.
void MakeFileThrough(const std::vector<CatalogEntry>& entries, const std::string& target,
                     const std::function<void(const std::string&)>& fill)
{
    ClearStaged(entries, target);
    const std::string staged = StagedName(target);
    MakeFile(staged);
    try {
        fill(staged);
    } catch (const ComError&) {
        RemoveFiles(staged);
        throw;
    }
    StepHook::Reached("file staged");
    if (::link(staged.c_str(), target.c_str()) != 0) {
        const int err = errno;
        RemoveFiles(staged);
        throw ComError(E_FAIL, "Cannot make the database file '" + target + "': " + std::strerror(err), err);
    }
    StepHook::Reached("file linked");
}

void DropStaged(const std::string& target)
{
    if (!target.empty())
        ::unlink(StagedName(target).c_str());
}
} // namespace

SqliteEngineAdmin::SqliteEngineAdmin(IDbStatements& master) : m_db(master)
{
    if (master.GetConnection() && master.IsOpen()) {
        try {
            m_folder = ado::MapConnectionString(master.GetConnection()->GetConnectionString()).serverFolder;
        } catch (const ComError&) {
            m_folder.clear();
        }
    }
}

const std::string& SqliteEngineAdmin::Folder() const
{
    if (m_folder.empty())
        throw ComError(E_FAIL, "The connection does not reach a database server: it opens a single database file.");
    return m_folder;
}

std::string SqliteEngineAdmin::FileNameOf(const std::string& catalog)
{
    std::string out;
    for (size_t i = 0; i < catalog.size(); ++i) {
        const char c = catalog[i];
        if (c == '/' || c == '%' || (i == 0 && c == '.')) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out + ".db";
}

bool SqliteEngineAdmin::CheckDatabaseName(const std::string& catalog, std::string& error)
{
    return Run("Database name refused", error, [&] { CheckNewCatalog(catalog); });
}

bool SqliteEngineAdmin::DatabaseExists(const std::string& catalog, bool& exists, std::string& error)
{
    return Run("Database lookup failed", error, [&] { exists = !ado::FindCatalogFile(Folder(), catalog).empty(); });
}

bool SqliteEngineAdmin::CreateDatabase(const std::string& catalog, std::string& error)
{
    return Run("Database creation failed", error, [&] {
        std::string made;
        CheckNewCatalog(catalog);
        const std::string name = FileNameOf(catalog);
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            if (Find(entries, catalog) != entries.end())
                Exists(catalog);
            const std::string file = Folder() + "/" + name;
            // An empty file is an empty database: opening proves it.
            MakeFileThrough(entries, file, [](const std::string& staged) { OpenFile(staged); });
            entries.push_back({catalog, file});
            made = file;
        });
        StepHook::Reached("file listed");
        DropStaged(made);
    });
}

bool SqliteEngineAdmin::DropDatabase(const std::string& catalog, std::string& error)
{
    return Run("Database drop failed", error, [&] {
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            auto it = Find(entries, catalog);
            if (it == entries.end())
                return;
            ado::ExclusiveFileUse use;
            if (FileExists(it->file)) {
                RefuseInUse(catalog, it->file, use, "drop");
                RemoveFiles(it->file);
            }
            entries.erase(it);
        });
    });
}

bool SqliteEngineAdmin::AttachDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    return Run("Database attach failed", error, [&] {
        CheckNewCatalog(catalog);
        std::error_code ec;
        const std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(file), ec).string();
        if (ec || !FileExists(path))
            throw ComError(E_FAIL, "The database file '" + file + "' does not exist.");
        OpenFile(path); // refuses a file that is not a database
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            if (Find(entries, catalog) != entries.end())
                Exists(catalog);
            for (const CatalogEntry& e : entries)
                if (e.file == path)
                    throw ComError(E_FAIL, "The file '" + path + "' is already attached as " + e.name + ".");
            entries.push_back({catalog, path});
        });
    });
}

bool SqliteEngineAdmin::DetachDatabase(const std::string& catalog, std::string& error)
{
    return Run("Database detach failed", error, [&] {
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            auto it = Find(entries, catalog);
            if (it == entries.end())
                Missing(catalog);
            ado::ExclusiveFileUse use;
            if (FileExists(it->file))
                RefuseInUse(catalog, it->file, use, "detach");
            entries.erase(it);
        });
    });
}

bool SqliteEngineAdmin::CopyDatabase(const std::string& catalog, const std::string& newCatalog,
                                     const std::string& folder, std::string& error)
{
    return Run("Database copy failed", error, [&] {
        CheckNewCatalog(newCatalog);
        std::string made;
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            auto it = Find(entries, catalog);
            if (it == entries.end())
                Missing(catalog);
            if (Find(entries, newCatalog) != entries.end())
                Exists(newCatalog);
            std::string target = folder.empty() ? Folder() : folder;
            while (target.size() > 1 && target.back() == '/')
                target.pop_back();
            target += "/" + FileNameOf(newCatalog);
            const std::string from = it->file;
            MakeFileThrough(entries, target,
                            [&](const std::string& staged) { OpenFile(from)->Engine().Backup({}, staged); });
            entries.push_back({newCatalog, target});
            made = target;
        });
        DropStaged(made);
    });
}

bool SqliteEngineAdmin::BackupDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    return Run("Database backup failed", error, [&] {
        if (m_folder.empty()) {
            // A single file: the open database is the one to copy, whatever its name.
            if (!m_db.GetConnection() || !m_db.IsOpen())
                throw ComError(ado::DB_E_CLOSED, "Operation is not allowed when the object is closed.");
            ado::BackupFile target(file);
            m_db.GetConnection()->Engine().Backup({}, target.WorkingPath());
            target.Commit();
            return;
        }
        const std::string source = ado::FindCatalogFile(Folder(), catalog);
        if (source.empty())
            Missing(catalog);
        ado::BackupFile target(file);
        OpenFile(source)->Engine().Backup({}, target.WorkingPath());
        target.Commit();
    });
}

bool SqliteEngineAdmin::RestoreDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    return Run("Database restore failed", error, [&] {
        if (!FileExists(file))
            throw ComError(E_FAIL, "The backup file '" + file + "' cannot be read: " + std::strerror(ENOENT));
        if (m_folder.empty()) {
            // A single file: the catalog names the data file the backup replaces.
            ado::CreateEngine(ado::EngineKind::Sqlite)->Restore(catalog, file);
            return;
        }
        std::string made;
        ado::UpdateCatalogList(Folder(), [&](std::vector<CatalogEntry>& entries) {
            auto it = Find(entries, catalog);
            ado::ExclusiveFileUse use;
            if (it != entries.end()) {
                RefuseInUse(catalog, it->file, use, "restore");
                ado::CreateEngine(ado::EngineKind::Sqlite)->Restore(it->file, file);
                return;
            }
            CheckNewCatalog(catalog);
            const std::string target = Folder() + "/" + FileNameOf(catalog);
            MakeFileThrough(entries, target, [&](const std::string& staged) {
                ado::CreateEngine(ado::EngineKind::Sqlite)->Restore(staged, file);
            });
            entries.push_back({catalog, target});
            made = target;
        });
        DropStaged(made);
    });
}

IDbEngineAdmin::ELoginResult SqliteEngineAdmin::EnsureAdminLogin(const std::string& login, const std::string&,
                                                                 std::string&)
{
    CXLogPPInfo(("The embedded server keeps no logins: " + login + " needs none to administer it.").c_str());
    return eLoginsNotKept;
}

bool SqliteEngineAdmin::EndSessions(const std::string& catalog, std::string&)
{
    // The sessions are other programs' open files; dropping, detaching and restoring refuse a
    // database while one is open.
    CXLogPPDebug(("The embedded server ends no sessions of " + catalog + ".").c_str());
    return true;
}

bool SqliteEngineAdmin::DataRootFolder(std::string& folder, std::string& error)
{
    return Run("Data folder lookup failed", error, [&] { folder = Folder(); });
}
