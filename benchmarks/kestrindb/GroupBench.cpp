// Saving a new data group that selects all but two of 100,000 transcripts, and loading a group
// with 20,000 document members, beside the engine writing and reading the same rows raw
// through its C API (sqlite3, libpq): INSERT ... SELECT of the member rows, one SELECT of the
// members with their documents' categories. Prints the ratios per engine at the end. The
// PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/groups/DataGroup.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
namespace KS = KestrinSchema;

constexpr int kTranscripts = 100000;
constexpr int kDocuments = 20000;
// The id that Fill's only group receives as the first row of QvGroup. DropSaved and kRawLoad spell
// out the same 1 in their SQL, so the three change together.
constexpr int kMembersGroup = 1;

using benchsupport::Exec;

// The tables, the case row, the transcripts and documents with their items, and group 1 with
// every document as a member, each written by one set statement.
void Fill(CCorvantisDB& db)
{
    benchsupport::CreateCaseTables(db, {KS::TVRITEM, KS::QVGROUP, KS::GROUPMEMBERS, KS::GROUPCATEGORYFLAGS,
                                        KS::TVRGROUPRELATIONSHIP, KS::KEYFACT, KS::CHARACTER, KS::OUTLINE});
    const std::string f = db.GetDialect().BoolLiteral(false), t = db.GetDialect().BoolLiteral(true);
    // Transcript ids are expected to run from 1 to kTranscripts, because the save runs leave out
    // ids 17 and 4242 and count on both being there.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kTranscripts) +
                 ") INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType) "
                 "SELECT 'tx-' || i, 'Deposition ' || i, " + f + ", " + f + ", " + f + ", " + f + ", 0 FROM n");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDocuments) +
                 ") INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) SELECT 'doc-' || i, 'Doc ' || i, " +
                 f + ", " + f + ", " + f + " FROM n");
    // Both item inserts read the ids of the tables filled above, so they cannot move before them.
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 0, TranscriptId FROM Transcript");
    Exec(db, "INSERT INTO TVRItem (ItemType, LegacyId) SELECT 12, DocumentId FROM Document");
    // Only IsVisible is true. With the All flags false, the group's content is what GroupMembers
    // lists.
    Exec(db, "INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, "
             "AllOutline, AllItemNotes) VALUES ('Documents', " + f + ", " + f + ", " + f + ", " + f + ", " + f + ", " +
                 f + ", " + f + ", " + t + ", " + f + ", " + f + ")");
    Exec(db, "INSERT INTO GroupMembers (GroupId, DocumentId) SELECT " + std::to_string(kMembersGroup) +
                 ", DocumentId FROM Document");
    // Created after the bulk insert, so that insert does not have to maintain it. It serves the
    // lookups by GroupId that loading a group needs.
    Exec(db, "CREATE INDEX GroupMembersGroupIdIndex ON GroupMembers (GroupId)");
}

benchsupport::FilledCase& Prepared(bool pg)
{
    return benchsupport::PreparedFilledCase(pg, pg ? "bench_groups" : "BenchGroups", Fill);
}

// Keys are "<engine> save" and "<engine> load" for the data group, "<engine> raw save" and
// "<engine> raw load" for the C API. Report puts them together the same way.
std::map<std::string, double> g_seconds;

// Body answers the member rows it wrote or read, which must be complete; tidy runs untimed.
template <class Body, class Tidy>
void Timed(benchmark::State& state, const std::string& key, size_t expected, Body body, Tidy tidy)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t rows = body();
        // The clock is read before the check and before tidy, so the printed ratios cover body
        // alone. The time the library reports itself spans the whole loop, tidy included.
        total += benchsupport::SecondsSince(start);
        // An incomplete result marks the run as failed instead of letting a faster but partial run
        // count. tidy still follows, so the saved rows do not stay behind.
        if (rows != expected)
            state.SkipWithError(("the rows are not complete: " + std::to_string(rows)).c_str());
        tidy();
    }
    g_seconds[key] = benchsupport::MeanOf(total, state);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

