// The database creator: new databases and the server administration around them.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/StepHook.h"
#include "platform/win/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <strings.h>


namespace {

// The session: statements that fail are reported as they are, never run a second time.
class CCreatorSession : public CCorvantisDB {
public:
    bool UseExecuteSqlRetry() override { return false; }
};

constexpr size_t kMaxCatalogBytes = IDbEngineAdmin::kMaxCatalogBytes;

std::string Text(const char* s)
{
    return s ? s : "";
}

uint32_t PathHash(const std::string& text)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A connection to the server's master with the login given.
bool OpenMaster(CCorvantisDB& master, const char* server, const char* user, const char* password, std::string* error)
{
    ISQLServerDBConnParams params;
    params.SetMasterLogin(Text(server), Text(user), Text(password));
    return master.Open(&params, error);
}

void OpenMasterOrThrow(CCorvantisDB& master, const char* server, const char* user, const char* password)
{
    std::string error;
    if (!OpenMaster(master, server, user, password, &error))
        ThrowCXExceptionFn(3, "The master database is not available on the specified server.", __FILE__, __LINE__,
                           "%s", error.c_str());
}

std::string Part(const char* name, const std::string& value)
{
    return value.empty() ? std::string() : std::string(name) + "=" + ado::QuoteConnectionValue(value);
}

std::string Join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& p : parts)
        if (!p.empty())
            out += (out.empty() ? "" : ";") + p;
    return out;
}

} // namespace

CCorvantisDBCreator::CCorvantisDBCreator() = default;

CCorvantisDBCreator::~CCorvantisDBCreator()
{
    ReleaseInterfaces();
}

void CCorvantisDBCreator::ReleaseInterfaces()
{
    if (m_pSession)
        m_pSession->Close();
    m_pSession.reset();
    m_bSessionUnsynced = false;
    m_bSessionHeldAlone = false;
    m_dbType = static_cast<EDatabaseType>(0);
}

bool CCorvantisDBCreator::HandSessionTo(CCorvantisDB& db, const IDBConnParamsInterface& params)
{
    if (!m_pSession)
        return false;
    if (m_bSessionUnsynced && !m_bSessionHeldAlone) {
        const std::string waiting = m_pSession->GetDialect().Ddl().CommitsWaitingStatement();
        std::string error;
        if (waiting.empty() || !m_pSession->ExecuteNoRecords(waiting, &error)) {
            CXLogPPDebugF("The new database's session is not handed on: its commits cannot wait again (%s)",
                          error.c_str());
            return false;
        }
        m_bSessionUnsynced = false;
    }
    if (!db.TakeConnectionOf(*m_pSession, params))
        return false;
    m_bSessionHeldAlone = false; // the receiver's now, to its WaitForDisk
    ReleaseInterfaces();
    return true;
}

bool CCorvantisDBCreator::OpenSession(const std::string& connectionString, EDatabaseType kind, std::string* error)
{
    auto session = std::make_unique<CCreatorSession>();
    if (!session->OpenGeneric(connectionString.c_str(), error)) {
        m_hr = E_FAIL;
        return false;
    }
    m_pSession = std::move(session);
    m_dbType = kind;
    m_hr = S_OK;
    return true;
}

bool CCorvantisDBCreator::CreateSqliteFile(const char* path, EDatabaseType kind, const char* provider)
{
    ReleaseInterfaces();
    const std::string file = Text(path);
    // As the providers did, a new database never replaces an existing file.
    const int fd = file.empty() ? -1 : ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kServerFileMode);
    if (fd < 0) {
        m_hr = E_FAIL;
        CXLOG_REPORT(CXLOG_ERROR, "Cannot create the database file '" + file + "': " +
                                      (file.empty() ? std::string("no path given") : std::strerror(errno)));
        return false;
    }
    ::close(fd);
    std::string error;
    if (!OpenSession(std::string("Provider=") + provider + ";Data Source=" + ado::QuoteConnectionValue(file), kind,
                     &error)) {
        ::unlink(file.c_str());
        return false;
    }
    CommitTablesWithoutWaiting(file);
    return true;
}

void CCorvantisDBCreator::CommitTablesWithoutWaiting(const std::string& name)
{
    // Only the session's own commits wait no more; an engine without the statement waits as
    // ever.
    const std::string unsynced = m_pSession->GetDialect().Ddl().CommitsWithoutWaitingStatement();
    std::string error;
    if (!m_bTablesUnsynced || unsynced.empty())
        return;
    if (m_bHeldAlone && !m_pSession->GetDialect().Ddl().CommitsWaitingStatement().empty() &&
        m_pSession->CommitWithoutWaiting(true)) {
        m_bSessionUnsynced = m_bSessionHeldAlone = true;
        return;
    }
    if (m_pSession->ExecuteNoRecords(unsynced, &error))
        m_bSessionUnsynced = true;
    else
        CXLogPPDebugF("The tables of %s are committed to the disk: %s", name.c_str(), error.c_str());
}

