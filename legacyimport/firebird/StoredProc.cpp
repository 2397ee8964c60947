#include "legacyimport/firebird/StoredProc.h"

#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/StatementRun.h"
#include "repositorydb/model/QvdbException.h"

namespace FBDB {

bool StoredProc::Call(const char* origin, const char* sql, const char* column, const QVFC::LIdent& first,
                      const QVFC::LIdent& second, const int32_t* number, const Tx& tr, int32_t* result)
{
    QVFC::LScopedLock lock(m_handle.GetLock());
    try {
        bool own = false;
        ibpp::TransactionPtr transaction = tr;
        if (!transaction)
            transaction = ChooseTransaction(m_handle, EAccess::eWrite, &own);
        auto st = db_statement(m_handle.GetDatabase(), transaction);
        st->Prepare(sql);
        st->Set(1, db_ident2hex(first));
        st->Set(2, db_ident2hex(second));
        if (number)
            st->Set(3, *number);
        st->Execute();
        bool got = false;
        if (st->Fetch())
            got = !st->Get(column, *result);
        st->Close();
        if (own)
            transaction->Commit();
        return got;
    } catch (const QVDB::Exception&) {
        throw;
    } catch (const ibpp::Exception& e) {
        ThrowIBPPEx(origin, e);
    } catch (...) {
        QVDB::ThrowUnknownEx(origin);
    }
}

bool StoredProc::Success(const char* origin, const char* sql, const QVFC::LIdent& first,
                         const QVFC::LIdent& second, const int32_t* number, const Tx& tr)
{
    int32_t success = 0;
    return Call(origin, sql, "SUCCESS", first, second, number, tr, &success) && success != 0;
}

int32_t StoredProc::Role(const char* origin, const char* sql, const QVFC::LIdent& first,
                         const QVFC::LIdent& second, const Tx& tr)
{
    int32_t role = -1;
    return Call(origin, sql, "RL_UID", first, second, nullptr, tr, &role) ? role : -1;
}

bool StoredProc::AddBusinessUser(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::AddBusinessUser", "SELECT success FROM sp_AddBusinessUser(?, ?)", business, user,
                   nullptr, tr);
}

bool StoredProc::AddCaseUser(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::AddCaseUser", "SELECT success FROM sp_AddCaseUser(?, ?)", caseId, user, nullptr,
                   tr);
}

bool StoredProc::AddSessionUser(const QVFC::LIdent& session, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::AddSessionUser", "SELECT success FROM sp_AddSessionUser(?, ?)", session, user,
                   nullptr, tr);
}

int32_t StoredProc::GetImplicitBusinessRole(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr)
{
    return Role("StoredProc::GetImplicitBusinessRole", "SELECT rl_uid FROM sp_GetImplicitBusinessRole(?, ?)",
                business, user, tr);
}

int32_t StoredProc::GetImplicitCaseRole(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr)
{
    return Role("StoredProc::GetImplicitCaseRole", "SELECT rl_uid FROM sp_GetImplicitCaseRole(?, ?)", caseId,
                user, tr);
}

bool StoredProc::RemoveBusinessUser(const QVFC::LIdent& business, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::RemoveBusinessUser", "SELECT success FROM sp_RemoveBusinessUser(?, ?)", business,
                   user, nullptr, tr);
}

bool StoredProc::RemoveCaseUser(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::RemoveCaseUser", "SELECT success FROM sp_RemoveCaseUser(?, ?)", caseId, user,
                   nullptr, tr);
}

bool StoredProc::RemoveSessionUser(const QVFC::LIdent& session, const QVFC::LIdent& user, const Tx& tr)
{
    return Success("StoredProc::RemoveSessionUser", "SELECT success FROM sp_RemoveSessionUser(?, ?)", session,
                   user, nullptr, tr);
}

bool StoredProc::RenewCaseLease(const QVFC::LIdent& caseId, const QVFC::LIdent& user, const Tx& tr)
{
    const int32_t lease = 30;
    return Success("StoredProc::RenewCaseLease", "SELECT success FROM sp_RenewCaseLease(?, ?, ?)", caseId, user,
                   &lease, tr);
}

bool StoredProc::ResetCaseFlags(const QVFC::LIdent& caseId, const QVFC::LIdent& user, int32_t flags, const Tx& tr)
{
    return Success("StoredProc::ResetCaseFlags", "SELECT success FROM sp_ResetCaseFlags(?, ?, ?)", caseId, user,
                   &flags, tr);
}

bool StoredProc::SetCaseFlags(const QVFC::LIdent& caseId, const QVFC::LIdent& user, int32_t flags, const Tx& tr)
{
    return Success("StoredProc::SetCaseFlags", "SELECT success FROM sp_SetCaseFlags(?, ?, ?)", caseId, user,
                   &flags, tr);
}

} // namespace FBDB
