#pragma once
#include "platform/ado/AdoEngine.h"

#include <string>
#include <vector>

namespace ado {
std::unique_ptr<IEngine> CreatePgEngine();
// The folder of the PostgreSQL client programs (pg_dump, pg_restore): $TAVREL_PG_BINDIR, else
// the packaged version's folder when it exists, else empty (the programs are looked up on PATH).
std::string PgToolFolder();
// Runs a client program (a path, or a name looked up on PATH) with the password in its
// environment and raises with its error output when it fails. The child ends with the thread
// that started it: a program killed during a dump or restore leaves no pg_dump or pg_restore
// writing on.
void RunChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& password);
// The SCRAM verifier of a role's password, made here so that the password itself is never sent
// in a statement (nor reaches the server's log). The engine must be an open PostgreSQL one.
std::string PgPasswordVerifier(IEngine& engine, const std::string& password, const std::string& role);
}
