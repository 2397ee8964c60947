// The older project's whole conversion against its rows written straight, per engine and size,
// the two timed by turns in one run (benchsupport::Interleave). The project is the conversion
// tests' synthetic one scaled up (their builder): 5, 20 or 80 transcripts of 1,000 lines (40
// pages of 25), 10 issues, 250 annotations a transcript (one of them a quick mark; two issues
// each, every tenth with video) and a group of all transcripts. The peer makes a new case the
// way the conversion makes its own and writes the rows one conversion made, read back from its
// case, through the same query sets in one transaction: the user, the issues, the transcript
// records, the annotations with their issue links and video, the group. Both cases' row
// counts, table by table, are compared before anything is timed, and every timed case's links
// after. Exhibits (the document filter's work), video sync files (a file beside the transcript)
// and CASE.INI (a few rows) are left out: none of them grows with the project.
// The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h);
// TAVREL_PG_FSYNC=on starts it with the server's own fsync and commit settings.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/Timing.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/groups/GroupMemberTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/issues/CIssueDbWriter.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "legacyimport/repository/CMiniUser.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 40; // of 25 lines: 1,000 lines a transcript
constexpr int kIssues = 10;
constexpr int kPerTranscript = 250; // annotations, the last a quick mark
// A round is one conversion and one peer case, so each size makes ten cases besides the two that
// are made and removed before the timing.
constexpr size_t kRounds = 5;
constexpr uint32_t kUser = 41;

// Per engine (PostgreSQL or not) and number of transcripts.
std::map<std::pair<bool, int>, benchsupport::Interleaved> g_figures;

// Unsigned wrap-around and a dropped low byte, whose bits repeat soonest in such a generator. A
// seed fixes the whole sequence, so a project of a given size is the same on every run.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

const CMiniUser& Importer()
{
    static const CMiniUser user("alice", kUser, "Alice", "Smith", "");
    return user;
}

// The project of that many transcripts, written once into the program's folder.
const oldproject::COldProjectBuilder& Project(int count)
{
    // Kept per size, so both engines convert the same files and no timed conversion pays for
    // building them.
    static std::map<int, std::unique_ptr<oldproject::COldProjectBuilder>> projects;
    auto& slot = projects[count];
    if (!slot) {
        slot = std::make_unique<oldproject::COldProjectBuilder>(
            benchsupport::Folder().Path() + "/old" + std::to_string(count), "Smith");
        oldproject::COldProjectBuilder& p = *slot;
        p.CaseFile("Smith v Jones", "CM-17", "20030405060708", 9, {"Taken over from the old system"});
        std::vector<oldproject::SIssue> issues;
        for (int i = 1; i <= kIssues; ++i)
            issues.push_back({i, "Issue " + std::to_string(i), i % 2 ? "255 0 " + std::to_string(i) : ""});
        p.Issues(issues);
        std::vector<oldproject::STranscript> transcripts;
        std::string members;
        // Starts at 93 for each project and runs on from transcript to transcript, so the
        // transcripts differ from each other while transcript 1 carries the same annotations in
        // all three sizes.
        uint32_t seed = 93;
        for (int t = 1; t <= count; ++t) {
            char date[32];
            // Twenty-eight transcripts a month keep each day valid: 28 gives 20030128, 29 gives
            // 20030201 and 80 gives 20030324.
            std::snprintf(date, sizeof date, "2003%02d%02d000000", 1 + (t - 1) / 28, 1 + (t - 1) % 28);
            transcripts.push_back({t, "Day " + std::to_string(t), date, 1, 25, {}});
            members += (t > 1 ? " " : "") + std::to_string(t);
            p.TranscriptText(t, kPages);
            std::vector<std::string> lines;
            for (int a = 0; a < kPerTranscript - 1; ++a) {
                const int line = static_cast<int>(Next(seed) % static_cast<uint32_t>(kPages * 25 - 1));
                const int column = static_cast<int>(Next(seed) % 20);
                const int first = 1 + static_cast<int>(Next(seed) % kIssues);
                // The next issue, with the last wrapping to the first: 3 gives 4 and 10 gives 1.
                // The two links of an annotation therefore always name different issues.
                const int second = 1 + first % kIssues;
                lines.insert(lines.end(), {"\\{=a", "\\p=" + std::to_string(line) + " " + std::to_string(column) + " " +
                                                        std::to_string(line + 1) + " " + std::to_string(column + 5),
                                           "\\{=n", "note " + std::to_string(a), "on the line", "\\}=n",
                                           "\\d=20040203040506", "\\i=" + std::to_string(first) + " " + std::to_string(second)});
                // a is 0, 10 and so on to 240 here, which makes 25 annotations with video in each
                // transcript.
                if (a % 10 == 0)
                    lines.push_back("\\v=1 " + std::to_string(200 + a) + " 1 " + std::to_string(900 + a));
                lines.push_back("\\}=a");
            }
            // Brings the 249 of the loop to kPerTranscript. 1 + t % 10 stays within issues 1 to
            // 10: transcript 10 marks issue 1.
            lines.push_back("\\q=40 i=" + std::to_string(1 + t % kIssues));
            p.Write(std::to_string(t) + ".ano", oldproject::Lines(lines));
        }
        p.Xscripts(transcripts);
        p.Xgroups({{"Witnesses", members}});
    }
    return *slot;
}

