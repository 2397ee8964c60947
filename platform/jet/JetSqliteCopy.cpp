/*
 * Writes the tables an ITableReader delivers into a new SQLite file that appears under its final
 * name only when it is complete. CopyTablesToSqlite builds the file under the target's name plus
 * ".~part", in one transaction, and links it to the target at the end. For each table CopyTable
 * creates the columns with the types from SqliteColumnType, then pulls row after row and sends
 * each value through Bind. The first failure stops the whole copy, and readFailed tells a failure
 * of the reader from one of SQLite or the file system.
 */
#include "platform/jet/JetSqliteCopy.h"

#include "platform/win/CivilDate.h"
#include "platform/win/WinHandle.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace jet {
namespace {
using Database = WinOwner<sqlite3*, &sqlite3_close>;
using Statement = WinOwner<sqlite3_stmt*, &sqlite3_finalize>;

// Days from 1970-01-01 back to the OLE epoch, 30 December 1899.
constexpr int64_t kOleEpochDays = -25569;

// Makes an identifier of any table or column name, spaces and keywords included, by doubling the
// quotes inside it: a"b becomes "a""b".
std::string Quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string SqliteError(sqlite3* db, const std::string& what)
{
    // The connection is null when SQLite could not even allocate it. Otherwise its message is
    // copied here at once, since a later call on the connection may replace it.
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool Run(sqlite3* db, const std::string& sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = std::string("SQLite refused \"") + sql + "\": " + (message ? message : "");
    // The message was allocated by SQLite and has to go back to its own allocator; freeing null
    // does nothing.
    sqlite3_free(message);
    return false;
}

// The connections that read the copy register the engines' own TAVREL_NOCASE; the copy keeps
// no index, so the writer only has to know the name.
int AsciiCaseBlind(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    // SQLite passes byte lengths and no terminating zero, so only the shared length is compared.
    // If that part is equal the shorter text sorts first: "Tab" against "TABLE" gives 3 - 5 = -2.
    const int n = leftSize < rightSize ? leftSize : rightSize;
    const int c = sqlite3_strnicmp(static_cast<const char*>(left), static_cast<const char*>(right), n);
    return c != 0 ? c : leftSize - rightSize;
}

bool Bind(sqlite3_stmt* insert, int at, ColumnKind kind, const Value& value)
{
    if (value.isNull)
        return sqlite3_bind_null(insert, at) == SQLITE_OK;
    switch (kind) {
    case ColumnKind::Bool:
        // Yes arrives as -1 or 1 and is stored as 1, so that queries can compare with a single
        // value.
        return sqlite3_bind_int(insert, at, value.integer != 0 ? 1 : 0) == SQLITE_OK;
    case ColumnKind::Integer:
        return sqlite3_bind_int64(insert, at, value.integer) == SQLITE_OK;
    case ColumnKind::Real:
        return sqlite3_bind_double(insert, at, value.real) == SQLITE_OK;
    case ColumnKind::DateTime: {
        // An infinite or NaN date has no calendar day and could not be converted to an integer, so
        // it is stored as NULL.
        if (!std::isfinite(value.real))
            return sqlite3_bind_null(insert, at) == SQLITE_OK;
        const std::string text = FormatOleDate(value.real);
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the text is
        // gone before the statement is stepped.
        return sqlite3_bind_text(insert, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case ColumnKind::Binary:
        // data() of an empty string is not null, so an empty value stays a blob of length zero;
        // SQLite would bind a null pointer as NULL.
        return sqlite3_bind_blob(insert, at, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    case ColumnKind::Text:
    case ColumnKind::Guid:
        return sqlite3_bind_text(insert, at, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return false;
}

// Returns true once the reader reports the end of the table. Failures of the reader, including a
// table without columns or a row of the wrong width, set readFailed; failures of SQLite leave it
// as it was.
bool CopyTable(ITableReader& reader, sqlite3* db, const std::string& name, std::string& error, bool& readFailed)
{
    std::vector<Column> columns;
    if (!reader.OpenTable(name, columns, error) || columns.empty()) {
        if (columns.empty() && error.empty())
            error = "The table " + name + " has no columns";
        readFailed = true;
        return false;
    }
    std::string create = "CREATE TABLE " + Quoted(name) + " (";
    std::string insert = "INSERT INTO " + Quoted(name) + " VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
        create += (i ? ", " : "") + Quoted(columns[i].name) + " " + SqliteColumnType(columns[i].kind);
        // The values are matched to the columns by position alone, so both statements are built in
        // the same loop and order.
        insert += i ? ", ?" : "?";
    }
    if (!Run(db, create + ")", error))
        return false;
    Statement statement;
    if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, statement.Receive(), nullptr) != SQLITE_OK) {
        error = SqliteError(db, "The rows of " + name + " cannot be written");
        return false;
    }
    std::vector<Value> row;
    for (;;) {
        row.clear();
        const int next = reader.NextRow(row, error);
        if (next < 0) {
            readFailed = true;
            return false;
        }
        if (next == 0)
            return true;
        // The binding loop below indexes the row by column, so a shorter row would be read past
        // its end.
        if (row.size() != columns.size()) {
            error = "A row of " + name + " has " + std::to_string(row.size()) + " values for " +
                    std::to_string(columns.size()) + " columns";
            readFailed = true;
            return false;
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset; before
        // the first row the reset has no effect.
        sqlite3_reset(statement.Get());
        for (size_t i = 0; i < columns.size(); ++i)
            if (!Bind(statement.Get(), static_cast<int>(i + 1), columns[i].kind, row[i])) {
                // Parameters are numbered from 1, columns from 0, hence the i + 1 in the call.
                error = SqliteError(db, "A value of " + name + "." + columns[i].name + " cannot be bound");
                return false;
            }
        if (sqlite3_step(statement.Get()) != SQLITE_DONE) {
            error = SqliteError(db, "A row of " + name + " cannot be written");
            return false;
        }
    }
}
} // namespace

const char* SqliteColumnType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Bool:
    case ColumnKind::Integer: return "INTEGER";
    case ColumnKind::Real: return "REAL";
    // SQLite gives this type name, like GUID below, numeric affinity. The values stay text all the
    // same, because neither a formatted date nor a GUID in braces reads as a number.
    case ColumnKind::DateTime: return "DATETIME";
    case ColumnKind::Binary: return "BLOB";
    case ColumnKind::Guid: return "GUID COLLATE TAVREL_GUID";
    case ColumnKind::Text: break;
    }
    return "TEXT COLLATE TAVREL_NOCASE";
}

// The whole part of an OLE date counts days and the fraction is the time of day even before the
// epoch, so the two are split by truncation and the fraction loses its sign: -1.25 is day -1 and
// 0.25 * 86400 = 21600 seconds, giving 1899-12-29 06:00:00.
std::string FormatOleDate(double date)
{
    double whole = std::trunc(date);
    int64_t seconds = std::llround(std::fabs(date - whole) * 86400.0);
    // Rounding can reach a full day, which no clock time can show: 1.999999 gives 86400 seconds
    // and becomes 00:00:00 of day 2, 1900-01-01.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date >= 0 ? 1 : -1;
    }
    int year = 0, month = 0, day = 0;
    CivilFromDays(static_cast<int64_t>(whole) + kOleEpochDays, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

bool CopyTablesToSqlite(ITableReader& reader, const std::string& target, std::string& error, bool* readFailed)
{
    bool failedReading = false;
    if (access(target.c_str(), F_OK) == 0) {
        error = "The copy " + target + " exists already";
        return false;
    }
    std::vector<std::string> names;
    if (!reader.TableNames(names, error)) {
        if (readFailed)
            *readFailed = true;
        return false;
    }
    // The part file lies in the target's folder because a hard link cannot cross file systems. One
    // left by an interrupted run is removed first, else its tables would still be in the new copy.
    const std::string part = target + ".~part";
    ::unlink(part.c_str());
    bool copied = false;
    {
        Database db;
        if (sqlite3_open_v2(part.c_str(), db.Receive(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            error = SqliteError(db.Get(), "The copy " + target + " cannot be made");
        } else {
            sqlite3_create_collation(db.Get(), "TAVREL_NOCASE", SQLITE_UTF8, nullptr, &AsciiCaseBlind);
            sqlite3_create_collation(db.Get(), "TAVREL_GUID", SQLITE_UTF8, nullptr, &AsciiCaseBlind);
            // No rollback journal is needed, as a failed copy is deleted whole. The single
            // transaction spares a commit for every inserted row.
            copied = Run(db.Get(), "PRAGMA journal_mode=OFF; BEGIN", error);
            for (size_t i = 0; copied && i < names.size(); ++i)
                copied = CopyTable(reader, db.Get(), names[i], error, failedReading);
            copied = copied && Run(db.Get(), "COMMIT", error);
            if (!db.Close() && copied) {
                error = "The copy " + target + " cannot be closed";
                copied = false;
            }
        }
    }
    // link fails when the target exists, where rename would replace it, so a file that appeared
    // during the copy is kept. On success the data stays under the target's name when the part
    // name is removed.
    if (copied && ::link(part.c_str(), target.c_str()) != 0) {
        error = "The copy " + target + " cannot be put in place";
        copied = false;
    }
    ::unlink(part.c_str());
    if (readFailed)
        *readFailed = failedReading;
    return copied;
}

} // namespace jet
