#pragma once
// The ADO Connection shape over one engine connection.
#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoEngine.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoRecordsetConnection.h"
#include "platform/ado/AdoVariant.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ado {

class Recordset;

// The batch form that runs a statement through sp_executesql, and its recognition: the
// engines run the wrapped statement itself.
std::string WrapExecuteSql(const std::string& sql);
bool UnwrapExecuteSql(const std::string& batch, std::string* inner);

class Connection : public IRecordsetConnection, public std::enable_shared_from_this<Connection> {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() override;

    // Opens by connection string; user and password, when given, take the place of the
    // string's own. Raises a ComError (also recorded in the error list).
    void Open(const std::string& connectionString, const std::string& user = {}, const std::string& password = {},
              long options = adConnectUnspecified);
    void Close();
    long GetState() const { return m_engine ? adStateOpen : adStateClosed; }
    bool IsOpen() const override { return m_engine != nullptr; }

    // Runs SQL text; answers a record set over the rows (closed when the statement has none).
    std::shared_ptr<Recordset> Execute(const std::string& sql, Variant* recordsAffected = nullptr,
                                       long options = adOptionUnspecified);
    // Runs one statement with values bound to its "?" markers.
    ResultSet ExecuteWithParams(const std::string& sql, const std::vector<Variant>& params) override;
    // Runs one INSERT and reads back columns of the row it added (IEngine::InsertRow).
    ResultSet InsertRow(const std::string& insert, const BoundValues& params, const std::string& table,
                        const std::vector<std::string>& columns);
    // The same into values (IEngine::InsertRowInto).
    void InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                       const std::vector<std::string>& columns, std::vector<Variant>& values) override;
    // The same for a record set: rows the engine reads on demand come back as a source
    // (IEngine::Query).
    std::unique_ptr<RowSource> Query(const std::string& sql, const std::vector<Variant>& params, ResultSet& result,
                                     bool forwardOnly = false) override;

    // The columns of a statement run only for its columns (one that reads no row), kept per
    // text and forgotten with the keys; null when none are kept.
    const std::vector<ColumnInfo>* KeptColumns(const std::string& sql) const;
    void KeepColumns(const std::string& sql, std::vector<ColumnInfo> columns);

    // The INSERT text a record set composed for a key of its own (its source and the columns it
    // writes), kept per connection and forgotten with the keys; null when none is kept.
    const std::string* KeptInsert(const std::string& key) const override;
    void KeepInsert(std::string key, std::string text) override;

    // Rows of values into a table's columns by the engine's bulk path (IEngine::CopyIn); false
    // when the engine has none.
    bool CopyIn(const std::string& table, const std::vector<std::string>& columns, const std::vector<Variant>& values);

    // The rows of a query on the source connection into a table of this one by the engines'
    // own copy (IEngine::CopyRowsFrom); false when the engines have none between them.
    bool CopyRowsFrom(Connection& source, const RowCopy& copy);

    // The open database's image (IEngine::TakeImage; null where the engine keeps none), and an
    // image put into an open database that holds nothing yet (IEngine::PutImage; false when
    // the engine cannot).
    std::shared_ptr<const DatabaseImage> TakeImage();
    bool PutImage(const DatabaseImage& image);

    // The open database's change stamp (IEngine::ChangeStamp) after the open's number among the
    // process's opens, so that no open answers a stamp an earlier one answered; empty where the
    // engine has none.
    std::string ChangeStamp();

    // Transactions at the engine; BeginTrans answers the nesting level (1).
    long BeginTrans();
    HRESULT CommitTrans();
    HRESULT RollbackTrans();
    // Savepoints inside the open transaction.
    void Savepoint(const std::string& name);
    void ReleaseSavepoint(const std::string& name);
    void RollbackToSavepoint(const std::string& name);

    void PutCommandTimeout(long seconds);
    long GetCommandTimeout() const { return m_commandTimeout; }
    const std::string& GetConnectionString() const { return m_connectionString; }

    // The errors raised since the list was last cleared, oldest first.
    const std::vector<ErrorInfo>& GetErrors() const { return m_errors; }
    void ClearErrors() { m_errors.clear(); }

    EngineKind GetEngineKind() const;
    // The engine, for administration; raises when the connection is closed.
    IEngine& Engine() override;
    // The primary key columns of a table in key order, read from the catalog once per
    // connection and table, and again after a statement that may have changed the schema.
    const std::vector<std::string>& KeyColumns(const std::string& table) override;

private:
    [[noreturn]] void Fail(const ComError& e);
    ResultSet Run(const std::string& sql, const std::vector<Variant>& params);
    // Whether a statement may change the keys of a table, scanned once per text: inserts repeat
    // one text row after row.
    bool MayChangeKeys(const std::string& sql);
    void ForgetSchema(const std::string& sql);

    std::unique_ptr<IEngine> m_engine;
    std::string m_connectionString;
    uint64_t m_openNumber = 0; // see ChangeStamp
    EngineKind m_kind = EngineKind::Sqlite;
    long m_commandTimeout = 30;
    std::vector<ErrorInfo> m_errors;
    std::unordered_map<std::string, std::vector<std::string>> m_keys;
    std::unordered_map<std::string, std::vector<ColumnInfo>> m_columns;
    std::unordered_map<std::string, std::string> m_inserts;
    std::unordered_map<std::string, bool> m_keyWords;
    // The text asked last and its answer: a statement run row after row is not hashed each time.
    std::string m_lastKeyText;
    bool m_lastKeyAnswer = false;
};

} // namespace ado

using _ConnectionPtr = std::shared_ptr<ado::Connection>;
