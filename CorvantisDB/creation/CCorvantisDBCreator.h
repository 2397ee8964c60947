#pragma once
// Makes new databases and holds a connection (the creator's "session") on one database so
// that the tables of a schema description can be created in it: SQLite files for the Jet and
// SQL Server Compact kinds, and databases of a server ("SQL Server": PostgreSQL, or the
// embedded server). Beside that it carries the server administration the system needs around
// its databases: logins, detaching and dropping, ending sessions, restoring, existence checks.
// Engine-specific work goes through the engine administration (IDbEngineAdmin.h) and the DDL
// renderer (IDdlRenderer.h) of the connection's engine.
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/CTypesCXDB.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCorvantisDB;
class DB_SCHEMA;
class IDBConnParamsInterface;
namespace ado {
struct DatabaseImage;
}
struct DB_OBJECT;
struct DB_TABLE;

class CCorvantisDBCreator : public CTypesCXDB {
public:
    using ObjectParams = std::vector<std::pair<std::string, std::string>>;

    CCorvantisDBCreator();
    CCorvantisDBCreator(const CCorvantisDBCreator&) = delete;
    CCorvantisDBCreator& operator=(const CCorvantisDBCreator&) = delete;
    virtual ~CCorvantisDBCreator();

    // Closes the session; the creator then holds no database.
    void ReleaseInterfaces();

    // A new SQLite file of the Jet kind (refused when the file exists) with the schema's tables.
    bool CreateJetDb(const char* path, const DB_SCHEMA* schema);
    // The tables of a new file (or of a new database of CreateSqlDb, on an engine that can) are
    // committed without waiting for the disk, for a caller that writes to the database again,
    // durably, before it is used: that commit puts both on the disk, and a process killed in
    // between leaves what it would have left anyway.
    void SetTablesUnsynced(bool on) { m_bTablesUnsynced = on; }
    // With SetTablesUnsynced, on an engine whose session's commits can wait again: the session
    // holds the new database alone from its tables on (IEngine::CommitAloneWithoutWaiting) and
    // HandSessionTo hands it on so, for a caller that alone opens the database until its
    // WaitForDisk: the journal the tables' commit makes is the one the later commits keep.
    void SetSessionHeldAlone(bool on) { m_bHeldAlone = on; }
    bool CreateEmptyJetDb(const char* path);
    // A new SQLite file of the SQL Server Compact kind. A password is refused: a SQLite file
    // cannot be enciphered here, and an open file is never passed off as protected. The two
    // sizes limited the Compact file; a SQLite file grows as it needs.
    bool CreateSqlCeDb(const char* path, const DB_SCHEMA* schema, const char* unused, const char* password,
                       long maxDatabaseSize, long maxTempFileSize);
    // Opens an existing database: by provider and data source (the Jet and Compact providers),
    // and by a whole connection string (a "SQL Server" database).
    bool OpenProvider(const char* providerProgId, const char* dataSource);
    bool OpenDataSource(const char* initializationString);

    // Creates a database on a server and its tables; raises a CCXException (kind 3) on
    // failure. A database of the catalog that exists already is never detached, dropped or
    // replaced: the create fails and leaves it as it was. On return the catalog holds the
    // name the database was created under, and the creator holds a session on it.
    void CreateSqlDb(const CString& server, CString& catalog, const CString& user, const CString& password,
                     const CString& dataPath, bool local, const DB_SCHEMA* schema, const char* caseFolder);
    // The catalog of a database file on the local server: the path when it has at most 63
    // bytes (PostgreSQL's limit), else as much of the file title as fits with "_" and a hash
    // of the whole path. No file is made.
    static CString EnsuredSQLCatalog(const char* path);
    // Raises a CCXException (kind 3) when the server cannot be asked.
    bool SqlDbExistsInMaster(const char* databaseName, CCorvantisDB* master);
    // The base name, else the base with 1, 2, ... appended: the first that names no database.
    CString GetUniqueLogicalName(const char* baseName, CCorvantisDB* master);
    // Databases here have no file placement of their own, so there are no volume folders to
    // hand out: false.
    bool GetNextVolumeFolders(CCorvantisDB* master, const char* server, const char* user, const char* password,
                              CString& dataFolder, CString& logFolder);

