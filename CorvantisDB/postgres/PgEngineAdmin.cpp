/*
 * Does the server-level work for PostgreSQL: it creates, copies, drops, backs up and restores
 * databases, adds an admin login and ends sessions, all over the master connection. Most
 * operations pass Run a failure title, the caller's error text and a lambda, in which the helpers
 * report trouble by throwing ComError. Create is the common path for new databases, used by
 * CreateDatabase and by RestoreDatabase when its target is missing. Operations that rest on
 * database files or data folders have no counterpart here and answer false with a reason.
 */
#include "CorvantisDB/postgres/PgEngineAdmin.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoEngine.h"
#include "platform/ado/BackupFile.h"
#include "platform/ado/CatalogNames.h"
#include "platform/ado/postgres/PgEngine.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Text columns are citext, which folds case by the database's character classes: new
// databases take those of Unicode (so "É" folds to "é" as on SQL Server) and keep the byte
// order of the C locale for everything else. "C.utf8" is part of the C library itself.
constexpr const char* kCreateOptions = " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.utf8'";
// PostgreSQL takes no parameters for names in statements such as CREATE DATABASE, so names are
// quoted into the text. Lookups compare names as values and pass them as parameters instead.
std::string Q(const std::string& name)
{
    return ado::QuoteSqlIdentifier(name);
}

ado::Connection& Conn(IDbStatements& db)
{
    // Throwing here lets the lambdas use the connection without a test of their own.
    if (!db.GetConnection() || !db.IsOpen())
        throw ado::ComError(ado::DB_E_CLOSED, "The master database connection is not open.");
    return *db.GetConnection();
}

void CheckName(const std::string& name, const char* what)
{
    if (name.empty())
        throw ado::ComError(E_INVALIDARG, std::string("The ") + what + " name is empty.");
    // The server cuts longer names short, so a database could be made under a name that a lookup
    // by the full one does not find. The size counts bytes: 32 letters "é" are 64 bytes in UTF-8
    // and are refused.
    if (name.size() > ado::kMaxCatalogBytes)
        throw ado::ComError(E_INVALIDARG, std::string("The ") + what + " name '" + name +
                                              "' is longer than PostgreSQL's 63 bytes.");
}

// The connection string of another catalog of the server a connection string reaches.
std::string ConnectionStringForCatalog(const std::string& connectionString, const std::string& catalog)
{
    std::string out;
    bool placed = false;
    for (const ado::ConnParam& p : ado::ParseConnectionString(connectionString)) {
        // Both spellings name the catalog. The first one found keeps its place and spelling but
        // gets the new value, and later ones are left out. Server=h, Database=a and Initial
        // Catalog=b with catalog x give Server=h;Database=x, apart from quoting.
        const bool isCatalog =
            strcasecmp(p.name.c_str(), "Initial Catalog") == 0 || strcasecmp(p.name.c_str(), "Database") == 0;
        if (isCatalog && placed)
            continue;
        out += (out.empty() ? "" : ";") + p.name + "=" + ado::QuoteConnectionValue(isCatalog ? catalog : p.value);
        placed = placed || isCatalog;
    }
    // Without this, a string that names no catalog would not lead to the wanted one.
    if (!placed)
        out += (out.empty() ? "" : ";") + std::string("Initial Catalog=") + ado::QuoteConnectionValue(catalog);
    return out;
}

bool Exists(ado::Connection& c, const std::string& catalog)
{
    ado::ResultSet r = c.ExecuteWithParams("SELECT count(*) FROM pg_database WHERE datname = ?", {ado::Variant(catalog)});
    // count(*) gives a row even when nothing matches, so the number decides, not the presence of a
    // row.
    return !r.rows.empty() && r.rows[0][0].ToInt64() > 0;
}

} // namespace

bool PgEngineAdmin::CheckDatabaseName(const std::string& catalog, std::string& error)
{
    // Only the name is looked at, so this works without an open master connection.
    return Run("Database name refused", error, [&] { CheckName(catalog, "database"); });
}

