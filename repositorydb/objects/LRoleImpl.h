#pragma once
// A role row of the repository and its permission rows (QVRolePermission): listing with the
// catalogue's names, testing, adding, removing and changing the state bits of one.
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LRoleImpl : public QVDB::IRole, public CRepDBSimpleQuerySet {
public:
    explicit LRoleImpl(const QVFC::TPtr<IDatabase>& database);
    LRoleImpl(int32_t number, const QVFC::LString& name, const QVFC::TPtr<IDatabase>& database);

    // Writes name and type.
    bool Store() override;
    // The role row only: its permission rows stay.
    bool Delete() override;

    void GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions) override;
    bool HasPermission(QVFC::LString service, QVFC::LString permission) override;
    bool AddPermission(QVFC::LString service, QVFC::LString permission, int state) override;
    bool RemovePermission(QVFC::LString service, QVFC::LString permission) override;
    bool SetPermissionState(QVFC::LString service, QVFC::LString permission, int bits) override;
    bool ClearPermissionState(QVFC::LString service, QVFC::LString permission, int bits) override;

private:
    // " WHERE rp_rluid = … AND rp_suid = … AND rp_pmuid = …;"
    // The row's condition, the service and permission bound to its markers (`params`).
    CString PermissionRow(const QVFC::LString& service, const QVFC::LString& permission,
                          std::vector<_variant_t>& params) const;
};

} // namespace NGDB
