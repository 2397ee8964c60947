#pragma once
// What the dialect's steps need of a database: statements run on its open connection. The
// connection (CCorvantisDB) provides it; the steps see nothing more of the connection, so the
// dialect and the connection do not include each other.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoVariant.h"

#include <string>
#include <vector>

class IDbStatements {
public:
    // A statement without result rows; false, with the engine's text in *error, when it failed.
    virtual bool ExecuteNoRecords(const std::string& sql, std::string* error) = 0;
    // The first column of the first row of a query; false when it failed or gave no row.
    virtual bool ExecuteScalar(const std::string& sql, _variant_t& value) = 0;
    // The same with values bound to the statement's "?" markers, never spliced into the text.
    virtual bool ExecuteNoRecords(const std::string& sql, const std::vector<_variant_t>& params,
                                  std::string* error) = 0;
    virtual bool ExecuteScalar(const std::string& sql, const std::vector<_variant_t>& params,
                               _variant_t& value) = 0;
    // The engine connection; null before the first open.
    virtual _ConnectionPtr GetConnection() const = 0;
    virtual bool IsOpen() const = 0;

    // Nested transactions (CCorvantisDB says how they reach the engine); a remote-access
    // database takes none.
    virtual void BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;
    virtual bool IsRemoteAccess() = 0;

protected:
    ~IDbStatements() = default;
};

// A scoped transaction: begins in the constructor, rolls back in the destructor unless
// committed.
class CTransaction {
public:
    explicit CTransaction(IDbStatements* database);
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;
    ~CTransaction();
    bool Commit();
    bool IsPending() const { return m_bPending; }

private:
    IDbStatements* m_pDatabase;
    bool m_bPending = true;
};
