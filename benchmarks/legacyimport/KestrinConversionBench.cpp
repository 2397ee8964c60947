// An old Kestrin project of 1,000, 10,000 and 40,000 annotations on one transcript (layout B, one
// issue link each; also of 0 and 10, where the conversion's fixed part, the new case, is all or
// nearly all of it) converted into a new case through the Kestrin project conversion, beside the
// same rows read from the project by one raw SELECT and written into a case's annotation and
// issue-link tables by prepared INSERTs of the engine's C API in one transaction, the two by
// turns in one run (each raw round into a case of its own, converted before the clock starts).
// On SQLite it also runs the conversion against a peer that does the conversion's unavoidable
// work too: a new file made by one exec of the case's schema text, and the rows with the keys
// checked (the raw copy above writes into a case made beforehand, with the keys off).
// Prints the ratio per engine and size with the spread of the rounds at the end, and each side's
// thread time split into user and system time. The PostgreSQL run uses a cluster of the
// program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/tests/support/KestrinProjectBuilder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kRounds = 5;

std::map<std::pair<bool, uint32_t>, benchsupport::Interleaved> g_figures;

// SQLite only: the conversion against a peer that also does the work the conversion cannot skip.
std::map<uint32_t, benchsupport::Interleaved> g_fair;

// The thread's user and system time of each side's rounds (the kernel's share: the case's files,
// folders and syncs on our side), summed over the rounds of one size.
struct SThreadTimes {
    double user[2] = {0, 0}, system[2] = {0, 0};
    int rounds[2] = {0, 0};
};
std::map<std::pair<bool, uint32_t>, SThreadTimes> g_times;

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Adds the user and system time the thread spends in body to side 0 (ours) or 1 (the peer).
bool Timed(SThreadTimes& times, int side, const std::function<bool()>& body)
{
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    const bool ok = body();
    getrusage(RUSAGE_THREAD, &after);
    times.user[side] += Seconds(after.ru_utime) - Seconds(before.ru_utime);
    times.system[side] += Seconds(after.ru_stime) - Seconds(before.ru_stime);
    ++times.rounds[side];
    return ok;
}

class CBenchConverter : public CKestrinProjectConverter {
public:
    using CKestrinProjectConverter::CKestrinProjectConverter;
    bool ImportUser(uint32_t oldNumber, const char* oldName) override { return AddUser(oldNumber + 10, oldName); }
    uint32_t GetMappedUserId(uint32_t oldNumber) override { return oldNumber + 10; }
};

struct Setup {
    bool ready = false;
    benchsupport::Server server;
    std::string root;
    std::unique_ptr<kestrintest::CKestrinProjectBuilder> project;
    uint32_t annotations = 0;
    int made = 0;
    std::vector<std::string> catalogs;
};

Setup& Make(bool pg, uint32_t annotations)
{
    static std::map<std::pair<bool, uint32_t>, Setup> setups;
    Setup& s = setups[{pg, annotations}];
    if (s.ready)
        return s;
    s.annotations = annotations;
    s.root = benchsupport::Folder().Path() + (pg ? "/pg_" : "/sqlite_") + std::to_string(annotations);
    if (!benchsupport::Locate(pg, benchsupport::Folder().Path(), "sqlite/server", s.server))
        return s;
    benchsupport::UseEmbeddedLogin(pg, s.server);
    benchsupport::StoreLogin(s.server);
    fs::create_directories(s.root + "/cases");
    fs::create_directories(s.root + "/tmp");
    setenv("TMPDIR", (s.root + "/tmp").c_str(), 1);
    s.project = std::make_unique<kestrintest::CKestrinProjectBuilder>(s.root + "/projects", "Big", false,
                                                                      CKestrinProjectConversion::kVersionB);
    kestrintest::CKestrinProjectBuilder& p = *s.project;
    p.AddUser(7, "oldbob");
    p.AddIssue(1, "Damages", 3);
    p.AddTranscript(11, "TX-1", "Smith", 2019 << 16 | 3 << 8 | 4, 0xFFFF);
    p.WriteTranscriptFile("TX-1", 40, 1);
    p.Exec("BEGIN");
    for (uint32_t i = 1; i <= annotations; ++i) {
        p.AddAnnotation(100 + i, 11, 0, "note of annotation " + std::to_string(i), "", 7,
                        (1 + i % 40) << 16 | (1 + i % 25) << 8);
        p.LinkIssue(100 + i, 1);
    }
    p.Exec("COMMIT");
    s.ready = true;
    return s;
}

