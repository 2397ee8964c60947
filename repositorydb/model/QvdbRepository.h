#pragma once
// The repository interfaces that a program opens a repository through: the factory builder
// (one per connection), the repository object with its options, the identity factory, and the
// user-session manager that the repository hands out.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "foundation/settings/LIniFile.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbEntity.h"

#include <map>
#include <memory>

namespace QVDB {

struct SLoginRequirements; // QvdbUser.h

// The session of one user of a repository on the local network: a session row kept alive,
// the case it has open, and the sweep of the stale sessions of every user.
class IUserSessionManager : public QVFC::LRefCount {
public:
    ~IUserSessionManager() override = default;

    virtual bool Create(unsigned long user, const SLoginRequirements& requirements) = 0;
    virtual bool Delete() = 0;
    virtual bool SetCase(unsigned long caseNumber, const char* caseDbConnection, const char* caseFolder) = 0;
    // Stamps the session's last update and sweeps the stale sessions.
    virtual bool Touch() = 0;
    // The repository's session time-out; 600 without the option.
    virtual int GetSessionTimeoutInSecs() = 0;
    // "host\server" of the connection: the key the session is known by.
    virtual QVFC::LString GetServerName() = 0;
    // The user and case of a live session; false (the out-arguments unchanged) for none.
    virtual bool FindSession(const char* sessionId, unsigned long& user, unsigned long& caseNumber) = 0;

    const QVFC::LString& GetSessionId() const { return m_strSessionId; }

protected:
    QVFC::LString m_strSessionId; // empty until Create succeeds
};

class IRepository : public INamedEntity {
public:
    // 0 insecure, 1 default, 2 negotiate, 3 kerberos.
    enum EAuthMode { eAuthInsecure = 0, eAuthDefault = 1, eAuthNegotiate = 2, eAuthKerberos = 3 };

    virtual int GetAuthMode() = 0;
    // The value as stored (an enciphered value stays enciphered); empty without the option.
    virtual QVFC::LString GetOption(const QVFC::LString& key) = 0;
    virtual bool AddOption(const QVFC::LString& key, const QVFC::LString& value, bool encipher) = 0;
    // "TRUE" when the user has the per-user option, or any security question; else "FALSE".
    virtual QVFC::LString GetOption(unsigned long user, const QVFC::LString& name) = 0;
    virtual bool AddOption(unsigned long user, const QVFC::LString& name, const QVFC::LString& value,
                           bool encipher) = 0;
    virtual bool RemoveOption(const QVFC::LString& key) = 0;
    virtual QVFC::LIdent GetUpgradeIdent() = 0;
    virtual QVFC::TPtr<IUserSessionManager> GetUserSessionManager() = 0;
    // Whether the user has at most one live session on the case from this machine.
    virtual bool HasSingleSession(const QVFC::LIdent& caseIdent, const QVFC::LIdent& user) = 0;
    virtual bool SetSessionTimeout(int seconds) = 0;
    // Seconds; 600 without the option.
    virtual int GetSessionTimeout() = 0;
    virtual bool ReadRepositoryRow() = 0;
    // Reads the row and checks the version under the call-back (which may upgrade).
    virtual bool Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback) = 0;
    virtual bool IsAccessedRemotely() = 0;
};

// Kind 0: makes no entities and allocates nothing in this back end.
class IIdentFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eIdentFactory;
    IIdentFactory() : IFactory(kKind) {}
    virtual QVFC::LIdent Alloc() = 0;

protected:
    QVFC::LIdent m_ident[5];
};

class IFactoryBuilder : public QVFC::LRefCount {
public:
    ~IFactoryBuilder() override = default;

    // The path may be null (no configuration file); the flag is not used.
    virtual bool Init(std::shared_ptr<IDatabaseUpgradeCallBack> callback, const char* iniPath, bool flag) = 0;
    virtual bool Shutdown() = 0;
    virtual QVFC::LIniFile& GetIniFile() = 0;
    virtual bool Connect(const SConnect* connect) = 0;
    virtual QVFC::LString& GetBuilderName() { return m_strName; }
    virtual QVFC::TPtr<IRepository> GetRepository() = 0;
    // The factory of the kind (EFactoryKind), made on first request and kept; empty for an
    // unknown kind.
    virtual QVFC::TPtr<IFactory> GetFactory(int kind) = 0;
    // The factory of the interface T (IUserFactory, ICaseFactory, ...): that of T's kind, empty
    // when the builder makes none of it.
    template <class T>
    QVFC::TPtr<T> GetFactoryOf()
    {
        return QVFC::TPtr<T>(dynamic_cast<T*>(GetFactory(T::kKind).Get()));
    }
    virtual void ReservedHookA(void*) {}
    virtual void ReservedHookB(void*) {}
    // Nested: only the outermost level reaches the server.
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual bool RollbackTransaction() = 0;
    virtual SConnect& GetConnection() = 0;
    virtual bool ReservedTestA() { return false; }
    // The administrator the administration audit rows name for what is done through this
    // builder's factories from now on (kept over reconnections). A builder that keeps no such
    // trail ignores it.
    virtual void SetAuditUser(const QVFC::LIdent& user) { (void)user; }
    virtual bool ReservedTestB() { return true; }

protected:
    std::map<int, QVFC::TPtr<IFactory>> m_factories;
    QVFC::LString m_strName;
};

} // namespace QVDB
