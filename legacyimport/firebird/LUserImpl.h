#pragma once
// A user of a version 9 or 10 repository (a row of QVUser): its row, businesses, groups, group
// services and sessions (LUserImpl.cpp); its cases with the lease and per-user case flags, roles,
// permissions and preferences (LUserImplCases.cpp). User, case, business and session identifiers
// are upper-case hexadecimal texts, groups and roles their numbers; user preferences are QVUserPref
// rows keyed by the user's hexadecimal identifier.
#include "foundation/threads/LMutex.h"
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LSessionFactoryImpl.h"
#include "repositorydb/model/QvdbUser.h"

#include <functional>
#include <vector>

namespace FBDB {

// A service granted to a user in a group: S_UID, S_NAME and the first characters of S_TYPE and
// S_STATE (0 for NULL).
struct SServiceEntry {
    QVFC::LString m_strIdent;
    QVFC::LString m_strName;
    char m_cType = 0;
    char m_cState = 0;
};

class LUserImpl : public QVDB::IUser, public DBImpl {
public:
    explicit LUserImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}
    // Cases still open through this object stay flagged open: nothing is written here.
    ~LUserImpl() override;

    // ---- the row (true also when no row has the identifier) ----
    bool Store() override;
    // The user's preferences, then the row; in one transaction unless the handle's is begun.
    // Links of other tables that name the user stay.
    bool Delete() override;
    void Logoff() override;

    // ---- businesses, groups, services, sessions ----
    void GetBusinesses(std::vector<QVDB::SBusinessEntry>& list) override;
    bool AddBusiness(const QVFC::LIdent& business) override;
    bool RemoveBusiness(const QVFC::LIdent& business) override;
    // This back end keeps no audit rows.
    bool AuditUserAdded(int32_t, const QVFC::LString&) override { return true; }
    void AuditCaseAdded(QVFC::LIdent, QVFC::LIdent) override {}
    bool AuditQuarrelAdded(const QVFC::LIdent&, const QVFC::LIdent&) override { return true; }
    // The user's groups but the cases' own (type 1).
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override;
    // A refused insert (no such group, member already) raises.
    bool AddQuarrel(const QVFC::LIdent& group) override;
    bool RemoveQuarrel(const QVFC::LIdent& group) override;
    // The user's ordinary groups (type 0) in the session.
    void GetSessionQuarrels(const QVFC::LIdent& session, std::vector<QVDB::SQuarrelEntry>& list);
    // An empty (not NULL) type or state raises; what was appended stays.
    void GetQuarrelServices(const QVFC::LIdent& group, std::vector<SServiceEntry>& list);
    bool AddQuarrelService(const QVFC::LIdent& group, const QVFC::LString& service);
    bool RemoveQuarrelService(const QVFC::LIdent& group, const QVFC::LString& service);
    // The sessions of the user's groups, once per group that reaches them; closed ones only when
    // asked for.
    void GetSessions(bool closedToo, std::vector<SSessionEntry>& list);
    bool AddToSession(const QVFC::LIdent& session);
    bool RemoveFromSession(const QVFC::LIdent& session);
    // The older repositories keep no session permissions: these raise the not-implemented
    // exception.
    void SetSessionPerms(const QVFC::LIdent& session, const std::vector<QVDB::SPermissionEntry>& list);
    void GetSessionPerms(const QVFC::LIdent& session, std::vector<QVDB::SPermissionEntry>& list);
    void GetAllSessionPerms(const QVFC::LIdent& session, std::vector<QVDB::SPermissionEntry>& list);

