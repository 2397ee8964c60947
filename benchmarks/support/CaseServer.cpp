#include "benchmarks/support/CaseServer.h"

#include "benchmarks/support/PgCluster.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace benchsupport {

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

bool Locate(bool pg, const std::string& folder, const std::string& embedded, Server& s, const std::string& pgState)
{
    setenv("TAVREL_HOME", (folder + "/home").c_str(), 1);
    if (!pg) {
        s.server = "(embedded)" + folder + "/" + embedded;
        return true;
    }
    adotest::PgCluster c;
    if (!(pgState.empty() ? benchsupport::FindPgCluster(&c) : adotest::FindPgCluster(&c, pgState)))
        return false;
    s.server = c.host + "," + c.port;
    s.user = c.user;
    s.password = c.password;
    s.cluster = c;
    return true;
}

void UseEmbeddedLogin(bool pg, Server& s)
{
    if (pg)
        return;
    s.user = "embedded-login";
    s.password = "pw";
}

std::string Conninfo(const adotest::PgCluster& c, const std::string& database)
{
    return "host=" + c.host + " port=" + c.port + " user=" + c.user + " password=" + c.password + " dbname=" + database;
}

std::string ClusterConnection(const adotest::PgCluster& c)
{
    return "Provider=SQLOLEDB;Data Source=\"" + c.host + "," + c.port + "\";User Id=\"" + c.user +
           "\";Password=" + ado::QuoteConnectionValue(c.password);
}

void StoreLogin(const Server& s)
{
    qv_password_management_writer::CSqlServerPasswordWriter w;
    std::string l, p;
    w.EncryptText(s.user, l);
    w.EncryptText(s.password, p);
    w.WriteLoginInfo(s.server, l, p, false);
}

std::unique_ptr<CCorvantisDB> Master(const Server& s)
{
    auto master = std::make_unique<CCorvantisDB>();
    ISQLServerDBConnParams p;
    p.SetMasterLogin(s.server, s.user, s.password);
    std::string error;
    if (!master->Open(&p, &error))
        throw std::runtime_error("cannot open the server: " + error);
    return master;
}

void DropDatabases(const Server& s, const std::vector<std::string>& names)
{
    ISQLServerDBConnParams p;
    p.SetMasterLogin(s.server, s.user, s.password);
    CCorvantisDB master;
    std::string error;
    if (master.Open(&p, &error))
        for (const std::string& name : names)
            master.GetDialect().Admin(master)->DropDatabase(name, error);
}

std::string EmbeddedDatabaseFile(const std::string& serverFolder, const std::string& catalog)
{
    std::string found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(serverFolder))
        if (entry.path().filename().string().find(catalog) == 0 && entry.path().extension() == ".db")
            found = entry.path().string();
    return found;
}

} // namespace benchsupport
