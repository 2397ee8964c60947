#pragma once
// The permission factory of a repository connection (kind 16): the catalogue of permissions
// (QVPermission), all of them or by state bits or service, their number, and new catalogue
// rows.
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LPermissionFactoryImpl : public QVDB::IPermissionFactory, public CRepDBSimpleQuerySet {
public:
    explicit LPermissionFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    // Always empty: permissions are not entities.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override { return {}; }
    // The catalogue's rows; -1 when they cannot be counted.
    int Count() override;
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions, int mask) override;
    void GetServicePerms(QVFC::LString service, std::vector<QVDB::SPermissionEntry>& permissions) override;
    bool Add(const QVDB::SPermissionEntry& entry) override;

private:
    void ReadEntries(const char* origin, const CString& sql, std::vector<QVDB::SPermissionEntry>& permissions,
                     const std::vector<_variant_t>& params = {});
};

} // namespace NGDB
