// A report result of 2,000 items written as text (the report file: header, every item with its
// annotations, issues and transcript excerpt or picture slice, footer) against writing the same
// bytes to a file at once. Half the items are transcript annotations over a transcript file of
// the case, half document annotations; the case's issues are read from a SQLite database.
#include "benchmarks/support/CaseServer.h"
#include "benchmarks/support/Timing.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoConnectionString.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

// The parity of the item index picks its kind, so an even count keeps the two kinds equal, here
// 1,000 of each.
constexpr int kItems = 2000;
// This one name goes both to the file written under Transcripts and to every transcript item
// through SetTranscriptInfo, so the items and the file cannot drift apart.
const char* const kTranscript = "a1b2c3d4-0000-1111-2222-333344445555.ptx";
// Mean seconds under keys of the form "sqlite writer" and "sqlite bytes". The last word of a key
// is also passed to PrintRatios in main, so the two must change together.
std::map<std::string, double> g_seconds;

class BenchDatabase : public CKestrinQueryDatabase {
public:
    explicit BenchDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_conn; }
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return 1; }
    // The same 1 stands in CaseItemID of every IssueCX row that Setup inserts.
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"; }

private:
    std::shared_ptr<ado::Connection> m_conn;
};

// Line and column take eight bits each and nothing is masked, so a value above 255 would spill
// into the field above it. Pack(2, 3, 0) gives 0x20300.
uint32_t Pack(uint32_t page, uint32_t line, uint32_t column) { return page << 16 | line << 8 | column; }

// Holds everything both benchmarks use, built once in the constructor. If the first report cannot
// be written, bytes stays empty and the check in WriteSameBytes fails.
struct Setup {
    fs::path results;
    std::shared_ptr<ado::Connection> conn;
    std::unique_ptr<BenchDatabase> db;
    std::unique_ptr<CContentsResult> result;
    std::string bytes; // the written document, for the peer

