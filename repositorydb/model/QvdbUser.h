#pragma once
// Users of the repository: the user's data (filled and read by the user factory, stored by the
// user entity), the user's businesses, groups, cases with their leases, roles, permissions and
// preferences; and the user factory (kind 2) with its finds, logins, lists, audit rows, security
// questions and directory settings. The texts without a column are kept for the other back end
// and never touched by the repository.
#include "foundation/text/LDate.h"
#include "foundation/settings/LPassword.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbRole.h"

#include <functional>
#include <map>
#include <vector>

namespace QVDB {

// Who asks for a login: a number, the client application ("Unknown" when none is given, at most
// 100 characters), a text, and the client computer ("Unknown" when none is given, at most 260
// characters). The user factory reads only the client computer, for the audit sessions.
struct SLoginRequirements {
    explicit SLoginRequirements(int number = 0, const char* application = nullptr, const char* text = nullptr,
                                const char* clientMachine = nullptr);
    int m_nNumber = 0;
    QVFC::LString m_strApplication;
    QVFC::LString m_strText;
    QVFC::LString m_strClientMachine;
};

// Token logins are not offered by this back end; the token carries nothing.
struct SAuthToken {};

// One user and one case held offline, or with a recent lease of the replication states.
struct SOfflineCaseEntry {
    QVFC::LIdent m_user;         // U_UID
    QVFC::LIdent m_case;         // C_UID
    QVFC::LString m_strCaseName; // C_NAME
    QVFC::LString m_strLastName, m_strFirstName, m_strUserName;
    QVFC::LDate m_leaseDate;     // CU_DATE in the server's local time
    int32_t m_nState = 0;        // CU_STATE
    bool m_bExpired = false;     // the lease is 30 seconds old or more
};

// One row of the administrators' audit report.
struct SAdminAuditEntry {
    QVFC::LIdent m_session, m_other; // left empty by the report
    QVFC::LDate m_modified;          // AA_MOD_DATE
    QVFC::LDate m_first, m_last;     // the table's first and last change
    QVFC::LString m_strEvent;        // EC_NAME
    QVFC::LString m_strOther;        // left empty by the report
    // The three item texts as XML character data sections, "none" for a NULL.
    QVFC::LString m_strModified;     // AA_ITEMMOD_NAME
    QVFC::LString m_strAffected;     // AA_ITEMAFCT_NAME
    QVFC::LString m_strCaseName;     // AA_CNAME
    QVFC::LString m_strUserName;     // AA_UNAME
};

// One security question of a user.
struct SSecurityQAEntry {
    QVFC::LIdent m_user;         // UP_UUID
    QVFC::LString m_strQuestion; // UP_VALUE as stored, "REPQ:" included
    QVFC::LString m_strAnswer;   // UP_KEY deciphered and trimmed
};

class IUser : public INamedEntity {
public:
    // Case-user state bits (CU_STATE) and the answers of OpenCase.
    static constexpr uint32_t kCaseOpen = 1, kCaseOffline = 4, kCaseExclusive = 8;
    static constexpr int kOpened = 1, kAlreadyOpen = 2, kHeldOffline = 4, kCaseLocked = 8, kNoSuchCase = 0;
    static constexpr int kLeaseFailed = static_cast<int>(0xFFFF0000u);

    QVFC::LString& GetLastName() { return m_strLastName; }         // U_LASTNAME
    QVFC::LString& GetFirstName() { return m_strFirstName; }       // U_FIRSTNAME
    QVFC::LString& GetEmail() { return m_strEmail; }               // U_EMAIL
    QVFC::LString& GetUserName() { return m_strUserName; }         // U_USERNAME
    QVFC::LPassword& GetPassword() { return m_Password; }          // U_PASSWORD, enciphered
    QVFC::LString& GetCountry() { return m_strCountry; }           // U_COUNTRY
    char& GetState() { return m_cState; }                          // first character of U_STATE
    QVFC::LString& GetLegacyGuid() { return m_strLegacyGuid; }     // U_LEGACYGUID

    // ---- the row, businesses and groups ----
    virtual void Logoff() = 0;
    virtual void GetBusinesses(std::vector<SBusinessEntry>& list) = 0;
    virtual bool AddBusiness(const QVFC::LIdent& business) = 0;
    virtual bool RemoveBusiness(const QVFC::LIdent& business) = 0;
    // Always true: a missing audit row never stops the addition.
    virtual bool AuditUserAdded(int32_t ignored, const QVFC::LString& name) = 0;
    // Ordinary groups only: a case's implicit group is never listed.
    virtual void GetQuarrels(std::vector<SQuarrelEntry>& list) = 0;
    virtual bool AddQuarrel(const QVFC::LIdent& group) = 0;
    virtual bool RemoveQuarrel(const QVFC::LIdent& group) = 0;
    virtual void AuditCaseAdded(QVFC::LIdent user, QVFC::LIdent caseIdent) = 0;
    virtual bool AuditQuarrelAdded(const QVFC::LIdent& user, const QVFC::LIdent& group) = 0;

