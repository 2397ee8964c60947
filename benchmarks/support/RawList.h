#pragma once
// The raw peers of the list benchmarks: one SELECT of eight columns read through the engine's
// C API into plain rows of two numbers (column 0 and one more) and six texts (the other
// columns in order), as the lists keep them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace benchsupport {

struct RawRow {
    int id = 0, number = 0;
    std::string texts[6];
};

// Reads the rows once per iteration; an error when the file cannot be opened or the rows are
// not `expected`.
void RawSqliteRows(benchmark::State& state, bool ready, const std::string& path, const char* sql, int numberColumn,
                   size_t expected);

void RawPgRows(benchmark::State& state, bool ready, const std::string& conninfo, const char* sql, int numberColumn,
               size_t expected);

} // namespace benchsupport