long Scalar(CKestrinDB& db, const std::string& sql)
{
    _variant_t v;
    return db.ExecuteScalar(sql, v) && !v.IsNullOrEmpty() ? static_cast<long>(v.ToInt64()) : -1;
}

// Rows of every table of the case.
std::map<std::string, long> RowCounts(CKestrinDB& db)
{
    std::map<std::string, long> counts;
    // Entries without a table or without the low bit of nKindFlags are passed over. The cases of
    // both roads go through the same selection, so their maps have the same keys and can be
    // compared whole.
    for (const auto& [id, table] : GetKestrinSchema().Tables())
        if (table && (table->nKindFlags & 1))
            counts[table->pszName] = Scalar(db, std::string("SELECT COUNT(*) FROM ") + table->pszName);
    return counts;
}

struct SEngine {
    benchsupport::Server server;
    std::string casesFolder, rowsFolder;
    // Numbers the conversions' link files. It goes up even when a conversion fails, so no target
    // name is used twice in a process.
    int made = 0;
};

SEngine* Located(benchmark::State& state, bool pg)
{
    static std::map<bool, std::unique_ptr<SEngine>> engines;
    auto& slot = engines[pg];
    if (!slot) {
        // Set up on first use and shared by the three sizes of the engine. On failure the slot is
        // emptied, so the next size tries again instead of getting a half-filled SEngine.
        slot = std::make_unique<SEngine>();
        const std::string folder = benchsupport::Folder().Path();
        if (!benchsupport::Locate(pg, folder, "server", slot->server)) {
            state.SkipWithError("no PostgreSQL cluster");
            slot.reset();
            return nullptr;
        }
        // Done before any conversion: Convert passes on the server's name alone, while OpenCase
        // hands over the user and password itself.
        benchsupport::StoreLogin(slot->server);
        slot->casesFolder = folder + (pg ? "/pg-cases" : "/sqlite-cases");
        slot->rowsFolder = folder + (pg ? "/pg-rows" : "/sqlite-rows");
        fs::create_directories(slot->casesFolder);
        fs::create_directories(slot->rowsFolder);
    }
    return slot.get();
}

// One conversion into a new link file of the engine's folder; its path, empty when it failed.
std::string Convert(SEngine& e, int transcripts)
{
    const std::string target =
        e.casesFolder + "/Conv_" + std::to_string(getpid()) + "_" + std::to_string(++e.made) + ".dud";
    ProcInfoMgmt::IProcessInformationMgr results;
    CQVProjectConverter converter(kProjectConverterDtd, kProjectConverterDtdType, &results);
    IQVProjectConverter& face = converter;
    std::map<QVFC::LIdent, uint32_t> userMap;
    std::map<uint32_t, uint32_t> issues;
    std::string projectFile;
    const HRESULT result = face.ConvertSecure(e.server.server, Project(transcripts).ProjectFile(), target, true, false, "", "",
                                              projectFile, nullptr, userMap, {Importer()}, kUser, true, &issues, nullptr);
    // Sessions still open in the manager are closed after each conversion, failed ones too, so
    // none is carried into the next. This runs inside Convert and so counts in the timed round.
    if (CTXSessionMgr* manager = ZelGetSessionMgr())
        manager->CloseAll();
    // Only S_OK passes; another success code, such as S_FALSE, also gives the empty path that the
    // callers take as failure.
    return result == S_OK ? target : std::string();
}

bool OpenLink(CKestrinDB& db, const std::string& link)
{
    CQVProjectFile file;
    return file.Read(link) && file.OpenDatabase(&db);
}

void DeleteConverted(const std::string& link)
{
    CQVProjectFile file;
    file.DeleteProject(link);
}

