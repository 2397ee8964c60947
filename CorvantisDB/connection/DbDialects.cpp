/*
 * Maps an engine kind, given directly or found from a connection string, to its dialect object.
 * T-SQL is reachable only through Reference, since no engine kind leads to it. The results are
 * references, so callers keep pointers to them and own nothing.
 */
#include "CorvantisDB/connection/DbDialects.h"

#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/tsql/TSqlDialect.h"
#include "platform/ado/AdoConnectionString.h"

namespace DbDialects {

const CDbDialect& For(ado::EngineKind kind)
{
    // No default: an engine without a dialect is an error, never another engine's forms.
    switch (kind) {
    case ado::EngineKind::Sqlite: return SqliteDialect();
    case ado::EngineKind::Postgres: return PgDialect();
    }
    // Reached only by a value outside the cases above, such as a kind added to the enum without a
    // dialect.
    throw ado::ComError(E_INVALIDARG, "There is no SQL dialect for engine kind " +
                                          std::to_string(static_cast<int>(kind)));
}

const CDbDialect& ForConnectionString(const std::string& connectionString)
{
    return For(ado::MapConnectionString(connectionString).kind);
}

const CDbDialect& Reference()
{
    return TSqlDialect();
}

} // namespace DbDialects
