/*
 * Reads role rows into list entries or role objects and inserts new roles. The two lists share
 * ReadEntries and differ only in their SQL, while FindByUID builds a full LRoleImpl on the same
 * connection. Add takes a role object, writes its name and type as a new row and puts the new
 * number back into the object, which ties the two together.
 */
#include "repositorydb/objects/LRoleFactoryImpl.h"

#include "repositorydb/objects/LRoleImpl.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepRoleQuerySets.h"

using QVFC::TPtr;

namespace NGDB {

LRoleFactoryImpl::LRoleFactoryImpl(const TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

// The new role has no row yet; Add creates one.
TPtr<QVDB::IEntity> LRoleFactoryImpl::CreateEntity()
{
    return TPtr<QVDB::IEntity>(new LRoleImpl(m_pDatabase));
}

int LRoleFactoryImpl::Count()
{
    // Stays -1 if no row is delivered, which keeps a failed count apart from a real 0. The test in
    // the callback lets only the first row set it.
    int count = -1;
    ReadRows(*this, "LRoleFactoryImpl::Count", CString("SELECT COUNT(*) AS THECOUNT FROM QVRole WHERE rl_type = 0;"),
             [&] {
                 if (count < 0)
                     count = static_cast<int>(GetFieldLong("THECOUNT"));
             });
    return count;
}

void LRoleFactoryImpl::ReadEntries(const char* origin, const CString& sql, std::vector<QVDB::SRoleEntry>& roles)
{
    ReadList(*this, origin, sql, [&] {
        QVDB::SRoleEntry entry;
        entry.m_nId = static_cast<int32_t>(GetFieldLong("RL_UID"));
        GetFieldLString("RL_NAME", entry.m_strName);
        entry.m_nType = static_cast<int32_t>(GetFieldLong("RL_TYPE"));
        roles.push_back(entry);
    });
}

void LRoleFactoryImpl::GetRoles(std::vector<QVDB::SRoleEntry>& roles)
{
    ReadEntries("LRoleFactoryImpl::GetRoles", CString("SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_type = 0;"),
                roles);
}

void LRoleFactoryImpl::GetAllRoles(std::vector<QVDB::SRoleEntry>& roles)
{
    ReadEntries("LRoleFactoryImpl::GetAllRoles", CString("SELECT rl_uid, rl_name, rl_type FROM QVRole;"), roles);
}

// Returns a null pointer if no row has the number. Any type is found, not just type 0.
TPtr<QVDB::IRole> LRoleFactoryImpl::FindByUID(int number)
{
    TPtr<QVDB::IRole> found;
    ReadRows(*this, "LRoleFactoryImpl::FindByUID",
             CString("SELECT rl_uid, rl_name, rl_type FROM QVRole WHERE rl_uid = ") + SqlText(number) + ";", [&] {
                 // Only the first row becomes the role; further ones are passed over.
                 if (found)
                     return;
                 TPtr<LRoleImpl> role(new LRoleImpl(m_pDatabase));
                 role->GetRoleId() = static_cast<int32_t>(GetFieldLong("RL_UID"));
                 GetFieldLString("RL_NAME", role->GetName());
                 role->GetType() = static_cast<int32_t>(GetFieldLong("RL_TYPE"));
                 found = role.Get();
             });
    return found;
}

int LRoleFactoryImpl::Add(const TPtr<QVDB::IRole>& role)
{
    if (!role || !NameHoldsNoNul("role name", role->GetName()))
        return -1;
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return -1;
    // Declared before the row set, so the row set is destroyed while the lock is still held.
    QVFC::LScopedLock lock(GetDatabaseLock());
    CRepRoleQuerySetById row(db, 0); // opens no existing row: only the new one is wanted
    if (!row.Open(false))
        return -1;
    row.m_strName = role->GetName();
    row.m_nType = role->GetType();
    if (!row.AddNew())
        return -1;
    // Without the number, a later Store or Delete on this role would not address the new row.
    role->GetRoleId() = row.m_nId;
    return row.m_nId;
}

} // namespace NGDB
