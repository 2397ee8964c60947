// Saving a new data group that selects all but two of 100,000 transcripts, and loading a group
// with 20,000 document members, beside the engine writing and reading the same rows raw
// through its C API (sqlite3, libpq): INSERT ... SELECT of the member rows, one SELECT of the
// members with their documents' categories. Prints the ratios per engine at the end. The
// PostgreSQL runs are on a cluster of the program's own (benchmarks/BenchPgCluster.h).
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "benchmarks/BenchCaseServer.h"
#include "benchmarks/BenchFilledCase.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace {
namespace KS = KestrinSchema;

// Prepared fills one case per engine on first use and keeps it open, so the data group runs and
// the raw runs work on the same rows. Save and Load go through CDataGroup, while RawSqlite and
// RawPg open a second connection of their own to the same database. All four hand their work to
// Timed, which checks the row count and stores the mean in g_seconds, where main pairs the
// results. Each save is followed by DropSaved, which brings the tables back to the members group
// alone, so the next save and the loads find the same state.
constexpr int kTranscripts = 100000;
constexpr int kDocuments = 20000;
// Relies on the first row put into the new QvGroup table getting id 1. DropSaved and kRawLoad
// write the same 1 out in their text, so the three change together.
constexpr int kMembersGroup = 1;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

// The state of one engine's case. With attempted set and db null there was no server to use, and
// the runs are skipped. sqlitePath stays empty for PostgreSQL.
struct Case {
    bool attempted = false;
    std::unique_ptr<CKestrinDB> db;
    std::string sqlitePath;
    std::string conninfo;
};

// Throws with the statement and the engine's message, so that no run measures a partly filled
// case.
void Exec(CCorvantisDB& db, const std::string& sql)
{
    std::string error;
    if (!db.ExecuteNoRecords(sql, &error))
        throw std::runtime_error(sql + ": " + error);
}

// The tables, the case row, the transcripts and documents with their items, and group 1 with
// every document as a member, each written by one set statement.
void Fill(CCorvantisDB& db)
{
    // The dialect of the open database renders each definition, so one list of tables serves both
    // engines.
    for (int32_t id : {KS::TRANSCRIPT, KS::ISSUE, KS::DOCUMENT, KS::RESEARCH, KS::PLEADING, KS::CASEINFO,
                       KS::ISSUERELATIONSHIP, KS::CASELOCATIONS, KS::NAVIGATIONCATEGORY, KS::TVRITEM, KS::QVGROUP,
                       KS::GROUPMEMBERS, KS::GROUPCATEGORYFLAGS, KS::TVRGROUPRELATIONSHIP, KS::KEYFACT, KS::CHARACTER,
                       KS::OUTLINE})
        Exec(db, db.GetDialect().Ddl().CreateTable(*GetKestrinSchema().GetTableDef(static_cast<uint32_t>(id))));
    Exec(db, "INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, MinorVersion) VALUES (22, 0, "
             "'bench-case', 255, NULL, 1)");
    // The engines spell booleans differently, so the literals come from the dialect and are
    // spliced into the statements below.
    const std::string f = db.GetDialect().BoolLiteral(false), t = db.GetDialect().BoolLiteral(true);
    // The recursive part counts up from 1 and stops by its own condition: 99,999 still yields
    // 100,000, which yields nothing more. That gives exactly kTranscripts rows from a single
    // statement.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kTranscripts) +
                 ") INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType) "
                 "SELECT 'tx-' || i, 'Deposition ' || i, " + f + ", " + f + ", " + f + ", " + f + ", 0 FROM n");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDocuments) +
                 ") INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) SELECT 'doc-' || i, 'Doc ' || i, " +
                 f + ", " + f + ", " + f + " FROM n");
    // Needs the transcripts to be in place, since it makes one item per stored row and takes over
    // its id as LegacyId. The next statement does the same for the documents.
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 0, TranscriptId FROM Transcript");
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 12, DocumentId FROM Document");
    // Only IsVisible, the eighth flag, is true. No All flag is set, so the members are written out
    // as rows by the next statement.
    Exec(db, "INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, "
             "AllOutline, AllItemNotes) VALUES ('Documents', " + f + ", " + f + ", " + f + ", " + f + ", " + f + ", " +
                 f + ", " + f + ", " + t + ", " + f + ", " + f + ")");
    Exec(db, "INSERT INTO GroupMembers (GroupId, DocumentId) SELECT " + std::to_string(kMembersGroup) +
                 ", DocumentId FROM Document");
    // Made after the 20,000 members are in, so it is built once instead of being kept up during
    // their insert.
    Exec(db, "CREATE INDEX GroupMembersGroupIdIndex ON GroupMembers (GroupId)");
}

