// A load file of 100,000 rows of 20 fields imported as the wizard does (the parser, the content
// processor and the records, every row naming a file that exists) against a raw SQLite bulk
// insert of the same rows in one transaction; the parser alone against a plain read of the
// file split at its delimiters; and the content files of 200 records of JPEG pages put into a
// SQLite case by the load-file content import (its journal noted once a record) against the
// document file creator called for each record alone. Each pair runs by turns; the last lines
// give the ratios of the medians with their spread.
#include "benchmarks/support/Timing.h"
#include "contentfiles/CDocumentFileCreator.h"
#include "contentfiles/CLoadFileContentImport.h"
#include "fileutil/text/GuidText.h"
#include "images/codecs/FreeImageApi.h"
#include "images/objects/ImageLibrary.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/mfc/Guid.h"
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileParser.h"
#include "wizard/loadfile/LoadFileHandle.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr size_t kRows = 100000, kFiles = 100;
const char* const kTargets[20] = {
    "Title", "Author", "To", "CC", "BCC", "Custodian", "Type", "Bates Start", "Bates End", "Date",
    "Doc-Level Issues", "Doc-Level Notes", "Data Groups", "Date Sent", "Date Received", "Date Created",
    "Date Modified", "Recipient", "Dossane Document GUID", "File Path and Name",
};
constexpr size_t kRounds = 7, kContentRecords = 200;
benchsupport::Interleaved g_import, g_opens, g_parser, g_content;

