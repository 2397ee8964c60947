// The older project's import against plain peers, medians of interleaved repetitions:
// - the annotation synchronizer on a generated 10,000-line transcript (400 pages) with 2% of its
//   lines changed, against CLCSDiff over the same line keys: the matching alone (both texts'
//   lines already read), and the synchronizer's whole Init (opening and reading both files)
//   against the diff alone and against reading both texts, keying them and the diff;
// - the annotation file's import of 5,000 records onto that transcript against inserting the
//   same rows straight through the annotation query set (one transaction, their issue links),
//   per engine. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
// Prints the ratios at the end.
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/PgCluster.h"
#include "benchmarks/support/Timing.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"
#include "legacyimport/alignment/CAnnotationSynchronizer.h"
#include "legacyimport/alignment/CDataItem.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/tests/support/TxBuilder.h"
#include "viewertechctrl/info/CLCSDiff.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 400; // of 25 lines: 10,000 lines
constexpr int kRecords = 5000;
constexpr int kRepetitions = 15;

std::map<std::string, double> g_seconds;

// The state wraps modulo 2^32, as unsigned arithmetic does, and the low eight bits are dropped
// because those of such a generator repeat with short periods. The caller owns the state, so a
// fixed seed gives the same sequence, and with it the same files, on every run.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// The old text (CR LF lines, a form feed after each page) and the converted transcript of the
// same prose with 2% of its lines changed: one word in each of 200 lines replaced, written once
// into the program's folder.
struct STexts {
    std::string oldPath, newPath;
    // oldKeys[i] is the key of line i of the old text and newKeys[i] that of line i of the
    // transcript, 10,000 in each. The changes replace lines without adding or removing any, so the
    // two stay the same length.
    std::vector<uint32_t> oldKeys, newKeys;
    int changed = 0;
};

const STexts& Texts()
{
    // Built on the first call and kept for the run, so both benchmarks work on the same two files
    // and the generation stays out of the measured spans.
    static STexts texts = [] {
        STexts t;
        const std::string folder = benchsupport::Folder().Path() + "/oldproject";
        std::filesystem::create_directories(folder);
        t.oldPath = folder + "/1.txt";
        t.newPath = folder + "/1.ptx";
        txtest::Transcript transcript = txtest::GeneratedProse(kPages, 92);
        std::string old;
        for (const auto& page : transcript.pages) {
            // The old text is gathered before the loop below alters transcript in place; taken
            // afterwards it would hold the changed words too and the two files would not differ.
            for (const auto& line : page.lines)
                old += Utf8ToWindows1252(line.text) + "\r\n";
            old += "\f";
        }
        uint32_t seed = 2;
        const int lines = kPages * 25;
        std::vector<bool> hit(static_cast<size_t>(lines), false);
        // lines / 50 gives 200. hit makes a line drawn twice count once, so changed is the number
        // of different lines altered and not of draws.
        while (t.changed < lines / 50) {
            const int at = static_cast<int>(Next(seed) % static_cast<uint32_t>(lines));
            if (hit[static_cast<size_t>(at)])
                continue;
            hit[static_cast<size_t>(at)] = true;
            std::string& text = transcript.pages[static_cast<size_t>(at / 25)].lines[static_cast<size_t>(at % 25)].text;
            const size_t space = text.find(' ');
            text = space == std::string::npos ? "changed" : "changed" + text.substr(space);
            ++t.changed;
        }
        txtest::WriteFile(t.oldPath, old);
        txtest::WriteFile(t.newPath, txtest::BuildPlain(transcript));
        // The keys as the synchronizer computes them: old lines as read, new ones as Windows-1252.
        for (const auto& page : txtest::GeneratedProse(kPages, 92).pages)
            for (const auto& line : page.lines)
                t.oldKeys.push_back(ComputeTextKey(Utf8ToWindows1252(line.text)));
        // transcript holds the changed lines by now, which is why the old keys above come from a
        // second generation with the same arguments and not from it.
        for (const auto& page : transcript.pages)
            for (const auto& line : page.lines)
                t.newKeys.push_back(ComputeTextKey(Utf8ToWindows1252(line.text)));
        return t;
    }();
    return texts;
}

// Returns how many items the diff marks as in both sequences. The sum of the sizes covers even two
// texts with nothing in common, so the reserve keeps regrowth of out away from the measured time.
size_t Diff(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second)
{
    std::vector<SDiffOutputItem> out;
    out.reserve(first.size() + second.size());
    CLCSDiff<std::vector<uint32_t>>(first, second).Diff(out);
    size_t both = 0;
    for (const auto& item : out)
        both += item.kind == SDiffOutputItem::eBoth;
    return both;
}

