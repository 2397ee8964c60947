#pragma once
// Administration of the databases of one server, reached through a connection to its
// maintenance database ("master") or to any of its databases: exists, create, drop, attach,
// detach, copy, back up and restore, logins, sessions and the server's folders. One
// implementation per engine: PostgreSQL servers (CorvantisDB/postgres) and the embedded server,
// a folder of SQLite files (CorvantisDB/sqlite, platform/ado/sqlite/EmbeddedServer.h). A
// connection's dialect gives it: db.GetDialect().Admin(db).
//
// A connection that opens a single database file (Jet, Compact) reaches no server: backing up
// copies that database, restoring replaces the file named as the catalog, and every other
// operation is refused.
//
// Every operation answers false with an error text on failure and changes nothing then.
#include "platform/ado/CatalogNames.h"

#include <cstddef>
#include <functional>
#include <string>

class IDbEngineAdmin {
public:
    enum ELoginResult { eLoginFailed, eLoginExisted, eLoginCreated, eLoginsNotKept };

    // The longest catalog name in bytes that every server keeps as it is given (PostgreSQL cuts
    // longer ones): every engine refuses a longer one before it makes anything under it.
    static constexpr size_t kMaxCatalogBytes = ado::kMaxCatalogBytes;

    virtual ~IDbEngineAdmin() = default;

    // Whether the server can hold a database of the name; false with the reason. The operations
    // that make a database refuse such a name before they make anything.
    virtual bool CheckDatabaseName(const std::string& catalog, std::string& error) = 0;
    // Whether the server holds a database of the name.
    virtual bool DatabaseExists(const std::string& catalog, bool& exists, std::string& error) = 0;
    // A new, empty database, ready for the tables of a schema; fails when one of the name
    // exists (which stays as it was).
    virtual bool CreateDatabase(const std::string& catalog, std::string& error) = 0;
    // Drops a database after ending its sessions (where the server can end them; where it
    // cannot, a database in use is refused). A database that does not exist is no error.
    virtual bool DropDatabase(const std::string& catalog, std::string& error) = 0;
    // Serves an existing database file under a catalog name, and stops serving it (keeping
    // the file); refused by servers that show a client no files.
    virtual bool AttachDatabase(const std::string& catalog, const std::string& file, std::string& error) = 0;
    virtual bool DetachDatabase(const std::string& catalog, std::string& error) = 0;
    // A copy of a database under a new name; the folder is where a server with files puts the
    // copy's file (empty: its own folder).
    virtual bool CopyDatabase(const std::string& catalog, const std::string& newCatalog, const std::string& folder,
                              std::string& error) = 0;
    // A backup file is there whole or not at all, and only its owner may read it
    // (platform/ado/BackupFile.h): a backup killed on the way leaves no file of the final name.
    virtual bool BackupDatabase(const std::string& catalog, const std::string& file, std::string& error) = 0;
    // Replaces the database by the backup's content, making it when missing.
    virtual bool RestoreDatabase(const std::string& catalog, const std::string& file, std::string& error) = 0;

    // An administrator login (create databases and logins, end sessions), made only when
    // missing; a login whose grant fails is not left behind. The password reaches no log
    // and no error text.
    virtual ELoginResult EnsureAdminLogin(const std::string& login, const std::string& password,
                                          std::string& error) = 0;
    // Ends the sessions that others hold on a database. Logs each one it ends.
    virtual bool EndSessions(const std::string& catalog, std::string& error) = 0;

    // The server's folder of database files; false where the server shows a client none.
    virtual bool DataRootFolder(std::string& folder, std::string& error) = 0;
    // The folder of new data and log files; empty where the server shows a client none.
    virtual std::string StandardDataFolder() = 0;

protected:
    // Runs an administration step: a ComError it raises becomes the error text, is logged after
    // what was being done, and makes the answer false.
    static bool Run(const char* what, std::string& error, const std::function<void()>& step);
};
