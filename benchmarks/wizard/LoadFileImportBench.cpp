// A load file of 100,000 rows of 20 fields imported as the wizard does (the parser, the content
// processor and the records, every row naming a file that exists) against a raw SQLite bulk
// insert of the same rows in one transaction; and the parser alone against a plain read of the
// file split at its delimiters. The closing note gives both ratios.
#include "benchmarks/support/Timing.h"
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileParser.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
std::map<std::string, double> g_seconds;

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

void Import(benchmark::State& state)
{
    std::setlocale(LC_TIME, "en_US.UTF-8");
    Folder();
    g_seconds["import"] = benchsupport::TimeRows(state, kRows, [] {
        CLoadFileParser parser;
        parser.Open(Folder().LoadFile());
        parser.Start(",", "|", "\"", "\r\n", "Comma Separated Values");
        CLoadFileContentProcessor processor;
        std::vector<CDataImportData> records;
        std::vector<std::string> errors;
        processor.Begin(Folder().LoadFile(), "", 0, &records, &errors, false);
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
    });
}

void SqliteBulkInsert(benchmark::State& state)
{
    const auto rows = ReadRows();
    g_seconds["sqlite"] = benchsupport::TimeRows(state, kRows, [&] {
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
    });
}

void Parser(benchmark::State& state)
{
    Folder();
    g_seconds["parser"] = benchsupport::TimeRows(state, kRows, [] { return ReadRows().size(); });
}

void PlainSplit(benchmark::State& state)
{
    Folder();
    g_seconds["plain"] = benchsupport::TimeRows(state, kRows, [] {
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
    });
}

} // namespace

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Parser)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        if (g_seconds.count("import") && g_seconds.count("sqlite") && g_seconds["sqlite"] > 0)
            std::printf("Load-file import of %zu rows: %.3f s, raw SQLite bulk insert %.3f s, ratio %.2f\n", kRows,
                        g_seconds["import"], g_seconds["sqlite"], g_seconds["import"] / g_seconds["sqlite"]);
        if (g_seconds.count("parser") && g_seconds.count("plain") && g_seconds["plain"] > 0)
            std::printf("Parser alone: %.3f s, plain read and split %.3f s, ratio %.2f\n", g_seconds["parser"],
                        g_seconds["plain"], g_seconds["parser"] / g_seconds["plain"]);
    });
}
