/*
 * Lets a test fill one plain SMemStore and hands it to the import behind the QVDB interfaces. The
 * builder makes a factory for each kind on first request and keeps it; a factory finds an item in
 * the store by its ident and wraps it in a new object. A wrapper copies the simple fields when it
 * is made, but users, businesses, groups and cases go back to the store by ident for their lists,
 * so later changes show there and not in copied names. List methods append to the caller's vector
 * and never clear it. The store is held by reference and must outlive the builder and what it
 * hands out.
 */
#pragma once
// An older repository held in memory, answering through the repository interfaces as the
// older back end does: user entries named by first and last name (else the e-mail), bit 4 of a
// case's state marking a locked case, case users listed by state without a lease test, and a
// login by user name and password. It carries what the import reads; an operation the import
// never calls on an old repository raises std::logic_error, so a test notices a new use.
#include "foundation/settings/LIniFile.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace importtest {

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

// The throw is a complete statement, so a method with a return type needs no return value, and it
// can stand without braces after an if. __func__ puts the called method's name at the end of the
// message: a call to CountAssociated ends in "holds no CountAssociated".
#define MEMREPO_UNUSED throw std::logic_error(std::string("the in-memory old repository holds no ") + __func__)

// A role is keyed by a plain int, unlike the other items, which use an LIdent. Users refer to it
// by that number in businessRoles and caseRoles.
struct SMemRole {
    int id = 0;
    LString name;
    int type = 0;
    std::vector<QVDB::SPermissionEntry> permissions;
    bool listed = true; // false: held by users, but no longer in the role list
};

// A user's issue choices for one case. The two lists are handed out separately with no length
// check, so a test that wants one flag for each issue must fill both to the same length.
struct SMemIssues {
    std::vector<int> current;
    std::vector<bool> active;
    int primary = 0;
};

// The scoped maps are keyed by business or case ident. Role maps hold an SMemRole id, while
// permission maps hold entries given to the user directly; neither is derived from the other, so a
// test sets each one it needs.
struct SMemUser {
    LIdent id;
    LString userName, firstName, lastName, email, country, legacyGuid;
    // Compared as it stands with the password given to FindByCredentials, so a test stores the
    // readable text here and not an encrypted form.
    std::string clearPassword;
    char state = 'A';
    std::map<LIdent, int> businessRoles;
    std::map<LIdent, std::vector<QVDB::SPermissionEntry>> businessPermissions;
    std::map<LIdent, int> caseRoles;
    std::map<LIdent, std::vector<QVDB::SPermissionEntry>> casePermissions;
    std::vector<LIdent> recentCases;
    std::map<LIdent, SMemIssues> issues;

    // Joins first and last name with a space and trims the ends, so a missing part leaves no stray
    // space: "Ann" and "" give "Ann". With both parts empty only the space is left, the trimmed
    // name is empty, and the e-mail is used.
    LString DisplayName() const
    {
        LString name = firstName + " " + lastName;
        name.TrimLeft();
        name.TrimRight();
        return name.empty() ? email : name;
    }
};

// Membership alone does not make a user show up in GetUsersWithPerm: the user also needs an entry
// for this business in businessRoles, naming a role that is in the store.
struct SMemBusiness {
    LIdent id;
    LString name;
    std::vector<LIdent> members;
};

// The roles map is keyed by user ident and is read on its own, so an entry there does not make
// that user a member, and a member without an entry has no roles in the group.
struct SMemGroup {
    LIdent id;
    LString name;
    int type = 0;
    std::vector<LIdent> members;
    std::map<LIdent, std::vector<unsigned long>> roles;
};

// The case's ident lives inside entry, not in a field of its own, which is why the store searches
// cases with a separate loop. Access through userStates and access through groups are kept apart
// and joined only in CMemCase::GetUsersEx.
struct SMemCase {
    QVDB::SCaseEntry entry;
    std::map<LIdent, int32_t> userStates; // users given access, with their case-user state
    std::vector<LIdent> groups;
    std::vector<QVDB::SCaseUserData> records;
};

// The single shared state behind all the wrappers. Items refer to each other by ident or number
// only, so nothing here checks that a referenced user, group or role exists; the readers cope with
// most dangling references by skipping them or answering empty.
struct SMemStore {
    LIdent repositoryId;
    LString repositoryName = "Old Repository";
    // Deques: a test may hold an item while it adds more.
    std::deque<SMemRole> roles;
    std::deque<SMemUser> users;
    std::deque<SMemBusiness> businesses;
    std::deque<SMemGroup> groups;
    std::deque<SMemCase> cases;
    // Runs when a case's case-user records are read (a test raises there).
    std::function<void()> onCaseUserData;

