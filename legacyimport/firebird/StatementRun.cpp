#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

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
