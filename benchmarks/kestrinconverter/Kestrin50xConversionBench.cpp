// A Kestrin 5.0x project of 2,000 transcripts, 100,000 annotations, 20,000 exhibit lists (over
// 10,000 exhibits), 50,000 table-of-contents entries and 500 users converted end to end into a
// new 7.0 database, beside a raw copy of the same rows: one SELECT a table from the project by
// the engine's C API (the entries renumbered and placed by the SELECT itself, the exhibits and
// lists read) and prepared INSERTs of SQLite's C API into the same 7.0 tables of a new database,
// in one transaction. The new database is a Jet-kind file either way; the project is a file or a
// catalog on a PostgreSQL cluster of the program's own (benchmarks/support/PgCluster.h). The
// raw copy's target is created before its clock starts; the conversion's creation is timed with
// it. The two run by turns in one run (benchsupport::Interleave), each raw round into a target of
// its own; prints the ratio per source engine with the spread of the rounds at the end.
//
// Beside it a 5.5x project of 5,000 published exhibits with 20,000 files, a fifth of them TIFF
// files of 3 pages in the project's exhibit folder, through the 5.5x converter, against the raw
// copy of the same rows (the exhibits, the files PDF first, the exhibits' two default-group
// members) with one page count per TIFF file.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/KestrinBenchTarget.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/convert/CKestrin50xConverter.h"
#include "kestrinconverter/convert/CKestrin55xConverter.h"
#include "kestrinconverter/model/CTiffPageInfo.h"
#include "kestrinconverter/tests/support/EngineLink.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "platform/devkitcx/CCXLogger.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace KestrinConv;