    // Tables and their objects (on the session).
    // False when a table still fails after the second pass.
    bool CreateTables(const DB_SCHEMA* schema);
    bool CreateTable(uint32_t tableId, const DB_SCHEMA* schema, bool skipWhenExists);
    bool CreateTableObjects(uint32_t tableId, const DB_SCHEMA* schema);
    void DropTableObject(int kind, const char* name, const char* table = nullptr);
    // The script's text, or (with a null text) the stored SQL text of its number for the
    // session's engine; each "@name" of the parameters is replaced by the name as DDL
    // quotes it. S_OK, S_FALSE for an empty script, E_FAIL when it failed.
    HRESULT RunObjectScript(const char* script, unsigned scriptId, const ObjectParams& params);
    bool CreateTableFromProps(CCXTableProps& props);
    // Gives the table's column named by the first column of the definition that column's type,
    // size, nullability, default and identity, keeping the rows; all or nothing.
    bool AlterColumnFromProps(CCXTableProps& props);
    int AddColumnBool(CCXTableProps* props, const char* name, int defaultValue) const;
    bool DropTable(const char* name);
    bool TableExists(const char* name);
    bool DropColumn(CCorvantisDB* database, unsigned long tableId, const char* column, CString* error);

    // Server administration (each through its own connection to the server's master).
    bool CreateSQLServerLogin(const char* server, const char* user, const char* password, const char* newLogin,
                              const char* newPassword, CString& error);
    bool CreateSQLServerLoginFromStore(const char* server, const char* user, const char* password, CString& error);
    bool DetachSqlDb(const char* server, const char* catalog, const char* user, const char* password,
                     const char* filePath, bool local, bool deleteFiles);
    bool KillDBConnections(CCorvantisDB* master, const char* catalog);
    bool RestoreSqlDb(const char* server, const char* user, const char* password, const char* catalog,
                      const char* backupFile, const char* logicalDataName, const char* logicalLogName,
                      const char* dataFile, CString& error);
    bool SqlDbExists(const char* server, const char* catalog, const char* user, const char* password);
    // A data file of these engines has no log file beside it to clear away: after checking
    // that the server answers, it renames nothing (never a SQLite -journal or -wal file).
    bool EnsureLdfIsAttachedOrAbsent(const char* server, const char* dataFile, const char* user,
                                     const char* password);

    // A creation that must not be mistaken for a finished database when it dies on the way:
    // with the mark on, CreateSqlDb makes the mark table right after the database, and the
    // caller drops it (ClearCreationMark) once its own steps are done. A database that holds
    // the mark, or no table at all, is a creation that did not finish.
    static constexpr const char* kCreationMarkTable = "TAVREL_CREATION_PENDING";
    void SetCreationMark(bool on) { m_bCreationMark = on; }
    // A creation under an intent: CreateSqlDb hands the name it is about to make a database of
    // a server under (not a local one, whose name the path gives) to the note before it makes
    // it, so that a name another process took after the caller noted its plan cannot leave a
    // database the intent does not name. False from the note makes nothing and raises.
    using CatalogNote = std::function<bool(const std::string& catalog)>;
    void SetCatalogNote(CatalogNote note) { m_catalogNote = std::move(note); }
    // Foreign keys of the new database's tables: an engine that cannot add a key without
    // rebuilding its table declares them in the tables' CREATE TABLE; others ignore them here
    // (the caller adds them afterwards, which then finds the declared ones in place).
    void SetCreationKeys(std::vector<SForeignKeyDdl> keys) { m_creationKeys = std::move(keys); }
    // What the new database needs beside its tables before the caller's steps (an index that
    // its keys rely on), run on the new database in the commit of the tables: false fails the
    // creation as a table that cannot be made does.
    using TablesCompletion = std::function<bool(CCorvantisDB& db)>;
    void SetTablesCompletion(TablesCompletion completion) { m_tablesCompletion = std::move(completion); }
    // The tables of CreateSqlDb's new database as an image of a database this creation made
    // before and held at that point (IEngine::TakeImage), written into the new one page for
    // page where its engine can (SQLite) in place of creating them; without the creation mark
    // and a completion only. Null, or an engine that cannot, creates the tables. The image is
    // the caller's and outlives the creation.
    void SetTablesImage(const ado::DatabaseImage* image) { m_pTablesImage = image; }
    // Whether the last CreateSqlDb wrote its tables from the image.
    bool MadeFromImage() const { return m_bMadeFromImage; }
    static bool ClearCreationMark(CCorvantisDB& db, std::string* error);
    // False when the database cannot be asked.
    static bool IsUnfinishedCreation(CCorvantisDB& db, bool& unfinished);
    // A seam for tests of interrupted creations: called after each step with its name
    // ("database", "mark", "tables", and the caller's own), so that a test can end the process
    // there. Nothing is called when no hook is set. It is the process's one step hook
    // (platform/win/StepHook.h), so the steps of the layers below reach it too.
    using StepHook = std::function<void(const char* step)>;
    static void SetStepHook(StepHook hook);
    static void ReachedStep(const char* step);

