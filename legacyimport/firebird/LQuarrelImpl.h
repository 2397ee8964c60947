#pragma once
// A group of a version 9 or 10 repository (a row of QVQuarrel, keyed by its number): its row,
// its members, cases and the members' roles in it. The group's own type is not looked at here.
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbQuarrel.h"

namespace FBDB {

class LQuarrelImpl : public QVDB::IQuarrel, public DBImpl {
public:
    explicit LQuarrelImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    // Name and type; true also when no row has the number.
    bool Store() override;
    bool Delete() override;
    void GetUsers(std::vector<QVDB::SUserEntry>& users) override;
    bool AddUser(const QVFC::LIdent& user) override;
    // True also when the user was no member.
    bool RemoveUser(const QVFC::LIdent& user) override;
    void GetCases(std::vector<QVDB::SCaseEntry>& cases) override;
    bool AddCase(const QVFC::LIdent& caseIdent) override;
    bool RemoveCase(const QVFC::LIdent& caseIdent) override;
    // The members with the type-0 roles they hold in the business, once per role; nothing
    // (and no statement) without a business.
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& users, const QVFC::LIdent* business) override;
    // This back end keeps no audit rows.
    bool AuditQuarrelAdded(const QVFC::LIdent&, const QVFC::LString&) override { return true; }
    bool AuditCaseAdded(const QVFC::LIdent&, const QVFC::LIdent&) override { return true; }
    void AuditUserAdded(const QVFC::LIdent&, const QVFC::LIdent&) override {}
    void GetUserRoles(const QVFC::LIdent& user, std::vector<unsigned long>& roles) override;
    // One row per role, each written on its own: a refused one ends it, the earlier ones stay.
    void AddUserRoles(const QVFC::LIdent& user, const std::vector<unsigned long>& roles) override;
};

} // namespace FBDB
