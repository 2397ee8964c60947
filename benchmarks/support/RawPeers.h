#pragma once
// What the raw peers share: the engine's own handles (sqlite3, libpq) opened as the peers open
// them, a cell read into a plain value as the peers read it, and the plain statements through
// the connection that the writing peers and the seeds run.
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoVariant.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

// The file opened with those flags (sqlite3_open_v2); none when the path is empty or the file
// does not open.
SqliteHandle OpenSqlite(const std::string& path, int flags);

// Gives the connection the program's collations, which the columns and indexes of its files name.
void RegisterCollations(sqlite3* db);

// Runs the statement and hands each row's step to read (the statement unchecked: one that does
// not prepare reads no rows).
template <class Read> void EachSqliteRow(sqlite3* db, const char* sql, Read read)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        read(s);
    sqlite3_finalize(s);
}

// A text cell of the step's row; empty for NULL.
inline std::string ColumnText(sqlite3_stmt* s, int column)
{
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

struct PgFinish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using PgConnection = std::unique_ptr<PGconn, PgFinish>;

// The connection as libpq answers it (PQconnectdb): its status is the caller's to check.
inline PgConnection ConnectPg(const std::string& conninfo)
{
    return PgConnection(PQconnectdb(conninfo.c_str()));
}

// Runs the statement and hands read the result and each row's number in turn (a failed
// statement has no rows).
template <class Read> void EachPgRow(PGconn* conn, const char* sql, Read read)
{
    PGresult* result = PQexec(conn, sql);
    const int n = PQntuples(result);
    for (int row = 0; row < n; ++row)
        read(result, row);
    PQclear(result);
}

// A text cell of the result; empty for NULL.
inline std::string PgText(const PGresult* result, int row, int column)
{
    return PQgetisnull(result, row, column)
               ? std::string()
               : std::string(PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column)));
}

// A number or boolean cell of the result as libpq gives it ("t"/"f" for booleans); 0 for NULL.
inline int64_t PgNumber(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return 0;
    const char* v = PQgetvalue(result, row, column);
    return *v == 't' ? 1 : (*v == 'f' ? 0 : std::atoll(v));
}

// Runs the INSERT, which reads its new row's id back (RETURNING, or the dialect's read-back);
// the id.
int64_t InsertedId(ado::Connection& conn, const std::string& sql, const std::vector<ado::Variant>& values);

// Inserts count rows by statements of up to perStatement rows each: head, then marks once a row
// (", " between), with the values of row i (0 to count - 1) bound.
void InsertRows(ado::Connection& conn, const std::string& head, const std::string& marks, int count, int perStatement,
                const std::function<std::vector<ado::Variant>(int)>& values);

// A query set's statement for the raw peers, which run it without bound values: each "?" outside
// quotes becomes the number bound to it (query sets bind only numbers).
std::string WithNumbersWritten(const std::string& sql, const std::vector<_variant_t>& params);

} // namespace benchsupport
