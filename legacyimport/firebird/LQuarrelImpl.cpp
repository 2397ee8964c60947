/*
 * Keeps one group's row up to date and manages its links to users, cases and roles. The links live
 * in the tables QVQuarrelUser, QVQuarrelCase and QVQuarrelUserRole, all keyed by the group's
 * number, which GroupNumber takes from m_ident; that field must therefore be set before any of
 * these methods is called. Simple changes go through Change, while the readers run their own
 * SELECT and append to the caller's vector.
 */
#include "legacyimport/firebird/LQuarrelImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

namespace {
// One change with the group's number first and an identifier second.
bool Change(IDatabase& handle, const char* origin, const char* sql, int32_t group, const QVFC::LIdent* ident)
{
    // The result true means that the statement ran without raising, not that a row matched:
    // removing a user who is no member also gives true.
    return RunStatements(handle, origin, EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(handle.GetDatabase(), tr);
        st->Prepare(sql);
        st->Set(1, group);
        // Without an identifier the statement may have only the one placeholder for the group, as
        // in Delete.
        if (ident)
            st->Set(2, db_ident2hex(*ident));
        st->Execute();
        return true;
    });
}
} // namespace

// Updates an existing row only. For a group that is not in the table yet, nothing is written and
// the result is still true; new groups are inserted by LQuarrelFactoryImpl::Add.
bool LQuarrelImpl::Store()
{
    return RunStatements(Handle("IQuarrel::Store"), "IQuarrel::Store", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("UPDATE QVQuarrel SET q_name = ?, q_type = ? WHERE q_uid = ?");
        st->Set(1, m_strName);
        st->Set(2, m_nType);
        st->Set(3, GroupNumber(m_ident));
        st->Execute();
        return true;
    });
}

// The statement names the group's own row alone; the link tables are not addressed here.
bool LQuarrelImpl::Delete()
{
    return Change(Handle("IQuarrel::Delete"), "IQuarrel::Delete", "DELETE FROM QVQuarrel WHERE q_uid = ?",
                  GroupNumber(m_ident), nullptr);
}

void LQuarrelImpl::GetUsers(std::vector<QVDB::SUserEntry>& users)
{
    RunStatements(Handle("IQuarrel::GetUsers"), "IQuarrel::GetUsers", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // The inner join yields only members that have a row in QVUser.
        st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email FROM QVQuarrelUser JOIN QVUser ON qu_uuid = u_uid "
                    "WHERE qu_quid = ?");
        st->Set(1, GroupNumber(m_ident));
        st->Execute();
        while (st->Fetch())
            users.push_back(ReadUserEntry(*st));
    });
}

bool LQuarrelImpl::AddUser(const QVFC::LIdent& user)
{
    return Change(Handle("IQuarrel::AddUser"), "IQuarrel::AddUser",
                  "INSERT INTO QVQuarrelUser (qu_quid, qu_uuid) VALUES (?, ?)", GroupNumber(m_ident), &user);
}

// Ends the membership only; the user's rows in QVQuarrelUserRole are not part of this statement.
bool LQuarrelImpl::RemoveUser(const QVFC::LIdent& user)
{
    return Change(Handle("IQuarrel::RemoveUser"), "IQuarrel::RemoveUser",
                  "DELETE FROM QVQuarrelUser WHERE qu_quid = ? AND qu_uuid = ?", GroupNumber(m_ident), &user);
}

void LQuarrelImpl::GetCases(std::vector<QVDB::SCaseEntry>& cases)
{
    RunStatements(Handle("IQuarrel::GetCases"), "IQuarrel::GetCases", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        // The blob object is created on the same transaction as the statement and reused for every
        // row; ReadCaseEntry needs it besides the row itself.
        auto blob = ibpp::BlobFactory(m_database->GetDatabase(), tr);
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state FROM QVCase "
                    "JOIN QVQuarrelCase ON qc_cuid = c_uid WHERE qc_quid = ?");
        st->Set(1, GroupNumber(m_ident));
        st->Execute();
        while (st->Fetch())
            cases.push_back(ReadCaseEntry(*st, blob));
    });
}

