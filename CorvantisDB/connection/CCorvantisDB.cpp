#include "CorvantisDB/connection/CCorvantisDB.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "foundation/text/LString.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using QVFC::LString;

namespace {

// The engine's change of its commits' wait for the disk, never inside a transaction; the error
// when it failed.
std::optional<ado::ComError> ChangeDiskWait(const _ConnectionPtr& connection, int level, void (ado::IEngine::*change)())
{
    try {
        if (!connection || level > 0)
            throw ado::ComError(E_FAIL, "The commits' wait for the disk changes only outside a transaction");
        (connection->Engine().*change)();
        return std::nullopt;
    } catch (const ado::ComError& e) {
        return e;
    }
}
constexpr const char* kJetProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr int kOpenAttempts = 5;
std::atomic<int64_t> g_openRetryPauseMs{1000};
} // namespace

void CCorvantisDB::SetOpenRetryPause(std::chrono::milliseconds pause)
{
    g_openRetryPauseMs = pause.count() < 0 ? 0 : pause.count();
}

std::chrono::milliseconds CCorvantisDB::GetOpenRetryPause()
{
    return std::chrono::milliseconds(g_openRetryPauseMs.load());
}

CCorvantisDB::CCorvantisDB()
{
    m_pConnection = std::make_shared<ado::Connection>();
    CXLogPPDebugF("Created ADO connection object %lx for CCorvantisDB instance %lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_pConnection.get())),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
}

CCorvantisDB::~CCorvantisDB()
{
    CCorvantisDB::Close();
    m_pConnection.reset();
}

void CCorvantisDB::ReportFailure(const std::string& sql, const ado::ComError& e)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLOG_REPORT(CXLOG_ERROR, LString::Formatted("Failed to execute the SQL command:\n %s\nError: %s", sql.c_str(),
                                                     e.Description().c_str()));
    ClearErrors();
}

void CCorvantisDB::ClearErrors()
{
    if (m_pConnection)
        m_pConnection->ClearErrors();
}

const CDbDialect& CCorvantisDB::GetDialect() const
{
    return m_pConnection ? DbDialects::For(m_pConnection->GetEngineKind()) : DbDialects::Reference();
}

std::string CCorvantisDB::ChangeStamp()
{
    if (!m_pConnection || !m_pConnection->IsOpen())
        return {};
    try {
        return m_pConnection->ChangeStamp();
    } catch (const ado::ComError& e) {
        ReportFailure("(the change stamp)", e);
        return {};
    }
}

bool CCorvantisDB::IsOpenWith(IDBConnParamsInterface* params) const
{
    if (!m_pConnection || !m_bOpen)
        return false;
    return !params || (m_pConnParams && m_pConnParams->IsEqual(params));
}

bool CCorvantisDB::Open(IDBConnParamsInterface* params, std::string* error)
{
    if (IsOpenWith(params))
        return true;
    if (!Close())
        return false;
    if (!params) {
        if (!m_pConnParams) {
            if (error)
                *error = "Database Connection parameters have never been defined for this object";
            return false;
        }
    } else if (!m_pConnParams) {
        m_pConnParams.reset(params->Clone());
    } else {
        m_pConnParams->Assign(*params);
    }
    return OpenGeneric(m_pConnParams->BuildConnectionString().c_str(), error);
}

bool CCorvantisDB::Open(const char* databasePath, std::string* error)
{
    if (!Close())
        return false;
    m_strDatabasePath = databasePath ? databasePath : "";
    if (!m_pConnParams)
        m_pConnParams = std::make_unique<IJetDBConnParams>();
    const std::string user = GetUser(), password = GetPassword();
    m_pConnParams->SetParam("Data Source", m_strDatabasePath);
    m_pConnParams->SetParam("User Id", user);
    m_pConnParams->SetParam("Password", password);
    return OpenGeneric(m_pConnParams->BuildConnectionString().c_str(), error);
}