// The rows one conversion wrote, as the query sets read them back.
struct SRows {
    // The ids in SRows are those of the case that was read. They mean nothing in a new case, so
    // WriteRows translates the references through maps of its own.
    CCIssueDataVector issues;
    std::vector<std::pair<uint32_t, CTranscriptRecord>> transcripts; // old id, record
    std::vector<std::pair<uint32_t, CAnnotationData>> annotations;   // old id, row
    std::map<uint32_t, std::vector<uint32_t>> links;                 // annotation -> issues
    std::map<uint32_t, CAnnotationVideoData> video;                  // annotation -> video
    std::string group;
    std::vector<uint32_t> members; // transcripts (old ids)
    std::map<std::string, long> counts;
};

// Reads the tables in one transaction and counts the rows once it is committed. A set that does
// not open is treated like an empty one; without transcripts or annotations the result is false,
// and Conversion then checks the exact numbers.
bool ReadRows(CKestrinDB& db, SRows& rows)
{
    IKestrinDB* database = ContentFaceOf(&db);
    CTransaction reading(database);
    CHierarchicalIssueQuerySet issues(database);
    if (!issues.GetIssues(rows.issues, true))
        return false;
    {
        CTranscriptQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            do
                rows.transcripts.emplace_back(set.m_nObjectId, *set.GetCurrentItem());
            while (set.MoveNext());
    }
    {
        CBasicAnnotationQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            do {
                auto& row = rows.annotations.emplace_back(set.m_nObjectId, CAnnotationData());
                set.GetData(row.second);
            } while (set.MoveNext());
    }
    {
        CBasicIssueIdListQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            do
                rows.links[set.m_nAnnotationId].push_back(set.m_nIssueId);
            while (set.MoveNext());
    }
    // One query for each annotation, 20,000 of them with 80 transcripts; this runs once for each
    // size and engine, before the rounds. Annotations without video get no entry in the map.
    for (const auto& [id, row] : rows.annotations) {
        CAnnotVideoQuerySet set(database, id);
        if (set.Open(false) && set.MoveFirst()) {
            CAnnotationVideoData data;
            set.GetData(data);
            rows.video[id] = data;
        }
    }
    {
        // One name and a member list without group ids are enough because the project has the
        // single group Witnesses.
        CBasicGroupQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            rows.group = set.m_strName.str();
    }
    {
        CBasicGroupMemberQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            do
                rows.members.push_back(set.m_nTranscriptId);
            while (set.MoveNext());
    }
    reading.Commit();
    rows.counts = RowCounts(db);
    return !rows.transcripts.empty() && !rows.annotations.empty();
}

// The peer's case, opened as the conversion opens its own.
bool OpenCase(SEngine& e, const std::string& catalog, CKestrinDB& db)
{
    // Must be the link path MakeCase gives for the same catalog, since the checks after the rounds
    // open the case again through here.
    const std::string link = e.rowsFolder + "/" + catalog + ".qvs";
    UpgradeCallbackPtr none;
    return db.Open(e.server.user.c_str(), e.server.password.c_str(), catalog.c_str(), e.server.server.c_str(), false,
                   link.c_str(), "Rows", true, none);
}

// The peer's case: made and opened as the conversion makes and opens its own.
bool MakeCase(SEngine& e, const std::string& catalog, CKestrinDB& db)
{
    const std::string link = e.rowsFolder + "/" + catalog + ".qvs";
    // Creation gets the name in a CString that is compared afterwards. The case must carry exactly
    // the catalog asked for, because opening it and DropDatabases both go by that name.
    CString name(catalog.c_str());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(name, e.server.server.c_str(), link.c_str(), false, true, true, nullptr);
    return name.str() == catalog && OpenCase(e, catalog, db);
}