// What the diff needs of the files: the old text read as text mode does and cut into lines, the
// transcript opened and its lines converted, each line keyed.
size_t ReadKeyAndDiff(const STexts& t)
{
    std::ifstream in(t.oldPath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string raw = buffer.str();
    std::vector<uint32_t> oldKeys, newKeys;
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\n') {
            // Text up to the LF is one line. A page's form feed has no LF of its own and so stands
            // at the head of the next line: "\fText\r\n" gives the key of "Text". The one after
            // the last page is followed by no LF and gives no key, so 400 pages leave 10,000 keys.
            size_t end = i;
            if (end > start && raw[end - 1] == '\r')
                --end;
            size_t from = start;
            if (from < end && raw[from] == '\f')
                ++from;
            oldKeys.push_back(ComputeTextKey(std::string_view(raw).substr(from, end - from)));
            start = i + 1;
        }
    CTXFile file;
    if (!file.Open(t.newPath.c_str(), nullptr))
        return 0;
    for (int p = 0; p < file.GetPageCount(); ++p) {
        CTXFile::CTranscriptPage* page = file.GetPage(p);
        if (!page)
            continue;
        for (CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext())
            newKeys.push_back(ComputeTextKey(Utf8ToWindows1252(line->GetText())));
        file.ReleasePage(page);
    }
    return Diff(oldKeys, newKeys);
}

// Walks the linked list from its head, adding one for each item that reports itself matched; a
// null list counts as 0, which no caller accepts.
int MatchedLines(const CSList* lines)
{
    int matched = 0;
    for (CListNode* node = lines ? lines->GetHead() : nullptr; node; node = node->m_pNext)
        matched += node->m_pItem->IsMatched();
    return matched;
}

// Each repetition runs the four in turn; every one must pair all unchanged lines.
void Synchronizer(benchmark::State& state)
{
    const STexts& t = Texts();
    const size_t expected = t.oldKeys.size() - static_cast<size_t>(t.changed);
    std::vector<double> matching, init, diff, readDiff;
    for (auto _ : state) {
        // The framework's clock stands still for the whole body: the four spans are taken with
        // steady_clock, and the setting up, checking and tearing down between them count in none.
        state.PauseTiming();
        // Read, then closed: the old text is held exclusively while open.
        CAnnotationSynchronizer loaded;
        if (!loaded.Load(t.oldPath.c_str(), t.newPath.c_str()) || !loaded.ReadLines()) {
            state.SkipWithError("the texts did not read");
            break;
        }
        loaded.Close();
        auto start = std::chrono::steady_clock::now();
        const bool aligned = loaded.MatchLines();
        matching.push_back(benchsupport::SecondsSince(start));
        if (!aligned || MatchedLines(loaded.GetOldLines()) != static_cast<int>(expected))
            state.SkipWithError("the matching paired other lines");

        start = std::chrono::steady_clock::now();
        {
            CAnnotationSynchronizer whole;
            if (!whole.Init(t.oldPath.c_str(), t.newPath.c_str()))
                state.SkipWithError("Init failed");
            // Taken before the check and before whole is destroyed, so neither the walk over the
            // lines nor the teardown is counted in Init.
            init.push_back(benchsupport::SecondsSince(start));
            if (MatchedLines(whole.GetOldLines()) != static_cast<int>(expected))
                state.SkipWithError("Init paired other lines");
        }

        start = std::chrono::steady_clock::now();
        const size_t both = Diff(t.oldKeys, t.newKeys);
        diff.push_back(benchsupport::SecondsSince(start));
        start = std::chrono::steady_clock::now();
        const size_t bothRead = ReadKeyAndDiff(t);
        readDiff.push_back(benchsupport::SecondsSince(start));
        if (both != expected || bothRead != expected)
            state.SkipWithError("the diff paired other lines");
        state.ResumeTiming();
    }
    g_seconds["matching"] = benchsupport::Median(matching);
    g_seconds["init"] = benchsupport::Median(init);
    g_seconds["diff"] = benchsupport::Median(diff);
    g_seconds["read diff"] = benchsupport::Median(readDiff);
}

// ---- the annotation file ----

constexpr uint32_t kUser = 7;

