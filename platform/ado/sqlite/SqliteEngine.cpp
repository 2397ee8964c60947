// The SQLite engine of the ADO layer: local databases (Jet, SQL Server Compact and the embedded
// default) are SQLite files.
#include "platform/ado/sqlite/SqliteEngine.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"
#include "platform/ado/sqlite/EmbeddedServer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <strings.h>
#include <unordered_map>

namespace ado {
namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct BackupFinisher {
    void operator()(sqlite3_backup* b) const { sqlite3_backup_finish(b); }
};
using BackupHandle = std::unique_ptr<sqlite3_backup, BackupFinisher>;

[[noreturn]] void Raise(sqlite3* db, int rc, bool nothingApplied = true, const std::string& prefix = {})
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((code & 0xff) == SQLITE_INTERRUPT)
        throw ComError(DB_E_TIMEOUT, "Query timeout expired", code, {}, nothingApplied);
    throw ComError(DB_E_ERRORSINCOMMAND, prefix + text, code, {}, nothingApplied);
}

// The field type and size that a declared column type stands for.
void TypeFromDecl(const char* decl, ColumnInfo& col)
{
    std::string d = decl ? decl : "";
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
    size_t paren = d.find('(');
    int size = paren == std::string::npos ? 0 : std::atoi(d.c_str() + paren + 1);
    if (d.empty())
        col.type = adVariant;
    else if (has("BIGINT") || has("INT64"))
        col.type = adBigInt, col.definedSize = 8;
    else if (has("SMALLINT"))
        col.type = adSmallInt, col.definedSize = 2;
    else if (has("TINYINT"))
        col.type = adTinyInt, col.definedSize = 1;
    else if (has("BOOL") || d == "BIT")
        col.type = adBoolean, col.definedSize = 2;
    else if (has("INT"))
        col.type = adInteger, col.definedSize = 4;
    else if (has("DATE") || has("TIME"))
        col.type = adDBTimeStamp, col.definedSize = 16;
    else if (has("DEC") || has("NUMERIC") || has("MONEY"))
        col.type = adNumeric, col.definedSize = 19;
    else if (has("REAL") || has("FLOA") || has("DOUB"))
        col.type = adDouble, col.definedSize = 8;
    else if (has("GUID") || has("UNIQUEIDENTIFIER"))
        col.type = adGUID, col.definedSize = 16;
    else if (has("BLOB") || has("BINARY") || has("IMAGE"))
        col.type = size > 0 ? adVarBinary : adLongVarBinary, col.definedSize = size > 0 ? size : 2147483647;
    else if (has("CHAR") && size > 0)
        col.type = adVarWChar, col.definedSize = size;
    else
        col.type = adLongVarWChar, col.definedSize = 1073741823;
}

// The scale of a declared "NAME(p,s)" type; -1 without one.
int DeclaredScale(const char* decl)
{
    const char* comma = decl ? std::strchr(decl, ',') : nullptr;
    return comma && std::strchr(decl, '(') < comma ? std::atoi(comma + 1) : -1;
}

// A decimal column keeps the text that was written; it reads back as the engines with a scale
// store it: exactly that many decimals, rounded half away from zero. Other text is left as
// it is.
std::string ToScale(const char* text, int scale)
{
    std::string sign, whole, fraction;
    const char* p = text;
    if (*p == '-' || *p == '+')
        sign = *p++ == '-' ? "-" : "";
    bool point = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            (point ? fraction : whole) += *p;
        else if (*p == '.' && !point)
            point = true;
        else
            return text;
    }
    if (whole.empty() && fraction.empty())
        return text;
    const size_t places = static_cast<size_t>(scale);
    const bool up = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    std::string digits = whole + fraction;
    for (size_t k = digits.size(); up; --k) {
        if (k == 0) {
            digits.insert(0, "1");
            break;
        }
        if (digits[k - 1] != '9') {
            ++digits[k - 1];
            break;
        }
        digits[k - 1] = '0';
    }
    whole = digits.substr(0, digits.size() - places);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty())
        whole = "0";
    if (digits.find_first_not_of('0') == std::string::npos)
        sign.clear();
    return sign + whole + (places ? "." + digits.substr(digits.size() - places) : std::string());
}