// The same rows through the query sets the conversion's steps write them with.
bool WriteRows(CKestrinDB& db, const SRows& rows)
{
    // The order follows the references: issues and transcripts go in before the rows that name
    // them, and each step records the new ids for the later ones. An early return leaves before
    // Commit, and the caller then counts the case as not written.
    IKestrinDB* database = ContentFaceOf(&db);
    CTransaction writing(database);
    {
        CUserByIdQuerySet set(database, static_cast<int32_t>(kUser));
        if (!set.Open(true))
            return false;
        set.ResetCurrentRecord();
        // Set by hand instead of being left to the insert, so the user has the id the conversion
        // was run with; of the references, only those to issues, transcripts, annotations and the
        // group are translated below.
        set.m_nObjectId = kUser;
        set.m_nRepUserId = static_cast<int32_t>(kUser);
        set.m_strUserName = Importer().GetUserName();
        set.m_strFirstName = Importer().GetFirstName();
        set.m_strLastName = Importer().GetLastName();
        set.m_strGuid = Importer().GetLegacyName();
        if (!set.AddNew())
            return false;
    }
    CCIssueDataVector issues;
    for (const auto& issue : rows.issues) {
        // Copies, because rows.issues serves every round and the new ids are read from these
        // objects after the writing. The id is reset so that the copy counts as unsaved, and the
        // parent pointer is cleared since it would lead into the originals.
        issues.push_back(std::make_shared<CIssueData>(*issue));
        issues.back()->m_nId = kUnsavedIssueId;
        issues.back()->m_pParent = nullptr;
    }
    CIssueDbWriter issueWriter;
    if (!issueWriter.AddIssues(*database, issues))
        return false;
    std::map<uint32_t, uint32_t> issueIds, transcriptIds;
    // Position i pairs the id read with the id just written, which relies on both vectors keeping
    // the same order: old 11 and new 1 at one place give issueIds[11] = 1.
    for (size_t i = 0; i < issues.size(); ++i)
        issueIds[rows.issues[i]->m_nId] = issues[i]->m_nId;
    {
        CTranscriptQuerySet set(database, CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
        set.UseDirectSQLUpdates();
        if (!set.OpenForInsert())
            return false;
        for (const auto& [id, record] : rows.transcripts) {
            if (!set.SetCurrentItem(record) || !set.AddNew())
                return false;
            // Read after AddNew, when the set holds the new row's id; annotations and group
            // members look it up by the old one.
            transcriptIds[id] = set.m_nObjectId;
        }
    }
    {
        CBasicAnnotationQuerySet set(database, nullptr, true);
        if (!set.OpenForInsert())
            return false;
        std::vector<uint32_t> linked;
        for (const auto& [id, data] : rows.annotations) {
            CAnnotationData row(data);
            row.m_nTranscriptId = transcriptIds[data.m_nTranscriptId];
            // Only a positive value is looked up as an issue id; 0 and below are copied as they
            // are, since a lookup would replace them with the map's default.
            if (data.m_nPrimaryIssue > 0)
                row.m_nPrimaryIssue = static_cast<int32_t>(issueIds[static_cast<uint32_t>(data.m_nPrimaryIssue)]);
            set.SetData(row);
            if (!set.AddNew())
                return false;
            const uint32_t written = set.m_nObjectId;
            const auto links = rows.links.find(id);
            if (links != rows.links.end()) {
                linked.clear();
                for (uint32_t issue : links->second)
                    linked.push_back(issueIds[issue]);
                if (!CBasicIssueIdListQuerySet::AddIssuesToAnnotation(database, written, linked))
                    return false;
            }
            const auto video = rows.video.find(id);
            if (video != rows.video.end()) {
                CAnnotVideoQuerySet videoSet(database, written);
                CAnnotationVideoData value = video->second;
                // The video goes under the new annotation's id, just as ReadRows found it under
                // the old one.
                value.m_nId = static_cast<int32_t>(written);
                uint32_t at = 0;
                if (!videoSet.AddVideoData(value, at))
                    return false;
            }
        }
    }
    {
        CBasicGroupQuerySet groups(database);
        CBasicGroupMemberQuerySet members(database);
        if (!groups.OpenForInsert() || !members.OpenForInsert())
            return false;
        groups.ResetCurrentRecord();
        groups.m_strName = rows.group;
        if (!groups.AddNew())
            return false;
        // The members need the group's id, so the group row goes first; their transcripts are
        // translated from the ids read.
        const uint32_t groupId = groups.GetInsertedObjectId();
        for (uint32_t transcript : rows.members) {
            members.ResetCurrentRecord();
            members.m_nGroupId = groupId;
            members.m_nTranscriptId = transcriptIds[transcript];
            if (!members.AddNew())
                return false;
        }
    }
    return writing.Commit();
}

// Rounds of a conversion and a new case with the same rows, by turns; every case they made is
// checked and removed, untimed, after the rounds.
void Conversion(benchmark::State& state, bool pg)
{
    const int transcripts = static_cast<int>(state.range(0));
    SEngine* e = Located(state, pg);
    if (!e)
        return;
    // The theme manager and the project's files are asked for before any conversion, so their
    // first setting up falls outside the rounds.
    GetThemeManager(false);
    Project(transcripts);
    SRows rows;
    {
        const std::string first = Convert(*e, transcripts);
        CKestrinDB db;
        const bool read = !first.empty() && OpenLink(db, first) && ReadRows(db, rows);
        db.Close();
        if (!first.empty())
            DeleteConverted(first);
        // 250 annotations a transcript make 1,250, 5,000 or 20,000 rows. With fewer, the peer
        // would write less than the project holds and the ratio would mean nothing.
        if (!read || rows.annotations.size() != static_cast<size_t>(transcripts * kPerTranscript) ||
            rows.transcripts.size() != static_cast<size_t>(transcripts)) {
            state.SkipWithError("the conversion did not give the project's rows");
            return;
        }
    }
    // The peer's rows counted once against the conversion's, table by table.
    const std::string prefix = "Rows_" + std::to_string(getpid()) + "_" + std::to_string(transcripts) + "_";
    {
        const std::string catalog = prefix + "check";
        CKestrinDB db;
        const bool written = MakeCase(*e, catalog, db) && WriteRows(db, rows);
        // Stays empty when the case was not made or written. That differs from the conversion's
        // counts, and each table is then printed with -1.
        const std::map<std::string, long> counts = written ? RowCounts(db) : std::map<std::string, long>();
        db.Close();
        benchsupport::DropDatabases(e->server, {catalog});
        if (counts != rows.counts) {
            for (const auto& [table, n] : rows.counts)
                if (!counts.count(table) || counts.at(table) != n)
                    std::fprintf(stderr, "%s: conversion %ld, query sets %ld\n", table.c_str(), n,
                                 counts.count(table) ? counts.at(table) : -1L);
            state.SkipWithError("the two roads wrote other rows");
            return;
        }
    }
    const long links = rows.counts.at("IssueAnnotation");
    for (auto _ : state) {
        std::vector<std::string> converted, catalogs;
        const benchsupport::Interleaved figures = benchsupport::Interleave(
            kRounds,
            [&] {
                converted.push_back(Convert(*e, transcripts));
                return !converted.back().empty();
            },
            [&] {
                // Pushed before the case is made, so a catalog whose making or filling failed is
                // still in the list DropDatabases gets. The five rounds end in 0 to 4, which
                // cannot meet the "check" catalog above.
                catalogs.push_back(prefix + std::to_string(catalogs.size()));
                CKestrinDB db;
                const bool written = MakeCase(*e, catalogs.back(), db) && WriteRows(db, rows);
                db.Close();
                return written;
            });
        bool whole = figures.complete;
        for (const std::string& link : converted) {
            CKestrinDB db;
            // Once whole is false the && skips opening the remaining cases, but Close and
            // DeleteConverted still run for each, so the removal goes on after a failure.
            whole = whole && !link.empty() && OpenLink(db, link) && Scalar(db, "SELECT COUNT(*) FROM IssueAnnotation") == links;
            db.Close();
            if (!link.empty())
                DeleteConverted(link);
        }
        for (const std::string& catalog : catalogs) {
            CKestrinDB db;
            whole = whole && OpenCase(*e, catalog, db) && Scalar(db, "SELECT COUNT(*) FROM IssueAnnotation") == links;
            db.Close();
        }
        benchsupport::DropDatabases(e->server, catalogs);
        if (!whole) {
            state.SkipWithError("a conversion or the query sets wrote other rows");
            break;
        }
        // Stored only after every case has passed, so Report prints nothing for a size that
        // failed.
        g_figures[{pg, transcripts}] = figures;
    }
    state.SetItemsProcessed(state.iterations() * transcripts * kPerTranscript);
}

void Report()
{
    // Only the exact value "on" is shown as on; unset or anything else reads off, and sqlite
    // labels leave it out. A label reads "pg (fsync off): 20 transcripts of 1000 lines, 5000
    // annotations converted".
    const char* fsync = std::getenv("TAVREL_PG_FSYNC");
    for (const auto& [key, figures] : g_figures) {
        const std::string what = std::string(key.first ? "pg" : "sqlite") +
                                 (key.first ? std::string(" (fsync ") + (fsync && std::string(fsync) == "on" ? "on)" : "off)") : "") +
                                 ": " + std::to_string(key.second) + " transcripts of " + std::to_string(kPages * 25) +
                                 " lines, " + std::to_string(key.second * kPerTranscript) + " annotations converted";
        benchsupport::PrintInterleaved(what.c_str(), "a new case and the same rows through the query sets", figures,
                                       kRounds);
    }
}

} // namespace

// One iteration, because Interleave repeats the rounds inside it; with more, each would overwrite
// the figures the one before had stored for that size.
BENCHMARK_CAPTURE(Conversion, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond)->Arg(5)->Arg(20)->Arg(80);
BENCHMARK_CAPTURE(Conversion, pg, true)->Iterations(1)->Unit(benchmark::kMillisecond)->Arg(5)->Arg(20)->Arg(80);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
