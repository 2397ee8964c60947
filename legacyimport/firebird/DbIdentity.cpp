/*
 * Reads one row from the source chosen by kind and returns its first column. The handle supplies
 * only its lock and its database: the transaction is made here, started, and committed before the
 * value is returned. Client errors are logged and leave as repository exceptions.
 */
#include "legacyimport/firebird/DbIdentity.h"

#include "foundation/text/LTrace.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

int32_t db_identity(LTransactionHandle& handle, int kind)
{
    const char* sql = nullptr;
    switch (kind) {
    case eRoleIdentity: sql = "SELECT * FROM ROLE_UID_GEN;"; break;
    case eDocTypeIdentity: sql = "SELECT * FROM DT_UID_GEN;"; break;
    case eQuarrelIdentity: sql = "SELECT * FROM QUARREL_UID_GEN;"; break;
    default: QVDB::ThrowMiscEx("db_identity", 13, nullptr);
    }
    QVFC::LTrace trace(nullptr, "db_identity");
    QVFC::LScopedLock lock(handle.GetLock());
    try {
        auto transaction = ibpp::TransactionFactory(handle.GetDatabase(), ibpp::AccessMode::ReadWrite,
                                                    ibpp::Isolation::ReadCommitted, ibpp::LockResolution::Wait);
        transaction->Start();
        auto st = db_statement(handle.GetDatabase(), transaction);
        st->Prepare(sql);
        st->Execute();
        // Stays -1 without a row, and the commit still follows.
        int32_t value = -1;
        if (st->Fetch())
            st->Get(1, value);
        st->Close();
        transaction->Commit();
        return value;
    } catch (const QVDB::Exception&) {
        // Passed on as it is; the last handler would otherwise turn it into an unknown error.
        throw;
    } catch (const ibpp::Exception& e) {
        trace.Error("IBPP::Exception - %s", e.ErrorMessage().c_str());
        ThrowIBPPEx("db_identity", e);
    } catch (...) {
        trace.Error("Unhandled exception");
        QVDB::ThrowUnknownEx("db_identity");
    }
}

} // namespace FBDB
