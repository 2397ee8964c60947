#include "CorvantisDB/IDdlRenderer.h"

#include "CorvantisDB/DB_SCHEMA.h"
#include "CorvantisDB/postgres/PgDdlRenderer.h"
#include "CorvantisDB/sqlite/SqliteDdlRenderer.h"

std::string IDdlRenderer::CreateTable(const DB_TABLE& table, const std::vector<std::string>& extraConstraints) const
{
    return CreateTable(TablePropsOf(table, eSqlServer), extraConstraints);
}

const IDdlRenderer& DdlRendererFor(ado::EngineKind kind)
{
    static const SqliteDdlRenderer sqlite;
    static const PgDdlRenderer postgres;
    switch (kind) {
    case ado::EngineKind::Sqlite: return sqlite;
    case ado::EngineKind::Postgres: return postgres;
    }
    return sqlite; // not reached: every kind is listed above
}
