#pragma once
// Users on the fixture's repository for the user factory and user entity tests: a builder that
// hands out the repository object of the fixture's database (so that its authentication mode
// counts), the user factory on it, users with chosen columns, and a directory that checks
// account, domain and password as a directory server does.
#include "repositorydb/model/IDirectoryAuthority.h"
#include "repositorydb/objects/LRepositoryImpl.h"
#include "repositorydb/objects/LUserFactoryImpl.h"
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/tests/support/CaseFixture.h"

#include <map>
#include <memory>
#include <string>

namespace repotest {

// The accounts of one domain. Like a directory server it answers a simple bind without a
// password with success (an unauthenticated bind), so a caller that lets an empty password
// through is caught by the tests.
class DirectoryStandIn : public NGDB::IDirectoryAuthority {
public:
    struct Account {
        std::string password, dnsForm, dn;
    };

    bool BindAsUser(const QVFC::LString& domain, const QVFC::LString& account, const QVFC::LString& password,
                    QVFC::LString& error) override
    {
        ++m_nBinds;
        if (password.empty())
            return true;
        if (QVFC::LString(domain).CompareNoCase(m_strDomain) != 0) {
            error = "no such domain";
            return false;
        }
        auto found = m_accounts.find(account);
        if (found == m_accounts.end() || found->second.password != password) {
            error = "invalid credentials";
            return false;
        }
        return true;
    }
    QVFC::LString GetDomainSid(const QVFC::LString& domain) override
    {
        ++m_nSidLookups;
        return domain.empty() || QVFC::LString(domain).CompareNoCase(m_strDomain) == 0 ? m_strSid : std::string();
    }
    bool GetAccountNames(const QVFC::LString& account, QVFC::LString& dnsForm, QVFC::LString& dn) override
    {
        auto found = m_accounts.find(account);
        if (found == m_accounts.end())
            return false;
        dnsForm = found->second.dnsForm;
        dn = found->second.dn;
        return true;
    }

    std::string m_strDomain = "corp.example";
    std::string m_strSid;
    std::map<std::string, Account> m_accounts;
    int m_nBinds = 0;
    int m_nSidLookups = 0;
};

// Hands out the repository object; the user factory asks nothing else of its builder.
class RepositoryOnlyBuilder : public QVDB::IFactoryBuilder {
public:
    bool Init(std::shared_ptr<IDatabaseUpgradeCallBack>, const char*, bool) override { return false; }
    bool Shutdown() override { return true; }
    QVFC::LIniFile& GetIniFile() override { return m_ini; }
    bool Connect(const QVDB::SConnect*) override { return false; }
    QVFC::TPtr<QVDB::IRepository> GetRepository() override { return m_pRepository; }
    QVFC::TPtr<QVDB::IFactory> GetFactory(int) override { return {}; }
    bool BeginTransaction() override { return false; }
    bool CommitTransaction() override { return false; }
    bool RollbackTransaction() override { return false; }
    QVDB::SConnect& GetConnection() override { return m_connect; }

    QVFC::TPtr<QVDB::IRepository> m_pRepository;
    QVFC::LIniFile m_ini;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
};

class UserTest : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        // The case fixture's database object has no builder; this one has.
        m_pDatabase = new NGDB::IDatabase(&m_builder);
        m_pDatabase->SetRepositoryDB(&m_db);
        m_db.AddRef();
        m_pRepository = new NGDB::LRepositoryImpl(m_pDatabase);
        ASSERT_TRUE(m_pRepository->ReadRepositoryRow());
        m_builder.m_pRepository = m_pRepository.Get();
        m_pDirectory = std::make_shared<DirectoryStandIn>();
        m_pDatabase->SetDirectoryAuthority(m_pDirectory);
        m_factory = new NGDB::LUserFactoryImpl(m_pDatabase);
    }
    void TearDown() override
    {
        m_factory.Reset();
        m_builder.m_pRepository.Reset();
        m_pRepository.Reset();
        if (m_pDatabase)
            m_pDatabase->DetachBuilder();
        CaseTest::TearDown();
    }

    // "insecure", "negotiate", "kerberos", or anything else for the default.
    void SetAuthMode(const std::string& mode)
    {
        m_pRepository->AddOption("auth_mode", mode, false);
        ASSERT_TRUE(m_pRepository->ReadRepositoryRow());
    }
    // A user with a password, names, e-mail and state.
    int32_t User(const std::string& name, const std::string& password = "pw", const std::string& first = "First",
                 const std::string& last = "Last", const std::string& email = "", const std::string& state = "A")
    {
        const int32_t id = AddUser(m_db, name);
        Exec("UPDATE QVUSER SET U_PASSWORD = " + Lit(QVDB::db_encrypt(password.c_str(), 64)) + ", U_FIRSTNAME = " +
             Lit(first) + ", U_LASTNAME = " + Lit(last) + ", U_EMAIL = " + Lit(email) + ", U_STATE = " + Lit(state) +
             " WHERE U_UID = " + std::to_string(id));
        return id;
    }
    QVFC::TPtr<NGDB::LUserImpl> Entity(int32_t user)
    {
        QVFC::TPtr<QVDB::IUser> found = m_factory->FindByUID(QVFC::LIdent(user));
        return QVFC::TPtr<NGDB::LUserImpl>(dynamic_cast<NGDB::LUserImpl*>(found.Get()));
    }

    RepositoryOnlyBuilder m_builder;
    QVFC::TPtr<NGDB::LRepositoryImpl> m_pRepository;
    std::shared_ptr<DirectoryStandIn> m_pDirectory;
    QVFC::TPtr<NGDB::LUserFactoryImpl> m_factory;
};

} // namespace repotest