std::string NextCase(Setup& s, bool pg)
{
    const std::string name = std::string("bench_kconv_") + (pg ? "pg_" : "sq_") +
                             std::to_string(s.annotations) + "_" + std::to_string(s.made++);
    s.catalogs.push_back(name);
    return s.root + "/cases/" + name + ".qvp";
}

// Converts the project into a new case; true when every annotation is there.
bool Convert(Setup& s, bool pg, uint32_t annotations)
{
    CKestrinProjectConversion conversion;
    CBenchConverter converter(conversion.GetCaseUsers());
    if (conversion.Convert(converter, s.project->LinkPath(), NextCase(s, pg), s.server.server, false,
                           static_cast<IProgressCXMimic*>(nullptr)) != S_OK)
        return false;
    _variant_t v;
    return conversion.GetCaseDatabase()->ExecuteScalar("SELECT COUNT(*) FROM Annotation", v) &&
           v.ToInt64() == static_cast<int64_t>(annotations);
}

struct SRawRow {
    int64_t id, transcript, user, raw1, raw2, raw3, raw4, display;
    std::string comments;
};

// The project's annotations with their issue by one SELECT of the project file.
std::vector<SRawRow> ReadProject(const std::string& path)
{
    std::vector<SRawRow> rows;
    benchsupport::SqliteHandle db = benchsupport::OpenSqlite(path, SQLITE_OPEN_READONLY);
    benchsupport::EachSqliteRow(db.get(),
                                "SELECT a.AnnotID, a.TranscriptID, a.UserID, a.RawLocation1, a.RawLocation2, "
                                "a.RawLocation3, a.RawLocation4, a.DisplayLocation, a.Comments FROM AllAnnotCX a "
                                "ORDER BY a.AnnotID",
                                [&](sqlite3_stmt* st) {
                                    rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                                                    sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3),
                                                    sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5),
                                                    sqlite3_column_int64(st, 6), sqlite3_column_int64(st, 7),
                                                    benchsupport::ColumnText(st, 8)});
                                });
    return rows;
}