    // ---- cases ----
    // Mask 0: the cases of the user's groups and those open to all; else the cases whose
    // case-user flags share a bit with the mask.
    void GetCases(std::vector<QVDB::SCaseEntry>& list, uint32_t mask) override;
    void GetCasesWithPerm(const QVDB::SPermissionEntry& permission, std::vector<QVDB::SCaseEntry>& list) override;
    // kOpened, kAlreadyOpen, kCaseLocked (the user's flag 8 or the case's lock), kNoSuchCase
    // (nothing left behind) or kLeaseFailed. In the handle's transaction or an own read committed
    // one; deadlocks of its own statements are tried again.
    int OpenCase(const QVFC::LIdent& caseIdent) override;
    // Resets the open flag of a case this object opened; true without a statement otherwise.
    bool CloseCase(const QVFC::LIdent& caseIdent) override;
    bool SetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) override;
    bool ResetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) override;
    // 0 without a row or for NULL.
    uint32_t GetCaseFlags(const QVFC::LIdent& caseIdent) override;
    // The older repositories lock a case through the case (ICase::Lock): not implemented here.
    bool LockCaseExclusive(const QVFC::LIdent& caseIdent) override;
    // False, nothing done: OpenCase renews the lease.
    bool RenewCaseLease(const QVFC::LIdent&) { return false; }

    // ---- roles and permissions ----
    // Replaces the user's type-0 role in the business; true also when no row changed.
    bool SetBusinessRole(const QVFC::LIdent& business, int role) override;
    QVFC::TPtr<QVDB::IRole> GetBusinessRole(const QVFC::LIdent& business) override;
    // Replace the permissions of the user's implicit role (false without one).
    bool SetBusinessPerms(const QVFC::LIdent& business, const std::vector<QVDB::SPermissionEntry>& list) override;
    // Empty the implicit role's permissions (false without one); the number is not used.
    bool SetBusinessPermsSetUserType(const QVFC::LIdent& business, int role) override;
    void GetBusinessPerms(const QVFC::LIdent& business, std::vector<QVDB::SPermissionEntry>& list) override;
    bool AddCase(const QVFC::LIdent& caseIdent) override;
    bool RemoveCase(const QVFC::LIdent& caseIdent) override;
    bool SetCaseRole(const QVFC::LIdent& caseIdent, int role) override;
    // Role 1 for a case open to all (empty without that row); else the user's type-0 role in a
    // group of the case.
    QVFC::TPtr<QVDB::IRole> GetCaseRole(const QVFC::LIdent& caseIdent) override;
    bool SetCasePerms(const QVFC::LIdent& caseIdent, const std::vector<QVDB::SPermissionEntry>& list) override;
    bool SetCasePermsSetUserType(const QVFC::LIdent& caseIdent, int role) override;
    // A case open to all: every permission with bit 2 of pm_state, state 3.
    void GetCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list) override;
    // One entry per (scope, permission), the states of its rows or'ed. The flag is not used: the
    // older repositories always answer an open case by its open-to-all rules.
    void GetAllCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list,
                         bool ignoreOpenToAll) override;

    // ---- preferences ----
    // Empty for a missing key and for an empty value.
    QVFC::LString GetPref(const QVFC::LString& key) override;
    // Removes the key and inserts the value in one transaction unless the handle's is begun.
    void SetPref(const QVFC::LString& key, const QVFC::LString& value) override;
    void RemovePref(const QVFC::LString& key) override;
    // Keys already in the map keep their values.
    void GetAllPrefs(std::map<QVFC::LString, QVFC::LString>& prefs) override;
    void SetPrefs(const std::map<QVFC::LString, QVFC::LString>& prefs) override;
    void GetRecentCases(std::vector<QVFC::LIdent>& list) override;
    // An empty list writes nothing.
    void SetRecentCases(const std::vector<QVFC::LIdent>& list) override;
    // The current issues only: the older repositories keep no active flags or primary issue.
    void GetIssuePrefs(const QVFC::LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>& active,
                       int& primary) override;
    void SetIssuePrefs(const QVFC::LIdent& caseIdent, const std::vector<int>& issues, const std::vector<bool>& active,
                       int primary) override;
    // Nothing is kept for organisations here.
    void GetOrganizations(const QVFC::LIdent&, std::vector<QVFC::LString>&) override {}
    void SetOrganizations(const QVFC::LIdent&, std::vector<QVFC::LString>) override {}

    // The cases this object opened and has not closed.
    std::vector<QVFC::LIdent> OpenCases() const;

private:
    bool SetImplicitPerms(const char* origin, bool caseRole, const QVFC::LIdent& scope,
                          const std::vector<QVDB::SPermissionEntry>* list);
    void ReadCaseList(const char* origin, const char* sql, const std::function<void(ibpp::Statement&)>& bind,
                      std::vector<QVDB::SCaseEntry>& list);

    mutable QVFC::LMutex m_openLock;
    std::vector<QVFC::LIdent> m_openCases;
};

} // namespace FBDB