// Removes every group but the members group.
void DropSaved(CKestrinDB& db)
{
    // Rows that name a group go before the groups themselves, so no member is left pointing at a
    // missing group. GroupCategoryFlags can be emptied completely, since Fill puts nothing into
    // it.
    for (const char* sql : {"DELETE FROM GroupMembers WHERE GroupId <> 1", "DELETE FROM GroupCategoryFlags",
                            "DELETE FROM QvGroup WHERE GroupId <> 1"})
        db.ExecuteSQL(sql);
}

void Save(benchmark::State& state, bool pg)
{
    benchsupport::FilledCase& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    // 100,000 transcripts less the two excluded make 99,998 expected members.
    Timed(state, std::string(pg ? "pg" : "sqlite") + " save", kTranscripts - 2, [&] {
        CDataGroup group("All but two");
        auto& transcripts = group.GetSelectionSet(0, c.db.get(), false);
        // Everything is selected first and the two exceptions are taken out afterwards; the same
        // two ids stand in kRawMembers, so both sides write the same members.
        transcripts.SelectAll();
        transcripts.Exclude(17);
        transcripts.Exclude(4242);
        group.Save(c.db.get(), nullptr, false);
        // Counting the included transcripts is part of the timed body, as is building the group.
        return group.GetSelectionSet(0, c.db.get(), false).GetIncluded().size();
    }, [&] { DropSaved(*c.db); });
}

void Load(benchmark::State& state, bool pg)
{
    benchsupport::FilledCase& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " load", kDocuments, [&] {
        // Constructing the group and asking for its documents are both timed, so the reading is
        // measured whichever of the two does it. Nothing is written, so tidy is empty.
        CDataGroup group(kMembersGroup, nullptr, c.db.get());
        return group.GetSelectionSet(1, c.db.get(), false).GetIncluded().size();
    }, [] {});
}

// Has ten placeholders for the flags; the eighth is IsVisible. Filled supplies them in this order.
constexpr const char* kRawInsertGroup =
    "INSERT INTO QvGroup (Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, AllOutline, "
    "AllItemNotes) VALUES ('Raw', %s, %s, %s, %s, %s, %s, %s, %s, %s, %s)";
// The one placeholder takes the id of the group just inserted.
constexpr const char* kRawMembers =
    "INSERT INTO GroupMembers (GroupId, TranscriptId) SELECT %s, TranscriptId FROM Transcript WHERE TranscriptId "
    "NOT IN (17, 4242)";
// The outer join keeps members that have no document, with NavCatID NULL. The eight columns match
// the std::array of eight in both raw loaders.
constexpr const char* kRawLoad =
    "SELECT GM.TranscriptId, GM.DocumentId, DC.NavCatID, GM.PleadingId, GM.ResearchId, GM.OutlineId, GM.KeyFactId, "
    "GM.CharacterId FROM GroupMembers GM LEFT OUTER JOIN Document DC ON DC.DocumentId = GM.DocumentId WHERE "
    "GM.GroupId = 1";

// Made for kRawInsertGroup: seven times a, then b for IsVisible, then a twice. A format with more
// than ten placeholders would read arguments that are not there. Text beyond 1023 characters is
// cut off.
std::string Filled(const char* format, const std::string& a, const std::string& b)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str(), a.c_str(), a.c_str(), a.c_str(), a.c_str(), a.c_str(),
                  a.c_str(), b.c_str(), a.c_str(), a.c_str());
    return text;
}