[[gnu::noinline]] bool SqliteWrite(sqlite3* db, const std::vector<SRawRow>& rows, int64_t transcript, int64_t user,
                                   int64_t issue)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* link = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Annotation (UserId, TranscriptId, RawLocation1, RawLocation2, RawLocation3, "
                       "RawLocation4, RawLocation5, DisplayLocationCache, Comments, Attachment, FollowUpFlag, "
                       "RepresentativeTextCache, IsQuickMark, PrimaryIssue) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, '', 0, "
                       "'', 0, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (?, ?)", -1, &link, nullptr);
    bool ok = insert && link;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const SRawRow& r = rows[i];
        sqlite3_bind_int64(insert, 1, user);
        sqlite3_bind_int64(insert, 2, transcript);
        sqlite3_bind_int64(insert, 3, r.raw1);
        sqlite3_bind_int64(insert, 4, r.raw2);
        sqlite3_bind_int64(insert, 5, r.raw3);
        sqlite3_bind_int64(insert, 6, r.raw4);
        sqlite3_bind_int64(insert, 7, r.display);
        sqlite3_bind_text(insert, 8, r.comments.c_str(), static_cast<int>(r.comments.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 9, issue);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        sqlite3_bind_int64(link, 1, issue);
        sqlite3_bind_int64(link, 2, sqlite3_last_insert_rowid(db));
        ok = ok && sqlite3_step(link) == SQLITE_DONE;
        sqlite3_reset(link);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(link);
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

[[gnu::noinline]] bool PgWrite(PGconn* conn, const std::vector<SRawRow>& rows, int64_t transcript, int64_t user,
                               int64_t issue)
{
    PQclear(PQexec(conn, "BEGIN"));
    PQclear(PQprepare(conn, "ins",
                      "INSERT INTO annotation (userid, transcriptid, rawlocation1, rawlocation2, rawlocation3, "
                      "rawlocation4, rawlocation5, displaylocationcache, comments, attachment, followupflag, "
                      "representativetextcache, isquickmark, primaryissue) VALUES ($1, $2, $3, $4, $5, $6, 0, $7, "
                      "$8, '', false, '', false, $9) RETURNING annotationid",
                      9, nullptr));
    PQclear(PQprepare(conn, "link", "INSERT INTO issueannotation (issueid, annotationid) VALUES ($1, $2)", 2, nullptr));
    bool ok = true;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const SRawRow& r = rows[i];
        const std::string values[] = {std::to_string(user),   std::to_string(transcript), std::to_string(r.raw1),
                                      std::to_string(r.raw2), std::to_string(r.raw3),     std::to_string(r.raw4),
                                      std::to_string(r.display), r.comments, std::to_string(issue)};
        const char* params[9];
        for (int p = 0; p < 9; ++p)
            params[p] = values[p].c_str();
        PGresult* res = PQexecPrepared(conn, "ins", 9, params, nullptr, nullptr, 0);
        ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        const std::string id = ok ? PQgetvalue(res, 0, 0) : "";
        PQclear(res);
        const std::string issueText = std::to_string(issue);
        const char* linkParams[2] = {issueText.c_str(), id.c_str()};
        res = ok ? PQexecPrepared(conn, "link", 2, linkParams, nullptr, nullptr, 0) : nullptr;
        ok = ok && PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
    }
    PGresult* end = PQexec(conn, ok ? "COMMIT" : "ROLLBACK");
    ok = ok && PQresultStatus(end) == PGRES_COMMAND_OK;
    PQclear(end);
    PQclear(PQexec(conn, "DEALLOCATE ALL"));
    return ok;
}

// A case the conversion made, holding the user, transcript and issue the raw rows name, closed.
struct SRawTarget {
    std::string catalog, file;
    int64_t transcript = 0, user = 0, issue = 0;
};

bool MakeRawTarget(Setup& s, bool pg, SRawTarget& target)
{
    CKestrinProjectConversion conversion;
    CBenchConverter converter(conversion.GetCaseUsers());
    if (conversion.Convert(converter, s.project->LinkPath(), NextCase(s, pg), s.server.server, false,
                           static_cast<IProgressCXMimic*>(nullptr)) != S_OK)
        return false;
    CKestrinDB& db = *conversion.GetCaseDatabase();
    _variant_t transcript, user, issue;
    db.ExecuteScalar("SELECT MIN(TranscriptId) FROM Transcript", transcript);
    db.ExecuteScalar("SELECT MIN(UserId) FROM Annotation", user);
    db.ExecuteScalar("SELECT MIN(IssueId) FROM Issue", issue);
    target.catalog = conversion.GetCatalog();
    target.file = pg ? std::string()
                     : benchsupport::EmbeddedDatabaseFile(benchsupport::Folder().Path() + "/sqlite/server", target.catalog);
    target.transcript = transcript.ToInt64();
    // A project of no annotations leaves none to name a user: its raw copy writes no row.
    target.user = user.IsNullOrEmpty() ? 0 : user.ToInt64();
    target.issue = issue.ToInt64();
    db.Close();
    return true;
}

