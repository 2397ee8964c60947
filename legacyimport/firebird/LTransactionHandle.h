#pragma once
// The part of the database handle that statements run under: the handle's lock (a thread may
// take it again while holding it), the Firebird database, the handle's transaction that the
// administration program begins, commits and rolls back through the builder, and whether it is
// begun.
#include "foundation/threads/LMutex.h"
#include "platform/ibpp/Ibpp.h"

namespace FBDB {

class LTransactionHandle {
public:
    LTransactionHandle() = default;
    LTransactionHandle(const LTransactionHandle&) = delete;
    LTransactionHandle& operator=(const LTransactionHandle&) = delete;
    virtual ~LTransactionHandle() = default;

    // Under the lock. Start begins the handle's transaction unless it is begun; Commit and
    // Rollback end a begun one and do nothing otherwise. A failure raises the repository
    // exception ("IDatabase::Start", ...) and leaves the flag as it was.
    void Start();
    void Commit();
    void Rollback();

    // Replace the held Firebird object (the previous one is let go); for the builder's Connect.
    void SetDatabase(ibpp::DatabasePtr database);
    void SetTransaction(ibpp::TransactionPtr transaction);

    // For callers that hold the lock.
    bool InTransaction() const { return m_bInTransaction; }
    QVFC::LMutex& GetLock() { return m_lock; }
    const ibpp::DatabasePtr& GetDatabase() const { return m_database; }
    const ibpp::TransactionPtr& GetTransaction() const { return m_transaction; }

private:
    template <class F>
    void RunOnTransaction(const char* origin, const char* failure, F&& step);

    ibpp::DatabasePtr m_database;
    ibpp::TransactionPtr m_transaction;
    QVFC::LMutex m_lock;
    bool m_bInTransaction = false;
};

} // namespace FBDB