// 5,000 records over the old text's lines: a position of a few words, a two-line note, two
// issues and a date.
std::string AnnotationFile()
{
    std::string text;
    uint32_t seed = 5;
    for (int i = 0; i < kRecords; ++i) {
        // At most 9,998, so line + 1, where the position ends, stays under 10,000. With 12 and 3
        // drawn the record says "\p=12 3 13 8".
        const int line = static_cast<int>(Next(seed) % static_cast<uint32_t>(kPages * 25 - 1));
        const int column = static_cast<int>(Next(seed) % 20);
        // Each record names issues 1 and 2, the keys of SCase::issueMap, so 5,000 records must
        // give 10,000 issue links.
        text += "\\{=a\r\n\\p=" + std::to_string(line) + " " + std::to_string(column) + " " + std::to_string(line + 1) +
                " " + std::to_string(column + 5) + "\r\n\\{=n\r\nnote " + std::to_string(i) +
                "\r\non the line\r\n\\}=n\r\n\\d=20040203040506\r\n\\i=1 2\r\n\\}=a\r\n";
    }
    return text;
}

struct SCase {
    CKestrinDB db;
    uint32_t transcriptId = 0;
    std::map<uint32_t, uint32_t> issueMap; // old issue number -> case issue
    std::string annotationPath;
};

// -1 stands for a failed statement and for a null or empty result alike. No count can be negative,
// so the comparisons with an expected count fail on it.
long Scalar(CKestrinDB& db, const std::string& sql)
{
    _variant_t v;
    return db.ExecuteScalar(sql, v) && !v.IsNullOrEmpty() ? static_cast<long>(v.ToInt64()) : -1;
}

// The case's importer, its transcript row and two issues (colours other than the one that
// counts as none).
void Seed(CKestrinDB& db)
{
    auto& conn = *db.GetConnection();
    conn.ExecuteWithParams("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, "
                           "UserPassword, UserGUID) VALUES (?, 70, 'Lane', 'Ann', 'ann', '', 'g')",
                           {ado::Variant(static_cast<int32_t>(kUser))});
    const ado::Variant f(false);
    conn.ExecuteWithParams("INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name) "
                           "VALUES ('tx-1', ?, ?, ?, ?, 0, 'Smith Day 1')",
                           {f, f, f, f});
    // Inserted in this order because Prepared finds the first issue with MIN(IssueId) and takes
    // the id after it for the second.
    for (int i = 1; i <= 2; ++i)
        conn.ExecuteWithParams("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (?, ?, ?, ?)",
                               {ado::Variant(255 * i), ado::Variant("Issue " + std::to_string(i)),
                                ado::Variant(std::to_string(i) + ".0"), ado::Variant("00" + std::to_string(i))});
}

SCase* Prepared(benchmark::State& state, bool pg)
{
    static std::map<bool, std::unique_ptr<SCase>> cases;
    auto& slot = cases[pg];
    if (!slot) {
        // One case per engine, filled on first use. OpenPreparedCase works on the slot's own
        // database object, so a failed opening empties the slot again; a null slot is what makes a
        // later call try anew.
        slot = std::make_unique<SCase>();
        if (!benchsupport::OpenPreparedCase(state, benchsupport::PreparedCase(pg, "case_old_annotations", Seed),
                                            slot->db)) {
            slot.reset();
            return nullptr;
        }
        slot->transcriptId = static_cast<uint32_t>(Scalar(slot->db, "SELECT MIN(TranscriptId) FROM Transcript"));
        const long first = Scalar(slot->db, "SELECT MIN(IssueId) FROM Issue");
        slot->issueMap = {{1u, static_cast<uint32_t>(first)}, {2u, static_cast<uint32_t>(first + 1)}};
        slot->annotationPath = benchsupport::Folder().Path() + "/oldproject/1.ano";
        txtest::WriteFile(slot->annotationPath, AnnotationFile());
    }
    return slot.get();
}

void Clear(CKestrinDB& db)
{
    // Links go before the annotations they name, so no link is left pointing at a row already
    // deleted.
    db.ExecuteSQL("DELETE FROM IssueAnnotation");
    db.ExecuteSQL("DELETE FROM Annotation");
}

std::string Engine(bool pg) { return pg ? "pg" : "sqlite"; }