// The schema of a case as its file holds it, every statement in the order it was made.
std::string CaseSchemaText(const std::string& file)
{
    std::string text;
    benchsupport::SqliteHandle db = benchsupport::OpenSqlite(file, SQLITE_OPEN_READONLY);
    benchsupport::EachSqliteRow(db.get(), "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                                [&](sqlite3_stmt* st) { text += benchsupport::ColumnText(st, 0) + ";\n"; });
    return text;
}

// A new database file made by one exec of the case's schema text in one transaction.
bool RawSchema(const std::string& schema, const std::string& file)
{
    std::filesystem::remove(file);
    benchsupport::SqliteHandle db = benchsupport::OpenSqlite(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return false;
    benchsupport::RegisterCollations(db.get());
    const std::string text = "BEGIN;\n" + schema + "COMMIT;";
    return sqlite3_exec(db.get(), text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RawCopy(Setup& s, bool pg, uint32_t annotations, const SRawTarget& t, bool keys = false)
{
    const std::vector<SRawRow> rows = ReadProject(s.project->DatabasePath());
    if (rows.size() != annotations)
        return false;
    if (pg) {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(benchsupport::Conninfo(s.server.cluster, t.catalog));
        return PgWrite(conn.get(), rows, t.transcript, t.user, t.issue);
    }
    benchsupport::SqliteHandle handle = benchsupport::OpenSqlite(t.file, SQLITE_OPEN_READWRITE);
    benchsupport::RegisterCollations(handle.get());
    if (keys && sqlite3_exec(handle.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    return SqliteWrite(handle.get(), rows, t.transcript, t.user, t.issue);
}

// The conversion and the raw copy by turns, each raw round into a case of its own.
void ConversionAgainstRaw(benchmark::State& state, bool pg)
{
    const auto annotations = static_cast<uint32_t>(state.range(0));
    Setup& s = Make(pg, annotations);
    if (!s.ready) {
        state.SkipWithError("no server (no PostgreSQL cluster?)");
        return;
    }
    std::vector<SRawTarget> targets(kRounds);
    for (SRawTarget& target : targets)
        if (!MakeRawTarget(s, pg, target)) {
            state.SkipWithError("no case to write into");
            return;
        }
    for (auto _ : state) {
        size_t round = 0;
        SThreadTimes& times = g_times[{pg, annotations}];
        const benchsupport::Interleaved figures = benchsupport::Interleave(
            kRounds, [&] { return Timed(times, 0, [&] { return Convert(s, pg, annotations); }); },
            [&] { return Timed(times, 1, [&] { return RawCopy(s, pg, annotations, targets[round++ % kRounds]); }); });
        if (!figures.complete) {
            state.SkipWithError("the project was not converted whole, or the raw rows not written");
            break;
        }
        g_figures[{pg, annotations}] = figures;
        if (pg)
            continue;
        // The peer's share of what the conversion must do as well: the case's schema made by
        // one exec of its text into a new file, and the rows written with the keys checked, as
        // every connection of the program checks them.
        const std::string schema = CaseSchemaText(targets[0].file);
        const std::string scratch = s.root + "/raw-schema.db";
        round = 0;
        const benchsupport::Interleaved fair = benchsupport::Interleave(
            kRounds, [&] { return Convert(s, pg, annotations); },
            [&] {
                return RawSchema(schema, scratch) && RawCopy(s, pg, annotations, targets[round++ % kRounds], true);
            });
        if (fair.complete)
            g_fair[annotations] = fair;
    }
}

BENCHMARK_CAPTURE(ConversionAgainstRaw, sqlite, false)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(10)->Arg(1000)->Arg(10000)->Arg(40000);
BENCHMARK_CAPTURE(ConversionAgainstRaw, pg, true)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(10000)->Arg(40000);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const auto& [key, figures] : g_figures) {
        const std::string what = std::string(key.first ? "pg" : "sqlite") + ": a project of " +
                                 std::to_string(key.second) + " annotations converted";
        benchsupport::PrintInterleaved(what.c_str(), "the same rows by raw SELECT and INSERT", figures, kRounds);
        const SThreadTimes& t = g_times[key];
        if (t.rounds[0] > 0 && t.rounds[1] > 0)
            std::printf("%s: thread time a round, user / system: ours %.1f / %.1f ms, the raw copy %.1f / %.1f ms\n",
                        what.c_str(), 1e3 * t.user[0] / t.rounds[0], 1e3 * t.system[0] / t.rounds[0],
                        1e3 * t.user[1] / t.rounds[1], 1e3 * t.system[1] / t.rounds[1]);
    }
    for (const auto& [annotations, figures] : g_fair) {
        const std::string what = "sqlite: a project of " + std::to_string(annotations) + " annotations converted";
        benchsupport::PrintInterleaved(what.c_str(),
                                       "a new file by one exec of the case's schema and the same rows, keys on",
                                       figures, kRounds);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
