#pragma once
// The permission catalogue of a version 9 or 10 repository (QVPermission): counted, listed by
// state mask or by service, added. Permissions are no entities.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbRole.h"

namespace FBDB {

class LPermissionFactoryImpl : public QVDB::IPermissionFactory, public DBImpl {
public:
    explicit LPermissionFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // Empty: there is no permission entity.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    // -1 when the count gave no row.
    int Count() override;
    // Every permission for mask 0, else those whose pm_state shares a bit with it.
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions, int mask) override;
    void GetServicePerms(QVFC::LString service, std::vector<QVDB::SPermissionEntry>& permissions) override;
    // Service, permission and name; the entry's state is not written. True once written.
    bool Add(const QVDB::SPermissionEntry& entry) override;

private:
    void List(const char* origin, const char* sql, const int* mask, const QVFC::LString* service,
              std::vector<QVDB::SPermissionEntry>& permissions);
};

} // namespace FBDB