struct BenchFolder {
    BenchFolder()
    {
        path = (std::filesystem::temp_directory_path() / ("loadfile-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(path + "/IMAGES");
        for (size_t i = 0; i < kFiles; ++i)
            std::ofstream(path + "/IMAGES/" + std::to_string(i) + ".TIF") << "image";
        std::ofstream out(path + "/load.csv", std::ios::binary);
        for (size_t row = 0; row < kRows; ++row) {
            out << "\"Title " << row << "\",Author " << row % 50 << ",To,CC,BCC,Custodian,Letter,ABC" << row
                << ",ABC" << row << ",12/25/2005,\"Issue\"|\"Other\",Note " << row << ",Group,1/2/2003 8:15 AM,"
                << "1/3/2003,1/4/2003,1/5/2003,Recipient,guid-" << row << ",IMAGES\\" << row % kFiles << ".TIF\r\n";
        }
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string LoadFile() const { return path + "/load.csv"; }
    std::string path;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::vector<std::vector<std::string>> ReadRows()
{
    CLoadFileParser parser;
    parser.Open(Folder().LoadFile());
    parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    while (parser.ReadRow(fields) != -1)
        rows.push_back(fields);
    return rows;
}

// The wizard's import of the load file: parser, content processor and records.
size_t ImportRows()
{
    CLoadFileParser parser;
    parser.Open(Folder().LoadFile());
    parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
    CLoadFileContentProcessor processor;
    std::vector<CDataImportData> records;
    std::vector<std::string> errors;
    processor.Begin(Folder().LoadFile(), "", 0, &records, &errors, false);
    records.reserve(kRows); // as the wizard's page does: it holds the rows before it imports them
    std::vector<std::string> fields;
    LoadFileRow row(20);
    for (size_t i = 0; i < 20; ++i)
        row[i].name = kTargets[i];
    for (int number; (number = parser.ReadRow(fields)) != -1;) {
        for (size_t i = 0; i < 20 && i < fields.size(); ++i)
            row[i].value = fields[i];
        processor.ProcessRow(number, row, {}, "\"", "|", false, 0);
    }
    processor.EndDocument();
    return errors.empty() ? records.size() : 0;
}

// The same rows into a fresh in-memory SQLite table in one transaction, one prepared statement.
size_t SqliteBulkInsertRows(const std::vector<std::vector<std::string>>& rows)
{
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    std::unique_ptr<sqlite3, SqliteClose> db(raw);
    std::string create = "CREATE TABLE docs(", insert = "INSERT INTO docs VALUES(";
    for (int i = 0; i < 20; ++i) {
        create += (i ? ",c" : "c") + std::to_string(i) + " TEXT";
        insert += i ? ",?" : "?";
    }
    sqlite3_exec(db.get(), (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* rawStatement = nullptr;
    sqlite3_prepare_v2(db.get(), (insert + ")").c_str(), -1, &rawStatement, nullptr);
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> statement(rawStatement);
    size_t inserted = 0;
    for (const auto& row : rows) {
        for (int i = 0; i < 20; ++i)
            sqlite3_bind_text(statement.get(), i + 1, row[static_cast<size_t>(i)].c_str(), -1, SQLITE_STATIC);
        inserted += sqlite3_step(statement.get()) == SQLITE_DONE;
        sqlite3_reset(statement.get());
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return inserted;
}

// A plain quote-blind read of the file split at its commas.
size_t PlainSplitRows()
{
    std::ifstream in(Folder().LoadFile(), std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    size_t rows = 0, fields = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> split;
        for (size_t at = start; at <= end;) {
            size_t comma = text.find(',', at);
            if (comma == std::string::npos || comma > end)
                comma = end;
            split.emplace_back(text, at, comma - at);
            at = comma + 1;
        }
        fields += split.size();
        ++rows;
        start = end + 2;
    }
    benchmark::DoNotOptimize(fields);
    return rows;
}

// What bounds the import from below: the check that each row's file opens (open, fstat, close).
size_t OpenedFiles()
{
    size_t opened = 0;
    for (size_t row = 0; row < kRows; ++row)
        opened += LoadFileHandle::Opens(Folder().path + "/IMAGES/" + std::to_string(row % kFiles) + ".TIF");
    return opened;
}

void Import(benchmark::State& state)
{
    std::setlocale(LC_TIME, "en_US.UTF-8");
    const auto rows = ReadRows();
    for (auto _ : state) {
        g_import = benchsupport::Interleave(
            kRounds, [] { return ImportRows() == kRows; }, [&] { return SqliteBulkInsertRows(rows) == kRows; });
        g_opens = benchsupport::Interleave(
            kRounds, [] { return OpenedFiles() == kRows; }, [&] { return SqliteBulkInsertRows(rows) == kRows; });
    }
}

// Each side of Import alone, so that both can be counted one iteration each (callgrind, strace).
void ImportAlone(benchmark::State& state)
{
    std::setlocale(LC_TIME, "en_US.UTF-8");
    Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportRows());
}

void BulkInsertAlone(benchmark::State& state)
{
    const auto rows = ReadRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteBulkInsertRows(rows));
}

// The parser's rows, read and counted as the plain split counts its own.
size_t ParsedRows()
{
    CLoadFileParser parser;
    parser.Open(Folder().LoadFile());
    parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
    std::vector<std::string> fields;
    size_t rows = 0, count = 0;
    for (; parser.ReadRow(fields) != -1; ++rows)
        count += fields.size();
    benchmark::DoNotOptimize(count);
    return rows;
}

void Parser(benchmark::State& state)
{
    Folder();
    for (auto _ : state)
        g_parser = benchsupport::Interleave(
            kRounds, [] { return ParsedRows() == kRows; }, [] { return PlainSplitRows() == kRows; });
}

// A SQLite case beside the load file, and the records of a load file naming one small JPEG page
// each (the image road takes a JPEG page as it is: the PEX built and put in place is the cost).
struct ContentCase {
    ContentCase()
    {
        static ULONG_PTR token = 0;
        setenv("TMPDIR", Folder().path.c_str(), 1);
        QvImage::InitImageLibrary(token);
        std::filesystem::create_directories(Folder().path + "/PAGES");
        FIBITMAP* page = FreeImage_Allocate(320, 240, 24);
        const std::string jpeg = Folder().path + "/PAGES/0.jpg";
        const bool saved = page && FreeImage_Save(FIF_JPEG, page, jpeg.c_str(), 0);
        FreeImage_Unload(page);
        std::ofstream out(Folder().path + "/pages.csv", std::ios::binary);
        for (size_t row = 1; saved && row < kContentRecords; ++row) {
            std::filesystem::copy_file(jpeg, Folder().path + "/PAGES/" + std::to_string(row) + ".jpg");
            out << "\"Page " << row << "\",PAGES\\" << row << ".jpg\r\n";
        }
        out << "\"Page 0\",PAGES\\0.jpg\r\n";
        out.close();
        CLoadFileParser parser;
        parser.Open(LoadFile());
        parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
        CLoadFileContentProcessor processor;
        std::vector<std::string> errors;
        processor.Begin(LoadFile(), "", 0, &records, &errors, false);
        std::vector<std::string> fields;
        LoadFileRow row{{"Title", "", 0}, {"File Path and Name", "", 0}};
        for (int number; (number = parser.ReadRow(fields)) != -1;) {
            for (size_t i = 0; i < 2 && i < fields.size(); ++i)
                row[i].value = fields[i];
            processor.ProcessRow(number, row, {}, "\"", "|", false, 0);
        }
        processor.EndDocument();
        const std::string path = Folder().path + "/Case.mdb";
        CKestrinDB maker;
        opened = saved && records.size() == kContentRecords && maker.CreateDB(path.c_str(), false, true, true, false) &&
                 database.Open(path.c_str(), true);
    }
    std::string LoadFile() const { return Folder().path + "/pages.csv"; }
    void EmptyExhibits()
    {
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(database.GetExhibitsFolder(), ignored))
            std::filesystem::remove(e.path(), ignored);
    }
    std::vector<CDataImportData> records;
    CKestrinDB database;
    bool opened = false;
};

bool ContentImported(ContentCase& content)
{
    content.EmptyExhibits();
    std::vector<CDataImportData> records = content.records;
    CDocumentFileCreator creator(&content.database, 5);
    std::vector<CLoadFileContentImport::SPlaced> placed;
    CMultiErrMgr errors;
    CLoadFileContentImport import(creator, content.LoadFile());
    const bool all = import.Run(records, placed, errors, creator);
    import.Finish(); // no rows are written here
    return all;
}

// The creator for each record with a new GUID: the import without its journal.
bool ContentCreatedAlone(ContentCase& content)
{
    content.EmptyExhibits();
    std::vector<CDataImportData> records = content.records;
    CDocumentFileCreator creator(&content.database, 5);
    CMultiErrMgr errors;
    bool all = true;
    for (CDataImportData& record : records) {
        GUID fresh{};
        CoCreateGuid(&fresh);
        std::string guid = GuidText(fresh, true);
        uint32_t pages = 0;
        bool image = false;
        all = creator.CreateContentFile(record, guid, pages, image, errors, creator) && all;
    }
    return all;
}

void Content(benchmark::State& state)
{
    ContentCase content;
    if (!content.opened) {
        state.SkipWithError("no case");
        return;
    }
    for (auto _ : state)
        g_content = benchsupport::Interleave(
            kRounds, [&] { return ContentImported(content); }, [&] { return ContentCreatedAlone(content); });
    content.EmptyExhibits();
}

} // namespace

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Parser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BulkInsertAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(Content)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        if (g_import.wall.peer > 0)
            benchsupport::PrintInterleaved("Load-file import of 100,000 rows", "raw SQLite bulk insert", g_import,
                                           kRounds);
        if (g_opens.wall.peer > 0)
            benchsupport::PrintInterleaved("The rows' files opened alone", "raw SQLite bulk insert", g_opens, kRounds);
        if (g_parser.wall.peer > 0)
            benchsupport::PrintInterleaved("Parser alone", "plain read and split", g_parser, kRounds);
        if (g_content.wall.peer > 0)
            benchsupport::PrintInterleaved("Content files of 200 load-file records, journaled",
                                           "the creator for each record alone", g_content, kRounds);
    });
}