    // Linear search that answers the first item with the ident, or null. The pointer leads into
    // the deque itself, so changes through it are changes to the store. It fits item types with a
    // member called id that compares with an LIdent.
    template <class T>
    static T* Find(std::deque<T>& list, const LIdent& id)
    {
        for (T& item : list)
            if (item.id == id)
                return &item;
        return nullptr;
    }
    SMemUser* User(const LIdent& id) { return Find(users, id); }
    SMemGroup* Group(const LIdent& id) { return Find(groups, id); }
    SMemBusiness* Business(const LIdent& id) { return Find(businesses, id); }
    // Ignores the listed flag on purpose of the lookup: a role missing from the role list is still
    // found by number, so users who hold it keep a working role.
    SMemRole* Role(int id)
    {
        for (SMemRole& role : roles)
            if (role.id == id)
                return &role;
        return nullptr;
    }
    // Same search as Find, but on the ident inside the case's entry.
    SMemCase* Case(const LIdent& id)
    {
        for (SMemCase& c : cases)
            if (c.entry.m_ident == id)
                return &c;
        return nullptr;
    }
};

// Unlike the user, business, group and case wrappers, this one keeps no link to the store. Its
// permissions are a copy, so it stays usable after the role is changed or removed there.
class CMemRole : public QVDB::IRole {
public:
    explicit CMemRole(const SMemRole& role) : m_permissions(role.permissions)
    {
        m_nRoleId = role.id;
        m_nType = role.type;
        m_strName = role.name;
    }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    // Appends to what the caller already has in the list, so a caller that reuses a vector for
    // several roles collects all their permissions.
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& list) override
    {
        list.insert(list.end(), m_permissions.begin(), m_permissions.end());
    }
    bool HasPermission(LString, LString) override { MEMREPO_UNUSED; }
    bool AddPermission(LString, LString, int) override { MEMREPO_UNUSED; }
    bool RemovePermission(LString, LString) override { MEMREPO_UNUSED; }
    bool SetPermissionState(LString, LString, int) override { MEMREPO_UNUSED; }
    bool ClearPermissionState(LString, LString, int) override { MEMREPO_UNUSED; }

private:
    std::vector<QVDB::SPermissionEntry> m_permissions;
};

