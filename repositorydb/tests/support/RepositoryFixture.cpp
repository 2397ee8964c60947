#include "repositorydb/tests/support/RepositoryFixture.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace repotest {

void RepositoryTest::SetUp()
{
    EngineTest::SetUp();
    if (IsSkipped())
        return;
    CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
    // Settings, backups and stored logins of the test stay in its folder.
    setenv("TAVREL_HOME", (Temp() + "/home").c_str(), 1);
    m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
    m_user = IsPg() ? Cluster().user : "";
    m_password = IsPg() ? Cluster().password : "";
    CreateRepository(m_db);
}

void RepositoryTest::TearDown()
{
    m_db.Close();
    if (!IsSkipped() && !m_catalogs.empty()) {
        std::unique_ptr<CCorvantisDB> master = Master();
        std::string error;
        for (const std::string& c : m_catalogs)
            master->GetDialect().Admin(*master)->DropDatabase(c, error);
    }
    unsetenv("TAVREL_HOME");
    CCXLogger::Destroy();
    EngineTest::TearDown();
}

std::string RepositoryTest::NewCatalog(const std::string& name)
{
    static std::atomic<int> n{0};
    m_catalogs.push_back(name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++));
    return m_catalogs.back();
}

void RepositoryTest::CreateRepository(CRepositoryDB& db, const std::string& name)
{
    db.Close();
    CString catalog(NewCatalog(name).c_str());
    db.CreateDB(m_user.c_str(), m_password.c_str(), catalog, m_server.c_str(), "");
    if (!db.OpenDB(m_user.c_str(), m_password.c_str(), catalog.GetString(), m_server.c_str()))
        throw std::runtime_error("cannot open the new repository " + catalog.str());
}

std::unique_ptr<CCorvantisDB> RepositoryTest::Master()
{
    auto db = std::make_unique<CCorvantisDB>();
    ISQLServerDBConnParams p;
    p.SetMasterLogin(m_server, m_user, m_password);
    std::string error;
    if (!db->Open(&p, &error))
        throw std::runtime_error("cannot open the server: " + error);
    return db;
}

std::unique_ptr<CRepositoryDB> RepositoryTest::OpenOther(bool repository)
{
    auto db = std::make_unique<CRepositoryDB>();
    if (repository) {
        CreateRepository(*db, "Other");
        return db;
    }
    const std::string catalog = NewCatalog("Empty");
    std::string error;
    std::unique_ptr<CCorvantisDB> master = Master();
    if (!master->GetDialect().Admin(*master)->CreateDatabase(catalog, error))
        throw std::runtime_error(error);
    if (!db->OpenDB(m_user.c_str(), m_password.c_str(), catalog.c_str(), m_server.c_str()))
        throw std::runtime_error("cannot open " + catalog);
    return db;
}

long RepositoryTest::Scalar(CCorvantisDB& db, const std::string& sql)
{
    _variant_t v;
    EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
    return v.IsNullOrEmpty() ? -1 : v.ToLong();
}

std::string RepositoryTest::Text(const std::string& sql)
{
    _variant_t v;
    EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
    return v.IsNullOrEmpty() ? std::string("<null>") : v.ToString();
}

void RepositoryTest::Exec(const std::string& sql)
{
    std::string error;
    ASSERT_TRUE(m_db.ExecuteNoRecords(sql, &error)) << sql << ": " << error;
}

int RepositoryTest::LinesWith(const std::string& text, int level) const
{
    int n = 0;
    for (const auto& line : m_sink->Lines())
        n += line.text.find(text) != std::string::npos && (level < 0 || line.level == level);
    return n;
}

} // namespace repotest

void repotest::RepositoryTest::StoreServerLogin()
{
    const std::string user = m_user.empty() ? "embedded-login" : m_user;
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, password;
    ASSERT_TRUE(writer.EncryptText(user, login));
    ASSERT_TRUE(writer.EncryptText(m_password.empty() ? "pw" : m_password, password));
    ASSERT_TRUE(writer.WriteLoginInfo(m_server + "\\MSSQLSERVER", login, password, false));
}
