/*
 * Handles one business entity's own row and its links to users. The two listings join the user
 * table to the membership rows and turn each result into an entry through the shared UserEntry, so
 * both name users alike. Adding and removing a user is left to the stored procedures, whose answer
 * is passed on.
 */
#include "legacyimport/firebird/LBusinessImpl.h"

#include "foundation/text/TextHelpers.h"
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/StatementRun.h"

namespace FBDB {

namespace {
// The entry of a user row: "first last" trimmed, else the e-mail address as read.
QVDB::SUserEntry UserEntry(const ibpp::Statement& st)
{
    std::string uid, last, first, email;
    st.Get("U_UID", uid);
    st.Get("U_LASTNAME", last);
    st.Get("U_FIRSTNAME", first);
    st.Get("U_EMAIL", email);
    QVDB::SUserEntry entry;
    entry.m_ident.AssignHex(uid.c_str());
    // The blank between the names is added unconditionally and trimmed away when one is missing:
    // no first name and "Doe" give " Doe", then "Doe". With both empty only the blank remains,
    // which trims to nothing and brings in the e-mail address.
    entry.m_strName = QVFC::Trimmed(first + " " + last);
    if (entry.m_strName.empty())
        entry.m_strName = email;
    // The queries here select no number for a user, so the entry carries -1.
    entry.m_nNumber = -1;
    return entry;
}
} // namespace

bool LBusinessImpl::Delete()
{
    return RunStatements(Handle("IBusiness::Delete"), "IBusiness::Delete", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Names the entity row alone; memberships and roles of the business are not addressed by
        // this statement.
        st->Prepare("DELETE FROM QVBusinessEntity WHERE be_uid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        return true;
    });
}

void LBusinessImpl::GetUsers(std::vector<QVDB::SUserEntry>& list)
{
    RunStatements(Handle("IBusiness::GetUsers"), "IBusiness::GetUsers", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email FROM QVUser, QVBusinessEntityUser "
                    "WHERE u_uid = beu_uuid AND beu_beuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        st->Execute();
        // Appends to the list without clearing it.
        while (st->Fetch())
            list.push_back(UserEntry(*st));
    });
}

void LBusinessImpl::GetUsersWithPerm(const QVFC::LString& scope, const QVFC::LString& permission,
                                     std::vector<QVDB::SUserEntry>& list)
{
    RunStatements(Handle("IBusiness::GetUsersWithPerm"), "IBusiness::GetUsersWithPerm", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        // Follows membership to role to permission. The condition bur_beuid = beu_beuid ties the
        // role to this business; without it, a role the user has in another business would count
        // here.
        st->Prepare("SELECT u_uid, u_lastname, u_firstname, u_email "
                    "FROM QVUser, QVBusinessEntityUser, QVBusinessUserRole, QVRolePermission "
                    "WHERE u_uid = beu_uuid AND bur_uuid = beu_uuid AND bur_beuid = beu_beuid AND rp_rluid = bur_rluid "
                    "AND beu_beuid = ? AND rp_suid = ? AND rp_pmuid = ?");
        st->Set(1, db_ident2hex(m_ident));
        // Scope and permission are bound as the text given, whereas the business identifier is
        // turned into hex first.
        st->Set(2, scope);
        st->Set(3, permission);
        st->Execute();
        while (st->Fetch())
            list.push_back(UserEntry(*st));
    });
}

bool LBusinessImpl::AddUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::AddBusinessUser").GetStoredProc().AddBusinessUser(m_ident, user);
}

bool LBusinessImpl::RemoveUser(const QVFC::LIdent& user)
{
    return Handle("StoredProc::RemoveBusinessUser").GetStoredProc().RemoveBusinessUser(m_ident, user);
}

} // namespace FBDB
