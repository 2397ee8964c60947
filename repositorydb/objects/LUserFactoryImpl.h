#pragma once
// The user factory of a repository connection (kind 2): finds users, checks password,
// directory and web-session logins, writes the audit rows of administrators' logins and of
// added users, keeps security questions, lists users for the views and reports, and keeps the
// repository's directory settings.
#include "repositorydb/model/IDirectoryAuthority.h"
#include "repositorydb/objects/LUserImpl.h"
#include "repositorydb/model/QvdbUser.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <memory>

namespace NGDB {

// The installation setting (HKEY_LOCAL_MACHINE, the security key of the installation) that
// holds the pass-through marker: a password that, in directory mode, stands for a sign-in the
// caller has already checked. No marker is built in; without the setting no password is one.
constexpr const char* kPassThroughMarkerValue = "DirectoryPassThroughMarker";

// Equal texts, compared in a time that does not depend on where they differ.
bool ConstantTimeEquals(const std::string& a, const std::string& b);

// The text of the administrators' audit report for one name: an XML character data section,
// "none" for a NULL; a "]]>" inside the name is split over two sections.
QVFC::LString AuditCData(const QVFC::LString& text);

class LUserFactoryImpl : public QVDB::IUserFactory, public CRepDBSimpleQuerySet {
public:
    explicit LUserFactoryImpl(const QVFC::TPtr<IDatabase>& database);

    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    int Count() override;

    QVFC::TPtr<QVDB::IUser> LoginAccount(const QVDB::SLoginRequirements& requirements, const QVFC::LString& account,
                                         bool force, QVFC::TPtr<QVDB::IUser> user) override;
    QVFC::TPtr<QVDB::IUser> Login(const QVDB::SLoginRequirements& requirements, const QVFC::LString& name,
                                  const QVFC::LString& password, bool exactName) override;
    QVFC::TPtr<QVDB::IUser> LoginSession(const QVDB::SLoginRequirements& requirements, const QVFC::LString& session,
                                         uint8_t* flag) override;
    QVFC::TPtr<QVDB::IUser> LoginToken(const QVDB::SLoginRequirements& requirements, QVFC::LString& text,
                                       QVDB::SAuthToken* tokenIn, QVDB::SAuthToken*& tokenOut) override;
    QVFC::TPtr<QVDB::IUser> FindByUID(const QVFC::LIdent& user) override;
    QVFC::TPtr<QVDB::IUser> FindByUsername(const QVFC::LString& name) override;
    QVFC::TPtr<QVDB::IUser> FindByCredentials(const QVFC::LString& name, const QVFC::LString& password, bool exactName,
                                              const QVDB::SLoginRequirements& requirements) override;

    QVFC::TPtr<QVDB::IUser> AuditAdminSession(const QVFC::LString& name,
                                              const QVDB::SLoginRequirements& requirements) override;
    QVFC::TPtr<QVDB::IUser> AuditUsersAdded(const QVFC::LString& item) override;
    QVFC::TPtr<QVDB::IUser> AuditMoverSession(const QVFC::LString& name,
                                              const QVDB::SLoginRequirements& requirements) override;

    QVFC::TPtr<QVDB::IUser> UpdateSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) override;
    QVFC::TPtr<QVDB::IUser> SetSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) override;
    void GetSecurityQA(const QVFC::LString& name, std::vector<QVDB::SSecurityQAEntry>& list) override;
    int GetSecurityQACount(const QVFC::LString& name) override;
    void DeleteSecurityQ(int user) override;

    QVFC::LIdent Add(QVFC::TPtr<QVDB::IUser> user, const QVFC::LIdent* wanted) override;
    void GetUsers(std::vector<QVDB::SUserEntry>& list) override;
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* business) override;
    void GetUsersWithOfflineCases(std::vector<QVDB::SOfflineCaseEntry>& list, const QVFC::LIdent* caseIdent) override;
    void GetAdminAuditReport(std::vector<QVDB::SAdminAuditEntry>& list) override;
    QVFC::LIdent MapToUID(const QVFC::LString& legacyGuid) override;

    void SetAuthDomain(const char* domain, const char* sid) override;
    QVFC::LString GetAuthDomain(bool flag) override;
    QVFC::LString GetAuthDomainSid(bool flag) override;
    void UpdateADSid(bool flag) override;

    QVFC::LString GetWindowsUserName() override;
    QVFC::LString GetWindowsUserDomain() override;
    QVFC::LString GetWindowsUserDN() override;
    QVFC::LString GetWindowsDomainSid() override;

    // A new user bound to the factory's connection, no reference taken; null without memory.
    virtual LUserImpl* CreateUserImpl();
    // Runs a user SELECT and makes the user of its first row.
    QVFC::TPtr<QVDB::IUser> FetchUser(const CString& sql, const std::vector<_variant_t>& params, const char* origin);
    // The directory's check of the account's password; false (logged without the password)
    // when it refuses, or when no directory is set up.
    bool AuthenticateUser(const QVFC::LString& domain, const QVFC::LString& name, const QVFC::LString& password);

private:
    std::shared_ptr<IDirectoryAuthority> Authority() const;
    int AuthMode();
    QVFC::TPtr<QVDB::IUser> AuditSession(const QVFC::LString& name, const QVDB::SLoginRequirements& requirements,
                                         const char* category);
    QVFC::LString ReadOption(const char* key, const char* origin);
};

} // namespace NGDB
