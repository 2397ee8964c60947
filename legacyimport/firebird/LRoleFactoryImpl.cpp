/*
 * Counts, lists, finds and adds the rows of QVRole. Reads run in a RunStatements call with read
 * access and turn rows either into plain entries or into an LRoleImpl that shares this factory's
 * database handle, so a found role can go on to store or delete itself. Both listing methods
 * differ in their SQL alone and share List for the fetching. Adding takes two steps, first a
 * number from the generator, then the insert under it.
 */
#include "legacyimport/firebird/LRoleFactoryImpl.h"

#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/DbIdentity.h"
#include "legacyimport/firebird/LRoleImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/firebird/StatementRun.h"

#include <string>

namespace FBDB {

QVFC::TPtr<QVDB::IEntity> LRoleFactoryImpl::CreateEntity()
{
    return QVFC::TPtr<QVDB::IEntity>(new LRoleImpl(m_database));
}

int LRoleFactoryImpl::Count()
{
    return RunStatements(Handle("IRoleFactory::Count"), "IRoleFactory::Count", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Execute("SELECT COUNT(*) FROM QVRole WHERE rl_type = " + std::string(db_int2text(0)) + ";");
        // Stays -1 if no row is fetched, which keeps a failed count apart from a count of 0.
        int32_t count = -1;
        if (st->Fetch())
            st->Get(1, count);
        st->Close();
        return static_cast<int>(count);
    });
}

// Appends to the caller's vector without clearing it, so entries already there stay in front. The
// SQL must select rl_uid, rl_name and rl_type, since the columns are read by name.
void LRoleFactoryImpl::List(const char* sql, std::vector<QVDB::SRoleEntry>& roles)
{
    RunStatements(Handle("IRoleFactory::GetRoles"), "IRoleFactory::GetRoles", EAccess::eRead, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(m_database->GetDatabase(), tr);
        st->Execute(sql);
        while (st->Fetch()) {
            QVDB::SRoleEntry entry;
            entry.m_nId = ReadInt(*st, "RL_UID");
            entry.m_strName = ReadText(*st, "RL_NAME");
            entry.m_nType = ReadInt(*st, "RL_TYPE");
            roles.push_back(entry);
        }
    });
}

void LRoleFactoryImpl::GetRoles(std::vector<QVDB::SRoleEntry>& roles)
{
    // The temporary string behind c_str() lives until the end of this full statement, so the
    // pointer is valid throughout the List call. Keeping the pointer in a variable for a later
    // call would leave it dangling.
    List(("SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_type = " + std::string(db_int2text(0)) + ";").c_str(),
         roles);
}

void LRoleFactoryImpl::GetAllRoles(std::vector<QVDB::SRoleEntry>& roles)
{
    List("SELECT rl_uid, rl_name, rl_type FROM QVRole;", roles);
}

QVFC::TPtr<QVDB::IRole> LRoleFactoryImpl::FindByUID(int number)
{
    // The return type is spelled out because the two returns differ: an empty pointer for no row
    // and a pointer to LRoleImpl otherwise.
    return RunStatements(Handle("IRoleFactory::FindByUID"), "IRoleFactory::FindByUID", EAccess::eRead,
                         [&](const ibpp::TransactionPtr& tr) -> QVFC::TPtr<QVDB::IRole> {
                             auto st = db_statement(m_database->GetDatabase(), tr);
                             st->Prepare("SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_uid = ?");
                             st->Set(1, static_cast<int32_t>(number));
                             st->Execute();
                             if (!st->Fetch())
                                 return {};
                             QVFC::TPtr<LRoleImpl> found(new LRoleImpl(m_database));
                             found->GetRoleId() = ReadInt(*st, "RL_UID");
                             found->GetName() = ReadText(*st, "RL_NAME");
                             found->GetType() = ReadInt(*st, "RL_TYPE");
                             st->Close();
                             return found;
                         });
}

// Takes the name and type from the role through its interface; a number it already carries is
// ignored and then overwritten.
int LRoleFactoryImpl::Add(const QVFC::TPtr<QVDB::IRole>& role)
{
    if (!role)
        return -1;
    IDatabase& handle = Handle("IRoleFactory::Add");
    // Drawn before the insert's RunStatements call. A negative result is handed to the caller as
    // it came, with the role unchanged.
    const int32_t number = db_identity(handle, eRoleIdentity);
    if (number < 0)
        return number;
    QVDB::IRole& r = *role;
    RunStatements(handle, "IRoleFactory::Add", EAccess::eWrite, [&](const ibpp::TransactionPtr& tr) {
        auto st = db_statement(handle.GetDatabase(), tr);
        st->Prepare("INSERT INTO QVRole (rl_uid, rl_name, rl_type) VALUES (?, ?, ?)");
        st->Set(1, number);
        st->Set(2, r.GetName());
        st->Set(3, r.GetType());
        st->Execute();
    });
    // The caller learns the number the row has, as from the other back end.
    r.GetRoleId() = number;
    return number;
}

} // namespace FBDB