void AnnotationFile(benchmark::State& state, bool pg)
{
    SCase* c = Prepared(state, pg);
    if (!c)
        return;
    const STexts& t = Texts();
    CKestrinUser importer;
    importer.SetUserId(static_cast<int32_t>(kUser));
    // A new parser for each call, so no run starts with what an earlier one kept in it. The paths,
    // the issue map and the transcript id stay the same throughout, and 0 is the result that
    // counts as success.
    auto import = [&] {
        CAnnotationQVFileParser parser(&c->db, nullptr, nullptr, nullptr);
        return parser.ParseFile(c->annotationPath, c->issueMap, "1.txt", 25, 1, t.oldPath, t.newPath, c->transcriptId,
                                importer, nullptr);
    };
    // The rows the import writes, read back once: what the peer inserts.
    Clear(c->db);
    if (import() != 0 || Scalar(c->db, "SELECT COUNT(*) FROM Annotation") != kRecords) {
        state.SkipWithError("the annotation file did not import");
        return;
    }
    std::vector<CAnnotationData> rows;
    {
        IKestrinDB* database = ContentFaceOf(&c->db);
        CTransaction reading(database);
        // emplace_back adds an empty row and GetData fills it in place; MoveNext is tested last
        // because MoveFirst already stands on a row. With no rows nothing is added, and the size
        // check below reports it.
        CBasicAnnotationQuerySet set(database);
        if (set.Open(false) && set.MoveFirst())
            do
                set.GetData(rows.emplace_back());
            while (set.MoveNext());
        set.Close();
        reading.Commit();
    }
    if (rows.size() != static_cast<size_t>(kRecords)) {
        state.SkipWithError("the rows did not read back");
        return;
    }
    const std::vector<uint32_t> issues = {c->issueMap[1], c->issueMap[2]};
    std::vector<double> imports, inserts;
    for (auto _ : state) {
        state.PauseTiming();
        // The tables are emptied before each of the two spans and outside both, so import and
        // insert each start without annotations and the deletes are not timed.
        Clear(c->db);
        auto start = std::chrono::steady_clock::now();
        const int result = import();
        imports.push_back(benchsupport::SecondsSince(start));
        if (result != 0 || Scalar(c->db, "SELECT COUNT(*) FROM IssueAnnotation") != 2 * kRecords)
            state.SkipWithError("the import wrote other rows");
        Clear(c->db);
        start = std::chrono::steady_clock::now();
        {
            IKestrinDB* database = ContentFaceOf(&c->db);
            CTransaction writing(database);
            CBasicAnnotationQuerySet set(database, nullptr, true);
            bool ok = set.OpenForInsert();
            for (const CAnnotationData& row : rows) {
                if (!ok)
                    break;
                set.SetData(row);
                // The order in the && matters: AddNew comes first, and m_nObjectId is read after
                // it for the links. The first failure stops the loop through ok.
                ok = set.AddNew() && CBasicIssueIdListQuerySet::AddIssuesToAnnotation(database, set.m_nObjectId, issues);
            }
            set.Close();
            if (!ok || !writing.Commit())
                state.SkipWithError("the straight insert failed");
        }
        // Taken after the block has closed, so closing the set, the commit and the destructors are
        // all part of the peer's time, not only the inserts.
        inserts.push_back(benchsupport::SecondsSince(start));
        if (Scalar(c->db, "SELECT COUNT(*) FROM IssueAnnotation") != 2 * kRecords)
            state.SkipWithError("the straight insert wrote other rows");
        state.ResumeTiming();
    }
    g_seconds[Engine(pg) + " import"] = benchsupport::Median(imports);
    g_seconds[Engine(pg) + " insert"] = benchsupport::Median(inserts);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void PrintRatios()
{
    auto ms = [](const char* key) { return g_seconds[key] * 1000; };
    // operator[] adds a missing key as 0, so count is asked first and the divisor must be above 0.
    // When a filter leaves the benchmark out, its ratios are not printed and nothing is divided by
    // zero.
    if (g_seconds.count("matching") && g_seconds["diff"] > 0) {
        std::printf("synchronizer, %d lines, %d changed (medians of %d interleaved):\n", kPages * 25, Texts().changed,
                    kRepetitions);
        std::printf("  matching %.2f ms, CLCSDiff over the keys %.2f ms, ratio %.1f\n", ms("matching"), ms("diff"),
                    g_seconds["matching"] / g_seconds["diff"]);
        std::printf("  whole Init %.2f ms, ratio %.1f to the diff alone, %.1f to reading, keying and the diff "
                    "(%.2f ms)\n",
                    ms("init"), g_seconds["init"] / g_seconds["diff"], g_seconds["init"] / g_seconds["read diff"],
                    ms("read diff"));
    }
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string import = std::string(engine) + " import", insert = std::string(engine) + " insert";
        if (g_seconds.count(import) && g_seconds[insert] > 0)
            std::printf("%s annotation file, %d records: import %.1f ms, straight insert %.1f ms, ratio %.2f\n",
                        engine, kRecords, g_seconds[import] * 1000, g_seconds[insert] * 1000,
                        g_seconds[import] / g_seconds[insert]);
    }
}

} // namespace

// One iteration is one interleaved repetition, so the count is fixed at 15; the framework would
// otherwise choose it from the measured time, which is paused in the body.
BENCHMARK(Synchronizer)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnnotationFile, sqlite, false)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnnotationFile, pg, true)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, PrintRatios);
}
