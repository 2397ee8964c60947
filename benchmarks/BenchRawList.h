#pragma once
// The raw peers of the list benchmarks: one SELECT of eight columns read through the engine's
// C API into plain rows of two numbers (column 0 and one more) and six texts (the other
// columns in order), as the lists keep them.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace benchrepo {

struct RawRow {
    int id = 0, number = 0;
    std::string texts[6];
};

// Reads the rows once per iteration; an error when the file cannot be opened or the rows are
// not `expected`.
inline void RawSqliteRows(benchmark::State& state, bool ready, const std::string& path, const char* sql,
                          int numberColumn, size_t expected)
{
    sqlite3* db = nullptr;
    if (!ready || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the repository file cannot be opened");
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        std::vector<RawRow> rows;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            RawRow& row = rows.emplace_back();
            row.id = sqlite3_column_int(s, 0);
            row.number = sqlite3_column_int(s, numberColumn);
            for (int column = 1, text = 0; column < 8; ++column) {
                if (column == numberColumn)
                    continue;
                if (const unsigned char* t = sqlite3_column_text(s, column))
                    row.texts[text].assign(reinterpret_cast<const char*>(t),
                                           static_cast<size_t>(sqlite3_column_bytes(s, column)));
                ++text;
            }
        }
        sqlite3_finalize(s);
        if (rows.size() != expected)
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

inline void RawPgRows(benchmark::State& state, bool ready, const std::string& conninfo, const char* sql,
                      int numberColumn, size_t expected)
{
    if (!ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    PGconn* conn = PQconnectdb(conninfo.c_str());
    for (auto _ : state) {
        std::vector<RawRow> rows;
        PGresult* result = PQexec(conn, sql);
        const int n = PQntuples(result);
        for (int i = 0; i < n; ++i) {
            RawRow& row = rows.emplace_back();
            row.id = std::atoi(PQgetvalue(result, i, 0));
            row.number = std::atoi(PQgetvalue(result, i, numberColumn));
            for (int column = 1, text = 0; column < 8; ++column)
                if (column != numberColumn)
                    row.texts[text++] = PQgetvalue(result, i, column);
        }
        PQclear(result);
        if (rows.size() != expected)
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

} // namespace benchrepo
