#pragma once
// How every repository operation of the Firebird back end runs its statements: under the
// handle's lock, in the handle's begun transaction or else in one of its own (snapshot, wait;
// read-only for queries) that is committed after the last statement and rolled back when an
// error leaves it; client errors leave as the repository exception with the operation's origin
// ("IUserFactory::Count"), repository exceptions pass unchanged, anything else becomes the
// unknown-error exception.
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/LTransactionHandle.h"
#include "repositorydb/model/QvdbException.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace FBDB {

enum class EAccess { eRead, eWrite };

// For tests: a call made with the operation's origin as each run (each attempt of a case lock or
// unlock) begins, inside the run's error handling, so that a client error it raises is handled
// as the run's own. None is set outside tests; an empty hook removes it.
void SetRunHook(std::function<void(const char* origin)> hook);
void CallRunHook(const char* origin);

// The transaction an operation runs in: the handle's begun one, or a new own one, started.
ibpp::TransactionPtr ChooseTransaction(LTransactionHandle& handle, EAccess access, bool* own);

// Runs work(transaction) as above and gives what it gives. work makes its statements with
// db_statement(handle.GetDatabase(), transaction).
template <class F>
auto RunStatements(LTransactionHandle& handle, const char* origin, EAccess access, F&& work)
    -> decltype(work(std::declval<const ibpp::TransactionPtr&>()))
{
    QVFC::LScopedLock lock(handle.GetLock());
    try {
        CallRunHook(origin);
        bool own = false;
        const ibpp::TransactionPtr transaction = ChooseTransaction(handle, access, &own);
        if constexpr (std::is_void_v<decltype(work(transaction))>) {
            work(transaction);
            if (own)
                transaction->Commit();
        } else {
            auto result = work(transaction);
            if (own)
                transaction->Commit();
            return result;
        }
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        ThrowIBPPEx(origin, e);
    } catch (...) {
        QVDB::ThrowUnknownEx(origin);
    }
}

} // namespace FBDB
