#include "CorvantisDB/CTableKeyDdl.h"

#include <stdexcept>

const ITableKeyDdl& TableKeyDdlFor(ado::EngineKind kind)
{
    switch (kind) {
    case ado::EngineKind::Sqlite:
        return SqliteTableKeyDdl();
    case ado::EngineKind::Postgres:
        return PgTableKeyDdl();
    }
    throw std::logic_error("No table key statements for this engine");
}
