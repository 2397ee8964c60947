#pragma once
// The role factory of a repository connection (kind 17): the user types (roles of type 0),
// every role, one role by number, the count of user types, new role entities and new role rows.
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LRoleFactoryImpl : public QVDB::IRoleFactory, public CRepDBSimpleQuerySet {
public:
    explicit LRoleFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // Roles of type 0; -1 when they cannot be counted.
    int Count() override;
    void GetRoles(std::vector<QVDB::SRoleEntry>& roles) override;
    void GetAllRoles(std::vector<QVDB::SRoleEntry>& roles) override;
    QVFC::TPtr<QVDB::IRole> FindByUID(int number) override;
    int Add(const QVFC::TPtr<QVDB::IRole>& role) override;

private:
    void ReadEntries(const char* origin, const CString& sql, std::vector<QVDB::SRoleEntry>& roles);
};

} // namespace NGDB
