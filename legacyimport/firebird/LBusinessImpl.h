#pragma once
// A business entity of a version 9 or 10 repository (a row of QVBusinessEntity): its users, all
// of them or those a business role grants a permission, membership through the repository's
// procedures. The record is filled by the business factory and never written back here.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbBusiness.h"

namespace FBDB {

class LBusinessImpl : public QVDB::IBusiness, public DBImpl {
public:
    explicit LBusinessImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    // False: this back end does not write the record.
    bool Store() override { return false; }
    // True once no row of the identifier is left (also when there was none).
    bool Delete() override;
    void GetUsers(std::vector<QVDB::SUserEntry>& list) override;
    // Once per role of the user in the business that lists the permission.
    void GetUsersWithPerm(const QVFC::LString& scope, const QVFC::LString& permission,
                          std::vector<QVDB::SUserEntry>& list) override;
    bool AddUser(const QVFC::LIdent& user) override;
    bool RemoveUser(const QVFC::LIdent& user) override;
};

} // namespace FBDB