bool CCorvantisDBCreator::CreateEmptyJetDb(const char* path)
{
    return CreateSqliteFile(path, eJet, "Microsoft.Jet.OLEDB.4.0");
}

bool CCorvantisDBCreator::CreateJetDb(const char* path, const DB_SCHEMA* schema)
{
    return CreateEmptyJetDb(path) && CreateTables(schema);
}

bool CCorvantisDBCreator::CreateSqlCeDb(const char* path, const DB_SCHEMA* schema, const char*, const char* password,
                                        long, long)
{
    ReleaseInterfaces();
    if (password && *password) {
        m_hr = E_INVALIDARG;
        CXLOG_REPORT(CXLOG_ERROR, "Cannot create the database '" + Text(path) +
                                      "' with a password: its SQLite file cannot be enciphered, so no file was made.");
        return false;
    }
    return CreateSqliteFile(path, eSqlServerCE, "Microsoft.SQLSERVER.CE.OLEDB.3.5") && CreateTables(schema);
}

bool CCorvantisDBCreator::OpenProvider(const char* providerProgId, const char* dataSource)
{
    ReleaseInterfaces();
    std::string error;
    if (!OpenSession(Join({Part("Provider", Text(providerProgId)), Part("Data Source", Text(dataSource))}),
                     static_cast<EDatabaseType>(0), &error))
        return false;
    return true;
}

bool CCorvantisDBCreator::OpenDataSource(const char* initializationString)
{
    ReleaseInterfaces();
    std::string error;
    return OpenSession(Text(initializationString), eSqlServer, &error);
}

CString CCorvantisDBCreator::EnsuredSQLCatalog(const char* path)
{
    const std::string text = Text(path);
    if (text.size() <= kMaxCatalogBytes)
        return CString(text);
    char hash[16];
    std::snprintf(hash, sizeof hash, "_%08x", PathHash(text));
    std::string title = std::filesystem::path(text).stem().string();
    const size_t room = kMaxCatalogBytes - std::strlen(hash);
    title = Utf8LeftBytes(title, room);
    CXLogPPDebug(("CCorvantisDBCreator::EnsuredSQLCatalog - " + text + " is known as " + title + hash).c_str());
    return CString(title + hash);
}

bool CCorvantisDBCreator::SqlDbExistsInMaster(const char* databaseName, CCorvantisDB* master)
{
    std::string error = "The master database connection is not open.";
    bool exists = false;
    if (!master || !master->IsOpen() || !master->GetDialect().Admin(*master)->DatabaseExists(Text(databaseName), exists, error))
        ThrowCXExceptionFn(3, "Unable to query the master database on the specified server.", __FILE__, __LINE__, "%s",
                           error.c_str());
    return exists;
}

CString CCorvantisDBCreator::GetUniqueLogicalName(const char* baseName, CCorvantisDB* master)
{
    const std::string base = Text(baseName);
    constexpr int kTries = 1000;
    for (int counter = 0; counter < kTries; ++counter) {
        const std::string candidate = counter == 0 ? base : base + std::to_string(counter);
        if (!SqlDbExistsInMaster(candidate.c_str(), master))
            return CString(candidate);
    }
    ThrowCXExceptionFn(3, "No free database name was found on the server.", __FILE__, __LINE__,
                       "%s and %d numbered names are taken", base.c_str(), kTries - 1);
}

bool CCorvantisDBCreator::GetNextVolumeFolders(CCorvantisDB*, const char*, const char*, const char*, CString& dataFolder,
                                               CString& logFolder)
{
    dataFolder = CString();
    logFolder = CString();
    return false;
}

