#include "repositorydb/objects/LPermissionFactoryImpl.h"

#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepRoleQuerySets.h"

using QVFC::LString;

namespace NGDB {

LPermissionFactoryImpl::LPermissionFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database)
{
}

int LPermissionFactoryImpl::Count()
{
    int count = -1;
    ReadRows(*this, "LPermissionFactoryImpl::Count", CString("SELECT COUNT(*) AS THECOUNT FROM QVPermission;"), [&] {
        if (count < 0)
            count = static_cast<int>(GetFieldLong("THECOUNT"));
    });
    return count;
}

void LPermissionFactoryImpl::ReadEntries(const char* origin, const CString& sql,
                                         std::vector<QVDB::SPermissionEntry>& permissions,
                                         const std::vector<_variant_t>& params)
{
    auto read = [&] {
        QVDB::SPermissionEntry entry;
        GetFieldLString("PM_SUID", entry.m_strServiceId);
        GetFieldLString("PM_UID", entry.m_strPermissionId);
        GetFieldLString("PM_NAME", entry.m_strName);
        entry.m_nState = static_cast<int32_t>(GetFieldLong("PM_STATE"));
        permissions.push_back(entry);
    };
    if (params.empty())
        ReadList(*this, origin, sql, read);
    else
        ReadList(*this, origin, sql, params, read);
}

void LPermissionFactoryImpl::GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions, int mask)
{
    CString sql("SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission");
    if (mask != 0)
        sql += CString(" WHERE ((pm_state & ") + SqlText(mask) + ") <> 0)";
    ReadEntries("LPermissionFactoryImpl::GetPermissions", sql + ";", permissions);
}

void LPermissionFactoryImpl::GetServicePerms(LString service, std::vector<QVDB::SPermissionEntry>& permissions)
{
    ReadEntries("LPermissionFactoryImpl::GetServicePerms",
                "SELECT pm_suid, pm_uid, pm_name, pm_state FROM QVPermission WHERE pm_suid = ?;", permissions,
                {_variant_t(service)});
}

bool LPermissionFactoryImpl::Add(const QVDB::SPermissionEntry& entry)
{
    try {
        CRepositoryDB* db = GetRepositoryDB();
        if (!db)
            return false;
        QVFC::LScopedLock lock(GetDatabaseLock());
        CRepPermissionQuerySet row(db);
        if (!row.OpenForInsert())
            return false;
        row.m_strSuid = entry.m_strServiceId;
        row.m_strUid = entry.m_strPermissionId;
        row.m_strName = entry.m_strName;
        // The catalogue's state is not taken from the entry: a new row starts with no bits.
        row.m_nState = 0;
        return row.AddNew();
    } catch (...) {
        ConvertCurrentException("LPermissionFactoryImpl::Add");
    }
}

} // namespace NGDB
