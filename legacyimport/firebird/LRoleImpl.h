#pragma once
// A role of a version 9 or 10 repository (a row of QVRole, keyed by its number) with its
// permissions (QVRolePermission). Scope and permission identifiers are texts compared exactly.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbRole.h"

namespace FBDB {

class LRoleImpl : public QVDB::IRole, public DBImpl {
public:
    explicit LRoleImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}
    LRoleImpl(int32_t number, const QVFC::LString& name, QVFC::TPtr<IDatabase> database = nullptr)
        : IRole(number, name), DBImpl(std::move(database))
    {
    }

    // Name and type; true also when no row has the number.
    bool Store() override;
    bool Delete() override;
    // With the permission's own state (pm_state), not the role's.
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& permissions) override;
    bool HasPermission(QVFC::LString service, QVFC::LString permission) override;
    bool AddPermission(QVFC::LString service, QVFC::LString permission, int state) override;
    // True also when the role did not hold it.
    bool RemovePermission(QVFC::LString service, QVFC::LString permission) override;
    // Sets or clears bits of the role's state of the permission; true also without its row.
    bool SetPermissionState(QVFC::LString service, QVFC::LString permission, int bits) override;
    bool ClearPermissionState(QVFC::LString service, QVFC::LString permission, int bits) override;

private:
    bool ChangePermission(const char* origin, const char* sql, const QVFC::LString& service,
                          const QVFC::LString& permission, const int* bits);
};

} // namespace FBDB