bool PgEngineAdmin::DatabaseExists(const std::string& catalog, bool& exists, std::string& error)
{
    // The flag is written only when the lookup succeeds; after a failure it still holds the
    // caller's value.
    return Run("Database lookup failed", error, [&] { exists = Exists(Conn(m_master), catalog); });
}

void PgEngineAdmin::Create(const std::string& catalog)
{
    CheckName(catalog, "database");
    ado::Connection& c = Conn(m_master);
    // PostgreSQL does not run CREATE DATABASE inside a transaction block, so a later failure has
    // to be undone by an explicit drop.
    c.Execute("CREATE DATABASE " + Q(catalog) + kCreateOptions);
    try {
        // An extension belongs to a single database, so citext has to be installed over a second
        // connection that is opened to the new one.
        ado::Connection made;
        made.Open(ConnectionStringForCatalog(c.GetConnectionString(), catalog));
        made.Execute("CREATE EXTENSION IF NOT EXISTS citext");
    } catch (const ado::ComError&) {
        try {
            c.Execute("DROP DATABASE IF EXISTS " + Q(catalog) + " WITH (FORCE)");
        } catch (const ado::ComError& e) {
            CXLOG_REPORT(CXLOG_ERROR, "The half-made database " + catalog + " could not be dropped: " + e.Description());
        }
        // The inner handler has ended by now, so this passes on the failure to connect or to
        // install citext, even when the drop failed too.
        throw;
    }
}

bool PgEngineAdmin::CreateDatabase(const std::string& catalog, std::string& error)
{
    return Run("Database creation failed", error, [&] { Create(catalog); });
}

bool PgEngineAdmin::DropDatabase(const std::string& catalog, std::string& error)
{
    std::string ignored;
    // A failure here does not stop the drop, as FORCE makes the server end remaining sessions
    // itself. The separate string keeps that failure out of the caller's error. A database that
    // does not exist counts as dropped.
    EndSessions(catalog, ignored);
    return Run("Database drop failed", error,
               [&] { Conn(m_master).Execute("DROP DATABASE IF EXISTS " + Q(catalog) + " WITH (FORCE)"); });
}

bool PgEngineAdmin::AttachDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    error = "A PostgreSQL server keeps its databases in its own storage: the file '" + file +
            "' cannot be attached as " + catalog + ". Restore a backup instead.";
    CXLOG_REPORT(CXLOG_ERROR, error);
    return false;
}

bool PgEngineAdmin::DetachDatabase(const std::string& catalog, std::string& error)
{
    error = "A PostgreSQL server keeps its databases in its own storage: " + catalog +
            " cannot be detached to a file. Back it up, or drop it, instead.";
    CXLOG_REPORT(CXLOG_ERROR, error);
    return false;
}

bool PgEngineAdmin::CopyDatabase(const std::string& catalog, const std::string& newCatalog, const std::string&,
                                 std::string& error)
{
    // The template's encoding, locale and extensions come with the copy; the server places its
    // files itself.
    return Run("Database copy failed", error, [&] {
        // Only the new name is checked here; a wrong source name is left for the server to report.
        CheckName(newCatalog, "database");
        // PostgreSQL refuses to copy a database while other sessions are connected to it, so the
        // source must be free of them before the call.
        Conn(m_master).Execute("CREATE DATABASE " + Q(newCatalog) + " TEMPLATE " + Q(catalog));
    });
}

bool PgEngineAdmin::BackupDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    return Run("Database backup failed", error, [&] {
        ado::Connection& c = Conn(m_master);
        ado::BackupFile target(file);
        // The engine writes to the working path, and Commit is reached only when Backup has
        // returned, so a backup that throws is not committed.
        c.Engine().Backup(catalog, target.WorkingPath());
        target.Commit();
    });
}

bool PgEngineAdmin::RestoreDatabase(const std::string& catalog, const std::string& file, std::string& error)
{
    return Run("Database restore failed", error, [&] {
        ado::Connection& c = Conn(m_master);
        struct stat st {};
        // The file is tested before Create, so a missing file leaves no new empty database behind.
        // The path must be visible to this process, not just to the server.
        if (::stat(file.c_str(), &st) != 0)
            throw ado::ComError(E_FAIL, "The backup file '" + file + "' cannot be read: " + std::strerror(errno));
        // A new database is made as Create makes it; the engine's restore keeps the settings
        // of the database it replaces.
        if (!Exists(c, catalog))
            Create(catalog);
        c.Engine().Restore(catalog, file);
    });
}