bool CCorvantisDB::OpenGeneric(const char* connectionString, std::string* error)
{
    std::string text = connectionString ? connectionString : "";
    // Only a masked copy reaches the log: every password and user name, however written.
    CXLogPPDebug("Connection String: ");
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebug(ado::MaskConnectionString(text).c_str());
    int attempts = 0, passes = 1;
    do {
        try {
            if (!m_pConnection)
                throw ado::ComError(E_POINTER, "Invalid pointer");
            m_pConnection->Open(text, "", "", GetConnectOptions());
            m_bOpen = true;
        } catch (const ado::ComError& e) {
            ++attempts;
            if (error)
                *error = e.Description();
            if (attempts < kOpenAttempts) {
                CXLOG_REPORT(CXLOG_WARN, e.Description());
                std::this_thread::sleep_for(GetOpenRetryPause());
            } else {
                CXLOG_REPORT(CXLOG_ERROR, e.Description());
                // The older provider reaches the same server; the string's own encryption
                // settings stay as they are, so the retry is no less secure.
                if (text.find("MSOLEDBSQL") != std::string::npos) {
                    size_t at;
                    while ((at = text.find("MSOLEDBSQL")) != std::string::npos)
                        text.replace(at, 10, "SQLOLEDB");
                    passes = 2;
                }
            }
            ClearErrors();
        }
    } while (!m_bOpen && attempts < kOpenAttempts * passes);
    return m_bOpen;
}

bool CCorvantisDB::TakeConnectionOf(CCorvantisDB& other, const IDBConnParamsInterface& params)
{
    if (&other == this || !other.m_pConnection || !other.m_bOpen || other.m_nTransactionLevel != 0 ||
        m_nTransactionLevel != 0)
        return false;
    Close();
    m_pConnection = std::move(other.m_pConnection);
    m_bOpen = true;
    m_strDatabasePath = other.m_strDatabasePath;
    if (!m_pConnParams)
        m_pConnParams.reset(params.Clone());
    else
        m_pConnParams->Assign(params);
    other.m_pConnection = std::make_shared<ado::Connection>();
    other.m_bOpen = false;
    return true;
}

bool CCorvantisDB::Close()
{
    if (!m_pConnection || !m_bOpen)
        return true;
    try {
        m_pConnection->Close();
        m_bOpen = false;
    } catch (const ado::ComError& e) {
        if (e.Description() != "Operation is not allowed when the object is closed.")
            CXLOG_REPORT(CXLOG_ERROR, e.Description());
        ClearErrors();
    }
    return true;
}

std::string CCorvantisDB::GetProvider()
{
    return m_pConnParams ? m_pConnParams->GetProvider() : std::string(kJetProvider);
}

std::string CCorvantisDB::GetUser()
{
    return m_pConnParams ? m_pConnParams->GetUserId() : std::string();
}

std::string CCorvantisDB::GetPassword()
{
    return m_pConnParams ? m_pConnParams->GetPassword() : std::string();
}

_RecordsetPtr CCorvantisDB::Execute(const std::string& sql, bool* executed, bool noRecords, std::string* error)
{
    bool done = false;
    if (!executed)
        executed = &done;
    *executed = false;
    try {
        if (!m_pConnection)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        m_pConnection->PutCommandTimeout(300);
        _RecordsetPtr rs = m_pConnection->Execute(sql, nullptr, noRecords ? ado::adExecuteNoRecords : 0);
        *executed = true;
        return rs;
    } catch (const ado::ComError& e) {
        // A batch that may have been partly applied, or a transaction the failure spoiled, is
        // not run again.
        const bool retryable = e.NothingApplied() && m_pConnection && m_pConnection->IsOpen() &&
                               !m_pConnection->Engine().InFailedTransaction();
        const bool closed = !m_pConnection || !m_pConnection->IsOpen();
        if (UseExecuteSqlRetry() && sql.find("sp_executesql") == std::string::npos && (retryable || closed)) {
            ClearErrors();
            return Execute(ado::WrapExecuteSql(sql), executed, noRecords, error);
        }
        ReportFailure(sql, e);
        if (error)
            *error = e.Description();
        return _RecordsetPtr();
    }
}

bool CCorvantisDB::ExecuteNoRecords(const std::string& sql, std::string* error)
{
    bool executed = false;
    _RecordsetPtr rs = Execute(sql, &executed, true, error);
    rs.reset();
    return executed;
}