Case& Prepared(bool pg)
{
    static Case sqlite, postgres;
    Case& c = pg ? postgres : sqlite;
    if (c.attempted)
        return c;
    // Set before the work begins, so a server that was not found is not looked for again by the
    // later runs.
    c.attempted = true;
    const std::string catalog = pg ? "bench_groups" : "BenchGroups";
    benchcase::Server place;
    if (!benchcase::Locate(pg, Folder().Path(), "server", place))
        return c;
    // Read by RawPg alone, which connects with it to the catalog that is filled on the next line.
    c.conninfo = place.conninfo + " dbname=" + catalog;
    c.db = benchcase::MakeFilledCase(place, Folder().Path(), catalog, Fill);
    // The "/server" folder has to match the name given to Locate above, because RawSqlite opens
    // this very file.
    if (!pg)
        c.sqlitePath = benchcase::EmbeddedDatabaseFile(Folder().Path() + "/server", catalog);
    return c;
}

std::map<std::string, double> g_seconds;

// Body answers the member rows it wrote or read, which must be complete; tidy runs untimed.
template <class Body, class Tidy>
void Timed(benchmark::State& state, const std::string& key, size_t expected, Body body, Tidy tidy)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t rows = body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Checked after the clock has been read. Any other count, higher or lower, marks the run
        // as failed.
        if (rows != expected)
            state.SkipWithError(("the rows are not complete: " + std::to_string(rows)).c_str());
        tidy();
    }
    // The library may call a benchmark several times with growing iteration counts. Plain
    // assignment keeps the mean of the last call.
    g_seconds[key] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

// Removes every group but the members group.
void DropSaved(CKestrinDB& db)
{
    // The members go before the groups they name. GroupCategoryFlags is emptied whole, which costs
    // the members group nothing because Fill writes no flags.
    for (const char* sql : {"DELETE FROM GroupMembers WHERE GroupId <> 1", "DELETE FROM GroupCategoryFlags",
                            "DELETE FROM QvGroup WHERE GroupId <> 1"})
        db.ExecuteSQL(sql);
}

void Save(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " save", kTranscripts - 2, [&] {
        CDataGroup group("All but two");
        // Set 0 holds the transcripts and set 1, used in Load, the documents.
        auto& transcripts = group.GetSelectionSet(0, c.db.get(), false);
        transcripts.SelectAll();
        // The ids exist because the new table numbers its 100,000 transcripts from 1. kRawMembers
        // leaves out the same two, so both ways must write 99,998 members.
        transcripts.Exclude(17);
        transcripts.Exclude(4242);
        group.Save(c.db.get(), nullptr, false);
        return group.GetSelectionSet(0, c.db.get(), false).GetIncluded().size();
    }, [&] { DropSaved(*c.db); });
}

void Load(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    Timed(state, std::string(pg ? "pg" : "sqlite") + " load", kDocuments, [&] {
        // A new group object in each iteration, so nothing held by an earlier one shortens the
        // load. Asking for the set and its size is timed too, whichever of the calls does the
        // reading.
        CDataGroup group(kMembersGroup, nullptr, c.db.get());
        return group.GetSelectionSet(1, c.db.get(), false).GetIncluded().size();
    }, [] {});
}

// Ten flags, with IsVisible in the eighth place. Filled passes its arguments in this order, so a
// column added here needs one there.
constexpr const char* kRawInsertGroup =
    "INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, AllOutline, "
    "AllItemNotes) VALUES ('Raw', %s, %s, %s, %s, %s, %s, %s, %s, %s, %s)";
constexpr const char* kRawMembers =
    "INSERT INTO GroupMembers (GroupId, TranscriptId) SELECT %s, TranscriptId FROM Transcript WHERE TranscriptId "
    "NOT IN (17, 4242)";
// The eight columns match the arrays of eight numbers that the raw loads fill. The outer join
// keeps members that have no document.
constexpr const char* kRawLoad =
    "SELECT GM.TranscriptId, GM.DocumentId, DC.NavCatID, GM.PleadingId, GM.ResearchId, GM.OutlineId, GM.KeyFactId, "
    "GM.CharacterId FROM GroupMembers GM LEFT OUTER JOIN Document DC ON DC.DocumentId = GM.DocumentId WHERE "
    "GM.GroupId = 1";

// a is the engine's text for false and b its text for true: "0" and "1" for SQLite, "false" and
// "true" for PostgreSQL. snprintf would cut a text longer than the buffer, and these stay far
// below it.
std::string Filled(const char* format, const std::string& a, const std::string& b)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str(), a.c_str(), a.c_str(), a.c_str(), a.c_str(), a.c_str(),
                  a.c_str(), b.c_str(), a.c_str(), a.c_str());
    return text;
}