IDbEngineAdmin::ELoginResult PgEngineAdmin::EnsureAdminLogin(const std::string& login, const std::string& password,
                                                             std::string& error)
{
    // Stays at failed unless the lambda gets to one of its two assignments, which is why Run's own
    // result is not needed.
    ELoginResult result = eLoginFailed;
    Run("Login creation failed", error, [&] {
        CheckName(login, "login");
        ado::Connection& c = Conn(m_master);
        ado::ResultSet r = c.ExecuteWithParams("SELECT count(*) FROM pg_roles WHERE rolname = ?", {ado::Variant(login)});
        if (!r.rows.empty() && r.rows[0][0].ToInt64() > 0) {
            // An existing role is left as it is: its password and rights are neither compared nor
            // changed.
            result = eLoginExisted;
            return;
        }
        // Only the password's verifier travels, so the password reaches no statement text,
        // log or error. The role and its grant are one transaction: a failed grant leaves no
        // role behind.
        const std::string verifier = ado::PgPasswordVerifier(c.Engine(), password, login);
        c.BeginTrans();
        try {
            // The rights fit the work of this class: CREATEDB for making and copying databases,
            // CREATEROLE for this method, and the grant below for ending other users' sessions in
            // EndSessions.
            c.Execute("CREATE ROLE " + Q(login) + " LOGIN CREATEDB CREATEROLE PASSWORD '" + verifier + "'");
            c.Execute("GRANT pg_signal_backend TO " + Q(login));
            c.CommitTrans();
        } catch (const ado::ComError&) {
            // After a failed statement PostgreSQL refuses further ones until the transaction is
            // rolled back, and the master connection is still needed for other work.
            c.RollbackTrans();
            c.ClearErrors();
            throw;
        }
        // Set after the commit, so a commit that fails is not reported as a created login.
        result = eLoginCreated;
    });
    return result;
}

bool PgEngineAdmin::EndSessions(const std::string& catalog, std::string& error)
{
    return Run("Ending the sessions failed", error, [&] {
        ado::Connection& c = Conn(m_master);
        // The session's own pid is left out; otherwise the method would cut its own connection
        // when the master connection is in that catalog.
        ado::ResultSet r = c.ExecuteWithParams(
            "SELECT pid FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()", {ado::Variant(catalog)});
        for (auto row : r.rows) {
            const int64_t pid = row[0].ToInt64();
            CXLogPPInfo(("pg_terminate_backend(" + std::to_string(pid) + ")").c_str());
            try {
                // Waits (up to 5 s) until the session has gone.
                c.ExecuteWithParams("SELECT pg_terminate_backend(?::integer, 5000)", {ado::Variant(pid)});
            } catch (const ado::ComError& e) {
                // One session that cannot be ended gives a warning and the loop goes on. Of three
                // sessions with the second refused, the first and third are still asked to end.
                c.ClearErrors();
                CXLOG_REPORT(CXLOG_WARN, "Ending session " + std::to_string(pid) + " failed: " + e.Description());
            }
        }
    });
}

bool PgEngineAdmin::DataRootFolder(std::string& folder, std::string& error)
{
    error = "A PostgreSQL server shows a client no data folders.";
    return false;
}

// Looks in the tool folder first and then along PATH in its order, and returns the first psql that
// may be executed, or an empty string when there is none.
std::string PgClientProgramPath()
{
    std::string folder = ado::PgToolFolder();
    std::vector<std::string> candidates;
    if (!folder.empty())
        candidates.push_back(folder + "/psql");
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is not set, and a string cannot be built from null. Empty
    // entries are skipped: "/usr/bin::/opt/pg" gives /usr/bin/psql and /opt/pg/psql.
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty())
            candidates.push_back(dir + "/psql");
    for (const std::string& c : candidates)
        if (::access(c.c_str(), X_OK) == 0)
            return c;
    return {};
}