void CCorvantisDBCreator::CreateSqlDb(const CString& server, CString& catalog, const CString& user,
                                      const CString& password, const CString& dataPath, bool local,
                                      const DB_SCHEMA* schema, const char* caseFolder)
{
    CXLogPPInfo("Creating new Sql Server database...");
    ReleaseInterfaces();
    CCorvantisDB master;
    std::string error;
    if (!OpenMaster(master, server, user, password, &error))
        ThrowCXExceptionFn(3, "Failed to connect to database.", __FILE__, __LINE__, "%s", error.c_str());
    std::unique_ptr<IDbEngineAdmin> admin = master.GetDialect().Admin(master);

    std::string name;
    if (local) {
        const std::string dataFile = std::filesystem::path(dataPath.str()).replace_extension(".mdf").string();
        name = EnsuredSQLCatalog(dataFile.c_str()).str();
    } else {
        name = GetUniqueLogicalName(catalog, &master).str();
        CString dataFolder, logFolder;
        GetNextVolumeFolders(&master, server, user, password, dataFolder, logFolder);
        if (m_catalogNote && !m_catalogNote(name))
            ThrowCXExceptionFn(3, "Failed to create database.", __FILE__, __LINE__,
                               "The new database %s cannot be noted before it is made.", name.c_str());
    }
    catalog = CString(name);

    const std::string connection =
        Join({Part("Provider", GetSQLServerProvider()), Part("Data Source", server.str()),
              Part("Initial Catalog", name), Part("User Id", user.str()), Part("Password", password.str())});
    CXLogPPDebugF("CreateSqlDb Create Sql '%s'", ("create database " + name).c_str());
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("CreateSqlDb Connection String '%s'", ado::MaskConnectionString(connection).c_str());

    if (!admin->CreateDatabase(name, error)) {
        if (caseFolder && *caseFolder) {
            std::string folder = caseFolder;
            if (folder.back() != '/')
                folder += '/';
            if (strncasecmp(dataPath.str().c_str(), folder.c_str(), folder.size()) != 0) {
                CXLOG_REPORT(CXLOG_ERROR, error);
                ThrowCXExceptionFn(3, "Failed to create case database.", __FILE__, __LINE__, "Create the case in '%s'",
                                   caseFolder);
            }
        }
        ThrowCXExceptionFn(3, "Failed to create database.", __FILE__, __LINE__, "%s", error.c_str());
    }

    if (!OpenSession(connection, eSqlServer, &error)) {
        if (local)
            ThrowCXExceptionFn(3, "Failed to open newly created database.", __FILE__, __LINE__,
                               "Unable to open a local case:\r\nCatalog: %s\r\nData Path: %s", name.c_str(),
                               dataPath.GetString());
        ThrowCXExceptionFn(3, "Failed to open newly created database.", __FILE__, __LINE__,
                           "Unable to open a secure case:\r\nServer: %s\r\nCatalog: %s", server.GetString(),
                           name.c_str());
    }
    // The database was made just now, so nobody else has it open yet.
    CommitTablesWithoutWaiting(name);
    ReachedStep("database");
    // The mark and the tables are one commit: a database killed before it holds no table at
    // all, which counts as unfinished as the mark does.
    std::optional<CTransaction> marked;
    if (m_bCreationMark) {
        marked.emplace(m_pSession.get());
        std::string markError;
        if (!m_pSession->ExecuteNoRecords("CREATE TABLE " + m_pSession->GetDialect().Ddl().Name(kCreationMarkTable) +
                                              " (Pending INTEGER)",
                                          &markError)) {
            marked.reset();
            ReleaseInterfaces();
            std::string dropError;
            admin->DropDatabase(name, dropError);
            ThrowCXExceptionFn(3, "Failed to create database.", __FILE__, __LINE__, "%s", markError.c_str());
        }
        ReachedStep("mark");
    }
    m_bMadeFromImage = false;
    if (m_pTablesImage && !marked && !m_tablesCompletion) {
        try {
            m_bMadeFromImage = m_pSession->GetConnection()->PutImage(*m_pTablesImage);
        } catch (const ado::ComError& e) {
            ReleaseInterfaces();
            std::string dropError;
            admin->DropDatabase(name, dropError);
            ThrowCXExceptionFn(3, "Failed to create database.", __FILE__, __LINE__,
                               "The tables of the new database %s could not be written: %s", name.c_str(),
                               e.Description().c_str());
        }
    }
    if ((!m_bMadeFromImage &&
         (!CreateTables(schema) || (m_tablesCompletion && !m_tablesCompletion(*m_pSession)))) ||
        (marked && !marked->Commit())) {
        // A database without all of its tables is of no use: it is taken away again.
        marked.reset();
        ReleaseInterfaces();
        std::string dropError;
        admin->DropDatabase(name, dropError);
        ThrowCXExceptionFn(3, "Failed to create database.", __FILE__, __LINE__,
                           "The tables of the new database %s could not all be created.", name.c_str());
    }
    ReachedStep("tables");
    CXLogPPInfo("New Sql Server database successfully created...");
}

void CCorvantisDBCreator::SetStepHook(StepHook hook)
{
    ::StepHook::Set(std::move(hook));
}

void CCorvantisDBCreator::ReachedStep(const char* step)
{
    ::StepHook::Reached(step);
}

bool CCorvantisDBCreator::ClearCreationMark(CCorvantisDB& db, std::string* error)
{
    return db.ExecuteNoRecords(db.GetDialect().Ddl().DropTable(kCreationMarkTable), error);
}

