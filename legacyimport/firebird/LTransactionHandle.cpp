/*
 * Begins, commits and rolls back the handle's own transaction and keeps a flag that tells whether
 * it is begun. The three operations take the lock, test the flag, run their step through
 * RunOnTransaction and change the flag only after the step returned. That order keeps the flag
 * unchanged when a step raises.
 */
#include "legacyimport/firebird/LTransactionHandle.h"

#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "repositorydb/model/QvdbException.h"

#include <utility>

namespace FBDB {

template <class F>
void LTransactionHandle::RunOnTransaction(const char* origin, const char* failure, F&& step)
{
    QVFC::LScopedLock lock(m_lock);
    // The class prefix is skipped for the trace: "IDatabase::Start" is traced as "Start". An
    // origin passed here must therefore begin with "IDatabase::".
    QVFC::LTrace trace("IDatabase", origin + sizeof("IDatabase::") - 1);
    try {
        // Raised inside the try, so a handle without a transaction is traced and reported like a
        // failure of Firebird itself.
        if (!m_transaction)
            throw ibpp::Exception(origin, "The handle has no transaction", 0, 0);
        step(*m_transaction);
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        trace.Error(failure, e.ErrorMessage().c_str());
        ThrowIBPPEx(origin, e);
    } catch (...) {
        trace.Error("Unhandled exception");
        QVDB::ThrowUnknownEx(origin);
    }
}

void LTransactionHandle::Start()
{
    QVFC::LScopedLock lock(m_lock);
    if (m_bInTransaction)
        return;
    RunOnTransaction("IDatabase::Start", "IBPP::Exception starting external transaction - %s",
                     [](ibpp::Transaction& t) { t.Start(); });
    m_bInTransaction = true;
}

void LTransactionHandle::Commit()
{
    QVFC::LScopedLock lock(m_lock);
    if (!m_bInTransaction)
        return;
    RunOnTransaction("IDatabase::Commit", "IBPP::Exception committing external transaction - %s",
                     [](ibpp::Transaction& t) { t.Commit(); });
    m_bInTransaction = false;
}

void LTransactionHandle::Rollback()
{
    QVFC::LScopedLock lock(m_lock);
    if (!m_bInTransaction)
        return;
    RunOnTransaction("IDatabase::Rollback", "IBPP::Exception rolling back external transaction - %s",
                     [](ibpp::Transaction& t) { t.Rollback(); });
    m_bInTransaction = false;
}

void LTransactionHandle::SetDatabase(ibpp::DatabasePtr database)
{
    QVFC::LScopedLock lock(m_lock);
    m_database = std::move(database);
}

void LTransactionHandle::SetTransaction(ibpp::TransactionPtr transaction)
{
    QVFC::LScopedLock lock(m_lock);
    // A begun transaction let go is rolled back by its object.
    m_transaction = std::move(transaction);
    // The flag follows the new object: false for a null one, true for one that was begun before it
    // was handed over.
    m_bInTransaction = m_transaction && m_transaction->Started();
}

} // namespace FBDB
