#pragma once
// The connection to one database: opens by connection parameters or by file (with retries),
// runs SQL text in every form the layer needs, nests transactions, backs a database up and
// restores one. COM errors are caught where they occur, logged and answered as false or an
// error text; only the transaction operations, ExecuteIntoMap and RestoreDatabase let one
// reach their caller.
#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/connection/CUpdateableRecordset.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct DB_TABLE;
struct DB_FIELD;

class CCorvantisDB : public _IVersionUpgrade::CUpgradableResource, public IDbStatements {
public:
    CCorvantisDB();
    CCorvantisDB(const CCorvantisDB&) = delete;
    CCorvantisDB& operator=(const CCorvantisDB&) = delete;
    ~CCorvantisDB() override;

    virtual bool Open(IDBConnParamsInterface* params, std::string* error);
    virtual bool Open(const char* databasePath, std::string* error);
    virtual bool Close();
    bool IsRemoteAccess() override { return false; }

    // Schema answers that the repository and case databases give from their schema.
    virtual std::string GetTableAlias(unsigned long tableId) { return {}; }
    virtual std::string GetTableName(unsigned long tableId) { return {}; }
    virtual std::string GetFieldName(unsigned long tableId, unsigned long fieldId) { return {}; }
    virtual int GetFieldKind(unsigned long tableId, unsigned long fieldId) { return 0; }
    virtual int GetFieldSize(unsigned long tableId, unsigned long fieldId) { return 0; }
    virtual uint32_t GetFieldDefault(unsigned long tableId, unsigned long fieldId) { return 0; }
    // Schema descriptions and table maintenance by id (CCorvantisDBTables.cpp).
    virtual const DB_TABLE* GetTableDef(unsigned long tableId) { return nullptr; }
    virtual const DB_FIELD* GetFieldDef(unsigned long tableId, unsigned long fieldId) { return nullptr; }
    virtual int GetADOType(int fieldKind);
    bool EnsureColumn(unsigned long tableId, unsigned long fieldId);
    bool EnsureNumberColumn(unsigned long tableId, unsigned long fieldId, int defaultValue);
    // Raise a CCXException (code 2) when the rows could not be deleted.
    void DeleteAllFromTable(unsigned long tableId, unsigned long fieldId, uint32_t value, const char* context);
    void DeleteAllFromTable(unsigned long tableId, const char* context);

    virtual long GetConnectOptions() { return ado::adConnectUnspecified; }
    virtual std::string GetProvider();
    virtual std::string GetUser();
    virtual std::string GetPassword();
    // Whether a failed statement is run once more through sp_executesql.
    virtual bool UseExecuteSqlRetry() { return true; }

    bool ExecuteNoRecords(const std::string& sql, std::string* error) override;
    bool ExecuteScalar(const std::string& sql, _variant_t& value) override;
    virtual bool Backup(const std::string& databaseName, const std::string& backupFile, std::string* error, bool init);
    virtual bool RestoreDatabase(const char* server, const std::string& databaseName, const std::string& backupFile,
                                 const std::string& logicalDataName, const std::string& logicalLogName,
                                 const std::string& dataFilePath, std::string* error);
    virtual bool ExecuteIntoMap(const std::string& sql, std::map<std::string, _variant_t>& values);
    virtual bool OpenRecordset(_RecordsetPtr& recordset, const char* sql, ado::CursorTypeEnum cursorType,
                               ado::LockTypeEnum lockType, long options, std::string& error);
    // The same with values bound to the statement's "?" markers; a statement that failed with
    // nothing applied is run once more with the same values.
    bool OpenRecordset(_RecordsetPtr& recordset, const std::string& sql, const std::vector<_variant_t>& params,
                       ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType, long options, std::string& error);
    virtual _RecordsetPtr Execute(const std::string& sql, bool* executed, bool noRecords, std::string* error);
    virtual std::unique_ptr<IUpdateableRecordset> CreateUpdateableRecordset(_RecordsetPtr recordset);