// Answers only the questions about roles, permissions, recent cases and issues. These are read
// from the store on each call, while the names, state and password come from the moment the
// wrapper was made.
class CMemUser : public QVDB::IUser {
public:
    CMemUser(SMemStore& store, const SMemUser& user) : m_store(store)
    {
        m_ident = user.id;
        m_strName = user.DisplayName();
        m_strUserName = user.userName;
        m_strFirstName = user.firstName;
        m_strLastName = user.lastName;
        m_strEmail = user.email;
        m_strCountry = user.country;
        m_strLegacyGuid = user.legacyGuid;
        m_cState = user.state;
        m_Password.SetClearText(user.clearPassword);
    }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    void Logoff() override { MEMREPO_UNUSED; }
    void GetBusinesses(std::vector<QVDB::SBusinessEntry>&) override { MEMREPO_UNUSED; }
    bool AddBusiness(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveBusiness(const LIdent&) override { MEMREPO_UNUSED; }
    bool AuditUserAdded(int32_t, const LString&) override { MEMREPO_UNUSED; }
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>&) override { MEMREPO_UNUSED; }
    bool AddQuarrel(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveQuarrel(const LIdent&) override { MEMREPO_UNUSED; }
    void AuditCaseAdded(LIdent, LIdent) override { MEMREPO_UNUSED; }
    bool AuditQuarrelAdded(const LIdent&, const LIdent&) override { MEMREPO_UNUSED; }
    void GetCases(std::vector<QVDB::SCaseEntry>&, uint32_t) override { MEMREPO_UNUSED; }
    void GetCasesWithPerm(const QVDB::SPermissionEntry&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    int OpenCase(const LIdent&) override { MEMREPO_UNUSED; }
    bool CloseCase(const LIdent&) override { MEMREPO_UNUSED; }
    bool SetCaseFlags(const LIdent&, uint32_t) override { MEMREPO_UNUSED; }
    bool ResetCaseFlags(const LIdent&, uint32_t) override { MEMREPO_UNUSED; }
    uint32_t GetCaseFlags(const LIdent&) override { MEMREPO_UNUSED; }
    bool LockCaseExclusive(const LIdent&) override { MEMREPO_UNUSED; }
    bool SetBusinessRole(const LIdent&, int) override { MEMREPO_UNUSED; }
    // Empty when the user has no role in that business, or when the role number is not in the
    // store; a caller must test the pointer before use.
    TPtr<QVDB::IRole> GetBusinessRole(const LIdent& business) override
    {
        return RoleOf(Data().businessRoles, business);
    }
    bool SetBusinessPerms(const LIdent&, const std::vector<QVDB::SPermissionEntry>&) override { MEMREPO_UNUSED; }
    bool SetBusinessPermsSetUserType(const LIdent&, int) override { MEMREPO_UNUSED; }
    // Gives just the entries set directly on the user for this business. Permissions that come
    // with the user's role are not mixed in and have to be read from GetBusinessRole.
    void GetBusinessPerms(const LIdent& business, std::vector<QVDB::SPermissionEntry>& list) override
    {
        Append(Data().businessPermissions, business, list);
    }
    bool AddCase(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveCase(const LIdent&) override { MEMREPO_UNUSED; }
    bool SetCaseRole(const LIdent&, int) override { MEMREPO_UNUSED; }
    TPtr<QVDB::IRole> GetCaseRole(const LIdent& caseIdent) override { return RoleOf(Data().caseRoles, caseIdent); }
    bool SetCasePerms(const LIdent&, const std::vector<QVDB::SPermissionEntry>&) override { MEMREPO_UNUSED; }
    bool SetCasePermsSetUserType(const LIdent&, int) override { MEMREPO_UNUSED; }
    void GetCasePerms(const LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list) override
    {
        Append(Data().casePermissions, caseIdent, list);
    }
    void GetAllCasePerms(const LIdent&, std::vector<QVDB::SPermissionEntry>&, bool) override { MEMREPO_UNUSED; }
    LString GetPref(const LString&) override { MEMREPO_UNUSED; }
    void SetPref(const LString&, const LString&) override { MEMREPO_UNUSED; }
    void RemovePref(const LString&) override { MEMREPO_UNUSED; }
    void GetAllPrefs(std::map<LString, LString>&) override { MEMREPO_UNUSED; }
    void SetPrefs(const std::map<LString, LString>&) override { MEMREPO_UNUSED; }
    // Keeps the stored order and any repeats. Taking begin and end from two Data() calls is sound
    // because both return a reference to the same stored user.
    void GetRecentCases(std::vector<LIdent>& list) override
    {
        list.insert(list.end(), Data().recentCases.begin(), Data().recentCases.end());
    }
    void SetRecentCases(const std::vector<LIdent>&) override { MEMREPO_UNUSED; }
    // Fills the two lists in parallel from the stored choices for the case. A case without stored
    // choices leaves both lists as they came in.
    void GetIssuePrefs(const LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>& active,
                       int& primary) override
    {
        const auto found = Data().issues.find(caseIdent);
        // Set before the lookup, so that the early return below still gives the caller a defined
        // value of 0 and not whatever the variable held before.
        primary = 0;
        if (found == Data().issues.end())
            return;
        issues.insert(issues.end(), found->second.current.begin(), found->second.current.end());
        active.insert(active.end(), found->second.active.begin(), found->second.active.end());
        primary = found->second.primary;
    }
    void SetIssuePrefs(const LIdent&, const std::vector<int>&, const std::vector<bool>&, int) override
    {
        MEMREPO_UNUSED;
    }
    void GetOrganizations(const LIdent&, std::vector<LString>&) override { MEMREPO_UNUSED; }
    void SetOrganizations(const LIdent&, std::vector<LString>) override { MEMREPO_UNUSED; }

private:
    // Looks the user up again on each call instead of keeping a pointer, so a user removed from
    // the store after this wrapper was made raises std::logic_error rather than leaving a stale
    // pointer.
    SMemUser& Data()
    {
        SMemUser* user = m_store.User(m_ident);
        if (!user)
            throw std::logic_error("the user left the in-memory old repository");
        return *user;
    }
    // Two steps can fail: the scope may have no role number, or the number may match no role. With
    // roles {case A: 7} and no role 7 in the store, case A answers empty just as an unknown case B
    // does.
    TPtr<QVDB::IRole> RoleOf(const std::map<LIdent, int>& roles, const LIdent& scope)
    {
        const auto found = roles.find(scope);
        SMemRole* role = found == roles.end() ? nullptr : m_store.Role(found->second);
        return role ? TPtr<QVDB::IRole>(new CMemRole(*role)) : TPtr<QVDB::IRole>();
    }
    // Uses find and not operator[], since the map is const and a mere question must not add an
    // empty entry for the scope.
    static void Append(const std::map<LIdent, std::vector<QVDB::SPermissionEntry>>& all, const LIdent& scope,
                       std::vector<QVDB::SPermissionEntry>& list)
    {
        const auto found = all.find(scope);
        if (found != all.end())
            list.insert(list.end(), found->second.begin(), found->second.end());
    }
    SMemStore& m_store;
};

// The short form of a user shared by the business, group, case and user factory listings, so that
// they all show the same name for the same user.
inline QVDB::SUserEntry EntryOf(const SMemUser& user)
{
    QVDB::SUserEntry entry;
    entry.m_ident = user.id;
    entry.m_strName = user.DisplayName();
    return entry;
}

// Keeps the ident and asks the store again for members, so people added to the business after this
// object was made are found.
class CMemBusiness : public QVDB::IBusiness {
public:
    CMemBusiness(SMemStore& store, const SMemBusiness& business) : m_store(store)
    {
        m_ident = business.id;
        m_strName = business.name;
        m_strDisplayName = business.name;
    }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    void GetUsers(std::vector<QVDB::SUserEntry>&) override { MEMREPO_UNUSED; }
    // Decides by the role each member holds in this business. Permissions set directly on a user
    // are not looked at, nor is the state of a permission entry: its presence in the role is
    // enough. A business gone from the store gives no users.
    void GetUsersWithPerm(const LString& scope, const LString& permission, std::vector<QVDB::SUserEntry>& list) override
    {
        SMemBusiness* business = m_store.Business(m_ident);
        if (!business)
            return;
        for (const LIdent& member : business->members) {
            SMemUser* user = m_store.User(member);
            // The count test must come before the at() call below, which throws std::out_of_range
            // for a member without a role here.
            if (!user || !user->businessRoles.count(m_ident))
                continue;
            SMemRole* held = m_store.Role(user->businessRoles.at(m_ident));
            if (!held)
                continue;
            for (const QVDB::SPermissionEntry& p : held->permissions)
                if (p.m_strServiceId == scope && p.m_strPermissionId == permission) {
                    list.push_back(EntryOf(*user));
                    // Stops at the first match, so a role that carries the same permission twice,
                    // perhaps with different states, still lists the user once.
                    break;
                }
        }
    }
    bool AddUser(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveUser(const LIdent&) override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

// A group answers through IQuarrel. Its ident, name and type are copies, while members and their
// roles are read from the store at each call.
class CMemGroup : public QVDB::IQuarrel {
public:
    CMemGroup(SMemStore& store, const SMemGroup& group) : m_store(store)
    {
        m_ident = group.id;
        m_strName = group.name;
        m_nType = group.type;
    }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    // Follows the member order of the store. A member ident with no user behind it is skipped, and
    // one entered twice is listed twice.
    void GetUsers(std::vector<QVDB::SUserEntry>& users) override
    {
        for (const LIdent& member : m_store.Group(m_ident)->members)
            if (SMemUser* user = m_store.User(member))
                users.push_back(EntryOf(*user));
    }
    bool AddUser(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveUser(const LIdent&) override { MEMREPO_UNUSED; }
    void GetCases(std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    bool AddCase(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveCase(const LIdent&) override { MEMREPO_UNUSED; }
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>&, const LIdent*) override { MEMREPO_UNUSED; }
    bool AuditQuarrelAdded(const LIdent&, const LString&) override { MEMREPO_UNUSED; }
    bool AuditCaseAdded(const LIdent&, const LIdent&) override { MEMREPO_UNUSED; }
    void AuditUserAdded(const LIdent&, const LIdent&) override { MEMREPO_UNUSED; }
    // Adds nothing for a user without an entry, and does not check that the user is a member of
    // the group.
    void GetUserRoles(const LIdent& user, std::vector<unsigned long>& roles) override
    {
        const auto& all = m_store.Group(m_ident)->roles;
        const auto found = all.find(user);
        if (found != all.end())
            roles.insert(roles.end(), found->second.begin(), found->second.end());
    }
    void AddUserRoles(const LIdent&, const std::vector<unsigned long>&) override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

// Copies the descriptive fields out of the case's entry and keeps its ident for later reads. A
// change to the stored name or state needs a new FindByUID to be seen, while changes to users,
// groups and records are seen at once.
class CMemCase : public QVDB::ICase {
public:
    CMemCase(SMemStore& store, const SMemCase& c) : m_store(store)
    {
        m_ident = c.entry.m_ident;
        m_strName = c.entry.m_strName;
        m_strNumber = c.entry.m_strNumber;
        m_strLocation = c.entry.m_strLocation;
        m_strComment = c.entry.m_strComment;
        m_strClientRef = c.entry.m_strClientRef;
        m_nState = c.entry.m_nState;
        m_strCatalog = c.entry.m_strCatalog;
    }
    int Lock(LIdent&) override { MEMREPO_UNUSED; }
    bool Unlock(LIdent&) override { MEMREPO_UNUSED; }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    bool RenewLease(const LIdent&) override { MEMREPO_UNUSED; }
    // A group that is attached to the case but absent from the store is still listed, with its
    // ident and no name filled in. The type is not filled in here, in contrast to the group
    // factory's listing.
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override
    {
        for (const LIdent& id : Data().groups) {
            QVDB::SQuarrelEntry entry;
            entry.m_ident = id;
            if (SMemGroup* group = m_store.Group(id))
                entry.m_strName = group->name;
            list.push_back(entry);
        }
    }
    bool AddQuarrel(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveQuarrel(const LIdent&) override { MEMREPO_UNUSED; }
    bool AuditCaseAdded(const LIdent&, const LString&) override { MEMREPO_UNUSED; }
    void AuditUserAdded(LIdent, LIdent) override { MEMREPO_UNUSED; }
    bool AuditQuarrelAdded(const LIdent&, const LIdent&) override { MEMREPO_UNUSED; }
    bool AddUser(const LIdent&) override { MEMREPO_UNUSED; }
    bool RemoveUser(const LIdent&) override { MEMREPO_UNUSED; }
    bool RevokeAllAccess() override { MEMREPO_UNUSED; }
    bool SetUserFlags(const LIdent&, unsigned long) override { MEMREPO_UNUSED; }
    bool ResetUserFlags(const LIdent&, unsigned long) override { MEMREPO_UNUSED; }
    unsigned long GetUserFlags(const LIdent&) override { MEMREPO_UNUSED; }
    int SetUserFlagsIfNoOtherActive(const LIdent&, unsigned long, unsigned long&) override { MEMREPO_UNUSED; }
    // The older back end tests no lease: a state sharing a bit with the mask is enough.
    void GetUsers(std::vector<QVDB::SUserEntry>& list, unsigned long mask) override
    {
        // No state could share a bit with an empty mask, so the answer would always be an empty
        // list; raising makes such a call visible.
        if (mask == 0)
            MEMREPO_UNUSED;
        // For a mask of 4, a user with state 5 is listed (5 & 4 = 4) and one with state 3 is not
        // (3 & 4 = 0). The order is that of the idents, as the map sorts them, not the order in
        // which access was given.
        for (const auto& [id, state] : Data().userStates)
            if ((static_cast<unsigned long>(state) & mask) != 0)
                if (SMemUser* user = m_store.User(id))
                    list.push_back(EntryOf(*user));
    }
    // The users given access, then those reaching the case through its groups.
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const LIdent* group) override
    {
        if (group)
            MEMREPO_UNUSED;
        // Idents already listed. Someone may have direct access and also belong to one or more of
        // the groups, but must appear once.
        std::vector<LIdent> seen;
        // Shared by both passes below, so the duplicate test spans them. With access for A and B
        // and a group of B and C, the result is A, B, C.
        auto add = [&](const LIdent& id) {
            SMemUser* user = m_store.User(id);
            if (!user || std::find(seen.begin(), seen.end(), id) != seen.end())
                return;
            seen.push_back(id);
            QVDB::SUserEntryEx entry;
            entry.m_ident = id;
            entry.m_strDisplayName = user->DisplayName();
            entry.m_strUserName = user->userName;
            entry.m_strFirstName = user->firstName;
            entry.m_strLastName = user->lastName;
            entry.m_cState = user->state;
            list.push_back(entry);
        };
        // The state is not tested here, so a user whose state is 0 appears in this list although
        // GetUsers cannot return that user for any mask.
        for (const auto& [id, state] : Data().userStates)
            add(id);
        // Comes second so that users with direct access keep the front places. Groups are taken in
        // the case's order, and a group ident unknown to the store is skipped.
        for (const LIdent& g : Data().groups)
            if (SMemGroup* found = m_store.Group(g))
                for (const LIdent& member : found->members)
                    add(member);
    }
    void GetCaseUserData(std::vector<QVDB::SCaseUserData>& list) override
    {
        // The test for a set hook is needed because calling an empty std::function throws
        // std::bad_function_call. The hook runs before the list is touched, so if it raises, the
        // caller's list is unchanged.
        if (m_store.onCaseUserData)
            m_store.onCaseUserData();
        list.insert(list.end(), Data().records.begin(), Data().records.end());
    }
    void AddCaseUserData(const std::vector<QVDB::SCaseUserData>&) override { MEMREPO_UNUSED; }
    bool CopyUserWithImplicitRoleAssignments(const LIdent&) override { MEMREPO_UNUSED; }
    bool GetAnyContentMover(LString&) override { MEMREPO_UNUSED; }

private:
    // Searches by ident on each call, so a case taken out of the store in the middle of an import
    // raises std::logic_error at the next read of its lists.
    SMemCase& Data()
    {
        SMemCase* c = m_store.Case(m_ident);
        if (!c)
            throw std::logic_error("the case left the in-memory old repository");
        return *c;
    }
    SMemStore& m_store;
};

// Offers two views of the roles that can differ: the list leaves out unlisted roles, while the
// lookup by number finds them too.
class CMemRoleFactory : public QVDB::IRoleFactory {
public:
    explicit CMemRoleFactory(SMemStore& store) : m_store(store) {}
    TPtr<QVDB::IEntity> CreateEntity() override { MEMREPO_UNUSED; }
    int Count() override { MEMREPO_UNUSED; }
    void GetRoles(std::vector<QVDB::SRoleEntry>&) override { MEMREPO_UNUSED; }
    // A role with listed set to false is left out. To resolve such a role from a user who holds
    // it, go through FindByUID or the user's own role methods.
    void GetAllRoles(std::vector<QVDB::SRoleEntry>& list) override
    {
        for (const SMemRole& role : m_store.roles)
            if (role.listed)
                list.push_back({role.id, role.name, role.type});
    }
    TPtr<QVDB::IRole> FindByUID(int number) override
    {
        SMemRole* role = m_store.Role(number);
        return role ? TPtr<QVDB::IRole>(new CMemRole(*role)) : TPtr<QVDB::IRole>();
    }
    int Add(const TPtr<QVDB::IRole>&) override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

// Finds and lists users, and checks a login only through FindByCredentials; the other login
// methods raise.
class CMemUserFactory : public QVDB::IUserFactory {
public:
    explicit CMemUserFactory(SMemStore& store) : m_store(store) {}
    TPtr<QVDB::IEntity> CreateEntity() override { MEMREPO_UNUSED; }
    int Count() override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUser> LoginAccount(const QVDB::SLoginRequirements&, const LString&, bool, TPtr<QVDB::IUser>) override
    {
        MEMREPO_UNUSED;
    }
    TPtr<QVDB::IUser> Login(const QVDB::SLoginRequirements&, const LString&, const LString&, bool) override
    {
        MEMREPO_UNUSED;
    }
    TPtr<QVDB::IUser> LoginSession(const QVDB::SLoginRequirements&, const LString&, uint8_t*) override
    {
        MEMREPO_UNUSED;
    }
    TPtr<QVDB::IUser> LoginToken(const QVDB::SLoginRequirements&, LString&, QVDB::SAuthToken*,
                                 QVDB::SAuthToken*&) override
    {
        MEMREPO_UNUSED;
    }
    // Each call makes a new wrapper with fresh copies of the fields, so asking again is the way to
    // see a changed name or state. An unknown ident answers empty.
    TPtr<QVDB::IUser> FindByUID(const LIdent& id) override
    {
        SMemUser* user = m_store.User(id);
        return user ? TPtr<QVDB::IUser>(new CMemUser(m_store, *user)) : TPtr<QVDB::IUser>();
    }
    TPtr<QVDB::IUser> FindByUsername(const LString&) override { MEMREPO_UNUSED; }
    // Name and password must both match, and a failed login answers empty without raising. The
    // flag and the login requirements are ignored, and so is the user's state, so a test cannot
    // use the state to have a login refused.
    TPtr<QVDB::IUser> FindByCredentials(const LString& name, const LString& password, bool,
                                        const QVDB::SLoginRequirements&) override
    {
        for (const SMemUser& user : m_store.users)
            if (user.userName == name && user.clearPassword == password)
                return TPtr<QVDB::IUser>(new CMemUser(m_store, user));
        return {};
    }
    TPtr<QVDB::IUser> AuditAdminSession(const LString&, const QVDB::SLoginRequirements&) override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUser> AuditUsersAdded(const LString&) override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUser> AuditMoverSession(const LString&, const QVDB::SLoginRequirements&) override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUser> UpdateSecurityQ(int, const LString&, const LString&) override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUser> SetSecurityQ(int, const LString&, const LString&) override { MEMREPO_UNUSED; }
    void GetSecurityQA(const LString&, std::vector<QVDB::SSecurityQAEntry>&) override { MEMREPO_UNUSED; }
    int GetSecurityQACount(const LString&) override { MEMREPO_UNUSED; }
    void DeleteSecurityQ(int) override { MEMREPO_UNUSED; }
    LIdent Add(TPtr<QVDB::IUser>, const LIdent*) override { MEMREPO_UNUSED; }
    // Lists the users in the order the test added them, whatever their state.
    void GetUsers(std::vector<QVDB::SUserEntry>& list) override
    {
        for (const SMemUser& user : m_store.users)
            list.push_back(EntryOf(user));
    }
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>&, const LIdent*) override { MEMREPO_UNUSED; }
    void GetUsersWithOfflineCases(std::vector<QVDB::SOfflineCaseEntry>&, const LIdent*) override { MEMREPO_UNUSED; }
    void GetAdminAuditReport(std::vector<QVDB::SAdminAuditEntry>&) override { MEMREPO_UNUSED; }
    LIdent MapToUID(const LString&) override { MEMREPO_UNUSED; }
    void SetAuthDomain(const char*, const char*) override { MEMREPO_UNUSED; }
    LString GetAuthDomain(bool) override { MEMREPO_UNUSED; }
    LString GetAuthDomainSid(bool) override { MEMREPO_UNUSED; }
    void UpdateADSid(bool) override { MEMREPO_UNUSED; }
    LString GetWindowsUserName() override { MEMREPO_UNUSED; }
    LString GetWindowsUserDomain() override { MEMREPO_UNUSED; }
    LString GetWindowsUserDN() override { MEMREPO_UNUSED; }
    LString GetWindowsDomainSid() override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

class CMemCaseFactory : public QVDB::ICaseFactory {
public:
    explicit CMemCaseFactory(SMemStore& store) : m_store(store) {}
    TPtr<QVDB::IEntity> CreateEntity() override { MEMREPO_UNUSED; }
    int Count() override { MEMREPO_UNUSED; }
    // Empty for an ident that is not in the store; otherwise a new wrapper whose fields are as the
    // case stands now.
    TPtr<QVDB::ICase> FindByUID(const LIdent& id) override
    {
        SMemCase* c = m_store.Case(id);
        return c ? TPtr<QVDB::ICase>(new CMemCase(m_store, *c)) : TPtr<QVDB::ICase>();
    }
    void FindByName(LString&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    void FindByMatter(LString&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    void FindByNumber(LString&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    void FindByUser(const LIdent&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    void FindByLocation(LString&, std::vector<QVDB::SCaseEntry>&) override { MEMREPO_UNUSED; }
    LIdent Add(const TPtr<QVDB::ICase>&, const LIdent*) override { MEMREPO_UNUSED; }
    // Hands out the stored entries whole, so fields that the CMemCase constructor does not copy
    // are available from this list.
    void GetCases(std::vector<QVDB::SCaseEntry>& list) override
    {
        for (const SMemCase& c : m_store.cases)
            list.push_back(c.entry);
    }
    int CountAssociated() override { MEMREPO_UNUSED; }
    int CountWithState(int32_t) override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

class CMemGroupFactory : public QVDB::IQuarrelFactory {
public:
    explicit CMemGroupFactory(SMemStore& store) : m_store(store) {}
    TPtr<QVDB::IEntity> CreateEntity() override { MEMREPO_UNUSED; }
    int Count() override { MEMREPO_UNUSED; }
    TPtr<QVDB::IQuarrel> FindByUID(const LIdent& id) override
    {
        SMemGroup* group = m_store.Group(id);
        return group ? TPtr<QVDB::IQuarrel>(new CMemGroup(m_store, *group)) : TPtr<QVDB::IQuarrel>();
    }
    void FindByName(const LString&, std::vector<QVDB::SQuarrelEntry>&) override { MEMREPO_UNUSED; }
    void FindByUser(const LIdent&, std::vector<QVDB::SQuarrelEntry>&) override { MEMREPO_UNUSED; }
    LIdent Add(const TPtr<QVDB::IQuarrel>&, const LIdent*) override { MEMREPO_UNUSED; }
    // Fills the type as well as ident and name, so a caller that needs a group's type should take
    // it from here and not from a case's group list.
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override
    {
        for (const SMemGroup& group : m_store.groups) {
            QVDB::SQuarrelEntry entry;
            entry.m_ident = group.id;
            entry.m_strName = group.name;
            entry.m_nType = group.type;
            list.push_back(entry);
        }
    }

private:
    SMemStore& m_store;
};

class CMemBusinessFactory : public QVDB::IBusinessFactory {
public:
    explicit CMemBusinessFactory(SMemStore& store) : m_store(store) {}
    TPtr<QVDB::IEntity> CreateEntity() override { MEMREPO_UNUSED; }
    int Count() override { MEMREPO_UNUSED; }
    TPtr<QVDB::IBusiness> FindByUID(const LIdent& id) override
    {
        SMemBusiness* business = m_store.Business(id);
        return business ? TPtr<QVDB::IBusiness>(new CMemBusiness(m_store, *business)) : TPtr<QVDB::IBusiness>();
    }
    LIdent Add(const TPtr<QVDB::IBusiness>&, const LIdent*) override { MEMREPO_UNUSED; }
    // Gives ident and name only; members and roles are reached through FindByUID and the users.
    void GetBusinesses(std::vector<QVDB::SBusinessEntry>& list) override
    {
        for (const SMemBusiness& business : m_store.businesses)
            list.push_back({business.id, business.name});
    }
    void UpdateBusiness(const LIdent&, const LIdent&, const TPtr<QVDB::IBusiness>&) override { MEMREPO_UNUSED; }

private:
    SMemStore& m_store;
};

// Carries just the ident and name of the old repository. It keeps no reference to the store, so
// both stay as they were when GetRepository was called.
class CMemRepository : public QVDB::IRepository {
public:
    explicit CMemRepository(SMemStore& store)
    {
        m_ident = store.repositoryId;
        m_strName = store.repositoryName;
    }
    bool Store() override { MEMREPO_UNUSED; }
    bool Delete() override { MEMREPO_UNUSED; }
    int GetAuthMode() override { MEMREPO_UNUSED; }
    LString GetOption(const LString&) override { MEMREPO_UNUSED; }
    bool AddOption(const LString&, const LString&, bool) override { MEMREPO_UNUSED; }
    LString GetOption(unsigned long, const LString&) override { MEMREPO_UNUSED; }
    bool AddOption(unsigned long, const LString&, const LString&, bool) override { MEMREPO_UNUSED; }
    bool RemoveOption(const LString&) override { MEMREPO_UNUSED; }
    LIdent GetUpgradeIdent() override { MEMREPO_UNUSED; }
    TPtr<QVDB::IUserSessionManager> GetUserSessionManager() override { MEMREPO_UNUSED; }
    bool HasSingleSession(const LIdent&, const LIdent&) override { MEMREPO_UNUSED; }
    bool SetSessionTimeout(int) override { MEMREPO_UNUSED; }
    int GetSessionTimeout() override { MEMREPO_UNUSED; }
    bool ReadRepositoryRow() override { MEMREPO_UNUSED; }
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>) override { MEMREPO_UNUSED; }
    bool IsAccessedRemotely() override { MEMREPO_UNUSED; }
};

// The old repository's builder over a store the test owns and fills.
class CMemFactoryBuilder : public QVDB::IFactoryBuilder {
public:
    explicit CMemFactoryBuilder(SMemStore& store) : m_store(store) {}
    // There is no database to open or upgrade, so it reports success at once and uses none of its
    // arguments; the store is ready as soon as the test has filled it.
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override { return true; }
    // Drops the cached factories but leaves the store and the taken-away kinds as they are. A
    // later GetFactory call simply makes new factories over the same data.
    bool Shutdown() override
    {
        m_factories.clear();
        return true;
    }
    QVFC::LIniFile& GetIniFile() override { MEMREPO_UNUSED; }
    bool Connect(const QVDB::SConnect*) override { MEMREPO_UNUSED; }
    // Not cached, unlike the factories: each call reads the ident and name from the store again.
    TPtr<QVDB::IRepository> GetRepository() override { return TPtr<QVDB::IRepository>(new CMemRepository(m_store)); }
    // Kinds without a factory here (or taken away by a test) answer empty.
    TPtr<QVDB::IFactory> GetFactory(int kind) override
    {
        // Tested before the cache, so a kind taken away after its factory was already made answers
        // empty as well.
        if (m_missing.count(kind))
            return {};
        // A reference into the cache, so the assignment in the switch also stores the new factory
        // for the next call.
        auto& cached = m_factories[kind];
        if (!cached) {
            // Reached only while the cache has no factory for this kind. A number without a case
            // leaves the pointer empty, and that empty pointer is the answer.
            switch (kind) {
            case 1: cached = TPtr<QVDB::IFactory>(new CMemBusinessFactory(m_store)); break;
            case 2: cached = TPtr<QVDB::IFactory>(new CMemUserFactory(m_store)); break;
            case 3: cached = TPtr<QVDB::IFactory>(new CMemCaseFactory(m_store)); break;
            case 6: cached = TPtr<QVDB::IFactory>(new CMemGroupFactory(m_store)); break;
            case 17: cached = TPtr<QVDB::IFactory>(new CMemRoleFactory(m_store)); break;
            default: break;
            }
        }
        return cached;
    }
    bool BeginTransaction() override { MEMREPO_UNUSED; }
    bool CommitTransaction() override { MEMREPO_UNUSED; }
    bool RollbackTransaction() override { MEMREPO_UNUSED; }
    // Answers a reference to the builder's own member, so it is valid only as long as the builder,
    // and a change made through it is seen by later callers.
    QVDB::SConnect& GetConnection() override { return m_connect; }

    // Lets a test play an old repository that lacks one kind of factory. Factories that callers
    // already hold are not affected, and this class has no call to bring the kind back.
    void TakeAwayFactory(int kind) { m_missing[kind] = true; }

private:
    SMemStore& m_store;
    // Describes the connection as Firebird for code that asks which back end it is dealing with;
    // nothing is ever connected through it here.
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectFirebird};
    // Works as a set: GetFactory tests whether the key is present and does not read the value, so
    // an entry stored as false would hide the kind too.
    std::map<int, bool> m_missing;
};

#undef MEMREPO_UNUSED

} // namespace importtest
