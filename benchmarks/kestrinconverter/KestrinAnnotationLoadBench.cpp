// An annotation set of a 7.0 database: LoadSet of 100,000 annotations over 1,000 transcripts
// in the four-table form (authors, offline documents of this computer, issue rows), beside the
// same join and the issue rows read through the engine's C API into plain structs. SQLite is
// the "Jet" file, PostgreSQL the "SQL Server" catalog (a cluster of the program's own).
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/KestrinBenchTarget.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace KestrinConv;

namespace {

// Times the annotation load of a table class against a hand-written read of the same rows, on
// SQLite and PostgreSQL. Both benchmarks call Make, which creates the schema through the tables of
// CBenchDatabase and then generates rows in bulk with Fill. BM_LoadSet keeps that connection and
// lets LoadSet build a CAnnotationSet; BM_Raw closes it, reopens the database through the raw
// client and copies the rows into SRawAnnotation. The flag pg picks the engine. Filling stays
// outside the timed loops, and Target::ready has to be checked before the database is used.
constexpr uint32_t kAnnotations = 100000;
constexpr uint32_t kTranscripts = 1000;
// Make writes this name into every second offline row, GetComputerName reports it, and kJoin
// repeats it as a literal. Change them together: with another literal the raw join would match no
// offline row and still return the same number of rows.
constexpr const char* kComputer = "BENCH";

// The tables LoadSet reaches through its owner.
class CBenchDatabase : public IKestrinTableOwner {
public:
    CUserTable* GetUserTable() override { return &users; }
    CIssuesListTable* GetIssuesListTable() override { return &issueLists; }
    // A getter gives null where this database has no such table, so a load that needs one must
    // first get a member here and a CreateTable call in Make.
    CUserListTable* GetUserListTable() override { return nullptr; }
    CSearchGroupSettingsTable* GetSearchGroupSettingsTable() override { return nullptr; }
    CIssueSettingsTable* GetIssueSettingsTable() override { return nullptr; }
    CTranscriptTable* GetTranscriptTable() override { return &transcripts; }
    COfflineDocTable* GetOfflineDocTable() override { return &offline; }
    CPubExhibitFileTable* GetPubExhibitFileTable() override { return nullptr; }
    COfflineExTable* GetOfflineExTable() override { return nullptr; }
    CProperIssueListTable* GetProperIssueListTable() override { return nullptr; }
    uint32_t GetCurrentCaseId() const override { return 1; }
    uint32_t GetCurrentUserId() const override { return 1; }
    std::string GetComputerName() const override { return kComputer; }
    bool LoadUsers(CKestrinUserList& list) override { return users.LoadAll(1, &list); }
    std::unique_ptr<CKestrinUserRecord> GetUser(uint32_t) override { return nullptr; }