    // ---- cases ----
    // Mask 0: the cases reached through the user's groups and those open to all users; else the
    // cases whose case-user row has one of the bits (and, unless the mask is exactly the
    // offline bit, a live lease).
    virtual void GetCases(std::vector<SCaseEntry>& list, uint32_t mask) = 0;
    // The cases in which the user holds the permission (its state is not tested).
    virtual void GetCasesWithPerm(const SPermissionEntry& permission, std::vector<SCaseEntry>& list) = 0;
    // kOpened, kAlreadyOpen, kHeldOffline, kCaseLocked, kNoSuchCase or kLeaseFailed.
    virtual int OpenCase(const QVFC::LIdent& caseIdent) = 0;
    virtual bool CloseCase(const QVFC::LIdent& caseIdent) = 0;
    virtual bool SetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) = 0;
    virtual bool ResetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) = 0;
    virtual uint32_t GetCaseFlags(const QVFC::LIdent& caseIdent) = 0;
    virtual bool LockCaseExclusive(const QVFC::LIdent& caseIdent) = 0;

    // ---- roles and permissions ----
    virtual bool SetBusinessRole(const QVFC::LIdent& business, int role) = 0;
    virtual QVFC::TPtr<IRole> GetBusinessRole(const QVFC::LIdent& business) = 0;
    virtual bool SetBusinessPerms(const QVFC::LIdent& business, const std::vector<SPermissionEntry>& list) = 0;
    // Role 1 grants the user-type permission, any other number revokes it.
    virtual bool SetBusinessPermsSetUserType(const QVFC::LIdent& business, int role) = 0;
    virtual void GetBusinessPerms(const QVFC::LIdent& business, std::vector<SPermissionEntry>& list) = 0;
    virtual bool AddCase(const QVFC::LIdent& caseIdent) = 0;
    virtual bool RemoveCase(const QVFC::LIdent& caseIdent) = 0;
    virtual bool SetCaseRole(const QVFC::LIdent& caseIdent, int role) = 0;
    virtual QVFC::TPtr<IRole> GetCaseRole(const QVFC::LIdent& caseIdent) = 0;
    virtual bool SetCasePerms(const QVFC::LIdent& caseIdent, const std::vector<SPermissionEntry>& list) = 0;
    virtual bool SetCasePermsSetUserType(const QVFC::LIdent& caseIdent, int role) = 0;
    virtual void GetCasePerms(const QVFC::LIdent& caseIdent, std::vector<SPermissionEntry>& list) = 0;
    // The user's effective permissions in the case, one entry per permission with the states of
    // every way to it combined.
    virtual void GetAllCasePerms(const QVFC::LIdent& caseIdent, std::vector<SPermissionEntry>& list,
                                 bool ignoreOpenToAll) = 0;

    // ---- preferences ----
    virtual QVFC::LString GetPref(const QVFC::LString& key) = 0;
    virtual void SetPref(const QVFC::LString& key, const QVFC::LString& value) = 0;
    virtual void RemovePref(const QVFC::LString& key) = 0;
    virtual void GetAllPrefs(std::map<QVFC::LString, QVFC::LString>& prefs) = 0;
    virtual void SetPrefs(const std::map<QVFC::LString, QVFC::LString>& prefs) = 0;
    virtual void GetRecentCases(std::vector<QVFC::LIdent>& list) = 0;
    virtual void SetRecentCases(const std::vector<QVFC::LIdent>& list) = 0;
    virtual void GetIssuePrefs(const QVFC::LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>& active,
                               int& primary) = 0;
    virtual void SetIssuePrefs(const QVFC::LIdent& caseIdent, const std::vector<int>& issues,
                               const std::vector<bool>& active, int primary) = 0;
    virtual void GetOrganizations(const QVFC::LIdent& caseIdent, std::vector<QVFC::LString>& list) = 0;
    virtual void SetOrganizations(const QVFC::LIdent& caseIdent, std::vector<QVFC::LString> list) = 0;

protected:
    QVFC::LString m_strOtherA;
    QVFC::LString m_strLastName;
    QVFC::LString m_strFirstName;
    QVFC::LString m_strEmail;
    QVFC::LString m_strUserName;
    QVFC::LPassword m_Password;
    QVFC::LString m_strOtherB, m_strOtherC, m_strOtherD, m_strOtherE;
    QVFC::LString m_strCountry;
    QVFC::LString m_strOtherF;
    char m_cState = 0;
    QVFC::LString m_strLegacyGuid;
    QVFC::LString m_strOtherG, m_strOtherH;
};

