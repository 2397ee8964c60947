#pragma once
#include "platform/ado/AdoEngine.h"

namespace ado {
std::unique_ptr<IEngine> CreatePgEngine();
// The folder of the PostgreSQL client programs (pg_dump, pg_restore): $TAVREL_PG_BINDIR, else
// the packaged version's folder when it exists, else empty (the programs are looked up on PATH).
std::string PgToolFolder();
// The SCRAM verifier of a role's password, made here so that the password itself is never sent
// in a statement (nor reaches the server's log). The engine must be an open PostgreSQL one.
std::string PgPasswordVerifier(IEngine& engine, const std::string& password, const std::string& role);
}