void CCorvantisDB::ExtractScalar(_RecordsetPtr& recordset, bool executed, _variant_t& value)
{
    if (!executed)
        return;
    if (!recordset) {
        CXLOG_REPORT(CXLOG_ERROR, "CCorvantisDB::ExtractScalar - invalid recordset");
        value = _variant_t::Null();
        return;
    }
    try {
        ado::Fields& fields = recordset->GetFields();
        if (fields.GetCount() > 0)
            value = fields.GetItem(0L).GetValue();
        else
            value = _variant_t::Null();
    } catch (const ado::ComError&) {
        CXLOG_REPORT(CXLOG_ERROR, "SQL statement yielded no records - not typical for execute scalar");
        value = _variant_t::Null();
    }
}

bool CCorvantisDB::ExecuteScalar(const std::string& sql, _variant_t& value)
{
    bool executed = false;
    _RecordsetPtr rs = Execute(sql, &executed, false, nullptr);
    ExtractScalar(rs, executed, value);
    return executed;
}

bool CCorvantisDB::ExecuteNoRecords(const std::string& sql, const std::vector<_variant_t>& params, std::string* error)
{
    try {
        if (!m_pConnection)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        m_pConnection->PutCommandTimeout(300);
        m_pConnection->ExecuteWithParams(sql, params);
        return true;
    } catch (const ado::ComError& e) {
        ReportFailure(sql, e);
        if (error)
            *error = e.Description();
        return false;
    }
}

bool CCorvantisDB::ExecuteScalar(const std::string& sql, const std::vector<_variant_t>& params, _variant_t& value)
{
    try {
        if (!m_pConnection)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        m_pConnection->PutCommandTimeout(300);
        ado::ResultSet r = m_pConnection->ExecuteWithParams(sql, params);
        if (!r.hasColumns || r.rows.empty() || r.columns.empty()) {
            CXLOG_REPORT(CXLOG_ERROR, "SQL statement yielded no records - not typical for execute scalar");
            value = _variant_t::Null();
        } else {
            value = r.rows[0][0];
        }
        return true;
    } catch (const ado::ComError& e) {
        ReportFailure(sql, e);
        return false;
    }
}

bool CCorvantisDB::ExecuteIntoMap(const std::string& sql, std::map<std::string, _variant_t>& values)
{
    bool executed = false;
    _RecordsetPtr rs = Execute(sql, &executed, false, nullptr);
    if (executed && rs) {
        // Not guarded: an error while reading the fields reaches the caller.
        ado::Fields& fields = rs->GetFields();
        for (long i = 0; i < fields.GetCount(); ++i)
            values.emplace(fields.GetItem(i).GetName(), fields.GetItem(i).GetValue());
    }
    return executed;
}

bool CCorvantisDB::OpenRecordset(_RecordsetPtr& recordset, const char* sql, ado::CursorTypeEnum cursorType,
                                 ado::LockTypeEnum lockType, long options, std::string& error)
{
    const std::string text = sql ? sql : "";
    try {
        if (!recordset)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        recordset->Open(text, GetConnection(), cursorType, lockType, options);
        return true;
    } catch (const ado::ComError& e) {
        const bool retryable = e.NothingApplied() && !(m_pConnection && m_pConnection->IsOpen() &&
                                                       m_pConnection->Engine().InFailedTransaction());
        if (UseExecuteSqlRetry() && text.find("sp_executesql") == std::string::npos && retryable) {
            ClearErrors();
            return OpenRecordset(recordset, ado::WrapExecuteSql(text).c_str(), cursorType, lockType, options, error);
        }
        error = e.Description();
        CXLOG_REPORT(CXLOG_ERROR, e.Description() + ", '" + text + "'");
        ClearErrors();
        return false;
    }
}