// Kind 2.
class IUserFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eUserFactory;
    IUserFactory() : IFactory(kKind) {}

    // ---- logins and finds (an empty pointer: nobody found, or the login refused) ----
    // A directory account the caller has identified: found by name alone, in directory mode or
    // when forced.
    virtual QVFC::TPtr<IUser> LoginAccount(const SLoginRequirements& requirements, const QVFC::LString& account,
                                           bool force, QVFC::TPtr<IUser> user) = 0;
    // Refused under the "kerberos" authentication mode; else FindByCredentials.
    virtual QVFC::TPtr<IUser> Login(const SLoginRequirements& requirements, const QVFC::LString& name,
                                    const QVFC::LString& password, bool exactName) = 0;
    // The user of a web session; the flag byte (when given) takes bit 0 of the session's flags.
    virtual QVFC::TPtr<IUser> LoginSession(const SLoginRequirements& requirements, const QVFC::LString& session,
                                           uint8_t* flag) = 0;
    // Not offered: always empty; the out token is cleared under "negotiate" and "kerberos".
    virtual QVFC::TPtr<IUser> LoginToken(const SLoginRequirements& requirements, QVFC::LString& text,
                                         SAuthToken* tokenIn, SAuthToken*& tokenOut) = 0;
    virtual QVFC::TPtr<IUser> FindByUID(const QVFC::LIdent& user) = 0;
    virtual QVFC::TPtr<IUser> FindByUsername(const QVFC::LString& name) = 0;
    // The password check of every password login: against the directory in directory mode,
    // else against the stored password (not at all under the "insecure" mode).
    virtual QVFC::TPtr<IUser> FindByCredentials(const QVFC::LString& name, const QVFC::LString& password,
                                                bool exactName, const SLoginRequirements& requirements) = 0;

    // ---- audit rows (a failed statement is only logged) ----
    virtual QVFC::TPtr<IUser> AuditAdminSession(const QVFC::LString& name, const SLoginRequirements& requirements) = 0;
    virtual QVFC::TPtr<IUser> AuditUsersAdded(const QVFC::LString& item) = 0;
    virtual QVFC::TPtr<IUser> AuditMoverSession(const QVFC::LString& name, const SLoginRequirements& requirements) = 0;

    // ---- security questions ----
    virtual QVFC::TPtr<IUser> UpdateSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) = 0;
    virtual QVFC::TPtr<IUser> SetSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) = 0;
    virtual void GetSecurityQA(const QVFC::LString& name, std::vector<SSecurityQAEntry>& list) = 0;
    virtual int GetSecurityQACount(const QVFC::LString& name) = 0;
    virtual void DeleteSecurityQ(int user) = 0;

    // ---- additions and lists (lists append) ----
    // The new row's identifier (also set on the user); with a wanted identifier that a user
    // has, that identifier and nothing written. A taken user name raises the exists exception.
    virtual QVFC::LIdent Add(QVFC::TPtr<IUser> user, const QVFC::LIdent* wanted) = 0;
    virtual void GetUsers(std::vector<SUserEntry>& list) = 0;
    virtual void GetUsersEx(std::vector<SUserEntryEx>& list, const QVFC::LIdent* business) = 0;
    virtual void GetUsersWithOfflineCases(std::vector<SOfflineCaseEntry>& list, const QVFC::LIdent* caseIdent) = 0;
    virtual void GetAdminAuditReport(std::vector<SAdminAuditEntry>& list) = 0;
    virtual QVFC::LIdent MapToUID(const QVFC::LString& legacyGuid) = 0;

    // ---- directory settings ----
    // A domain switches every stored password off and stores both options; an empty one
    // switches them on again and removes the options.
    virtual void SetAuthDomain(const char* domain, const char* sid) = 0;
    virtual QVFC::LString GetAuthDomain(bool flag) = 0;
    virtual QVFC::LString GetAuthDomainSid(bool flag) = 0;
    // Stores the domain's SID when the domain is set and its SID is not; raises the
    // application exception (code 31) when the directory gives none.
    virtual void UpdateADSid(bool flag) = 0;

    // ---- the account this program runs as ----
    virtual QVFC::LString GetWindowsUserName() = 0;
    virtual QVFC::LString GetWindowsUserDomain() = 0;
    virtual QVFC::LString GetWindowsUserDN() = 0;
    virtual QVFC::LString GetWindowsDomainSid() = 0;
};

} // namespace QVDB