    // Declared ahead of the tables because members are built in declaration order and destroyed in
    // reverse: the connection exists before the constructors that take it and goes away after
    // them. Tables given `this` receive an owner whose later members are not built yet.
    CKestrinConnection connection;
    CNextIdsTable nextIds{connection};
    CFolderTable folders{connection};
    CUserTable users{connection, this};
    CIssuesListTable issueLists{connection, this};
    CTranscriptTable transcripts{connection};
    COfflineDocTable offline{connection};
    CAnnotationTable annotations{connection, this};
};

using Target = benchsupport::KestrinBenchTarget;

// "WITH RECURSIVE n(i) ... INSERT ... SELECT <select> FROM n" over 1 .. count: both engines.
bool Fill(CKestrinConnection& connection, uint32_t count, const std::string& insert, const std::string& select)
{
    // The recursion starts at 1 and adds rows while i < count, so a count of 3 yields 1, 2, 3; a
    // count of 0 would still yield the first row. The select text may use i and must give one
    // value per column named in insert.
    return connection.Database().ExecuteNoRecords("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < " +
                                                      std::to_string(count) + ") " + insert + " SELECT " + select +
                                                      " FROM n",
                                                  nullptr);
}

// A fresh database: 1,000 transcripts, 10 users (authors 11 and 12 have none), 100,000
// annotations with one issue row each, 100 transcripts offline here and 100 elsewhere.
Target Make(bool pg, const std::string& name, CBenchDatabase& db)
{
    CKestrinConnection& connection = db.connection;
    Target t = benchsupport::OpenFreshKestrinDatabase(pg, name, connection);
    // The && chain stops at the first failure and leaves it in t.ready. Tables come first, since
    // the default folders and the placeholders are rows that go into them.
    t.ready = t.ready && db.nextIds.CreateTable() && db.folders.CreateTable() && db.users.CreateTable() &&
              db.issueLists.CreateTable() && db.transcripts.CreateTable() && db.offline.CreateTable() &&
              db.annotations.CreateTable() && db.folders.CreateDefaults() && db.transcripts.InsertPlaceholder(1) &&
              db.annotations.InsertPlaceholder(1);
    // Ids start at 2 because the user table already has its placeholder under 1. A failed Save
    // ends the loop through t.ready.
    for (int u = 2; t.ready && u <= 10; ++u) {
        CKestrinUserRecord user("user" + std::to_string(u), "pw");
        user.ID = static_cast<uint32_t>(u);
        t.ready = db.users.Save(1, &user);
    }
    // Spliced into the annotation fill as the modulus: annotation 999 goes to transcript 1000 and
    // annotation 1000 to transcript 1, so every transcript gets 100 annotations.
    const std::string n = std::to_string(kTranscripts);
    // Authors run from 1 to 12 (annotation 10 gets 11, which has no user), which exercises the
    // outer join. Issue list ids equal annotation ids. Offline row i names transcript i * 5: even
    // rows put 10, 20 ... 1000 on this computer, odd rows put 5, 15 ... 995 on the other. No
    // transcript gets two rows, so the join never multiplies an annotation. The comparisons such
    // as (i % 2 = 0) yield a boolean in PostgreSQL and 0 or 1 in SQLite, so one text serves both.
    t.ready = t.ready &&
              Fill(connection, kTranscripts,
                   "INSERT INTO TranscriptCX (CaseItemID, TranscriptItemID, dwFlags, dwFileFormat, dwDate, dwTime, "
                   "dwDocType, szFileBaseName, szDescription, szNotes, szDeponent, szDepoAttorney, szDepoParty, "
                   "szVolume, szDefendant, szPlaintiff, szCaseNumber, szGUID, FolderItemID, BundleID)",
                   "1, i, 16 * (i % 2), 1, 20240101, 0, 1, 'base' || i, 'Transcript ' || i, '', 'Deponent', '', '', "
                   "'', '', '', '', 'guid-' || i, 5, 0") &&
              Fill(connection, kAnnotations,
                   "INSERT INTO AnnotationCX (CaseItemID, AnnotationItemID, UserID, TranscriptItemID, StartPoint, "
                   "EndPoint, Chronology, Comments, FollowUp, Importance, CitationComment, Weight, Flags, Attachment, "
                   "CachedLocationStr)",
                   "1, i, 1 + i % 12, 1 + i % " + n + ", i * 256, i * 256 + 255, 20240101, 'Comment on passage ' || i, "
                   "(i % 2 = 0), (i % 3 = 0), (i % 5 = 0), i % 7, 0, '', 'Page ' || (i % 400)") &&
              Fill(connection, kAnnotations,
                   "INSERT INTO IssuesListCX (CaseItemID, IssueListItemID, IssueItemID, IssueListID, ReportItemID)",
                   "1, i, i % 20, i, 0") &&
              Fill(connection, 200,
                   "INSERT INTO OfflineDocCX (CaseItemID, OfflineDocItemID, TranscriptItemID, IsInactive, "
                   "ComputerName)",
                   "1, i, i * 5, 0, CASE WHEN i % 2 = 0 THEN '" + std::string(kComputer) + "' ELSE 'OTHER' END") &&
              // The statistics a database in use has: without them the server joins row by row.
              connection.Database().ExecuteNoRecords("ANALYZE", nullptr);
    return t;
}

void BM_LoadSet(benchmark::State& state, bool pg)
{
    CBenchDatabase db;
    Target t = Make(pg, "kestrin_annotations", db);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    for (auto _ : state) {
        // Built inside the loop, so each pass starts with a new set and its destruction is timed
        // as well.
        CAnnotationSet set(nullptr, 0, 1, 0, 0, false);
        if (!db.annotations.LoadSet(1, &set, CAnnotationTable::kAll, 0) ||
            set.GetCount() != static_cast<int>(kAnnotations))
            state.SkipWithError("the annotations were not read");
    }
    // The rate counts annotations only, not issue rows, here and in BM_Raw, which keeps the two
    // figures comparable.
    state.SetItemsProcessed(state.iterations() * kAnnotations);
}

// One joined row as a raw reader keeps it.
struct SRawAnnotation {
    // The fields stand in the column order of kJoin, because both readers fill the struct by
    // position from columns 0 to 20. Moving a field or a column alone would put values into the
    // wrong members, often without a compile error.
    uint32_t caseId, id, user, transcript, start, end, date;
    std::string comments;
    bool followUp, importance, citation;
    uint32_t weight, flags;
    std::string attachment, location;
    uint32_t transcriptFlags;
    std::string description, guid, author;
    uint32_t inactive;
    std::string computer;
};

// The computer name is tested in the ON clause, not in WHERE: annotations of the 900 transcripts
// not offline here stay in the result with null offline columns, whereas a WHERE test would drop
// them. The > 0 conditions restrict the result to positive transcript and annotation ids, which
// all filled rows have.
const std::string kJoin =
    "SELECT a.CaseItemID, a.AnnotationItemID, a.UserID, a.TranscriptItemID, a.StartPoint, a.EndPoint, a.Chronology, "
    "a.Comments, a.FollowUp, a.Importance, a.CitationComment, a.Weight, a.Flags, a.Attachment, a.CachedLocationStr, "
    "t.dwFlags, t.szDescription, t.szGUID, u.UserNameShort, o.IsInactive, o.ComputerName FROM ( ( ( AnnotationCX a "
    "INNER JOIN TranscriptCX t ON a.TranscriptItemID = t.TranscriptItemID ) LEFT JOIN UserCX u ON (a.UserID = "
    "u.UserID AND a.CaseItemID = u.CaseItemID) ) LEFT JOIN OfflineDocCX o ON (a.TranscriptItemID = "
    "o.TranscriptItemID AND a.CaseItemID = o.CaseItemID AND o.ComputerName = 'BENCH') ) WHERE a.CaseItemID = 1 AND "
    "a.CaseItemID = t.CaseItemID AND t.TranscriptItemID > 0 AND  a.AnnotationItemID > 0";
const char* const kIssues = "SELECT IssueListID, IssueItemID FROM IssuesListCX WHERE CaseItemID = 1";

void BM_Raw(benchmark::State& state, bool pg)
{
    CBenchDatabase db;
    Target t = Make(pg, "kestrin_annotations_raw", db);
    if (!t.ready) {
        state.SkipWithError("no database (no PostgreSQL cluster?)");
        return;
    }
    // The filling connection is closed first, so the timed reads run on the raw connection alone.
    db.connection.Close();
    size_t rows = 0;
    // Text without digits gives 0.
    const auto number = [](const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); };
    if (!pg) {
        benchsupport::SqliteHandle handle = benchsupport::OpenSqlite(t.path, SQLITE_OPEN_READWRITE);
        // SQLite keeps collations per connection, so this newly opened one needs them before its
        // first query.
        benchsupport::RegisterCollations(handle.get());
        for (auto _ : state) {
            std::vector<SRawAnnotation> out;
            // A multimap, since one list id may carry several issues.
            std::multimap<uint32_t, uint32_t> issues;
            benchsupport::EachSqliteRow(handle.get(), kJoin.c_str(), [&](sqlite3_stmt* s) {
                // Reading 64 bits before narrowing keeps unsigned values above the signed 32-bit
                // range. A null column reads as 0, so an annotation without an offline row gets
                // inactive 0.
                const auto u = [&](int c) { return static_cast<uint32_t>(sqlite3_column_int64(s, c)); };
                out.push_back(SRawAnnotation{u(0), u(1), u(2), u(3), u(4), u(5), u(6), benchsupport::ColumnText(s, 7),
                                             u(8) != 0, u(9) != 0, u(10) != 0, u(11), u(12),
                                             benchsupport::ColumnText(s, 13), benchsupport::ColumnText(s, 14), u(15),
                                             benchsupport::ColumnText(s, 16), benchsupport::ColumnText(s, 17),
                                             benchsupport::ColumnText(s, 18), u(19), benchsupport::ColumnText(s, 20)});
            });
            benchsupport::EachSqliteRow(handle.get(), kIssues, [&](sqlite3_stmt* s) {
                issues.emplace(static_cast<uint32_t>(sqlite3_column_int64(s, 0)),
                               static_cast<uint32_t>(sqlite3_column_int64(s, 1)));
            });
            rows = out.size();
            benchmark::DoNotOptimize(out.data());
        }
    } else {
        benchsupport::PgConnection conn = benchsupport::ConnectPg(t.conninfo);
        for (auto _ : state) {
            std::vector<SRawAnnotation> out;
            std::multimap<uint32_t, uint32_t> issues;
            benchsupport::EachPgRow(conn.get(), kJoin.c_str(), [&](const PGresult* r, int row) {
                const auto u = [&](int c) { return number(benchsupport::PgText(r, row, c)); };
                // PostgreSQL writes a boolean as "t" or "f" in text form, where the SQLite branch
                // tests for a nonzero number.
                const auto b = [&](int c) { return benchsupport::PgText(r, row, c) == "t"; };
                out.push_back(SRawAnnotation{u(0), u(1), u(2), u(3), u(4), u(5), u(6),
                                             benchsupport::PgText(r, row, 7), b(8), b(9), b(10), u(11), u(12),
                                             benchsupport::PgText(r, row, 13), benchsupport::PgText(r, row, 14), u(15),
                                             benchsupport::PgText(r, row, 16), benchsupport::PgText(r, row, 17),
                                             benchsupport::PgText(r, row, 18), u(19),
                                             benchsupport::PgText(r, row, 20)});
            });
            benchsupport::EachPgRow(conn.get(), kIssues, [&](const PGresult* r, int row) {
                issues.emplace(static_cast<uint32_t>(benchsupport::PgNumber(r, row, 0)),
                               static_cast<uint32_t>(benchsupport::PgNumber(r, row, 1)));
            });
            rows = out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    // rows holds the size of the last pass only, as each pass overwrites it.
    if (rows < kAnnotations)
        state.SkipWithError("the rows were not read");
    state.SetItemsProcessed(state.iterations() * kAnnotations);
}

} // namespace

// The captured flag selects the engine. Each run builds its own database before the loop, and the
// fixed three iterations bound the time spent on it.
BENCHMARK_CAPTURE(BM_LoadSet, annotations_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, annotations_sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadSet, annotations_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Raw, annotations_pg, true)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
