#include "legacyimport/firebird/StatementRun.h"

#include <atomic>
#include <mutex>

namespace FBDB {

namespace {
std::atomic<bool> g_hookSet {false};
std::mutex g_hookMutex;
std::function<void(const char*)> g_hook;
} // namespace

void SetRunHook(std::function<void(const char* origin)> hook)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_hook = std::move(hook);
    g_hookSet = static_cast<bool>(g_hook);
}

void CallRunHook(const char* origin)
{
    if (!g_hookSet)
        return;
    std::function<void(const char*)> hook;
    {
        std::lock_guard<std::mutex> guard(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook(origin);
}

ibpp::TransactionPtr ChooseTransaction(LTransactionHandle& handle, EAccess access, bool* own)
{
    if (handle.InTransaction()) {
        *own = false;
        return handle.GetTransaction();
    }
    *own = true;
    auto transaction = ibpp::TransactionFactory(
        handle.GetDatabase(), access == EAccess::eRead ? ibpp::AccessMode::ReadOnly : ibpp::AccessMode::ReadWrite,
        ibpp::Isolation::Snapshot, ibpp::LockResolution::Wait);
    transaction->Start();
    return transaction;
}

} // namespace FBDB
