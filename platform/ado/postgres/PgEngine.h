#pragma once
#include "platform/ado/AdoEngine.h"

namespace ado {
std::unique_ptr<IEngine> CreatePgEngine();
// The folder of the PostgreSQL client programs (pg_dump, pg_restore): $TAVREL_PG_BINDIR, else
// the packaged version's folder when it exists, else empty (the programs are looked up on PATH).
std::string PgToolFolder();
}
