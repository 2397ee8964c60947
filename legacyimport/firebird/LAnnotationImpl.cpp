/*
 * Answers an annotation's lock question from the database: Lock hands the record's own case and
 * owner identifiers to OwnerOfflineFlag, which reads the matching QVCaseUser row in a read
 * transaction. A set flag is traced and passed on as the result.
 */
#include "legacyimport/firebird/LAnnotationImpl.h"

#include "foundation/text/LTrace.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

int OwnerOfflineFlag(IDatabase& handle, const char* origin, const QVFC::LIdent& caseIdent, const QVFC::LIdent& owner)
{
    return RunStatements(handle, origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(handle.GetDatabase(), tr);
        st->Prepare("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ? AND cu_uuid = ?");
        st->Set(1, db_ident2hex(caseIdent));
        st->Set(2, db_ident2hex(owner));
        st->Execute();
        // Stays 0 when no row is fetched, so an owner without a case-user row counts as not
        // offline.
        int32_t flags = 0;
        if (st->Fetch())
            st->Get("CU_STATE", flags);
        st->Close();
        return (flags & QVDB::ICase::kUserOffline) ? 1 : 0;
    });
}

int LAnnotationImpl::Lock(const QVFC::LIdent&)
{
    QVFC::LTrace trace("IAnnotation", "Lock");
    const int locked = OwnerOfflineFlag(Handle("IAnnotation::Lock"), "IAnnotation::Lock", m_caseIdent, m_ownerIdent);
    if (locked)
        trace.Info("The owner %s of annotation %s is marked as offline", m_ownerIdent.ToBase32String().c_str(),
                   m_ident.ToHexString().c_str());
    return locked;
}

} // namespace FBDB
