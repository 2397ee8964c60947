#include "CorvantisDB/IDbEngineAdmin.h"

#include "CorvantisDB/CCorvantisDB.h"
#include "CorvantisDB/postgres/PgEngineAdmin.h"
#include "CorvantisDB/sqlite/SqliteEngineAdmin.h"
#include "platform/ado/AdoConnectionString.h"

#include <strings.h>

std::unique_ptr<IDbEngineAdmin> EngineAdminFor(CCorvantisDB& master)
{
    switch (master.GetDialect().Kind()) {
    case ado::EngineKind::Sqlite: return std::make_unique<SqliteEngineAdmin>(master);
    case ado::EngineKind::Postgres: return std::make_unique<PgEngineAdmin>(master);
    }
    return nullptr; // not reached: every kind is listed above
}

std::string ConnectionStringForCatalog(const std::string& connectionString, const std::string& catalog)
{
    std::string out;
    bool placed = false;
    for (const ado::ConnParam& p : ado::ParseConnectionString(connectionString)) {
        const bool isCatalog =
            strcasecmp(p.name.c_str(), "Initial Catalog") == 0 || strcasecmp(p.name.c_str(), "Database") == 0;
        if (isCatalog && placed)
            continue;
        out += (out.empty() ? "" : ";") + p.name + "=" + ado::QuoteConnectionValue(isCatalog ? catalog : p.value);
        placed = placed || isCatalog;
    }
    if (!placed)
        out += (out.empty() ? "" : ";") + std::string("Initial Catalog=") + ado::QuoteConnectionValue(catalog);
    return out;
}
