#include "benchmarks/support/RawPeers.h"

#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"

namespace benchsupport {

namespace {

template <int (*Compare)(const char*, size_t, const char*, size_t)>
int Collate(void*, int na, const void* a, int nb, const void* b)
{
    return Compare(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                   static_cast<size_t>(nb));
}

} // namespace

SqliteHandle OpenSqlite(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    if (path.empty())
        return nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return SqliteHandle(db);
}

void RegisterCollations(sqlite3* db)
{
    sqlite3_create_collation(db, ado::kCaseBlindCollation, SQLITE_UTF8, nullptr, &Collate<ado::CompareCaseBlind>);
    sqlite3_create_collation(db, ado::kGuidCollation, SQLITE_UTF8, nullptr, &Collate<ado::CompareGuidText>);
    sqlite3_create_collation(db, ado::kDecimalCollation, SQLITE_UTF8, nullptr, &Collate<ado::CompareDecimalText>);
}

int64_t InsertedId(ado::Connection& conn, const std::string& sql, const std::vector<ado::Variant>& values)
{
    return conn.ExecuteWithParams(sql, values).rows.at(0).at(0).ToInt64();
}

void InsertRows(ado::Connection& conn, const std::string& head, const std::string& marks, int count, int perStatement,
                const std::function<std::vector<ado::Variant>(int)>& values)
{
    for (int i = 0; i < count;) {
        std::string sql = head;
        std::vector<ado::Variant> bound;
        for (int n = 0; n < perStatement && i < count; ++n, ++i) {
            sql += n ? ", " + marks : marks;
            for (ado::Variant& v : values(i))
                bound.push_back(std::move(v));
        }
        conn.ExecuteWithParams(sql, bound);
    }
}

std::string WithNumbersWritten(const std::string& sql, const std::vector<_variant_t>& params)
{
    std::string out;
    size_t next = 0;
    char quote = 0;
    for (const char ch : sql) {
        if (quote) {
            quote = ch == quote ? 0 : quote;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?' && next < params.size()) {
            out += std::to_string(params[next++].ToInt64());
            continue;
        }
        out += ch;
    }
    return out;
}

} // namespace benchsupport