    // Statements with values bound to their "?" markers, never spliced into the text.
    bool ExecuteNoRecords(const std::string& sql, const std::vector<_variant_t>& params, std::string* error) override;
    bool ExecuteScalar(const std::string& sql, const std::vector<_variant_t>& params, _variant_t& value) override;

    // Opens by connection string, trying five times with a pause between the attempts (and
    // five more through the older provider when the newer one was named).
    bool OpenGeneric(const char* connectionString, std::string* error);
    // Takes over the open connection of another object, as if this one had opened it with the
    // parameters given (which must name the same database), instead of opening it again; the
    // other is left closed. False, with neither changed, when the other is not open or either is
    // inside a transaction.
    bool TakeConnectionOf(CCorvantisDB& other, const IDBConnParamsInterface& params);
    // The pause between two attempts of OpenGeneric, for every connection of the process
    // (1 second unless set).
    static void SetOpenRetryPause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds GetOpenRetryPause();
    _ConnectionPtr GetConnection() const override { return m_pConnection; }
    bool IsOpenWith(IDBConnParamsInterface* params) const;
    void ExtractScalar(_RecordsetPtr& recordset, bool executed, _variant_t& value);
    bool GetLogicalMdfAndLogFileNames(std::string& dataName, std::string& logName);
    // The parameters the connection was opened with; null before the first open.
    IDBConnParamsInterface* GetConnParams() const { return m_pConnParams.get(); }
    bool IsOpen() const override { return m_bOpen; }
    const std::string& GetDatabasePath() const { return m_strDatabasePath; }
    // The SQL forms of the engine the connection was opened on.
    const CDbDialect& GetDialect() const;
    // The open database's change stamp (ado::Connection::ChangeStamp): what a caller keeps of a
    // read, asked for first, stands while the stamp answers the same. Empty when the engine has
    // none, the connection is closed or the engine failed (logged): the caller reads again.
    std::string ChangeStamp();

    // Nested transactions: the outermost level reaches the engine as a transaction, each inner
    // level as a savepoint, so that rolling an inner level back undoes its work only. Engine
    // failures are raised as COM errors with the level unchanged.
    void BeginTransaction() override;
    bool CommitTransaction() override;
    void RollbackTransaction() override;
    int GetTransactionLevel() const { return m_nTransactionLevel; }
    // For a writer whose whole work a synced journal of its own takes back after a crash of the
    // machine (a case being made by a conversion): the connection's commits stop waiting for
    // the disk, their writes still surviving the end of the process, until WaitForDisk makes
    // them wait again and returns once everything committed since is on the disk (engines whose
    // commits cost the client no wait keep waiting). Outside a transaction; false (logged)
    // when the engine could not. Alone: no other connection opens the database before
    // WaitForDisk, so the engine may keep it to this one meanwhile.
    bool CommitWithoutWaiting(bool alone = false);
    // Held alone, for a writer whose savepoints undo much (IEngine::KeepUndoInMemory), until
    // WaitForDisk. Outside a transaction; false (logged) when the engine could not.
    bool KeepUndoInMemory();
    bool WaitForDisk();

protected:
    // A local database: the backup replaces its data file (the one given, else its own). A
    // server's: opens the maintenance database with the login and restores the backup there.
    bool RestoreWithLogin(const char* server, const std::string& login, const std::string& password,
                          const std::string& databaseName, const std::string& backupFile,
                          const std::string& dataFilePath, std::string* error);

    _ConnectionPtr m_pConnection;
    std::string m_strDatabasePath;
    bool m_bOpen = false;
    std::unique_ptr<IDBConnParamsInterface> m_pConnParams;
    int m_nTransactionLevel = 0;

private:
    void ClearErrors();
    // Logs a failed statement with its SQL and clears the connection's error list.
    void ReportFailure(const std::string& sql, const ado::ComError& e);
    static std::string SavepointName(int level);
};
