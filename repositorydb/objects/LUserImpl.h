#pragma once
// One user account of the repository: its row, its businesses, groups and cases with their
// case-user rows and leases, its roles and permissions in businesses and cases, the audit rows
// of additions made to it, and its preferences (QVUserPref). Nothing is cached: every list is
// read afresh. The only state beyond the record is the list of cases this object opened.
#include "foundation/threads/LMutex.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <functional>

namespace NGDB {

class LUserImpl : public QVDB::IUser, public CRepDBSimpleQuerySet {
public:
    static constexpr uint32_t kLeaseTimeout = 30;
    // A recent-case preference row holds at most this many characters.
    static constexpr size_t kRecentCasesPerRow = 511;

    explicit LUserImpl(const QVFC::TPtr<IDatabase>& database);
    ~LUserImpl() override;

    bool Store() override;
    // In one transaction: the preferences, the audit row, then the user row; when the user row
    // cannot be deleted nothing is.
    bool Delete() override;
    void Logoff() override;

    void GetBusinesses(std::vector<QVDB::SBusinessEntry>& list) override;
    bool AddBusiness(const QVFC::LIdent& business) override;
    bool RemoveBusiness(const QVFC::LIdent& business) override;
    bool AuditUserAdded(int32_t ignored, const QVFC::LString& name) override;
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override;
    bool AddQuarrel(const QVFC::LIdent& group) override;
    bool RemoveQuarrel(const QVFC::LIdent& group) override;
    void AuditCaseAdded(QVFC::LIdent user, QVFC::LIdent caseIdent) override;
    bool AuditQuarrelAdded(const QVFC::LIdent& user, const QVFC::LIdent& group) override;

    void GetCases(std::vector<QVDB::SCaseEntry>& list, uint32_t mask) override;
    void GetCasesWithPerm(const QVDB::SPermissionEntry& permission, std::vector<QVDB::SCaseEntry>& list) override;
    int OpenCase(const QVFC::LIdent& caseIdent) override;
    bool CloseCase(const QVFC::LIdent& caseIdent) override;
    bool SetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) override;
    bool ResetCaseFlags(const QVFC::LIdent& caseIdent, uint32_t flags) override;
    uint32_t GetCaseFlags(const QVFC::LIdent& caseIdent) override;
    // The exclusive lease batch: true when no live lease or offline hold of anyone stood in
    // the way, and the user's row now holds the exclusive flag.
    bool LockCaseExclusive(const QVFC::LIdent& caseIdent) override;

    bool SetBusinessRole(const QVFC::LIdent& business, int role) override;
    QVFC::TPtr<QVDB::IRole> GetBusinessRole(const QVFC::LIdent& business) override;
    bool SetBusinessPerms(const QVFC::LIdent& business, const std::vector<QVDB::SPermissionEntry>& list) override;
    bool SetBusinessPermsSetUserType(const QVFC::LIdent& business, int role) override;
    void GetBusinessPerms(const QVFC::LIdent& business, std::vector<QVDB::SPermissionEntry>& list) override;
    bool AddCase(const QVFC::LIdent& caseIdent) override;
    bool RemoveCase(const QVFC::LIdent& caseIdent) override;
    bool SetCaseRole(const QVFC::LIdent& caseIdent, int role) override;
    QVFC::TPtr<QVDB::IRole> GetCaseRole(const QVFC::LIdent& caseIdent) override;
    bool SetCasePerms(const QVFC::LIdent& caseIdent, const std::vector<QVDB::SPermissionEntry>& list) override;
    bool SetCasePermsSetUserType(const QVFC::LIdent& caseIdent, int role) override;
    void GetCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list) override;
    void GetAllCasePerms(const QVFC::LIdent& caseIdent, std::vector<QVDB::SPermissionEntry>& list,
                         bool ignoreOpenToAll) override;

    QVFC::LString GetPref(const QVFC::LString& key) override;
    void SetPref(const QVFC::LString& key, const QVFC::LString& value) override;
    void RemovePref(const QVFC::LString& key) override;
    void GetAllPrefs(std::map<QVFC::LString, QVFC::LString>& prefs) override;
    void SetPrefs(const std::map<QVFC::LString, QVFC::LString>& prefs) override;
    void GetRecentCases(std::vector<QVFC::LIdent>& list) override;
    void SetRecentCases(const std::vector<QVFC::LIdent>& list) override;
    void GetIssuePrefs(const QVFC::LIdent& caseIdent, std::vector<int>& issues, std::vector<bool>& active,
                       int& primary) override;
    void SetIssuePrefs(const QVFC::LIdent& caseIdent, const std::vector<int>& issues, const std::vector<bool>& active,
                       int primary) override;
    void GetOrganizations(const QVFC::LIdent& caseIdent, std::vector<QVFC::LString>& list) override;
    void SetOrganizations(const QVFC::LIdent& caseIdent, std::vector<QVFC::LString> list) override;

    // The cases this object opened, in the order opened.
    std::vector<QVFC::LIdent> GetOpenCases();

private:
    CString User() const;
    // Whether the case is open to all users (case state bit 2).
    bool IsOpenToAll(const QVFC::LIdent& caseIdent, const char* origin);
    void ReadPermissions(const char* origin, const CString& sql, std::vector<QVDB::SPermissionEntry>& list);
    void ReadCases(const char* origin, const CString& sql, const std::vector<_variant_t>& params,
                   std::vector<QVDB::SCaseEntry>& list);
    QVFC::TPtr<QVDB::IRole> ReadRole(const char* origin, const CString& sql, const std::vector<_variant_t>& params = {});
    bool WriteRolePerms(uint32_t role, const std::vector<QVDB::SPermissionEntry>& list);
    bool WriteUserType(uint32_t role, int number);
    int OpenCaseLocked(const QVFC::LIdent& caseIdent);

    QVFC::LMutex m_openCasesLock;
    std::vector<QVFC::LIdent> m_openCases;
};

// "Case.0x" and the case identifier in lower-case hexadecimal: the base of a case's keys.
QVFC::LString CasePrefBase(const QVFC::LIdent& caseIdent);

} // namespace NGDB
