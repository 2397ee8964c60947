#pragma once
// An open repository behind a factory builder on every engine's server, for the tests of the
// administration core: the login stored for the server, a new catalog, Init.
#include "CorvantisDB/CPasswordManagement.h"
#include "repositorydb/LFactoryBuilderImpl.h"
#include "repositorydb/tests/support/RepositoryFixture.h"

namespace admintest {

class AdminRepositoryTest : public repotest::RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (IsSkipped())
            return;
        const std::string user = m_user.empty() ? "embedded-login" : m_user;
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        ASSERT_TRUE(writer.EncryptText(user, login));
        ASSERT_TRUE(writer.EncryptText(m_password.empty() ? "pw" : m_password, password));
        ASSERT_TRUE(writer.WriteLoginInfo(m_server + "\\MSSQLSERVER", login, password, false));

        QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
        connect.m_strHost = m_server;
        connect.m_strDBName = NewCatalog("Admin");
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &connect;
        m_pBuilder = QVFC::TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        ASSERT_TRUE(m_pBuilder->Init(nullptr, nullptr, false));
    }

    void TearDown() override
    {
        if (m_pBuilder)
            m_pBuilder->Shutdown();
        m_pBuilder.Reset();
        RepositoryTest::TearDown();
    }

    // The builder's own repository database.
    CRepositoryDB& Db()
    {
        return *static_cast<NGDB::LFactoryBuilderImpl&>(*m_pBuilder).GetDatabaseObject()->GetRepositoryDB();
    }
    long BuilderScalar(const std::string& sql) { return Scalar(Db(), sql); }
    void BuilderExec(const std::string& sql)
    {
        std::string error;
        ASSERT_TRUE(Db().ExecuteNoRecords(sql, &error)) << sql << ": " << error;
    }

    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
};

} // namespace admintest
