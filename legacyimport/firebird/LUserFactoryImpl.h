#pragma once
// The users of a version 9 or 10 repository (QVUser): counted, found, added and listed; the
// logins (by name and password, by the account running the program), the repository's
// authentication domain with the switch of every stored password between its normal and its
// disabled (padded) form, and the users' security questions (QVUserPref rows "REPQ:<tag>" keyed
// by the user's decimal number, the answer enciphered). A domain's passwords are checked by the
// directory authority the builder was given (none: every domain login is refused).
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbUser.h"

namespace FBDB {

class LUserFactoryImpl : public QVDB::IUserFactory, public DBImpl {
public:
    explicit LUserFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LUserImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;

    // ---- logins ----
    // Only the account this program runs as (any letter case), which its system logon vouched
    // for; found by name alone when a domain is set or when forced.
    QVFC::TPtr<QVDB::IUser> LoginAccount(const QVDB::SLoginRequirements& requirements, const QVFC::LString& account,
                                         bool force, QVFC::TPtr<QVDB::IUser> user) override;
    // Empty under "kerberos" (no statement run); else FindByCredentials.
    QVFC::TPtr<QVDB::IUser> Login(const QVDB::SLoginRequirements& requirements, const QVFC::LString& name,
                                  const QVFC::LString& password, bool exactName) override;
    // The older repositories have no web sessions: always empty.
    QVFC::TPtr<QVDB::IUser> LoginSession(const QVDB::SLoginRequirements&, const QVFC::LString&, uint8_t*) override
    {
        return {};
    }
    // Always empty; the out token is cleared under "negotiate" and "kerberos".
    QVFC::TPtr<QVDB::IUser> LoginToken(const QVDB::SLoginRequirements& requirements, QVFC::LString& text,
                                       QVDB::SAuthToken* tokenIn, QVDB::SAuthToken*& tokenOut) override;
    QVFC::TPtr<QVDB::IUser> FindByUID(const QVFC::LIdent& user) override;
    // Exact name (letter case and apostrophes as given).
    QVFC::TPtr<QVDB::IUser> FindByUsername(const QVFC::LString& name) override;
    // With a domain: the directory's bind decides, u_password is not compared. Without one: the
    // stored password, except under "insecure". exactName false compares upper-cased names.
    QVFC::TPtr<QVDB::IUser> FindByCredentials(const QVFC::LString& name, const QVFC::LString& password, bool exactName,
                                              const QVDB::SLoginRequirements& requirements) override;

    // ---- this back end keeps no audit rows ----
    QVFC::TPtr<QVDB::IUser> AuditAdminSession(const QVFC::LString&, const QVDB::SLoginRequirements&) override { return {}; }
    QVFC::TPtr<QVDB::IUser> AuditUsersAdded(const QVFC::LString&) override { return {}; }
    QVFC::TPtr<QVDB::IUser> AuditMoverSession(const QVFC::LString&, const QVDB::SLoginRequirements&) override { return {}; }

    // ---- security questions (always an empty user) ----
    // Re-enciphers the answer of the user's rows of that question.
    QVFC::TPtr<QVDB::IUser> UpdateSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) override;
    QVFC::TPtr<QVDB::IUser> SetSecurityQ(int user, const QVFC::LString& answer, const QVFC::LString& question) override;
    // The first of the named user's questions, its answer deciphered.
    void GetSecurityQA(const QVFC::LString& name, std::vector<QVDB::SSecurityQAEntry>& list) override;
    int GetSecurityQACount(const QVFC::LString& name) override;
    // The user's questions only; other preferences stay.
    void DeleteSecurityQ(int user) override;

    // ---- additions and lists ----
    // Writes the user under the wanted identifier unless a row has it: gives that identifier
    // (nothing written for an existing one), empty without one. The user is not changed.
    QVFC::LIdent Add(QVFC::TPtr<QVDB::IUser> user, const QVFC::LIdent* wanted) override;
    void GetUsers(std::vector<QVDB::SUserEntry>& list) override;
    // With a business: its users once per type-0 role they hold there; without: every user, no
    // role name.
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* business) override;
    // Not kept by the older repositories: nothing is done.
    void GetUsersWithOfflineCases(std::vector<QVDB::SOfflineCaseEntry>&, const QVFC::LIdent*) override {}
    void GetAdminAuditReport(std::vector<QVDB::SAdminAuditEntry>&) override {}
    // Empty when no user has the legacy GUID.
    QVFC::LIdent MapToUID(const QVFC::LString& legacyGuid) override;

    // ---- the authentication domain ----
    // A domain disables every password and records it; an empty one enables them and removes
    // the record. The SID is not kept by the older repositories.
    void SetAuthDomain(const char* domain, const char* sid) override;
    // Deciphered; empty without a row.
    QVFC::LString GetAuthDomain(bool flag) override;
    // The GUID-keyed option the older repositories kept beside the domain; read only.
    QVFC::LString GetAuthDomainSid(bool flag) override;
    void UpdateADSid(bool) override {}

    // ---- the account this program runs as (the domain forms empty without an authority) ----
    QVFC::LString GetWindowsUserName() override;
    QVFC::LString GetWindowsUserDomain() override;
    QVFC::LString GetWindowsUserDN() override;
    QVFC::LString GetWindowsDomainSid() override;

    // The directory's bind as the user; false without an authority or a password. Nothing of
    // the password is logged.
    bool AuthenticateUser(const QVFC::LString& domain, const QVFC::LString& name, const QVFC::LString& password);
    // Every stored password padded (disabled) or unpadded (enabled), with the "AuthDomain" row
    // set or removed: all in one transaction unless the handle's is begun.
    void DisableAllPasswords(const QVFC::LString& domain);
    void EnableAllPasswords();

private:
    QVFC::TPtr<QVDB::IUser> FindOne(const char* origin, const char* where, const QVFC::LString& value);
    QVFC::LString ReadEncipheredOption(const char* key);
    void SwitchPasswords(const char* origin, bool disable, const QVFC::LString& domain);
    int AuthMode() const;
};

} // namespace FBDB