bool CCorvantisDB::OpenRecordset(_RecordsetPtr& recordset, const std::string& sql,
                                 const std::vector<_variant_t>& params, ado::CursorTypeEnum cursorType,
                                 ado::LockTypeEnum lockType, long options, std::string& error)
{
    if (params.empty())
        return OpenRecordset(recordset, sql.c_str(), cursorType, lockType, options, error);
    for (int attempt = 0;; ++attempt) {
        try {
            if (!recordset)
                throw ado::ComError(E_POINTER, "Invalid pointer");
            recordset->Open(sql, params, GetConnection(), cursorType, lockType, options);
            return true;
        } catch (const ado::ComError& e) {
            // The text form retries through sp_executesql, which carries no bound values: the
            // same statement runs once more instead.
            const bool retryable = e.NothingApplied() && !(m_pConnection && m_pConnection->IsOpen() &&
                                                           m_pConnection->Engine().InFailedTransaction());
            if (attempt == 0 && UseExecuteSqlRetry() && retryable) {
                ClearErrors();
                continue;
            }
            error = e.Description();
            // The values stay out of the log.
            CXLOG_REPORT(CXLOG_ERROR, e.Description() + ", '" + sql + "'");
            ClearErrors();
            return false;
        }
    }
}

bool CCorvantisDB::Backup(const std::string& databaseName, const std::string& backupFile, std::string* error, bool init)
{
    // Each backup writes a whole file: the engines keep no media set to append to, so the
    // "init" choice of the server form has nothing to decide here.
    (void)init;
    CXLogPPInfo(("Attempting to backup " + databaseName + " to " + backupFile).c_str());
    std::string text = "Operation is not allowed when the object is closed.";
    // The administration reports (and logs) its own failure.
    const bool done = m_pConnection && m_pConnection->IsOpen() &&
                      GetDialect().Admin(*this)->BackupDatabase(databaseName, backupFile, text);
    if (!done) {
        if (!m_pConnection || !m_pConnection->IsOpen())
            CXLOG_REPORT(CXLOG_ERROR, "Backup of " + databaseName + " failed: " + text);
        ClearErrors();
        if (error)
            *error = text;
    }
    return done;
}

bool CCorvantisDB::RestoreWithLogin(const char* server, const std::string& login, const std::string& password,
                                    const std::string& databaseName, const std::string& backupFile,
                                    const std::string& dataFilePath, std::string* error)
{
    try {
        std::string restoreError;
        bool restored;
        if (!m_pConnParams || m_pConnParams->GetDBType() != eSqlServer) {
            // A local database is its file: the administration of its engine copies the backup
            // into the data file. (A description without provider leads to a local file too.)
            const CDbDialect& engine =
                DbDialects::ForConnectionString(m_pConnParams ? m_pConnParams->BuildConnectionString() : std::string());
            restored = engine.Admin(*this)->RestoreDatabase(dataFilePath.empty() ? m_strDatabasePath : dataFilePath,
                                                            backupFile, restoreError);
        } else {
            // A server's database is restored by the server, through its maintenance database.
            CCorvantisDB master;
            ISQLServerDBConnParams params;
            params.SetMasterLogin(server ? server : "", login, password);
            std::string openError;
            if (!master.Open(&params, &openError))
                ThrowCXExceptionFn(3, "The master database is not available on the specified server.", __FILE__,
                                   __LINE__, "%s", openError.c_str());
            restored = master.GetDialect().Admin(master)->RestoreDatabase(databaseName, backupFile, restoreError);
        }
        if (!restored)
            throw ado::ComError(E_FAIL, restoreError);
        return true;
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Restore of " + databaseName + " failed: " + e.Description());
        if (error)
            *error = e.Description();
        return false;
    }
}

bool CCorvantisDB::GetLogicalMdfAndLogFileNames(std::string& dataName, std::string& logName)
{
    const std::string sql = GetDialect().FileNamesQuery();
    bool executed = false;
    _RecordsetPtr rs = Execute(sql, &executed, false, nullptr);
    try {
        if (!executed || !rs || rs->GetFields().GetCount() == 0)
            return false;
        const _variant_t data = rs->GetFields().GetItem(0L).GetValue();
        const _variant_t log = rs->GetFields().GetItem(1L).GetValue();
        if (!data.IsNullOrEmpty())
            dataName = data.ToString();
        if (!log.IsNullOrEmpty())
            logName = log.ToString();
        return true;
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.Description());
        ClearErrors();
        return false;
    }
}

std::unique_ptr<IUpdateableRecordset> CCorvantisDB::CreateUpdateableRecordset(_RecordsetPtr recordset)
{
    return std::make_unique<CUpdateableRecordset>(std::move(recordset));
}

