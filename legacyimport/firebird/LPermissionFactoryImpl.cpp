/*
 * Reads and extends the QVPermission table. Both listing methods only choose a SELECT and its one
 * optional parameter, then leave the work to List, which runs the statement and turns rows into
 * entries. Count and Add run their own statements. Each method does its database work inside a
 * function that RunStatements calls with a transaction.
 */
#include "legacyimport/firebird/LPermissionFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

int LPermissionFactoryImpl::Count()
{
    return RunStatements(Handle("IPermissionFactory::Count"), "IPermissionFactory::Count", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Execute("SELECT COUNT(*) FROM QVPermission;");
                             // Stays -1 unless a row is fetched, which keeps a missing result
                             // apart from an empty table's 0.
                             int32_t count = -1;
                             if (st->Fetch())
                                 st->Get(1, count);
                             st->Close();
                             return static_cast<int>(count);
                         });
}

// Both mask and service bind to parameter 1, so at most one of them may be non-null, and the
// statement needs a placeholder exactly when one is given. Its SELECT must supply the four columns
// read below by name. Rows are appended; entries already in the vector stay.
void LPermissionFactoryImpl::List(const char* origin, const char* sql, const int* mask, const QVFC::LString* service,
                                  std::vector<QVDB::SPermissionEntry>& permissions)
{
    RunStatements(Handle(origin), origin, EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare(sql);
        if (mask)
            st->Set(1, static_cast<int32_t>(*mask));
        if (service)
            st->Set(1, *service);
        st->Execute();
        while (st->Fetch()) {
            QVDB::SPermissionEntry entry;
            entry.m_strServiceId = ReadText(*st, "PM_SUID");
            entry.m_strPermissionId = ReadText(*st, "PM_UID");
            entry.m_strName = ReadText(*st, "PM_NAME");
            entry.m_nState = ReadInt(*st, "PM_STATE");
            permissions.push_back(entry);
        }
    });
}

void LPermissionFactoryImpl::GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions, int mask)
{
    // Zero needs a statement of its own, because BIN_AND with 0 is 0 for every state and the
    // filter would list nothing. With mask 6, a state of 4 gives 4 and is listed, while a state of
    // 1 gives 0 and is not.
    if (mask == 0)
        List("IPermissionFactory::GetPermissions", "SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission",
             nullptr, nullptr, permissions);
    else
        List("IPermissionFactory::GetPermissions",
             "SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission WHERE BIN_AND(pm_state, ?) <> 0", &mask,
             nullptr, permissions);
}

void LPermissionFactoryImpl::GetServicePerms(QVFC::LString service, std::vector<QVDB::SPermissionEntry>& permissions)
{
    List("IPermissionFactory::GetServicePerms",
         "SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission WHERE pm_suid = ?", nullptr, &service,
         permissions);
}

bool LPermissionFactoryImpl::Add(const QVDB::SPermissionEntry& entry)
{
    return RunStatements(Handle("IPermissionFactory::Add"), "IPermissionFactory::Add", EAccess::eWrite,
                         [&](const ibpp::TransactionPtr& tr) {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             // pm_state is not among the columns, so the table decides its value
                             // for a new row.
                             st->Prepare("INSERT INTO QVPermission (pm_suid, pm_uid, pm_name) VALUES (?, ?, ?)");
                             st->Set(1, entry.m_strServiceId);
                             st->Set(2, entry.m_strPermissionId);
                             st->Set(3, entry.m_strName);
                             st->Execute();
                             return true;
                         });
}

} // namespace FBDB