void RawSqlite(benchmark::State& state, bool save)
{
    Case& c = Prepared(false);
    sqlite3* db = nullptr;
    // The path is empty if the case was not prepared. sqlite3_open can hand out a handle even when
    // it fails, so the failure path closes it as well, and closing null does nothing.
    if (c.sqlitePath.empty() || sqlite3_open(c.sqlitePath.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("the case file cannot be opened");
        sqlite3_close(db);
        return;
    }
    // The case's own connection stays open on the same file and DropSaved writes through it, so a
    // lock is waited for, up to ten seconds, instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    if (save) {
        Timed(state, "sqlite raw save", kTranscripts - 2, [&] {
            // Takes the write lock at the start instead of at the first insert.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(db, Filled(kRawInsertGroup, "0", "1").c_str(), nullptr, nullptr, nullptr);
            // Must be read before the members are inserted, since their rows would replace the
            // last id.
            const std::string id = std::to_string(sqlite3_last_insert_rowid(db));
            char text[512];
            std::snprintf(text, sizeof text, kRawMembers, id.c_str());
            sqlite3_exec(db, text, nullptr, nullptr, nullptr);
            const auto rows = static_cast<size_t>(sqlite3_changes(db));
            // Ends the write lock, which DropSaved needs gone because it deletes through the other
            // connection.
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            return rows;
        }, [&] { DropSaved(*c.db); });
    } else {
        Timed(state, "sqlite raw load", kDocuments, [&] {
            std::vector<std::array<int64_t, 8>> rows;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, kRawLoad, -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                auto& r = rows.emplace_back();
                // A NULL column reads as 0 here. RawPg writes the same 0 by testing for null
                // itself.
                for (int i = 0; i < 8; ++i)
                    r[static_cast<size_t>(i)] = sqlite3_column_int64(s, i);
            }
            sqlite3_finalize(s);
            return rows.size();
        }, [] {});
    }
    sqlite3_close(db);
}

void RawPg(benchmark::State& state, bool save)
{
    Case& c = Prepared(true);
    if (!c.db) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    PGconn* conn = PQconnectdb(c.conninfo.c_str());
    if (save) {
        Timed(state, "pg raw save", kTranscripts - 2, [&] {
            PQclear(PQexec(conn, "BEGIN"));
            // RETURNING brings back the new group's id, which the member insert needs.
            PGresult* id = PQexec(conn, (Filled(kRawInsertGroup, "false", "true") + " RETURNING GroupId").c_str());
            // The value's memory belongs to the result, so it is copied into a string before
            // PQclear frees it.
            const std::string groupId = PQntuples(id) ? PQgetvalue(id, 0, 0) : "0";
            PQclear(id);
            char text[512];
            std::snprintf(text, sizeof text, kRawMembers, groupId.c_str());
            PGresult* done = PQexec(conn, text);
            // libpq gives the count as text, "99998" for a full save. A failed statement gives an
            // empty text, which becomes 0 and is caught by the check in Timed.
            const auto rows = static_cast<size_t>(std::atoll(PQcmdTuples(done)));
            PQclear(done);
            PQclear(PQexec(conn, "COMMIT"));
            return rows;
        }, [&] { DropSaved(*c.db); });
    } else {
        Timed(state, "pg raw load", kDocuments, [&] {
            std::vector<std::array<int64_t, 8>> rows;
            PGresult* result = PQexec(conn, kRawLoad);
            const int n = PQntuples(result);
            for (int row = 0; row < n; ++row) {
                auto& r = rows.emplace_back();
                for (int i = 0; i < 8; ++i)
                    r[static_cast<size_t>(i)] = PQgetisnull(result, row, i) ? 0 : std::atoll(PQgetvalue(result, row, i));
            }
            PQclear(result);
            return rows.size();
        }, [] {});
    }
    PQfinish(conn);
}

// No fixed iteration count is needed here, as DropSaved undoes each save and the loads write
// nothing.
BENCHMARK_CAPTURE(Save, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawSqlite, save, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawSqlite, load, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawPg, save, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawPg, load, false)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* engine : {"sqlite", "pg"})
        for (const char* what : {"save", "load"}) {
            const std::string e = engine, w = what;
            const std::string raw = e + " raw " + w, set = e + " " + w;
            // A pair is left out when either half did not run, and a raw time of zero is never
            // divided by.
            if (!g_seconds.count(raw) || g_seconds[raw] <= 0 || !g_seconds.count(set))
                continue;
            // A data group time of 30 ms beside a raw time of 20 ms prints 1.50.
            std::printf("%s %s: data group %.1f ms, raw %.1f ms; group/raw %.2f\n", engine, what, g_seconds[set] * 1e3,
                        g_seconds[raw] * 1e3, g_seconds[set] / g_seconds[raw]);
        }
    benchmark::Shutdown();
    return 0;
}