// Transactions ------------------------------------------------------------------------------

bool CCorvantisDB::CommitWithoutWaiting(bool alone)
{
    const auto error = ChangeDiskWait(m_pConnection, m_nTransactionLevel,
                                      alone ? &ado::IEngine::CommitAloneWithoutWaiting
                                            : &ado::IEngine::CommitWithoutWaiting);
    if (error)
        ReportFailure("(commits without waiting for the disk)", *error);
    return !error;
}

bool CCorvantisDB::KeepUndoInMemory()
{
    const auto error = ChangeDiskWait(m_pConnection, m_nTransactionLevel, &ado::IEngine::KeepUndoInMemory);
    if (error)
        ReportFailure("(savepoints' undo kept in memory)", *error);
    return !error;
}

bool CCorvantisDB::WaitForDisk()
{
    const auto error = ChangeDiskWait(m_pConnection, m_nTransactionLevel, &ado::IEngine::WaitForDisk);
    if (error)
        ReportFailure("(commits waiting for the disk)", *error);
    return !error;
}

std::string CCorvantisDB::SavepointName(int level)
{
    return "tavrel_level_" + std::to_string(level);
}

void CCorvantisDB::BeginTransaction()
{
    CXLogPPDebugF("CCorvantisDB::BeginTransaction - m_nTransactionLevel = %d", m_nTransactionLevel);
    if (IsRemoteAccess()) {
        CXLOG_REPORT(CXLOG_ERROR, "BeginTransaction not performed - database is remote access");
        return;
    }
    if (!m_pConnection)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    if (m_nTransactionLevel == 0)
        m_pConnection->BeginTrans();
    else
        m_pConnection->Savepoint(SavepointName(m_nTransactionLevel));
    ++m_nTransactionLevel;
}

bool CCorvantisDB::CommitTransaction()
{
    if (IsRemoteAccess()) {
        CXLogPPInfo("CommitTransaction not performed - database is remote access");
        return false;
    }
    if (m_nTransactionLevel <= 0) {
        CXLOG_REPORT(CXLOG_ERROR, "CommitTransaction without a begun transaction");
        return false;
    }
    if (!m_pConnection)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    if (m_nTransactionLevel == 1) {
        if (m_pConnection->CommitTrans() != S_OK)
            return false;
    } else {
        // The inner level's work joins the enclosing level.
        m_pConnection->ReleaseSavepoint(SavepointName(m_nTransactionLevel - 1));
    }
    --m_nTransactionLevel;
    return true;
}

void CCorvantisDB::RollbackTransaction()
{
    if (IsRemoteAccess()) {
        CXLogPPInfo("RollbackTransaction not performed - database is remote access");
        return;
    }
    if (m_nTransactionLevel <= 0) {
        CXLOG_REPORT(CXLOG_ERROR, "RollbackTransaction without a begun transaction");
        return;
    }
    if (!m_pConnection)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    if (m_nTransactionLevel == 1) {
        const HRESULT hr = m_pConnection->RollbackTrans();
        if (hr != S_OK)
            CXLOG_REPORT(CXLOG_ERROR, LString::Formatted("Connection15.RollbackTrans failed with HR = %d", hr));
    } else {
        // Undo the inner level's work only; the enclosing levels go on.
        const std::string name = SavepointName(m_nTransactionLevel - 1);
        m_pConnection->RollbackToSavepoint(name);
        m_pConnection->ReleaseSavepoint(name);
    }
    --m_nTransactionLevel;
}

bool CCorvantisDB::RestoreDatabase(const char* server, const std::string& databaseName, const std::string& backupFile,
                                   const std::string& logicalDataName, const std::string& logicalLogName,
                                   const std::string& dataFilePath, std::string* error)
{
    (void)logicalDataName;
    (void)logicalLogName; // the engines restore a database whole, without logical file names
    CSqlServerPasswordReader reader;
    const std::string login = reader.GetLoginName(server ? server : "");
    const std::string password = reader.GetPassword(server ? server : "");
    return RestoreWithLogin(server, login, password, databaseName, backupFile, dataFilePath, error);
}
