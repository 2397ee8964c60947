/*
 * Makes repositories in two ways. MakeRepository creates one, opens it through a CRepositoryDB and
 * records in Place how a raw peer reaches the same rows; MakeListRepository builds on it, once per
 * ListRepository. NewRepository creates one and has StartFactories open it by server name, which
 * relies on the login that RepositoryServer stored beforehand. Failure comes back as false, an
 * empty pointer or an empty server name, and a failed first try is remembered, not repeated.
 */
#include "benchmarks/support/Repository.h"

#include "repositorydb/objects/LFactoryBuilderImpl.h"

#include <map>
#include <utility>

namespace benchsupport {

bool MakeRepository(bool pg, CString catalog, CRepositoryDB& db, Place& place)
{
    const std::string& folder = Folder().Path();
    Server s;
    if (!Locate(pg, folder, "server", s))
        return false;
    if (pg) {
        place.conninfo = Conninfo(s.cluster, catalog.str());
        DropDatabases(s, {catalog.str()});
    }
    // The result of CreateDB is not looked at; whether the repository is usable is decided by
    // OpenDB below.
    db.CreateDB(s.user.c_str(), s.password.c_str(), catalog, s.server.c_str(), "");
    if (!db.OpenDB(s.user.c_str(), s.password.c_str(), catalog.GetString(), s.server.c_str()))
        return false;
    if (!pg)
        place.sqlitePath = EmbeddedDatabaseFile(folder + "/server", catalog.str());
    return true;
}

void MakeListRepository(ListRepository& r, bool pg, const std::string& catalog,
                        const std::function<void(CRepositoryDB&)>& fill)
{
    // The flag is set before any work, so a failed first try also returns here on later calls,
    // with ready still false.
    if (std::exchange(r.attempted, true))
        return;
    auto* db = new CRepositoryDB();
    Place place;
    if (!MakeRepository(pg, CString(catalog.c_str()), *db, place))
        return;
    r.conninfo = place.conninfo;
    r.sqlitePath = place.sqlitePath;
    fill(*db);
    r.database = new NGDB::IDatabase(nullptr);
    r.database->SetRepositoryDB(db);
    r.ready = true;
}

void StoreRepositoryLogin(bool pg, const Server& s)
{
    // Works on a copy, so the caller's Server keeps its name without the instance suffix.
    Server login = s;
    login.server += "\\MSSQLSERVER";
    UseEmbeddedLogin(pg, login);
    StoreLogin(login);
}

const Server& RepositoryServer(bool pg)
{
    static std::map<bool, Server> servers;
    if (auto found = servers.find(pg); found != servers.end())
        return found->second;
    // The entry is made before the search, so a failed search leaves an empty Server that later
    // calls return at once. References into a std::map stay valid when the other engine's entry is
    // added.
    Server& s = servers[pg];
    Server located;
    if (!Locate(pg, Folder().Path(), "server", located))
        return s;
    StoreRepositoryLogin(pg, located);
    s = located;
    return s;
}

QVFC::TPtr<QVDB::IFactoryBuilder> StartFactories(const std::string& server, const std::string& catalog)
{
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = server;
    connect.m_strDBName = catalog;
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    if (!builder || !builder->Init(nullptr, nullptr, false))
        return {};
    return builder;
}

QVFC::TPtr<QVDB::IFactoryBuilder> NewRepository(bool pg, const std::string& catalog)
{
    const Server& server = RepositoryServer(pg);
    if (server.server.empty())
        return {};
    if (pg)
        DropDatabases(server, {catalog});
    CRepositoryDB db;
    CString name(catalog.c_str());
    db.CreateDB(server.user.c_str(), server.password.c_str(), name, server.server.c_str(), "");
    return StartFactories(server.server, catalog);
}

uint64_t StatementsRun(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder)
{
    auto* impl = dynamic_cast<NGDB::LFactoryBuilderImpl*>(builder.Get());
    CRepositoryDB* db = impl && impl->GetDatabaseObject() ? impl->GetDatabaseObject()->GetRepositoryDB() : nullptr;
    // Answers 0 when the builder is empty or of another type, or when its database or connection
    // is absent.
    return db && db->GetConnection() ? db->GetConnection()->Engine().Counts().statements : 0;
}

} // namespace benchsupport