    Setup()
    {
        const fs::path dir = fs::path(benchsupport::Folder().Path()) / "Case.dir";
        results = dir / "Results";
        fs::create_directories(results);
        // Transcripts sits beside Results, and the result object is told only the path of Results.
        fs::create_directories(dir / "Transcripts");
        txtest::WriteFile((dir / "Transcripts" / kTranscript).string(),
                          txtest::BuildPlain(txtest::GeneratedProse(40)));

        conn = std::make_shared<ado::Connection>();
        // Quoting keeps a separator such as a semicolon in the path from ending the value early.
        conn->Open("Data Source=" + ado::QuoteConnectionValue((dir / "issues.sqlite").string()));
        conn->Execute("CREATE TABLE IssueCX (CaseItemID INTEGER NOT NULL, IssueItemID INTEGER NOT NULL, "
                      "ColorIndex BIGINT, IssueName VARCHAR(255), PRIMARY KEY (CaseItemID, IssueItemID))");
        // One transaction around the 50 inserts makes SQLite commit once instead of once per
        // statement.
        conn->Execute("BEGIN");
        for (int i = 1; i <= 50; ++i)
            conn->ExecuteWithParams("INSERT INTO IssueCX VALUES (1, ?, ?, ?)",
                                    {ado::Variant(i), ado::Variant(i % 22), ado::Variant("Issue & " + std::to_string(i))});
        conn->Execute("COMMIT");
        db = std::make_unique<BenchDatabase>(conn);

        // The path built above ends without a separator, so the slash is added by hand.
        result = std::make_unique<CContentsResult>(results.string() + "/");
        result->ID = 21;
        result->SetGuid("5e0c1b2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d");
        result->SetDescription("Bench");
        for (int i = 0; i < kItems; ++i) {
            const bool transcript = i % 2 == 0;
            auto* item = new CResultItem(nullptr, transcript ? CResultItem::eAnnotation : CResultItem::eDocumentAnnotation);
            // The item joins the result while still empty and is filled through the same pointer
            // afterwards, so the pointer has to stay valid after this call.
            result->AddItem(item, false);
            auto issues = std::make_unique<CIssueIDList>();
            // The offsets 0, 7 and 19 give three different ids, all from 1 to 50, so each one has
            // a row in IssueCX. Item 45 gets 46, 3 and 15.
            for (uint32_t id : {uint32_t(i % 50 + 1), uint32_t((i + 7) % 50 + 1), uint32_t((i + 19) % 50 + 1)})
                issues->Add(id);
            // Pages run from 0 to 39, below the 40 given to GeneratedProse. Transcript items have
            // even indexes and so use only the even pages.
            const uint32_t page = static_cast<uint32_t>(i % 40);
            if (transcript) {
                item->SetTranscriptInfo(8, "Deposition of A. Witness", kTranscript);
                // The item's range encloses the range of its annotation on the same page. For item
                // 2 it runs from 0x20300 to 0x20614, and the annotation from 0x20402 to 0x20509.
                item->SetRange(Pack(page, 3, 0), Pack(page, 6, 20));
                CResultAnnotation a;
                a.SetPID(static_cast<uint32_t>(i));
                // A fixed date, not the current time, keeps this part of the output the same in
                // every run.
                a.SetDate(COleDateTime(2024, 3, 9, 10, 11, 12));
                a.SetRange(Pack(page, 4, 2), Pack(page, 5, 9));
                a.SetIssues(std::move(issues));
                a.SetUserName("ann");
                // The angle brackets, like the ampersands in the issue names and in the document
                // title, are characters that XML text cannot carry unescaped.
                a.SetComment("note <" + std::to_string(i) + ">");
                item->AddAnnotation(a);
            } else {
                CResultDocAnnotation a;
                a.SetPID(static_cast<uint32_t>(i));
                a.SetDate(COleDateTime(2024, 3, 9, 10, 11, 12));
                a.SetIssues(std::move(issues));
                a.SetUserName("bob");
                a.SetLocation(static_cast<uint16_t>(page), RECT{10, 20, 30, 40});
                a.SetParentFile("f-" + std::to_string(i), 1);
                item->AddDocAnnotation(a);
                item->SetDocument(static_cast<uint32_t>(i), "d-" + std::to_string(i), "doc.pdf", "Smith & Jones");
                item->SetDocumentInfo("P", "EX-" + std::to_string(i), "Letter", "Bob", "Dana", "B1-B2", 3);
                item->SetImageSlice("s-" + std::to_string(i), "slice.png", "PNG", 1.0f, RECT{0, 0, 100, 50});
                item->AddImageMark(5, 5, 20, 10, 0x0080FF);
            }
        }
        // This first write supplies the reference: its length is what WriteAsText compares with,
        // and its content is what WriteSameBytes writes.
        const fs::path once = results / "once.xml";
        if (!result->WriteReportFile(*db, once.string()))
            return;
        // Binary mode keeps line ends untranslated, so bytes.size() equals the size of the file on
        // disk.
        std::ifstream in(once, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
};

Setup& Prepared()
{
    // Built on the first call, by whichever benchmark runs first. Both call Prepared before they
    // start timing, so the building is not measured.
    static Setup setup;
    return setup;
}

void WriteAsText(benchmark::State& state)
{
    Setup& s = Prepared();
    const std::string path = (s.results / "text.xml").string();
    g_seconds["sqlite writer"] = benchsupport::TimeIterations(state, [&] {
        // A run counts as good only if the report has the same length as the reference, so output
        // that varied in length between writes would fail here.
        return s.result->WriteReportFile(*s.db, path) && fs::file_size(path) == s.bytes.size();
    });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.bytes.size()));
}

void WriteSameBytes(benchmark::State& state)
{
    Setup& s = Prepared();
    const std::string path = (s.results / "bytes.xml").string();
    g_seconds["sqlite bytes"] = benchsupport::TimeIterations(state, [&] {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool whole = std::fwrite(s.bytes.data(), 1, s.bytes.size(), file) == s.bytes.size();
        // fclose comes first in the condition, so the file is closed even after a short write, and
        // an error while flushing the last buffered bytes also fails the run.
        return std::fclose(file) == 0 && whole && !s.bytes.empty();
    });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.bytes.size()));
}

} // namespace

// Both benchmarks run exactly 10 iterations, so the two means rest on the same number of writes.
BENCHMARK(WriteAsText)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        benchsupport::PrintRatios(g_seconds, "result writer", "writer", "the same bytes", "bytes");
    });
}