void RawSqlite(benchmark::State& state, bool save)
{
    benchsupport::FilledCase& c = Prepared(false);
    const benchsupport::SqliteHandle file =
        benchsupport::OpenCaseFile(state, c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!file)
        return;
    sqlite3* db = file.get();
    // The case's own connection c.db stays in use beside this one, so a lock it holds is waited
    // for up to 10 seconds instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    if (save) {
        Timed(state, "sqlite raw save", kTranscripts - 2, [&] {
            // Takes the write lock at the start. Group and members are then committed together, so
            // the cost of a commit arises once per run.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(db, Filled(kRawInsertGroup, "0", "1").c_str(), nullptr, nullptr, nullptr);
            // Has to be read before the members are inserted, since those inserts change the last
            // row id.
            const std::string id = std::to_string(sqlite3_last_insert_rowid(db));
            char text[512];
            std::snprintf(text, sizeof text, kRawMembers, id.c_str());
            sqlite3_exec(db, text, nullptr, nullptr, nullptr);
            // Gives the rows of the latest INSERT, here the members, 99,998 when complete. A
            // failed statement would show up as a wrong count in Timed.
            const auto rows = static_cast<size_t>(sqlite3_changes(db));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            // The saved rows are removed through c.db, a different connection, which works only
            // because the transaction has been committed by then.
            return rows;
        }, [&] { DropSaved(*c.db); });
    } else {
        Timed(state, "sqlite raw load", kDocuments, [&] {
            std::vector<std::array<int64_t, 8>> rows;
            benchsupport::EachSqliteRow(db, kRawLoad, [&](sqlite3_stmt* s) {
                auto& r = rows.emplace_back();
                // All eight columns are read as integers, and a NULL id comes out as 0.
                for (int i = 0; i < 8; ++i)
                    r[static_cast<size_t>(i)] = sqlite3_column_int64(s, i);
            });
            return rows.size();
        }, [] {});
    }
}

void RawPg(benchmark::State& state, bool save)
{
    benchsupport::FilledCase& c = Prepared(true);
    const benchsupport::PgConnection connection = benchsupport::ConnectCase(state, c);
    if (!connection)
        return;
    PGconn* conn = connection.get();
    if (save) {
        Timed(state, "pg raw save", kTranscripts - 2, [&] {
            PQclear(PQexec(conn, "BEGIN"));
            // RETURNING brings back the new id with the insert itself, so no second query is
            // needed.
            PGresult* id = PQexec(conn, (Filled(kRawInsertGroup, "false", "true") + " RETURNING GroupId").c_str());
            // The id is copied into a string because PQclear frees the memory it points to. No
            // returned row gives "0".
            const std::string groupId = PQntuples(id) ? PQgetvalue(id, 0, 0) : "0";
            PQclear(id);
            char text[512];
            std::snprintf(text, sizeof text, kRawMembers, groupId.c_str());
            PGresult* done = PQexec(conn, text);
            // PQcmdTuples gives the affected rows as text. After a failed statement it is empty
            // and parses to 0, which Timed then reports as incomplete.
            const auto rows = static_cast<size_t>(std::atoll(PQcmdTuples(done)));
            PQclear(done);
            PQclear(PQexec(conn, "COMMIT"));
            return rows;
        }, [&] { DropSaved(*c.db); });
    } else {
        Timed(state, "pg raw load", kDocuments, [&] {
            std::vector<std::array<int64_t, 8>> rows;
            // NULL is turned into 0 explicitly, which gives the same rows as sqlite3_column_int64
            // does in the SQLite run.
            benchsupport::EachPgRow(conn, kRawLoad, [&](const PGresult* result, int row) {
                auto& r = rows.emplace_back();
                for (int i = 0; i < 8; ++i)
                    r[static_cast<size_t>(i)] = PQgetisnull(result, row, i) ? 0 : std::atoll(PQgetvalue(result, row, i));
            });
            return rows.size();
        }, [] {});
    }
}

// Saves and loads can share one case because DropSaved spares group 1, so a load finds the same
// 20,000 members whatever ran before it.
BENCHMARK_CAPTURE(Save, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawSqlite, save, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawSqlite, load, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawPg, save, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawPg, load, false)->Unit(benchmark::kMillisecond);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"})
        for (const char* what : {"save", "load"}) {
            const std::string e = engine, w = what;
            // For "sqlite" and "save" this gives "sqlite raw save" and "sqlite save".
            const std::string raw = e + " raw " + w, set = e + " " + w;
            // Skips pairs with a run missing, and a raw time of 0, which could not serve as a
            // divisor.
            if (!g_seconds.count(raw) || g_seconds[raw] <= 0 || !g_seconds.count(set))
                continue;
            std::printf("%s %s: data group %.1f ms, raw %.1f ms; group/raw %.2f\n", engine, what, g_seconds[set] * 1e3,
                        g_seconds[raw] * 1e3, g_seconds[set] / g_seconds[raw]);
        }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