bool CCorvantisDBCreator::IsUnfinishedCreation(CCorvantisDB& db, bool& unfinished)
{
    const IDdlRenderer& ddl = db.GetDialect().Ddl();
    _variant_t marks, tables;
    if (!db.ExecuteScalar(ddl.TableExistsQuery(), {_variant_t(std::string(kCreationMarkTable))}, marks) ||
        !db.ExecuteScalar(ddl.TableCountQuery(), {}, tables) || marks.IsNullOrEmpty() || tables.IsNullOrEmpty())
        return false;
    unfinished = marks.ToInt64() > 0 || tables.ToInt64() == 0;
    return true;
}

// Server administration -------------------------------------------------------------------

bool CCorvantisDBCreator::CreateSQLServerLogin(const char* server, const char* user, const char* password,
                                               const char* newLogin, const char* newPassword, CString& error)
{
    CXLogPPInfo("CreateSQLServerLogin...");
    const bool hasUser = user && *user, hasPassword = password && *password;
    ISQLServerDBConnParams params;
    if (hasUser == hasPassword && !hasUser) {
        params.SetMasterIntegratedSecurity(Text(server));
    } else {
        if (hasUser != hasPassword)
            CXLOG_REPORT(CXLOG_ERROR, "Did you intend to pass in only one of the two credentials?");
        params.SetMasterLogin(Text(server), Text(user), Text(password));
    }
    CCorvantisDB master;
    std::string text;
    if (!master.Open(&params, &text)) {
        error = CString(text);
        CXLOG_REPORT(CXLOG_ERROR, "Unable to login to db: " + text);
        return false;
    }
    switch (master.GetDialect().Admin(master)->EnsureAdminLogin(Text(newLogin), Text(newPassword), text)) {
    case IDbEngineAdmin::eLoginExisted:
        CXLogPPInfo("Admin Login credential already exists on the specifed server.");
        return true;
    case IDbEngineAdmin::eLoginCreated:
    case IDbEngineAdmin::eLoginsNotKept:
        return true;
    case IDbEngineAdmin::eLoginFailed:
        break;
    }
    error = CString(text);
    return false;
}

bool CCorvantisDBCreator::CreateSQLServerLoginFromStore(const char* server, const char* user, const char* password,
                                                        CString& error)
{
    CSqlServerPasswordReader reader;
    const std::string login = reader.GetLoginName(Text(server));
    const std::string stored = reader.GetPassword(Text(server));
    return CreateSQLServerLogin(server, user, password, login.c_str(), stored.c_str(), error);
}

bool CCorvantisDBCreator::KillDBConnections(CCorvantisDB* master, const char* catalog)
{
    if (!master || !master->IsOpen()) {
        CXLOG_REPORT(CXLOG_ERROR, "KillDBConnections: the master database connection is not open.");
        return false;
    }
    std::string error;
    return master->GetDialect().Admin(*master)->EndSessions(Text(catalog), error);
}

bool CCorvantisDBCreator::DetachSqlDb(const char* server, const char* catalog, const char* user, const char* password,
                                      const char*, bool local, bool deleteFiles)
{
    CXLogPPInfo("Detaching Sql Server database...");
    CCorvantisDB master;
    std::string error;
    if (!OpenMaster(master, server, user, password, &error)) {
        CXLogPPInfoF("Unable to detach db: %s", error.c_str());
        return false;
    }
    if (!local && !deleteFiles)
        CXLogPPDebug("You likely don't know where the files to delete are. Detach will leave stragglers. Of course "
                     "only admin should delete non-local cases in the first place.");
    KillDBConnections(&master, catalog);
    std::unique_ptr<IDbEngineAdmin> admin = master.GetDialect().Admin(master);
    const bool done = deleteFiles ? admin->DropDatabase(Text(catalog), error) : admin->DetachDatabase(Text(catalog), error);
    if (!done)
        CXLogPPInfoF("Unable to detach db: %s", error.c_str());
    master.Close();
    return done;
}

bool CCorvantisDBCreator::RestoreSqlDb(const char* server, const char* user, const char* password, const char* catalog,
                                       const char* backupFile, const char*, const char*, const char*, CString& error)
{
    // The engines restore a database whole: there are no logical files to move.
    CCorvantisDB master;
    OpenMasterOrThrow(master, server, user, password);
    std::string text;
    const bool done = master.GetDialect().Admin(master)->RestoreDatabase(Text(catalog), Text(backupFile), text);
    if (!done)
        error = CString(text);
    return done;
}

bool CCorvantisDBCreator::SqlDbExists(const char* server, const char* catalog, const char* user, const char* password)
{
    CCorvantisDB master;
    OpenMasterOrThrow(master, server, user, password);
    return SqlDbExistsInMaster(catalog, &master);
}

bool CCorvantisDBCreator::EnsureLdfIsAttachedOrAbsent(const char* server, const char*, const char* user,
                                                      const char* password)
{
    CCorvantisDB master;
    OpenMasterOrThrow(master, server, user, password);
    return true;
}