bool LQuarrelImpl::AddCase(const QVFC::LIdent& caseIdent)
{
    return Change(Handle("IQuarrel::AddCase"), "IQuarrel::AddCase",
                  "INSERT INTO QVQuarrelCase (qc_quid, qc_cuid) VALUES (?, ?)", GroupNumber(m_ident), &caseIdent);
}

// Removes the link between group and case; the row in QVCase stays.
bool LQuarrelImpl::RemoveCase(const QVFC::LIdent& caseIdent)
{
    return Change(Handle("IQuarrel::RemoveCase"), "IQuarrel::RemoveCase",
                  "DELETE FROM QVQuarrelCase WHERE qc_quid = ? AND qc_cuid = ?", GroupNumber(m_ident), &caseIdent);
}

void LQuarrelImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& users, const QVFC::LIdent* business)
{
    // The query is always limited to one business entity, so without one there is nothing to ask
    // and the vector stays as it was.
    if (!business)
        return;
    RunStatements(Handle("IQuarrel::GetUsersEx"), "IQuarrel::GetUsersEx", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Gives one row for each role of type 0 that a member holds in the business entity. A
        // member with two such roles appears twice, differing in rl_name, and a member with none
        // does not appear.
        st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, "
                    "rl_name FROM QVUser, QVQuarrelUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole "
                    "WHERE beu_uuid = u_uid AND bur_uuid = u_uid AND bur_beuid = beu_beuid AND qu_uuid = u_uid "
                    "AND rl_uid = bur_rluid AND rl_type = 0 AND beu_beuid = ? AND qu_quid = ?");
        // The business entity comes first here and the group second, following the order of the
        // placeholders.
        st->Set(1, db_ident2hex(*business));
        st->Set(2, GroupNumber(m_ident));
        st->Execute();
        while (st->Fetch())
            users.push_back(ReadUserEntryEx(*st));
    });
}

void LQuarrelImpl::GetUserRoles(const QVFC::LIdent& user, std::vector<unsigned long>& roles)
{
    RunStatements(Handle("IQuarrel::GetUserRoles"), "IQuarrel::GetUserRoles", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT qur_rluid FROM QVQuarrelUserRole WHERE qur_quid = ? AND qur_uuid = ?");
        st->Set(1, GroupNumber(m_ident));
        st->Set(2, db_ident2hex(user));
        st->Execute();
        // Role numbers are 32-bit integers in the table and are widened for the interface;
        // AddUserRoles does the reverse.
        while (st->Fetch())
            roles.push_back(static_cast<unsigned long>(ReadInt(*st, "QUR_RLUID")));
    });
}

// Each role is inserted by its own RunStatements call, with its own transaction. For roles 3 and
// 5, the insert of 5 starts only after the call for 3 has returned. An empty list does nothing and
// does not ask for the handle. Roles the user already has are neither looked up nor removed first.
void LQuarrelImpl::AddUserRoles(const QVFC::LIdent& user, const std::vector<unsigned long>& roles)
{
    for (unsigned long role : roles) {
        RunStatements(Handle("IQuarrel::AddUserRoles"), "IQuarrel::AddUserRoles", EAccess::eWrite,
                      [&](const ibpp::TransactionPtr& tr) {
                          auto st = db_statement(m_database->GetDatabase(), tr);
                          st->Prepare("INSERT INTO QVQuarrelUserRole (qur_quid, qur_uuid, qur_rluid) VALUES (?, ?, ?)");
                          st->Set(1, GroupNumber(m_ident));
                          st->Set(2, db_ident2hex(user));
                          st->Set(3, static_cast<int32_t>(role));
                          st->Execute();
                      });
    }
}

} // namespace FBDB
