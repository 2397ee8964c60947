#pragma once
// A group row of the repository with its members, cases, the members' roles in the group and
// the audit rows of group events.
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

namespace NGDB {

class LQuarrelImpl : public QVDB::IQuarrel, public CRepDBSimpleQuerySet {
public:
    explicit LQuarrelImpl(const QVFC::TPtr<IDatabase>& database);

    // Writes name and type.
    bool Store() override;
    // The audit row first, then the group row only: the caller removes members and cases.
    bool Delete() override;

    void GetUsers(std::vector<QVDB::SUserEntry>& users) override;
    bool AddUser(const QVFC::LIdent& user) override;
    // A few set statements for any number of users: users that are gone are left out.
    bool AddUsers(const std::vector<QVFC::LIdent>& users) override;
    bool RemoveUser(const QVFC::LIdent& user) override;
    void GetCases(std::vector<QVDB::SCaseEntry>& cases) override;
    bool AddCase(const QVFC::LIdent& caseIdent) override;
    bool RemoveCase(const QVFC::LIdent& caseIdent) override;
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& users, const QVFC::LIdent* business) override;
    bool AuditQuarrelAdded(const QVFC::LIdent& business, const QVFC::LString& name) override;
    bool AuditCaseAdded(const QVFC::LIdent& group, const QVFC::LIdent& caseIdent) override;
    void AuditUserAdded(const QVFC::LIdent& group, const QVFC::LIdent& user) override;
    void GetUserRoles(const QVFC::LIdent& user, std::vector<unsigned long>& roles) override;
    void AddUserRoles(const QVFC::LIdent& user, const std::vector<unsigned long>& roles) override;
};

} // namespace NGDB