    // Hands the session on to db, which then holds it as if opened with params (naming the
    // session's database), so that the caller's next steps need not open and read the new
    // database again. Commits wait for the disk again first (SetTablesUnsynced), unless the
    // session holds the database alone (SetSessionHeldAlone): the caller's next commit, or its
    // WaitForDisk, is the one that puts the database there. False, with the session kept, when
    // that cannot be done; the caller then opens the database itself.
    bool HandSessionTo(CCorvantisDB& db, const IDBConnParamsInterface& params);
    // Whether the last CreateTables declared every key of SetCreationKeys in the CREATE TABLE
    // of its table, so that the tables made hold them all.
    bool DeclaredAllCreationKeys() const;

    CCorvantisDB* GetSession() const { return m_pSession.get(); }
    EDatabaseType GetDBType() const { return m_dbType; }
    HRESULT GetLastResult() const { return m_hr; }

private:
    enum class ETableResult { eOk, eTableFailed, eObjectsFailed };
    ETableResult CreateTableStep(uint32_t tableId, const DB_SCHEMA* schema, bool skipWhenExists,
                                 bool withObjects = true);
    bool CreateTablesAtOnce(const DB_SCHEMA& schema);
    CCXTableProps TableProps(const DB_TABLE& table) const;
    bool RenderTable(const CCXTableProps& props, std::string& sql);
    static bool IsCreatedObject(const DB_OBJECT& object);
    // The script's text with its parameters put in; empty for an empty script.
    std::string ObjectScriptText(const char* script, unsigned scriptId, const ObjectParams& params);
    bool OpenSession(const std::string& connectionString, EDatabaseType kind, std::string* error);
    bool CreateSqliteFile(const char* path, EDatabaseType kind, const char* provider);
    // Turns the session's waiting commits off when SetTablesUnsynced asked for it.
    void CommitTablesWithoutWaiting(const std::string& name);

    HRESULT m_hr = S_OK;
    bool m_bCreationMark = false;
    bool m_bTablesUnsynced = false;
    bool m_bSessionUnsynced = false; // the session's commits wait for the disk no more
    bool m_bHeldAlone = false;
    bool m_bSessionHeldAlone = false; // the session holds its database alone, commits unsynced
    std::vector<SForeignKeyDdl> m_creationKeys;
    // The keys that each table's CREATE TABLE declared when last rendered, by table.
    std::map<std::string, size_t> m_declaredKeys;
    TablesCompletion m_tablesCompletion;
    CatalogNote m_catalogNote;
    const ado::DatabaseImage* m_pTablesImage = nullptr;
    bool m_bMadeFromImage = false;
    EDatabaseType m_dbType = static_cast<EDatabaseType>(0);
    std::unique_ptr<CCorvantisDB> m_pSession;
};
