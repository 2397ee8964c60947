#include "benchmarks/support/FilledCase.h"

#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace benchsupport {

namespace KS = KestrinSchema;

void Exec(CCorvantisDB& db, const std::string& sql)
{
    std::string error;
    if (!db.ExecuteNoRecords(sql, &error))
        throw std::runtime_error(sql + ": " + error);
}

void CreateCaseTables(CCorvantisDB& db, std::initializer_list<KS::ETable> others)
{
    auto create = [&](KS::ETable id) {
        Exec(db, db.GetDialect().Ddl().CreateTable(*GetKestrinSchema().GetTableDef(static_cast<uint32_t>(id))));
    };
    for (KS::ETable id : {KS::TRANSCRIPT, KS::ISSUE, KS::DOCUMENT, KS::RESEARCH, KS::PLEADING, KS::CASEINFO,
                          KS::ISSUERELATIONSHIP, KS::CASELOCATIONS, KS::NAVIGATIONCATEGORY})
        create(id);
    for (KS::ETable id : others)
        create(id);
    Exec(db, "INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, MinorVersion) VALUES (22, 0, "
             "'bench-case', 255, NULL, 1)");
}

namespace {

std::unique_ptr<CKestrinDB> CreateFilledCase(const Server& place, const std::string& folder, const std::string& catalog,
                                             const std::function<void(CCorvantisDB&)>& fill)
{
    {
        auto master = Master(place);
        std::string error;
        master->GetDialect().Admin(*master)->DropDatabase(catalog, error);
        if (!master->GetDialect().Admin(*master)->CreateDatabase(catalog, error))
            throw std::runtime_error(error);
    }
    {
        CCorvantisDB setup;
        ISQLServerDBConnParams p;
        p.SetParam("User Id", place.user);
        p.SetParam("Password", place.password);
        p.SetParam("Data Source", place.server);
        p.SetParam("Initial Catalog", catalog);
        std::string error;
        if (!setup.Open(&p, &error))
            throw std::runtime_error("cannot open " + catalog + ": " + error);
        fill(setup);
    }
    auto db = std::make_unique<CKestrinDB>();
    UpgradeCallbackPtr none;
    if (!db->Open(place.user.c_str(), place.password.c_str(), catalog.c_str(), place.server.c_str(), false,
                  (folder + "/" + catalog + ".mdf").c_str(), "Case", true, none))
        throw std::runtime_error("cannot open the case " + catalog);
    return db;
}

} // namespace

bool MakeFilledCase(FilledCase& c, bool pg, const std::string& catalog, const std::function<void(CCorvantisDB&)>& fill)
{
    if (std::exchange(c.attempted, true))
        return false;
    const std::string& folder = Folder().Path();
    Server place;
    if (!Locate(pg, folder, "server", place))
        return false;
    c.conninfo = Conninfo(place.cluster, catalog);
    c.db = CreateFilledCase(place, folder, catalog, fill);
    if (!pg)
        c.sqlitePath = EmbeddedDatabaseFile(folder + "/server", catalog);
    return true;
}

FilledCase& PreparedFilledCase(bool pg, const std::string& catalog, const std::function<void(CCorvantisDB&)>& fill)
{
    static std::map<std::pair<bool, std::string>, FilledCase> cases;
    FilledCase& c = cases[{pg, catalog}];
    MakeFilledCase(c, pg, catalog, fill);
    return c;
}

bool HasCase(benchmark::State& state, const FilledCase& c)
{
    if (c.db)
        return true;
    state.SkipWithError("no PostgreSQL cluster");
    return false;
}

SqliteHandle OpenCaseFile(benchmark::State& state, const FilledCase& c, int flags)
{
    SqliteHandle file = OpenSqlite(c.sqlitePath, flags);
    if (!file)
        state.SkipWithError("the case file cannot be opened");
    return file;
}

PgConnection ConnectCase(benchmark::State& state, const FilledCase& c)
{
    if (!HasCase(state, c))
        return nullptr;
    return ConnectPg(c.conninfo);
}

bool OpenCase(CKestrinDB& db, const Server& s, const std::string& catalog, const std::string& folder)
{
    UpgradeCallbackPtr none;
    return db.Open(s.user.c_str(), s.password.c_str(), catalog.c_str(), s.server.c_str(), false,
                   (folder + "/" + catalog + ".qvs").c_str(), "Bench", true, none);
}

std::string MakeEmptyCase(const Server& s, const std::string& catalog, const std::string& folder)
{
    {
        auto master = Master(s);
        std::string error;
        master->GetDialect().Admin(*master)->DropDatabase(catalog, error);
    }
    CString name(catalog.c_str());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(name, s.server.c_str(), (folder + "/" + catalog + ".qvs").c_str(), false, true, false,
                                  nullptr);
    return name.str();
}

bool StoredCase::Open(CKestrinDB& db) const
{
    return OpenCase(db, *this, catalog, Folder().Path());
}

const StoredCase* PreparedCase(bool pg, const std::string& catalog, const std::function<void(CKestrinDB&)>& seed)
{
    static std::map<std::pair<bool, std::string>, std::unique_ptr<StoredCase>> cases;
    auto& slot = cases[{pg, catalog}];
    if (slot)
        return slot->server.empty() ? nullptr : slot.get();
    slot = std::make_unique<StoredCase>();
    if (!Locate(pg, Folder().Path(), "cases", *slot))
        return nullptr;
    StoreLogin(*slot);
    slot->catalog = MakeEmptyCase(*slot, catalog, Folder().Path());
    if (seed) {
        CKestrinDB db;
        if (!slot->Open(db))
            throw std::runtime_error("cannot open the case " + catalog);
        seed(db);
        db.Close();
    }
    return slot.get();
}

bool OpenPreparedCase(benchmark::State& state, const StoredCase* c, CKestrinDB& db)
{
    if (c && c->Open(db))
        return true;
    state.SkipWithError("no PostgreSQL cluster");
    return false;
}

} // namespace benchsupport
