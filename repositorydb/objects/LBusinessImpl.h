#pragma once
// One business of the repository: its members and their business roles. The business factory
// fills and writes the row; the entity lists, adds and removes members and deletes the row.
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LBusinessImpl : public QVDB::IBusiness, public CRepDBSimpleQuerySet {
public:
    explicit LBusinessImpl(const QVFC::TPtr<IDatabase>& database);

    // The factory writes business rows: nothing is stored here.
    bool Store() override { return false; }
    // The row only: memberships and role rows stay.
    bool Delete() override;
    void GetUsers(std::vector<QVDB::SUserEntry>& list) override;
    void GetUsersWithPerm(const QVFC::LString& scope, const QVFC::LString& permission,
                          std::vector<QVDB::SUserEntry>& list) override;
    bool UserHasPerm(const QVFC::LIdent& user, const QVFC::LString& scope, const QVFC::LString& permission) override;
    bool AnyUserHasPerm(const QVFC::LString& scope, const QVFC::LString& permission) override;
    bool AddUser(const QVFC::LIdent& user) override;
    bool RemoveUser(const QVFC::LIdent& user) override;
};

} // namespace NGDB
