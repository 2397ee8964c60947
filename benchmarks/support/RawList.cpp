#include "benchmarks/support/RawList.h"

#include "benchmarks/support/RawPeers.h"

#include <cstdlib>
#include <vector>

namespace benchsupport {

void RawSqliteRows(benchmark::State& state, bool ready, const std::string& path, const char* sql, int numberColumn,
                   size_t expected)
{
    const SqliteHandle file = ready ? OpenSqlite(path, SQLITE_OPEN_READONLY) : nullptr;
    if (!file) {
        state.SkipWithError("the repository file cannot be opened");
        return;
    }
    for (auto _ : state) {
        std::vector<RawRow> rows;
        EachSqliteRow(file.get(), sql, [&](sqlite3_stmt* s) {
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
        });
        if (rows.size() != expected)
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

void RawPgRows(benchmark::State& state, bool ready, const std::string& conninfo, const char* sql, int numberColumn,
               size_t expected)
{
    if (!ready) {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    const PgConnection connection = ConnectPg(conninfo);
    for (auto _ : state) {
        std::vector<RawRow> rows;
        EachPgRow(connection.get(), sql, [&](const PGresult* result, int i) {
            RawRow& row = rows.emplace_back();
            row.id = std::atoi(PQgetvalue(result, i, 0));
            row.number = std::atoi(PQgetvalue(result, i, numberColumn));
            for (int column = 1, text = 0; column < 8; ++column)
                if (column != numberColumn)
                    row.texts[text++] = PQgetvalue(result, i, column);
        });
        if (rows.size() != expected)
            state.SkipWithError("the rows are not complete");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
}

} // namespace benchsupport
