#pragma once
// The roles of a version 9 or 10 repository (QVRole): the user types (type 0) counted and
// listed, every role listed, one read by number, new ones added under a ROLE_UID_GEN number.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbRole.h"

namespace FBDB {

class LRoleFactoryImpl : public QVDB::IRoleFactory, public DBImpl {
public:
    explicit LRoleFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LRoleImpl on this factory's handle (number 0, type 0).
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // The roles of type 0; -1 when the count gave no row.
    int Count() override;
    void GetRoles(std::vector<QVDB::SRoleEntry>& roles) override;
    void GetAllRoles(std::vector<QVDB::SRoleEntry>& roles) override;
    QVFC::TPtr<QVDB::IRole> FindByUID(int number) override;
    // Draws the next ROLE_UID_GEN number, writes the role's row under it, stores it in the role
    // and gives it; -1 (nothing written) for an empty pointer or when no number came.
    int Add(const QVFC::TPtr<QVDB::IRole>& role) override;

private:
    void List(const char* sql, std::vector<QVDB::SRoleEntry>& roles);
};

} // namespace FBDB