namespace {

constexpr int kTranscripts = 2000, kAnnotations = 100000, kExhibits = 10000, kExhibitLists = 20000,
              kEntries = 50000, kUsers = 500;

constexpr size_t kRounds = 5;

std::map<std::string, benchsupport::Interleaved> g_figures;
std::map<std::string, double> g_creation; // median seconds of a new database, per source engine
// What the conversion logs (a failed run prints it).
std::shared_ptr<CCXMemorySink> g_log = std::make_shared<CCXMemorySink>();

struct Project {
    bool ready = false;
    benchsupport::KestrinBenchTarget source;
    std::string link;
    int made = 0;
};

// "WITH RECURSIVE n(i) ... INSERT INTO <table> (...) SELECT <values> FROM n": one statement a
// table on either engine.
bool Fill(CKestrinConnection& db, int rows, const std::string& table, const std::string& columns,
          const std::string& values)
{
    const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(rows) + ") INSERT INTO " + table + " (" + columns + ") SELECT " + values +
                            " FROM n";
    std::string error;
    const bool done = db.Database().ExecuteNoRecords(sql, {}, &error);
    if (!done)
        std::fprintf(stderr, "%s: %s\n", table.c_str(), error.c_str());
    return done;
}

// The link through which the converter opens the project's source database.
CZelDbInit SourceLink(const Project& p, bool pg)
{
    return kestrinconvtest::EngineLink(pg, p.source.cluster, p.source.catalog, p.source.path);
}

Project& Make(bool pg)
{
    static std::map<bool, Project> projects;
    Project& p = projects[pg];
    if (p.ready)
        return p;
    CKestrinConnection db;
    p.source = benchsupport::OpenFreshKestrinDatabase(pg, pg ? "k50_source_pg" : "k50_source", db);
    if (!p.source.ready)
        return p;
    kestrinconvtest::CLegacyProjectBuilder builder(db);
    if (!builder.CreateProject50())
        return p;
    const bool filled =
        Fill(db, kUsers, "UserCX", "CaseItemID, UserID, Flags, UserNameShort, PasswordHash, UserName, Comments",
             "1, i, 2, 'user' || i, '', 'User ' || i, ''") &&
        Fill(db, kTranscripts, "TranscriptCX", Legacy::LegacyColumnList<Legacy::CTranscriptRow50>(),
             "1, i, 0, 0, 0, 0, 0, 'base' || i, 'Deposition ' || i, '', 'Witness', '', '', '1', '', '', '', "
             "'guid-' || i, 0") &&
        Fill(db, kExhibits, "ExhibitCX", Legacy::LegacyColumnList<Legacy::CExhibitRow>(),
             "1, i, 0, 0, 'Exhibit ' || i") &&
        Fill(db, kExhibitLists, "ExhibitListCX", Legacy::LegacyColumnList<Legacy::CExhibitListRow>(),
             "1, i, 1 + i % " + std::to_string(kExhibits) + ", 5 * i") &&
        Fill(db, kAnnotations, "AnnotationCX", Legacy::LegacyColumnList<Legacy::CAnnotationRow>(),
             "1, i, 1 + i % " + std::to_string(kUsers) + ", 1 + i % " + std::to_string(kTranscripts) +
                 ", (1 + i % 300) * 65536, (1 + i % 300) * 65536 + 512, 0, 'note of annotation ' || i") &&
        Fill(db, kEntries, "TranscriptTOCEntryCX", Legacy::LegacyColumnList<Legacy::CTOCEntryRow50>(),
             "1, i, 1, CASE WHEN i > " + std::to_string(kTranscripts) + " THEN i - " + std::to_string(kTranscripts) +
                 " ELSE 0 END, 1 + i % 300, 1 + i % 25, 1 + i % " + std::to_string(kTranscripts) +
                 ", 'Entry ' || i, ''");
    if (!filled)
        return p;
    const CZelDbInit link = SourceLink(p, pg);
    p.link = benchsupport::Folder().Path() + (pg ? "/k50_pg.dud" : "/k50_sqlite.dud");
    db.Close();
    p.ready = kestrinconvtest::CLegacyProjectBuilder::WriteLink(p.link, link);
    return p;
}

// A new project's link path whose database is not there yet.
std::string NextTarget(Project& p, bool pg)
{
    const std::string folder = benchsupport::Folder().Path() + "/k50_targets";
    fs::create_directories(folder);
    const std::string base = folder + (pg ? "/pg_" : "/sq_") + std::to_string(p.made++);
    for (const char* ext : {".dud", ".mdb", ".mdb-journal", ".mdb-wal", ".mdb-shm"})
        fs::remove(base + ext);
    return base + ".dud";
}

int64_t CountIn(const std::string& file, const char* sql)
{
    benchsupport::SqliteHandle db = benchsupport::OpenSqlite(file, SQLITE_OPEN_READONLY);
    benchsupport::RegisterCollations(db.get());
    int64_t n = -1;
    benchsupport::EachSqliteRow(db.get(), sql, [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
    return n;
}

class CNoSteps : public IConversionStepSink {
public:
    void PostStep() override {}
};

// The new database's file of a target's link path.
std::string FileOf(const std::string& target) { return target.substr(0, target.size() - 4) + ".mdb"; }

// A new 7.0 database made as the conversion makes its own, for a raw copy; its file, empty when
// it was not made. Its creation's seconds are kept.
std::string MakeRawTarget(Project& p, bool pg, std::vector<double>& creations)
{
    const std::string target = NextTarget(p, pg);
    const std::string file = FileOf(target);
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.Location = file;
    link.Replicable = 1;
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    database.SetLocation(target.c_str());
    const auto creation = std::chrono::steady_clock::now();
    const bool created = database.Create(link, true, false);
    creations.push_back(benchsupport::SecondsSince(creation));
    return created ? file : std::string();
}

// The conversion into a new target and the raw copy into a target made before, by turns; each
// conversion's file is checked whole once the rounds are over. key names the figures.
template <typename Converter>
void ConversionAgainstRaw(benchmark::State& state, bool pg, Project& p,
                          const std::function<bool(const std::string&)>& whole,
                          const std::function<int64_t(bool, const Project&, const std::string&)>& copy,
                          const std::function<bool(int64_t)>& enough, const std::string& key)
{
    if (!p.ready) {
        state.SkipWithError("no project (no PostgreSQL cluster?)");
        return;
    }
    std::vector<double> creations;
    std::vector<std::string> rawTargets;
    for (size_t i = 0; i < kRounds; ++i) {
        rawTargets.push_back(MakeRawTarget(p, pg, creations));
        if (rawTargets.back().empty()) {
            state.SkipWithError("no database to copy into");
            return;
        }
    }
    g_creation[pg ? "pg" : "sqlite"] = benchsupport::Median(creations);
    for (auto _ : state) {
        size_t round = 0;
        std::vector<std::string> converted;
        const benchsupport::Interleaved figures = benchsupport::Interleave(
            kRounds,
            [&] {
                converted.push_back(NextTarget(p, pg));
                CNoSteps sink;
                Converter converter(&sink);
                return converter.Run(converted.back(), p.link);
            },
            [&] { return enough(copy(pg, p, rawTargets[round++ % kRounds])); });
        bool ok = figures.complete;
        for (const std::string& target : converted)
            ok = ok && whole(FileOf(target));
        if (!ok) {
            for (const std::string& line : g_log->Texts())
                std::fprintf(stderr, "%s\n", line.c_str());
            state.SkipWithError("the project was not converted whole, or the raw rows not copied");
            break;
        }
        g_figures[std::string(pg ? "pg" : "sqlite") + key] = figures;
    }
}

bool Whole50(const std::string& file)
{
    return CountIn(file, "SELECT COUNT(*) FROM AnnotationCX WHERE AnnotationItemID <> 0") == kAnnotations &&
           CountIn(file, "SELECT COUNT(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID <> 0") == kEntries &&
           CountIn(file, "SELECT COUNT(*) FROM AnnotationCX WHERE Attachment <> ''") == kExhibitLists;
}

// One cell of a raw row: a number or a text.
struct SCell {
    int64_t number = 0;
    std::string text;
};

// Each row of the SELECT on the project, its cells read as the kinds say ('i' a number, 's' a
// text).
template <class Each>
void ReadSource(bool pg, const Project& p, sqlite3* sq, PGconn* conn, const std::string& sql, const char* kinds,
                Each each)
{
    const size_t n = std::char_traits<char>::length(kinds);
    std::vector<SCell> row(n);
    if (!pg) {
        benchsupport::EachSqliteRow(sq, sql.c_str(), [&](sqlite3_stmt* s) {
            for (size_t c = 0; c < n; ++c) {
                if (kinds[c] == 'i')
                    row[c].number = sqlite3_column_int64(s, static_cast<int>(c));
                else
                    row[c].text = benchsupport::ColumnText(s, static_cast<int>(c));
            }
            each(row);
        });
    } else {
        (void)p;
        benchsupport::EachPgRow(conn, sql.c_str(), [&](const PGresult* r, int at) {
            for (size_t c = 0; c < n; ++c) {
                if (kinds[c] == 'i')
                    row[c].number = std::strtoll(PQgetvalue(r, at, static_cast<int>(c)), nullptr, 10);
                else
                    row[c].text = benchsupport::PgText(r, at, static_cast<int>(c));
            }
            each(row);
        });
    }
}

struct SCopy {
    const char* select; // on the project
    const char* kinds;
    const char* insert; // into the new database, a marker a selected cell
};

const SCopy kCopies[] = {
    {"SELECT CaseItemID, UserID, Flags, UserNameShort, PasswordHash, UserName, Comments FROM UserCX "
     "WHERE CaseItemID = 1",
     "iiissss",
     "INSERT OR IGNORE INTO UserCX (CaseItemID, UserID, Flags, UserNameShort, PasswordHash, UserName, Comments) "
     "VALUES (?, ?, ?, ?, ?, ?, ?)"},
    {"SELECT CaseItemID, TranscriptItemID, dwFlags, dwFileFormat, dwDate, dwTime, dwDocType, szDescription, "
     "szNotes, szDeponent, szDepoAttorney, szDepoParty, szVolume, szDefendant, szPlaintiff, szCaseNumber, szGUID, "
     "FolderItemID FROM TranscriptCX WHERE CaseItemID = 1",
     "iiiiiiissssssssssi",
     "INSERT INTO TranscriptCX (CaseItemID, TranscriptItemID, dwFlags, dwFileFormat, dwDate, dwTime, dwDocType, "
     "szDescription, szNotes, szDeponent, szDepoAttorney, szDepoParty, szVolume, szDefendant, szPlaintiff, "
     "szCaseNumber, szGUID, FolderItemID, szFileBaseName, BundleID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
     "?, ?, ?, ?, ?, '', 0)"},
    {"SELECT CaseItemID, AnnotationItemID, UserID, TranscriptItemID, StartPoint, EndPoint, Chronology, Comments "
     "FROM AnnotationCX WHERE CaseItemID = 1",
     "iiiiiiis",
     "INSERT INTO AnnotationCX (CaseItemID, AnnotationItemID, UserID, TranscriptItemID, StartPoint, EndPoint, "
     "Chronology, Comments, FollowUp, Importance, CitationComment, Weight, Flags, Attachment, CachedLocationStr) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, '', '')"},
    {"SELECT CaseItemID, TOCEntryItemID + 20, CASE WHEN EntryTypeID = 4 THEN 6 ELSE EntryTypeID END, "
     "CASE WHEN ParentItemID = 0 THEN 0 ELSE ParentItemID + 20 END, PageIndex * 65536 + LineNumber * 256, "
     "PageIndex * 65536 + LineNumber * 256 + 255, TranscriptItemID, EntryTitle, MetaData "
     "FROM TranscriptTOCEntryCX WHERE CaseItemID = 1",
     "iiiiiiiss",
     "INSERT INTO TranscriptTOCEntryCX (CaseItemID, TOCEntryItemID, EntryTypeID, ParentItemID, TopPoint, "
     "BottomPoint, TranscriptItemID, EntryTitle, MetaData, PubExhibitID, ActionID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
     "?, 0, 0)"},
};

// A raw copy into a new 7.0 database: its source open, the target's keys on (the 7.0 tables'
// keys hold for the raw rows too, as the program's connections check them), one transaction.
class CRawCopy {
public:
    CRawCopy(bool pg, const Project& p, const std::string& targetFile) : m_pg(pg), m_project(p)
    {
        m_target = benchsupport::OpenSqlite(targetFile, SQLITE_OPEN_READWRITE);
        benchsupport::RegisterCollations(m_target.get());
        sqlite3_exec(m_target.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        if (pg)
            m_conn = benchsupport::ConnectPg(p.source.conninfo);
        else
            m_source = benchsupport::OpenSqlite(p.source.path, SQLITE_OPEN_READONLY);
        sqlite3_exec(m_target.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    // Calls each for every row of select, read as the conversion reads it.
    void Read(const std::string& select, const char* kinds, const std::function<void(const std::vector<SCell>&)>& each)
    {
        ReadSource(m_pg, m_project, m_source.get(), m_conn.get(), select, kinds, each);
    }
    // Writes every row of select through insert, the row's cells bound in order and more binding
    // the rest; a row counts when it adds one (the new database's default user keeps its row,
    // which the conversion writes over).
    void Copy(const std::string& select, const char* kinds, const char* insert,
              const std::function<void(sqlite3_stmt*, const std::vector<SCell>&)>& more = {})
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_target.get(), insert, -1, &statement, nullptr);
        m_ok = m_ok && statement;
        Read(select, kinds, [&](const std::vector<SCell>& row) {
            if (!m_ok)
                return;
            for (size_t c = 0; c < row.size(); ++c) {
                if (kinds[c] == 'i')
                    sqlite3_bind_int64(statement, static_cast<int>(c + 1), row[c].number);
                else
                    sqlite3_bind_text(statement, static_cast<int>(c + 1), row[c].text.c_str(),
                                      static_cast<int>(row[c].text.size()), SQLITE_TRANSIENT);
            }
            if (more)
                more(statement, row);
            Step(statement);
        });
        sqlite3_finalize(statement);
    }
    sqlite3* Target() const { return m_target.get(); }
    bool Ok() const { return m_ok; }
    // Runs a bound statement once and resets it.
    void Step(sqlite3_stmt* statement)
    {
        const int step = sqlite3_step(statement);
        sqlite3_reset(statement);
        m_written += step == SQLITE_DONE && sqlite3_changes(m_target.get()) == 1;
        m_ok = step == SQLITE_DONE;
    }
    void Fail() { m_ok = false; }
    // Commits; the rows written, or -1 when a statement failed.
    int64_t End()
    {
        const bool committed =
            sqlite3_exec(m_target.get(), m_ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed && m_ok ? m_written : -1;
    }

private:
    bool m_pg;
    const Project& m_project;
    benchsupport::SqliteHandle m_target, m_source;
    benchsupport::PgConnection m_conn;
    int64_t m_written = 0;
    bool m_ok = true;
};

// The rows written, or -1 when a statement failed.
[[gnu::noinline]] int64_t RawCopy(bool pg, const Project& p, const std::string& targetFile)
{
    CRawCopy raw(pg, p, targetFile);
    // The exhibits and their lists are read as the conversion reads them.
    for (const char* read : {"SELECT CaseItemID, ExhibitItemID, ExhibitTypeID, ExhibitFlags, ExhibitDescription "
                             "FROM ExhibitCX WHERE CaseItemID = 1",
                             "SELECT CaseItemID, ExhibitListItemID, ExhibitItemID, ExhibitListID, '' FROM "
                             "ExhibitListCX WHERE CaseItemID = 1"})
        raw.Read(read, "iiiis", [&](const std::vector<SCell>& row) { benchmark::DoNotOptimize(row.data()); });
    for (const SCopy& copy : kCopies)
        raw.Copy(copy.select, copy.kinds, copy.insert);
    return raw.End();
}

void Conversion(benchmark::State& state, bool pg)
{
    ConversionAgainstRaw<CKestrin50xConverter>(
        state, pg, Make(pg), &Whole50, &RawCopy,
        [](int64_t rows) { return rows >= kAnnotations + kEntries + kTranscripts; }, " 5.0x");
}

constexpr int kPubExhibits = 5000, kFiles = 20000, kTiffEvery = 5, kTiffPages = 3;

// A little-endian TIFF file of empty image directories, as many as pages.
std::string TiffBytes(int pages)
{
    std::string bytes("II*\0", 4);
    const auto u16 = [&](uint32_t v) { bytes += char(v & 0xFF), bytes += char((v >> 8) & 0xFF); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u32(8);
    for (int page = 0; page < pages; ++page)
        u16(0), u32(page + 1 < pages ? 8 + 6 * (page + 1) : 0);
    return bytes;
}

Project& Make55(bool pg)
{
    static std::map<bool, Project> projects;
    Project& p = projects[pg];
    if (p.ready)
        return p;
    CKestrinConnection db;
    p.source = benchsupport::OpenFreshKestrinDatabase(pg, pg ? "k55_source_pg" : "k55_source", db);
    if (!p.source.ready)
        return p;
    kestrinconvtest::CLegacyProjectBuilder builder(db);
    if (!builder.CreateProject55())
        return p;
    const std::string tiff = "i % " + std::to_string(kTiffEvery) + " = 0";
    const bool filled =
        Fill(db, kPubExhibits, "PubExhibitCX", Legacy::LegacyColumnList<Legacy::CPubExhibitRow>(),
             "1, i, 'E' || i, 'Exhibit ' || i, 'Name ' || i, 'Letter', 'Author', 'Recipient', 'B' || i, 'E' || i, "
             "TRUE, 20240101, 'PX', 'pguid-' || i, 0") &&
        Fill(db, kFiles, "PubExhibitFileCX", Legacy::LegacyColumnList<Legacy::CPubExhibitFileRow>(),
             "1, i, 1 + i % " + std::to_string(kPubExhibits) + ", CASE WHEN " + tiff +
                 " THEN 'C:\\docs\\f' || i || '.TIF' ELSE 'C:\\docs\\f' || i || '.pdf' END, 'File ' || i, "
                 "'fguid-' || i, 1, i, TRUE, CASE WHEN " + tiff + " THEN FALSE ELSE TRUE END");
    if (!filled)
        return p;
    const CZelDbInit link = SourceLink(p, pg);
    p.link = benchsupport::Folder().Path() + (pg ? "/k55_pg.dud" : "/k55_sqlite.dud");
    // The TIFF files, named as the rows name them.
    const std::string exhibits = CKestrin55xConverter::ExhibitFolder(p.link);
    fs::create_directories(exhibits);
    const std::string bytes = TiffBytes(kTiffPages);
    for (int i = kTiffEvery; i <= kFiles; i += kTiffEvery)
        std::ofstream(exhibits + "/fguid-" + std::to_string(i) + ".TIF", std::ios::binary) << bytes;
    db.Close();
    p.ready = kestrinconvtest::CLegacyProjectBuilder::WriteLink(p.link, link);
    return p;
}

constexpr int64_t kPagesAll = int64_t{kFiles - kFiles / kTiffEvery} + int64_t{kFiles / kTiffEvery} * kTiffPages;

bool Whole55(const std::string& file)
{
    return CountIn(file, "SELECT COUNT(*) FROM PubExhibitFileCX") == kFiles &&
           CountIn(file, "SELECT SUM(dwNumImages) FROM PubExhibitFileCX") == kPagesAll &&
           CountIn(file, "SELECT COUNT(*) FROM SearchGroupMemberCX WHERE RefType = 257") == 2 * kPubExhibits;
}

// The rows written, or -1 when a statement failed.
[[gnu::noinline]] int64_t RawCopy55(bool pg, const Project& p, const std::string& targetFile)
{
    CRawCopy raw(pg, p, targetFile);
    std::vector<int64_t> exhibits;
    raw.Copy("SELECT CaseItemID, PubExhibitItemID, ExhibitNum, FullTitle, PubExhibitName, Type, Author, Recipient, "
        "BeginBatesStr, EndBatesStr, CASE WHEN DateValid THEN 1 ELSE 0 END, Date, Prefix, GUID, BundleID "
        "FROM PubExhibitCX WHERE CaseItemID = 1",
        "iissssssssiissi",
        "INSERT INTO PubExhibitCX (CaseItemID, PubExhibitItemID, ExhibitNum, FullTitle, PubExhibitName, Type, Author, "
        "Recipient, BeginBatesStr, EndBatesStr, DateValid, Date, Prefix, GUID, BundleID, Flags) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
        [&](sqlite3_stmt*, const std::vector<SCell>& row) { exhibits.push_back(row[1].number); });
    const std::string folder = CKestrin55xConverter::ExhibitFolder(p.link);
    const char* fileInsert =
        "INSERT INTO PubExhibitFileCX (CaseItemID, dwPubExhibitFileID, dwPubExhibitID, szOrigPath, szTitle, szGUID, "
        "dwType, dwOrderNum, bVisible, bPdf, dwNumImages) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const std::string fileSelect = "SELECT CaseItemID, dwPubExhibitFileID, dwPubExhibitID, szOrigPath, szTitle, "
                                   "szGUID, dwType, dwOrderNum, CASE WHEN bVisible THEN 1 ELSE 0 END, CASE WHEN bPdf "
                                   "THEN 1 ELSE 0 END FROM PubExhibitFileCX WHERE CaseItemID = 1 AND ";
    raw.Copy(fileSelect + "bPdf", "iiisssiiii", fileInsert, [&](sqlite3_stmt* insert, const std::vector<SCell>&) {
        sqlite3_bind_int64(insert, 8, 999999);
        sqlite3_bind_int64(insert, 11, 1);
    });
    raw.Copy(fileSelect + "NOT bPdf", "iiisssiiii", fileInsert,
        [&](sqlite3_stmt* insert, const std::vector<SCell>& row) {
            // One page count per TIFF file, the extension from the original path.
            const std::string& orig = row[3].text;
            const size_t dot = orig.find_last_of('.');
            const std::string extension = dot == std::string::npos ? "" : orig.substr(dot);
            const int32_t pages = CTiffPageInfo(folder + "/" + row[5].text + extension, false).PageCount;
            sqlite3_bind_int64(insert, 11, pages > 0 ? pages : 1);
        });
    sqlite3_stmt* member = nullptr;
    sqlite3_prepare_v2(raw.Target(),
                       "INSERT INTO SearchGroupMemberCX (CaseItemID, SearchGroupMemberID, ItemID, SearchGroupItemID, "
                       "RefType) VALUES (1, ?, ?, ?, 257)",
                       -1, &member, nullptr);
    if (!member)
        raw.Fail();
    int64_t id = 0;
    for (int64_t exhibit : exhibits) {
        for (int64_t group : {5, 4}) {
            if (!raw.Ok())
                break;
            sqlite3_bind_int64(member, 1, ++id);
            sqlite3_bind_int64(member, 2, exhibit);
            sqlite3_bind_int64(member, 3, group);
            raw.Step(member);
        }
    }
    sqlite3_finalize(member);
    return raw.End();
}

void Conversion55(benchmark::State& state, bool pg)
{
    ConversionAgainstRaw<CKestrin55xConverter>(
        state, pg, Make55(pg), &Whole55, &RawCopy55,
        [](int64_t rows) { return rows == kPubExhibits * 3 + kFiles; }, " 5.5x");
}

BENCHMARK_CAPTURE(Conversion, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Conversion, pg, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Conversion55, sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Conversion55, pg, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"})
        for (const char* version : {"5.0x", "5.5x"}) {
            const auto found = g_figures.find(std::string(engine) + " " + version);
            if (found == g_figures.end())
                continue;
            const std::string what = std::string(engine) + " source: the " + version + " project converted";
            benchsupport::PrintInterleaved(what.c_str(), "the same rows by raw SELECT and INSERT", found->second,
                                           kRounds);
        }
    for (const auto& [engine, seconds] : g_creation)
        std::printf("%s source: the new database's creation (in the conversion's time, not the raw copy's) %.0f ms\n",
                    engine.c_str(), seconds * 1000);
}

int main(int argc, char** argv)
{
    const std::string home = benchsupport::Folder().Path() + "/home";
    fs::create_directories(home);
    setenv("TAVREL_HOME", home.c_str(), 1);
    CCXLogger::InitLoggerWithSink(g_log, CXLOG_WARN);
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
