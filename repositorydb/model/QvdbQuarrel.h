#pragma once
// Groups ("quarrels"): a named, typed set of users and cases with per-user roles in the group,
// and the factory that finds, lists, adds and counts them. Type 0 is a group the administrator
// manages; type 1 is the implicit group of one case, which no list of the factory shows.
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <vector>

namespace QVDB {

class IQuarrel : public INamedEntity {
public:
    int32_t& GetType() { return m_nType; } // Q_TYPE

    virtual void GetUsers(std::vector<SUserEntry>& users) = 0;
    virtual bool AddUser(const QVFC::LIdent& user) = 0;
    // Makes the users members (one named twice counts once, a member already stays one); true
    // when every one of them is a member afterwards. This form adds them one by one.
    virtual bool AddUsers(const std::vector<QVFC::LIdent>& users)
    {
        bool all = true;
        for (const QVFC::LIdent& user : users)
            all = AddUser(user) && all;
        return all;
    }
    virtual bool RemoveUser(const QVFC::LIdent& user) = 0;
    virtual void GetCases(std::vector<SCaseEntry>& cases) = 0;
    virtual bool AddCase(const QVFC::LIdent& caseIdent) = 0;
    virtual bool RemoveCase(const QVFC::LIdent& caseIdent) = 0;
    // The members who belong to the business, once per user type they hold there; nothing
    // without a business.
    virtual void GetUsersEx(std::vector<SUserEntryEx>& users, const QVFC::LIdent* business) = 0;
    // Audit rows of the group's addition (always true), of a case added to it and of a user
    // added to it.
    virtual bool AuditQuarrelAdded(const QVFC::LIdent& business, const QVFC::LString& name) = 0;
    virtual bool AuditCaseAdded(const QVFC::LIdent& group, const QVFC::LIdent& caseIdent) = 0;
    virtual void AuditUserAdded(const QVFC::LIdent& group, const QVFC::LIdent& user) = 0;
    // The member's role numbers in the group, appended; and more roles given to the member.
    virtual void GetUserRoles(const QVFC::LIdent& user, std::vector<unsigned long>& roles) = 0;
    virtual void AddUserRoles(const QVFC::LIdent& user, const std::vector<unsigned long>& roles) = 0;

protected:
    int32_t m_nType = 0;
};

// Kind 6.
class IQuarrelFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eQuarrelFactory;
    IQuarrelFactory() : IFactory(kKind) {}

    // Empty when no group has the identifier.
    virtual QVFC::TPtr<IQuarrel> FindByUID(const QVFC::LIdent& group) = 0;
    // Groups of exactly that name (as the server compares names), implicit groups left out.
    virtual void FindByName(const QVFC::LString& name, std::vector<SQuarrelEntry>& groups) = 0;
    virtual void FindByUser(const QVFC::LIdent& user, std::vector<SQuarrelEntry>& groups) = 0;
    // Stores a new group row and answers its identifier (also set on the group); empty when
    // the row could not be written. With an
    // existing identifier that has a row, answers it and writes nothing. A name that another
    // group (not an implicit one) has raises the repository's exists exception.
    virtual QVFC::LIdent Add(const QVFC::TPtr<IQuarrel>& group, const QVFC::LIdent* existing = nullptr) = 0;
    virtual void GetQuarrels(std::vector<SQuarrelEntry>& groups) = 0;
};

} // namespace QVDB