// A computed column takes its type from the first value it holds.
void TypeFromValue(int storage, ColumnInfo& col)
{
    switch (storage) {
    case SQLITE_INTEGER: col.type = adInteger, col.definedSize = 4; break;
    case SQLITE_FLOAT: col.type = adDouble, col.definedSize = 8; break;
    case SQLITE_TEXT: col.type = adLongVarWChar, col.definedSize = 1073741823; break;
    case SQLITE_BLOB: col.type = adLongVarBinary, col.definedSize = 2147483647; break;
    default: break;
    }
}

// Appends the value of the current row's column to the rows, made in place
// (sqlite3_column_value: one call into the statement per value, then reads of the value itself).
// A decimal column with a scale (-1: none) reads at that scale.
void ReadValue(sqlite3_value* value, int storage, DataTypeEnum type, RowTable& rows, int scale = -1)
{
    if (storage == SQLITE_NULL)
        return rows.Append(Variant::Null());
    switch (type) {
    case adInteger:
    case adSmallInt:
    case adTinyInt: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (storage == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX)
            return type == adSmallInt ? rows.Append(Variant::Short(static_cast<int16_t>(v)))
                                      : rows.Emplace(static_cast<int32_t>(v));
        if (storage == SQLITE_INTEGER)
            return rows.Emplace(static_cast<int64_t>(v));
        break;
    }
    case adBigInt:
        if (storage == SQLITE_INTEGER)
            return rows.Emplace(static_cast<int64_t>(sqlite3_value_int64(value)));
        break;
    case adBoolean:
        if (storage == SQLITE_INTEGER)
            return rows.Emplace(sqlite3_value_int64(value) != 0);
        break;
    case adDouble:
        if (storage != SQLITE_TEXT && storage != SQLITE_BLOB)
            return rows.Emplace(sqlite3_value_double(value));
        break;
    case adDBTimeStamp:
    case adDate:
        if (storage == SQLITE_TEXT) {
            double d = 0;
            if (ParseIsoDate(reinterpret_cast<const char*>(sqlite3_value_text(value)), &d))
                return rows.Append(Variant::Date(d));
        }
        break;
    case adGUID:
        if (storage == SQLITE_TEXT) {
            std::string braced;
            if (NormalizeGuidText(reinterpret_cast<const char*>(sqlite3_value_text(value)), &braced))
                return rows.Emplace(std::move(braced));
        }
        break;
    case adNumeric:
    case adDecimal:
        if (storage != SQLITE_BLOB) {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return rows.Append(Variant::Decimal(scale >= 0 ? ToScale(text, scale) : std::string(text)));
        }
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return rows.Emplace(static_cast<int32_t>(v));
        return rows.Emplace(static_cast<int64_t>(v));
    }
    case SQLITE_FLOAT:
        return rows.Emplace(sqlite3_value_double(value));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const uint8_t*>(sqlite3_value_blob(value));
        return rows.Append(Variant::Binary(std::vector<uint8_t>(p, p + sqlite3_value_bytes(value))));
    }
    default: {
        // The text first, then its length in that form.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return rows.Emplace(std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))));
    }
    }
}

int CompareCaseBlindly(void*, int na, const void* a, int nb, const void* b)
{
    return CompareCaseBlind(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                            static_cast<size_t>(nb));
}

template <int (*compare)(const char*, size_t, const char*, size_t)>
int CompareTexts(void*, int na, const void* a, int nb, const void* b)
{
    return compare(static_cast<const char*>(a), static_cast<size_t>(na), static_cast<const char*>(b),
                   static_cast<size_t>(nb));
}

