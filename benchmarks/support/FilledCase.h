#pragma once
// Case databases made afresh for the benchmarks on the located server: filled through a plain
// connection in one go (the case benchmarks that read), or made empty and seeded through the
// case's own connection (those that write).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/RawPeers.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace benchsupport {

// Runs the statement; throws when it fails.
void Exec(CCorvantisDB& db, const std::string& sql);

// The tables a case opens with, then the others named, and the case's row.
void CreateCaseTables(CCorvantisDB& db, std::initializer_list<KestrinSchema::ETable> others);

// A filled case of one engine, made on its first use: db is null when PostgreSQL was asked for
// and no cluster runs.
struct FilledCase {
    bool attempted = false;
    std::unique_ptr<CKestrinDB> db;
    std::string sqlitePath; // the embedded server's file of the case
    std::string conninfo;   // libpq's connection text of the case (PostgreSQL)
};

// Makes c on the server of the engine (the embedded one in "server" below the benchmark's
// folder) unless that was attempted before: created under its catalog (an old one dropped first),
// filled through a plain connection in one go, then opened as a case. True when it was made now;
// throws when a step fails.
bool MakeFilledCase(FilledCase& c, bool pg, const std::string& catalog, const std::function<void(CCorvantisDB&)>& fill);

// The filled case of the engine and catalog, made on its first use.
FilledCase& PreparedFilledCase(bool pg, const std::string& catalog, const std::function<void(CCorvantisDB&)>& fill);

// True when c was made; otherwise false, the run marked.
bool HasCase(benchmark::State& state, const FilledCase& c);

// The raw peers' handles on the case: its embedded server's file opened with those flags, or a
// libpq connection to it; none, the run marked, when there is no such case.
SqliteHandle OpenCaseFile(benchmark::State& state, const FilledCase& c, int flags);
PgConnection ConnectCase(benchmark::State& state, const FilledCase& c);

// Opens the case of that catalog, its project file "<catalog>.qvs" in the folder.
bool OpenCase(CKestrinDB& db, const Server& s, const std::string& catalog, const std::string& folder);

// A new empty case of that catalog (an old one dropped first), its project file in the folder;
// the catalog it was made under.
std::string MakeEmptyCase(const Server& s, const std::string& catalog, const std::string& folder);

// An empty case on the located server, its login stored, its project file in the benchmark's
// folder.
struct StoredCase : Server {
    std::string catalog;
    bool Open(CKestrinDB& db) const;
};

// The case of that catalog on the engine's server (the embedded one in "cases"), made and seeded
// once through its own connection (no seed: not opened); null when PostgreSQL is asked for and
// no cluster runs. Throws when the new case does not open for its seed.
const StoredCase* PreparedCase(bool pg, const std::string& catalog,
                               const std::function<void(CKestrinDB&)>& seed = nullptr);

// Opens the prepared case with db; false, the run marked, when there is none or it does not open.
bool OpenPreparedCase(benchmark::State& state, const StoredCase* c, CKestrinDB& db);

} // namespace benchsupport