int Bind(sqlite3_stmt* s, int i, const Variant& v)
{
    switch (v.vt()) {
    case VT_EMPTY:
    case VT_NULL:
        return sqlite3_bind_null(s, i);
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_BOOL:
        return sqlite3_bind_int64(s, i, v.ToInt64());
    case VT_R8:
        return sqlite3_bind_double(s, i, v.ToDouble());
    case VT_DATE: {
        const std::string t = FormatIsoDate(v.ToDate());
        return sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    // Texts and bytes are bound where the value holds them: the bindings are cleared before
    // the values go (RunStatement).
    case VT_BLOB:
        return sqlite3_bind_blob(s, i, v.Text().data(), static_cast<int>(v.Text().size()), SQLITE_STATIC);
    default:
        return sqlite3_bind_text(s, i, v.Text().c_str(), static_cast<int>(v.Text().size()), SQLITE_STATIC);
    }
}

class SqliteEngine : public IEngine {
public:
    EngineKind Kind() const override { return EngineKind::Sqlite; }

    void Open(const EngineTarget& target) override
    {
        Close();
        // Files of the embedded server that an earlier run left readable to others are closed
        // before use.
        if (!target.serverFolder.empty() && target.path != ":memory:") {
            SecureServerFolder(target.serverFolder);
            SecureDatabaseFile(target.path);
        }
        sqlite3* raw = nullptr;
        // A connection is used by one thread at a time, so SQLite need not lock it per call.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (target.createIfMissing ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(target.path.c_str(), &raw, flags, nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK) {
            const int code = raw ? sqlite3_extended_errcode(raw) : rc;
            throw ComError(DB_E_CANTCONNECT,
                           "Could not open the database file '" + target.path + "': " +
                               (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)),
                           code);
        }
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_create_collation(db.get(), kCaseBlindCollation, SQLITE_UTF8, nullptr, &CompareCaseBlindly);
        sqlite3_create_collation(db.get(), kGuidCollation, SQLITE_UTF8, nullptr, &CompareTexts<CompareGuidText>);
        sqlite3_create_collation(db.get(), kDecimalCollation, SQLITE_UTF8, nullptr, &CompareTexts<CompareDecimalText>);
        m_db = std::move(db);
        m_path = target.path;
        // Held while the connection is open, so that the embedded server refuses to drop or
        // replace a database that is in use.
        if (m_path != ":memory:")
            m_use.Take(m_path);
        // Reading the schema proves the file is a database before the open is reported.
        Execute("PRAGMA foreign_keys = ON", {});
        Execute("SELECT count(*) FROM sqlite_master", {});
        sqlite3_progress_handler(m_db.get(), 1000, &SqliteEngine::Progress, this);
        sqlite3_trace_v2(m_db.get(), SQLITE_TRACE_STMT, &SqliteEngine::Trace, this);
        SetCommandTimeout(m_timeout);
    }

    void Close() override
    {
        m_cache.clear();
        m_lru.clear();
        m_db.reset();
        m_use.Release();
    }

    void SetCommandTimeout(int seconds) override
    {
        m_timeout = seconds;
        if (m_db)
            sqlite3_busy_timeout(m_db.get(), seconds > 0 ? std::min(seconds, 30) * 1000 : 30000);
    }

    ResultSet Execute(const std::string& sql, const std::vector<Variant>& params) override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        Deadline();
        ResultSet result;
        bool applied = false;
        // A single statement is kept prepared for the next run of the same text.
        if (Kept* cached = Cached(sql)) {
            m_running = cached;
            try {
                RunStatement(cached->stmt.get(), params, result, applied, &cached->plan);
            } catch (...) {
                m_running = nullptr;
                throw;
            }
            m_running = nullptr;
            return result;
        }
        const char* tail = sql.c_str();
        const char* end = tail + sql.size();
        bool first = true;
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const char* next = nullptr;
            const int rc = sqlite3_prepare_v2(m_db.get(), tail, static_cast<int>(end - tail), &raw, &next);
            if (rc != SQLITE_OK)
                Raise(m_db.get(), rc, !applied);
            StmtHandle stmt(raw);
            const bool single = first && IsBlank(next, end);
            tail = next;
            first = false;
            if (!stmt)
                continue; // blank text or a lone comment
            if (!params.empty() && !single)
                throw ComError(DB_E_ERRORSINCOMMAND, "Parameters need a batch of one statement.");
            ResultSet part;
            ColumnPlan plan;
            RunStatement(stmt.get(), params, part, applied, &plan);
            if (part.hasColumns || !result.hasColumns)
                result = std::move(part);
            if (single)
                Keep(sql, std::move(stmt), std::move(plan));
        }
        return result;
    }

    std::vector<std::string> KeyColumns(const std::string& table) override
    {
        ResultSet info = Execute("PRAGMA table_info(" + QuoteSqlIdentifier(table) + ")", {});
        std::vector<std::pair<int, std::string>> keys;
        for (auto row : info.rows)
            if (row[5].ToLong() > 0)
                keys.emplace_back(row[5].ToLong(), row[1].ToString());
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> names;
        for (auto& k : keys)
            names.push_back(k.second);
        return names;
    }

    void ResolveBaseColumns(ResultSet&) override {} // filled while the rows are read

    bool InFailedTransaction() const override { return false; }

    void Backup(const std::string&, const std::string& file) override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle dest(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the backup file '" + file + "': ");
        Copy(m_db.get(), dest.get());
    }

    void Restore(const std::string& database, const std::string& file) override
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        DbHandle source(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the backup file '" + file + "': ");
        if (m_db && (database.empty() || database == m_path)) {
            m_cache.clear();
            m_lru.clear();
            Copy(source.get(), m_db.get());
            return;
        }
        raw = nullptr;
        rc = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle dest(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the database file '" + database + "': ");
        Copy(source.get(), dest.get());
    }

    std::string DatabaseName() override { return m_path; }
    StatementCounts Counts() const override { return m_counts; }
    // A transaction takes the write lock when it begins: one that read first and wrote later
    // would meet another writer with SQLITE_BUSY at once (the engine refuses to wait there,
    // as waiting could deadlock), where SQL Server would have made it wait its turn.
    const char* BeginStatement() const override { return "BEGIN IMMEDIATE"; }

private:
    static bool IsBlank(const char* p, const char* end)
    {
        for (; p < end; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
                return false;
        return true;
    }

    static void Copy(sqlite3* from, sqlite3* to)
    {
        BackupHandle backup(sqlite3_backup_init(to, "main", from, "main"));
        if (!backup)
            Raise(to, sqlite3_errcode(to));
        const int rc = sqlite3_backup_step(backup.get(), -1);
        if (rc != SQLITE_DONE) {
            backup.reset();
            Raise(to, rc);
        }
        const int finish = sqlite3_backup_finish(backup.release());
        if (finish != SQLITE_OK)
            Raise(to, finish);
    }

    static constexpr size_t kCatalogHead = 1024;

    // Catalog reads are short: the head of a statement tells them, and a batch insert of
    // thousands of values is not scanned whole each time it runs.
    static bool ReadsCatalog(const char* sql)
    {
        if (!sql)
            return false;
        const size_t head = strnlen(sql, kCatalogHead);
        return strncasecmp(sql, "PRAGMA", 6) == 0 || memmem(sql, head, "pragma_", 7) ||
               memmem(sql, head, "sqlite_master", 13);
    }

    static int Trace(unsigned, void* self, void* stmt, void*)
    {
        auto* e = static_cast<SqliteEngine*>(self);
        ++e->m_counts.statements;
        // A kept statement was looked at when it was kept.
        const bool catalog = e->m_running && e->m_running->stmt.get() == stmt
                                 ? e->m_running->catalog
                                 : ReadsCatalog(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        if (catalog)
            ++e->m_counts.catalog;
        return 0;
    }

    static int Progress(void* self)
    {
        auto* e = static_cast<SqliteEngine*>(self);
        return e->m_timeout > 0 && std::chrono::steady_clock::now() > e->m_deadline ? 1 : 0;
    }

    void Deadline() { m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout); }

    // What a statement's columns are by their declarations: kept with a statement that stays
    // prepared, and made again when the engine has prepared it afresh (its tables changed).
    struct ColumnPlan {
        int prepared = -1; // the engine's count of re-preparations when the plan was made
        std::vector<ColumnInfo> columns;
        std::vector<bool> typed;
        std::vector<int> scales;
    };

    static void MakePlan(sqlite3_stmt* s, int n, ColumnPlan& plan)
    {
        plan.columns.assign(static_cast<size_t>(n), ColumnInfo());
        plan.typed.assign(static_cast<size_t>(n), false);
        plan.scales.assign(static_cast<size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            ColumnInfo& c = plan.columns[static_cast<size_t>(i)];
            c.name = sqlite3_column_name(s, i);
            const char* decl = sqlite3_column_decltype(s, i);
            TypeFromDecl(decl, c);
            if (c.type == adNumeric)
                plan.scales[static_cast<size_t>(i)] = DeclaredScale(decl);
            plan.typed[static_cast<size_t>(i)] = decl != nullptr;
            if (const char* t = sqlite3_column_table_name(s, i))
                c.baseTable = t;
            if (const char* o = sqlite3_column_origin_name(s, i))
                c.baseColumn = o;
        }
    }

    void RunStatement(sqlite3_stmt* s, const std::vector<Variant>& params, ResultSet& result, bool& applied,
                      ColumnPlan* plan)
    {
        // The values are bound in place, so no binding outlives the run.
        struct Unbind {
            sqlite3_stmt* s;
            ~Unbind() { sqlite3_clear_bindings(s); }
        } unbind{s};
        sqlite3_reset(s);
        // SQLite would bind NULL to a parameter given no value ("@Name" left in a text among them).
        const int wanted = sqlite3_bind_parameter_count(s);
        if (static_cast<int>(params.size()) != wanted) {
            const char* name = wanted > static_cast<int>(params.size())
                                   ? sqlite3_bind_parameter_name(s, static_cast<int>(params.size()) + 1)
                                   : nullptr;
            throw ComError(DB_E_ERRORSINCOMMAND, name ? std::string("No value was given for the parameter ") + name
                                                      : std::string("The number of parameters does not match the "
                                                                    "statement."));
        }
        for (size_t i = 0; i < params.size(); ++i)
            RefuseNulInText(params[i], i + 1);
        for (size_t i = 0; i < params.size(); ++i)
            if (Bind(s, static_cast<int>(i + 1), params[i]) != SQLITE_OK)
                Raise(m_db.get(), sqlite3_errcode(m_db.get()), !applied);
        // The columns are read after the first step: a kept statement whose tables changed is
        // prepared again by that step, and answers the columns the tables have now.
        int rc = sqlite3_step(s);
        const int n = sqlite3_column_count(s);
        result.hasColumns = n > 0;
        result.rows.SetWidth(static_cast<size_t>(n));
        const int prepared = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (plan->prepared != prepared || plan->columns.size() != static_cast<size_t>(n)) {
            MakePlan(s, n, *plan);
            plan->prepared = prepared;
        }
        result.columns = plan->columns;
        std::vector<bool> typed = plan->typed;
        const std::vector<int>& scales = plan->scales;
        const bool writes = !sqlite3_stmt_readonly(s);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
            for (int i = 0; i < n; ++i) {
                ColumnInfo& c = result.columns[static_cast<size_t>(i)];
                sqlite3_value* value = sqlite3_column_value(s, i);
                const int storage = sqlite3_value_type(value);
                if (!typed[static_cast<size_t>(i)] && storage != SQLITE_NULL) {
                    TypeFromValue(storage, c);
                    typed[static_cast<size_t>(i)] = true;
                }
                ReadValue(value, storage, c.type, result.rows, scales[static_cast<size_t>(i)]);
            }
        }
        m_counts.rows += result.rows.size();
        if (rc != SQLITE_DONE) {
            // A statement is atomic: a failing one leaves no change of its own behind.
            sqlite3_reset(s);
            Raise(m_db.get(), rc, !applied);
        }
        result.affected = writes ? sqlite3_changes64(m_db.get()) : -1;
        sqlite3_reset(s);
        if (writes)
            applied = true;
    }

    struct Kept {
        StmtHandle stmt;
        std::list<std::string>::iterator lru;
        ColumnPlan plan;
        bool catalog = false; // whether the statement reads the catalog
    };

    Kept* Cached(const std::string& sql)
    {
        auto it = m_cache.find(sql);
        if (it == m_cache.end())
            return nullptr;
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        return &it->second;
    }

    void Keep(const std::string& sql, StmtHandle stmt, ColumnPlan plan)
    {
        if (m_cache.size() >= 64) {
            m_cache.erase(m_lru.back());
            m_lru.pop_back();
        }
        m_lru.push_front(sql);
        const bool catalog = ReadsCatalog(sqlite3_sql(stmt.get()));
        m_cache.emplace(sql, Kept{std::move(stmt), m_lru.begin(), std::move(plan), catalog});
    }

    DbHandle m_db;
    StatementCounts m_counts;
    SharedFileUse m_use;
    std::string m_path;
    int m_timeout = 30;
    std::chrono::steady_clock::time_point m_deadline;
    std::list<std::string> m_lru;
    std::unordered_map<std::string, Kept> m_cache;
    Kept* m_running = nullptr; // the kept statement being run
};

} // namespace

std::unique_ptr<IEngine> CreateSqliteEngine()
{
    return std::make_unique<SqliteEngine>();
}

} // namespace ado
