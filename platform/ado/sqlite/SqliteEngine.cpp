// The SQLite engine of the ADO layer: local databases (Jet, SQL Server Compact and the embedded
// default) are SQLite files.
#include "platform/ado/sqlite/SqliteEngine.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/ado/sqlite/ValueCollations.h"
#include "platform/ado/sqlite/EmbeddedServer.h"
#include "platform/win/Utf8.h"

#include <sqlite3.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <linux/magic.h>
#include <filesystem>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <list>
#include <mutex>
#include <thread>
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
    // A statement over a column or a table that is not there is told apart, as the providers do.
    HRESULT hr = DB_E_ERRORSINCOMMAND;
    if ((code & 0xff) == SQLITE_ERROR && text.rfind("no such column", 0) == 0)
        hr = DB_E_PARAMNOTOPTIONAL;
    else if (text.rfind("no such table", 0) == 0)
        hr = DB_E_NOTABLE;
    throw ComError(hr, prefix + text, code, {}, nothingApplied);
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

// Whether a declared type gives its column TEXT affinity, which stores a text as it stands.
bool HasTextAffinity(const char* decl)
{
    if (!decl)
        return false;
    auto has = [decl](const char* w) { return strcasestr(decl, w) != nullptr; };
    return !has("INT") && (has("CHAR") || has("CLOB") || has("TEXT"));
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

// One value of a row as the statement answered it: its storage class and what that holds. A
// decimal column's number is held as the text SQLite renders it, which is what it reads as.
struct Cell {
    int storage = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    const char* bytes = nullptr; // text (NUL-terminated) or blob
    size_t size = 0;
};

Cell CellOf(sqlite3_value* value, DataTypeEnum type)
{
    Cell c;
    c.storage = sqlite3_value_type(value);
    if ((type == adNumeric || type == adDecimal) && (c.storage == SQLITE_INTEGER || c.storage == SQLITE_FLOAT))
        c.storage = SQLITE_TEXT;
    switch (c.storage) {
    case SQLITE_INTEGER: c.integer = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: c.real = sqlite3_value_double(value); break;
    case SQLITE_TEXT:
        // The text first, then its length in that form.
        c.bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        c.size = static_cast<size_t>(sqlite3_value_bytes(value));
        break;
    case SQLITE_BLOB:
        c.bytes = static_cast<const char*>(sqlite3_value_blob(value));
        c.size = static_cast<size_t>(sqlite3_value_bytes(value));
        break;
    default: break;
    }
    return c;
}

// The value of a cell of a column of that type, set in place. A decimal column with a scale
// (-1: none) reads at that scale.
void ReadValue(const Cell& c, DataTypeEnum type, Variant& out, int scale = -1)
{
    const int storage = c.storage;
    if (storage == SQLITE_NULL)
        return out.SetNull();
    switch (type) {
    case adInteger:
    case adSmallInt:
    case adTinyInt: {
        const int64_t v = c.integer;
        if (storage == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX)
            return type == adSmallInt ? out.SetShort(static_cast<int16_t>(v)) : out.SetInt32(static_cast<int32_t>(v));
        if (storage == SQLITE_INTEGER)
            return out.SetInt64(v);
        break;
    }
    case adBigInt:
        if (storage == SQLITE_INTEGER)
            return out.SetInt64(c.integer);
        break;
    case adBoolean:
        if (storage == SQLITE_INTEGER)
            return out.SetBool(c.integer != 0);
        break;
    case adDouble:
        if (storage != SQLITE_TEXT && storage != SQLITE_BLOB)
            return out.SetDouble(storage == SQLITE_INTEGER ? static_cast<double>(c.integer) : c.real);
        break;
    case adDBTimeStamp:
    case adDate:
        if (storage == SQLITE_TEXT) {
            double d = 0;
            if (ParseIsoDate(c.bytes, &d))
                return out.SetDate(d);
        }
        break;
    case adGUID:
        if (storage == SQLITE_TEXT) {
            std::string braced;
            if (NormalizeGuidText(c.bytes, &braced))
                return out.SetText(VT_BSTR, braced.data(), braced.size());
        }
        break;
    case adNumeric:
    case adDecimal:
        if (storage != SQLITE_BLOB) {
            if (scale < 0)
                return out.SetText(VT_DECIMAL, c.bytes, std::strlen(c.bytes));
            const std::string scaled = ToScale(c.bytes, scale);
            return out.SetText(VT_DECIMAL, scaled.data(), scaled.size());
        }
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        if (c.integer >= INT32_MIN && c.integer <= INT32_MAX)
            return out.SetInt32(static_cast<int32_t>(c.integer));
        return out.SetInt64(c.integer);
    case SQLITE_FLOAT:
        return out.SetDouble(c.real);
    case SQLITE_BLOB:
        return out.SetText(VT_BLOB, c.bytes, c.size);
    default:
        return out.SetText(VT_BSTR, c.bytes, c.size);
    }
}

// Whether a column of the type reads each value as its storage class holds it.
bool ReadsAsStored(DataTypeEnum type)
{
    switch (type) {
    case adInteger:
    case adSmallInt:
    case adTinyInt:
    case adBigInt:
    case adBoolean:
    case adDouble:
    case adDBTimeStamp:
    case adDate:
    case adGUID:
    case adNumeric:
    case adDecimal:
        return false;
    default:
        return true;
    }
}

// How the kept cells of a column become values: most columns by the cell's storage class
// alone; the others as ReadValue reads them for their type.
// A decimal column's number is kept as the text SQLite renders it, which is what it reads as.
enum class CellRead : unsigned char { AsStored, Short, BigInt, Bool, Double, ByType, Decimal };

CellRead CellReadOf(DataTypeEnum type)
{
    switch (type) {
    case adInteger:
    case adTinyInt:
        return CellRead::AsStored; // an integer in 32 bits is a long, any other one a 64-bit integer
    case adSmallInt:
        return CellRead::Short;
    case adBigInt:
        return CellRead::BigInt;
    case adBoolean:
        return CellRead::Bool;
    case adDouble:
        return CellRead::Double;
    case adNumeric:
    case adDecimal:
        return CellRead::Decimal;
    default:
        return ReadsAsStored(type) ? CellRead::AsStored : CellRead::ByType;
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


class SqliteEngine;

// The rows of a statement read as they are asked for. Each row read is kept in one buffer in the
// form the statement answered it (storage class, number or bytes) and turned into values when it
// is read; the statement is reset as soon as it has answered its last row. While a statement is
// still reading, every statement of its connection, and of another connection of this thread to
// the same database file, first has it read the rest (SQLite would reset or wait for it).
class SqliteRows : public RowSource {
public:
    SqliteRows(SqliteEngine* engine, sqlite3_stmt* stmt, std::string path, const std::vector<ColumnInfo>& columns,
               const std::vector<bool>& typed, const std::vector<int>& scales);
    ~SqliteRows() override;

    bool Reach(size_t index) override;
    bool Ended() const override { return m_ended; }
    size_t Held() const override { return m_base + m_starts.size(); }
    void Drain() override
    {
        Finish();
        if (m_failure)
            throw *m_failure;
    }
    void Read(size_t index, Variant* values) override { ReadRow(index, values, false); }
    // A set moving row by row comes here once a row: the read is inline. Once every row is
    // held the buffer no longer moves (only a forward-only set forgets rows, and it does so
    // before it reads the next one), so the row's texts are handed out where they are.
    bool Fetch(size_t index, Variant* values) override
    {
        if (index >= Held() && !Reach(index))
            return false;
        ReadRow(index, values, m_ended);
        return true;
    }
    void Forget(size_t before) override;

    // Reads the rest of the rows; a failure stays for the set's next read.
    void Finish();
    // The columns, a computed one typed by the first value it holds: known once each has held
    // a value, or the rows have ended.
    bool TypesKnown() const { return m_untyped == 0 || m_ended; }
    const std::vector<ColumnInfo>& Columns() const { return m_columns; }
    // Whether a statement about to run from this engine (or this thread on that file) must
    // wait for this one to be read.
    bool Blocks(const SqliteEngine* engine, const std::string& path, pthread_t thread) const
    {
        return engine == m_engine || (path == m_path && pthread_equal(thread, m_thread));
    }

private:
    // Keeps the row the statement is on and steps to the next, until the row of this index is
    // held or the statement has ended (or failed).
    void Pull(size_t until);
    // The values of a held row; texts as views into the buffer when borrow is set.
    [[gnu::always_inline]] inline void ReadRow(size_t index, Variant* values, bool borrow);
    // A computed column not typed yet takes the type of this value, which is not null.
    void TypeColumn(size_t i, int storage);
    // A kept cell of a column that ReadValue reads by its type.
    void ReadByType(size_t column, int storage, int64_t integer, double real, const char* bytes, size_t size,
                    Variant& out) const;
    void End();
    // Room for n more bytes at the end of the buffer.
    void Reserve(size_t n)
    {
        if (m_size + n > m_capacity)
            Grow(n);
    }
    void Grow(size_t n);

    struct BufferFree {
        void operator()(char* p) const { std::free(p); }
    };

    SqliteEngine* m_engine;
    sqlite3_stmt* m_stmt; // kept prepared by the engine
    std::string m_path;
    pthread_t m_thread;
    std::vector<ColumnInfo> m_columns;
    std::vector<DataTypeEnum> m_types;
    std::vector<CellRead> m_reads;
    std::vector<bool> m_typed;
    size_t m_untyped = 0;
    std::vector<int> m_scales;
    bool m_ended = false;
    std::unique_ptr<ComError> m_failure;
    // The rows held: row m_base + i begins at m_starts[i] in m_bytes. Each cell is its storage
    // class (one byte) and then: nothing for null, 8 bytes of a number, or the 4-byte length and
    // the bytes of a text (followed by a NUL) or blob.
    size_t m_base = 0;
    std::vector<size_t> m_starts;
    // Grown by realloc, whose memory the sets after this one reuse (blocks of their own went
    // back to the system and were faulted in again at every set).
    std::unique_ptr<char, BufferFree> m_bytes;
    size_t m_size = 0, m_capacity = 0;
};

// Every statement still reading, in this process.
struct OpenReads {
    std::mutex mutex;
    std::vector<SqliteRows*> rows;
    std::atomic<size_t> count{0};
};

OpenReads& Reads()
{
    static OpenReads reads;
    return reads;
}

void Register(SqliteRows* rows)
{
    OpenReads& r = Reads();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.rows.push_back(rows);
    r.count = r.rows.size();
}

void Unregister(SqliteRows* rows)
{
    OpenReads& r = Reads();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.rows.erase(std::remove(r.rows.begin(), r.rows.end(), rows), r.rows.end());
    r.count = r.rows.size();
}

// Has every statement still reading that a statement of the engine on that file would meet
// read the rest of its rows.
void FinishOpenReads(const SqliteEngine* engine, const std::string& path)
{
    OpenReads& r = Reads();
    if (r.count.load(std::memory_order_relaxed) == 0)
        return;
    std::vector<SqliteRows*> due;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        const pthread_t self = pthread_self();
        for (SqliteRows* rows : r.rows)
            if (rows->Blocks(engine, path, self))
                due.push_back(rows);
    }
    for (SqliteRows* rows : due)
        rows->Finish();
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
    // Texts and bytes are bound where the value holds them, for the run alone: every run binds
    // such a marker again before it steps (RunStatement), so a binding whose value has gone is
    // never read.
    case VT_BLOB:
        return sqlite3_bind_blob(s, i, v.Text().data(), static_cast<int>(v.Text().size()), SQLITE_STATIC);
    default: {
        // A text holding a NUL is refused (the position is the marker's). Any other is bound as
        // terminated, which it is: bound by its length alone, each function that reads it (a size
        // check's length(), a collation's caller) would make a terminated copy.
        const std::string& t = v.Text();
        if (std::memchr(t.data(), '\0', t.size()))
            RefuseNulInText(v, static_cast<size_t>(i));
        // The empty text points at no caller's storage: the binding holds beyond the run.
        return sqlite3_bind_text(s, i, t.empty() ? "" : t.c_str(), -1, SQLITE_STATIC);
    }
    }
}

// What a marker of a kept statement holds from an earlier run where that does not depend on the
// caller's storage: a number, NULL, a date (the engine bound a copy of its text) or the empty
// text. The engine keeps a binding until it is replaced, so a marker given an equal value at the
// next run is not bound again: a row after row insert gives most of its markers the same value.
struct HeldBinding {
    static constexpr uint16_t kUnknown = 0xFFFF;
    uint16_t vt = kUnknown;
    int64_t bits = 0;

    bool operator==(const HeldBinding& other) const { return vt == other.vt && bits == other.bits; }

    // False for a value bound where the caller holds it (a text, bytes).
    static bool Of(const Variant& v, HeldBinding& out)
    {
        switch (v.vt()) {
        case VT_EMPTY:
        case VT_NULL:
            out = {VT_NULL, 0};
            return true;
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_BOOL:
            out = {VT_I8, v.ToInt64()};
            return true;
        case VT_R8:
        case VT_DATE: {
            const double d = v.vt() == VT_R8 ? v.ToDouble() : v.ToDate();
            out = {v.vt(), 0};
            std::memcpy(&out.bits, &d, sizeof d);
            return true;
        }
        case VT_BSTR:
            if (!v.Text().empty())
                return false;
            out = {VT_BSTR, 0};
            return true;
        default:
            return false;
        }
    }
};

// A name as the engine reads it ("quoted" or a plain word), unquoted; empty for any other form
// (a schema before it).
std::string UnquotedName(const std::string& name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string bare;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            if (name[i] == '"' && (i + 2 >= name.size() || name[++i] != '"'))
                return {};
            bare += name[i];
        }
        return bare;
    }
    const bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
    return word ? name : std::string();
}

// The rowids a copy gives a table of the main database whose rowid is one of its columns
// (INTEGER PRIMARY KEY), once the copy's first batch is written inside a transaction (so no
// other connection writes the table meanwhile, and the look-ups take no lock the copy did not
// hold) and with no trigger on the table (which could add rows of its own). SQLite seeks the
// place of each row whose rowid is given from the root of the table; a row it numbers itself
// goes at the end. So a row whose given rowid is the one SQLite would choose (one past the
// table's largest rowid and, with AUTOINCREMENT, past its sequence) goes unnumbered, and gets
// that rowid.
class CopyRowids {
public:
    // Looks the table up, once: after the copy's first batch.
    void LookUp(sqlite3* db, const RowCopy& copy)
    {
        if (m_looked)
            return;
        m_looked = true;
        if (sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE || sqlite3_get_autocommit(db) ||
            copy.expectedRows < kRows)
            return;
        const std::string table = UnquotedName(copy.table);
        if (table.empty() || sqlite3_table_column_metadata(db, "temp", table.c_str(), nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr) == SQLITE_OK)
            return; // not the main database's table
        for (size_t i = 0; i < copy.columns.size() && m_column < 0; ++i) {
            const std::string column = UnquotedName(copy.columns[i].name);
            const char* type = nullptr;
            int notNull = 0, key = 0, autoIncrement = 0;
            if (!column.empty() && copy.columns[i].nullAs.IsEmpty() &&
                sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), &type, nullptr, &notNull,
                                              &key, &autoIncrement) == SQLITE_OK &&
                key && type && strcasecmp(type, "INTEGER") == 0) {
                m_column = static_cast<int>(i);
                m_autoIncrement = autoIncrement != 0;
            }
        }
        if (m_column < 0)
            return;
        // The only key column, no key index (a table without rowid, or a descending key, has
        // one), no trigger, no declared conflict resolution (which could skip or replace rows
        // unseen, so the next rowid would no longer be the one counted).
        const int64_t fit = Scalar(db,
                                   "SELECT (SELECT COUNT(*) FROM pragma_table_info(?1, 'main') WHERE pk > 0) = 1 AND "
                                   "NOT EXISTS (SELECT 1 FROM pragma_index_list(?1, 'main') WHERE origin = 'pk') AND "
                                   "NOT EXISTS (SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND "
                                   "name = ?1 COLLATE NOCASE AND sql LIKE '%CONFLICT%') AND "
                                   "NOT EXISTS (SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND "
                                   "tbl_name = ?1 COLLATE NOCASE) AND NOT EXISTS (SELECT 1 FROM temp.sqlite_master "
                                   "WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE)",
                                   table, 0);
        int64_t last = Scalar(db, "SELECT MAX(rowid) FROM main." + QuoteSqlIdentifier(table), table, 0, false);
        if (m_autoIncrement)
            last = std::max(last, Scalar(db, "SELECT MAX(seq) FROM main.sqlite_sequence WHERE name = ?1 COLLATE NOCASE",
                                         table, 0));
        if (fit != 1 || m_failed || last == INT64_MAX) {
            m_column = -1;
            return;
        }
        m_next = last + 1;
    }

    // The column that is the rowid; -1 when every rowid is given.
    int Column() const { return m_column; }
    // For a row whose rowid is given as that integer: whether SQLite would choose it.
    bool LeaveToEngine(int64_t rowid)
    {
        if (m_column < 0)
            return false;
        const bool next = rowid == m_next;
        if (rowid >= m_next)
            Passed(rowid);
        return next;
    }
    // A row that SQLite numbers (NULL given) takes the next rowid.
    void Numbered()
    {
        if (m_column >= 0)
            Passed(m_next);
    }
    // A value of another kind: SQLite makes it an integer its own way.
    void Stop() { m_column = -1; }

private:
    static constexpr size_t kRows = 1000; // fewer rows are not worth the look-ups

    void Passed(int64_t rowid)
    {
        if (rowid == INT64_MAX)
            m_column = -1; // SQLite would choose at random
        else
            m_next = rowid + 1;
    }
    // The integer a query on the name answers (fallback when NULL); a failure leaves every
    // rowid given.
    int64_t Scalar(sqlite3* db, const std::string& sql, const std::string& name, int64_t fallback,
                   bool bindName = true)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
            m_failed = true;
            return fallback;
        }
        const StmtHandle s(raw);
        if (bindName)
            sqlite3_bind_text(s.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) {
            m_failed = true;
            return fallback;
        }
        return sqlite3_column_type(s.get(), 0) == SQLITE_NULL ? fallback : sqlite3_column_int64(s.get(), 0);
    }

    int m_column = -1;
    bool m_looked = false;
    bool m_autoIncrement = false;
    bool m_failed = false;
    int64_t m_next = 0;
};

// Rows of a copy read as stored and not yet written: texts and bytes in one buffer, bound in
// place when the batch is written.
struct CopyBatch {
    struct Cell {
        int storage;
        int64_t number;
        double real;
        size_t at, size;
    };
    std::vector<Cell> cells; // row after row
    std::string bytes;
    size_t rows = 0;
    int end = SQLITE_ROW; // read ahead: SQLITE_DONE after the last row, another code after a failure

    // Steps the statement and adds its row; the step's code.
    int Read(sqlite3_stmt* s, size_t width)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW)
            return rc;
        for (size_t i = 0; i < width; ++i) {
            // One look-up of the cell, then its value read as stored. The connection is used by
            // one thread at a time (no mutex), so the column's value needs no protected copy.
            sqlite3_value* v = sqlite3_column_value(s, static_cast<int>(i));
            Cell c{sqlite3_value_type(v), 0, 0, 0, 0};
            switch (c.storage) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: c.number = sqlite3_value_int64(v); break;
            case SQLITE_FLOAT: c.real = sqlite3_value_double(v); break;
            case SQLITE_BLOB: {
                const void* data = sqlite3_value_blob(v);
                c.size = static_cast<size_t>(sqlite3_value_bytes(v));
                c.at = bytes.size();
                bytes.append(static_cast<const char*>(data), c.size);
                break;
            }
            default: {
                const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                c.size = static_cast<size_t>(sqlite3_value_bytes(v));
                c.at = bytes.size();
                bytes.append(text ? text : "", c.size);
                break;
            }
            }
            cells.push_back(c);
        }
        ++rows;
        return rc;
    }
    // A value written in place of a NULL.
    Cell Put(const Variant& v)
    {
        Cell c{SQLITE_NULL, 0, 0, 0, 0};
        switch (v.vt()) {
        case VT_EMPTY:
        case VT_NULL: break;
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_BOOL:
            c.storage = SQLITE_INTEGER;
            c.number = v.ToInt64();
            break;
        case VT_R8:
            c.storage = SQLITE_FLOAT;
            c.real = v.ToDouble();
            break;
        default:
            c.storage = v.vt() == VT_BLOB ? SQLITE_BLOB : SQLITE_TEXT;
            c.at = bytes.size();
            c.size = v.Text().size();
            bytes += v.Text();
            break;
        }
        return c;
    }
    // Only the first rows stay.
    void Keep(size_t first, size_t width)
    {
        rows = first;
        cells.resize(first * width);
    }
    void Clear()
    {
        cells.clear();
        bytes.clear();
        rows = 0;
        end = SQLITE_ROW;
    }
};

// A batch of a copy offered to one INSERT ... SELECT by a table-valued function of as many
// columns as the copy writes (registered on the target connection once per width): its rows go
// in with no marker bound and no VALUES parsed per row. The batch is given as a pointer bound to
// the function's argument, which SQL text cannot make.
struct CopyFeed {
    const CopyBatch* batch = nullptr;
    size_t first = 0, rows = 0;
};
constexpr const char* kCopyFeedPointer = "ado_copy_feed";

struct CopyFeedTable {
    sqlite3_vtab base;
    size_t width;
};

struct CopyFeedCursor {
    sqlite3_vtab_cursor base;
    size_t width = 0;
    const CopyBatch* batch = nullptr;
    const CopyBatch::Cell* cells = nullptr; // the row's
    size_t left = 0;                        // rows from this one on
};

int CopyFeedConnect(sqlite3* db, void* width, int, const char* const*, sqlite3_vtab** made, char**)
{
    const size_t columns = reinterpret_cast<uintptr_t>(width);
    std::string schema = "CREATE TABLE feed(";
    for (size_t i = 0; i < columns; ++i)
        schema += "c" + std::to_string(i) + ", ";
    schema += "batch HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY); // not from a trigger or a view
    auto* table = static_cast<CopyFeedTable*>(sqlite3_malloc(sizeof(CopyFeedTable)));
    if (!table)
        return SQLITE_NOMEM;
    std::memset(table, 0, sizeof *table);
    table->width = columns;
    *made = &table->base;
    return SQLITE_OK;
}

int CopyFeedDisconnect(sqlite3_vtab* table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Only a scan given its batch: without one the feed is empty.
int CopyFeedBestIndex(sqlite3_vtab* table, sqlite3_index_info* info)
{
    const int batch = static_cast<int>(reinterpret_cast<CopyFeedTable*>(table)->width);
    info->idxNum = 0;
    info->estimatedCost = 1e12;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == batch && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            break;
        }
    }
    return SQLITE_OK;
}

int CopyFeedOpen(sqlite3_vtab* table, sqlite3_vtab_cursor** made)
{
    auto* cursor = new (std::nothrow) CopyFeedCursor{};
    if (!cursor)
        return SQLITE_NOMEM;
    cursor->width = reinterpret_cast<CopyFeedTable*>(table)->width;
    *made = &cursor->base;
    return SQLITE_OK;
}

int CopyFeedClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<CopyFeedCursor*>(cursor);
    return SQLITE_OK;
}

int CopyFeedFilter(sqlite3_vtab_cursor* made, int plan, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<CopyFeedCursor*>(made);
    const auto* feed = plan == 1 && argc == 1 ? static_cast<const CopyFeed*>(sqlite3_value_pointer(argv[0], kCopyFeedPointer))
                                               : nullptr;
    cursor->batch = feed ? feed->batch : nullptr;
    cursor->left = feed && feed->batch ? feed->rows : 0;
    cursor->cells = cursor->left ? feed->batch->cells.data() + feed->first * cursor->width : nullptr;
    return SQLITE_OK;
}

int CopyFeedNext(sqlite3_vtab_cursor* made)
{
    auto* cursor = reinterpret_cast<CopyFeedCursor*>(made);
    --cursor->left;
    cursor->cells += cursor->width;
    return SQLITE_OK;
}

int CopyFeedEof(sqlite3_vtab_cursor* cursor) { return reinterpret_cast<CopyFeedCursor*>(cursor)->left == 0; }

// The value as it was read: a text or bytes from the batch's buffer, which outlives the
// statement's run.
int CopyFeedColumn(sqlite3_vtab_cursor* made, sqlite3_context* context, int column)
{
    const auto* cursor = reinterpret_cast<CopyFeedCursor*>(made);
    if (static_cast<size_t>(column) >= cursor->width)
        return SQLITE_OK; // the batch argument reads as NULL
    const CopyBatch::Cell& c = cursor->cells[column];
    const char* bytes = cursor->batch->bytes.data();
    switch (c.storage) {
    case SQLITE_INTEGER: sqlite3_result_int64(context, c.number); break;
    case SQLITE_FLOAT: sqlite3_result_double(context, c.real); break;
    case SQLITE_TEXT: sqlite3_result_text(context, bytes + c.at, static_cast<int>(c.size), SQLITE_STATIC); break;
    case SQLITE_BLOB: sqlite3_result_blob(context, bytes + c.at, static_cast<int>(c.size), SQLITE_STATIC); break;
    default: break; // NULL
    }
    return SQLITE_OK;
}

int CopyFeedRowid(sqlite3_vtab_cursor* made, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<CopyFeedCursor*>(made)->left);
    return SQLITE_OK;
}

// Eponymous only (no xCreate): used by name, never made by CREATE VIRTUAL TABLE.
const sqlite3_module kCopyFeedModule = [] {
    sqlite3_module m{};
    m.xConnect = CopyFeedConnect;
    m.xBestIndex = CopyFeedBestIndex;
    m.xDisconnect = CopyFeedDisconnect;
    m.xDestroy = CopyFeedDisconnect;
    m.xOpen = CopyFeedOpen;
    m.xClose = CopyFeedClose;
    m.xFilter = CopyFeedFilter;
    m.xNext = CopyFeedNext;
    m.xEof = CopyFeedEof;
    m.xColumn = CopyFeedColumn;
    m.xRowid = CopyFeedRowid;
    return m;
}();

std::string CopyFeedName(size_t width) { return "ado_copy_feed_" + std::to_string(width); }

// Copies from this many rows read their source on a thread of their own, so that stepping the
// source overlaps the inserts; fewer are not worth the thread.
constexpr size_t kRowsReadAhead = 2000;
// The most rows one INSERT of a copy writes by VALUES (where it has no feed). SQLite parses a multi-row VALUES at some 10,000
// instructions a row, while a row of a longer statement steps only a little faster than one of
// 125 rows: a copy of a few thousand rows spent most of its time preparing 500-row statements.
constexpr size_t kStatementRows = 128;
// The cache a copy of many rows raises its connection's to (SqliteEngine::RaiseCacheForCopy).
constexpr int64_t kCopyCacheKiB = 64 * 1024;

// Reads a copy's rows a batch or two ahead of the thread that writes them. Until Finish (or the
// last row) the source connection is this thread's alone: the writer touches only the target,
// and the source's statement keeps its read lock as a copy in one thread does.
class CopyReader {
public:
    CopyReader(SqliteEngine& source, sqlite3_stmt* select, size_t width, size_t batchRows)
        : m_source(source), m_select(select), m_width(width), m_batchRows(batchRows), m_thread([this] { Run(); })
    {
    }
    CopyReader(const CopyReader&) = delete;
    CopyReader& operator=(const CopyReader&) = delete;
    ~CopyReader() { Finish(); }
    // The next batch read, in place of the one given (written, so its buffers serve again).
    void Next(CopyBatch& batch)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_spare.push_back(std::move(batch));
        m_changed.wait(lock, [&] { return !m_ready.empty() || m_failure; });
        if (m_ready.empty())
            std::rethrow_exception(m_failure);
        batch = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
    }
    // Stops reading and waits for the thread: the source is the caller's again.
    void Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static constexpr size_t kAhead = 2; // batches read and not yet taken

    void Run();

    SqliteEngine& m_source;
    sqlite3_stmt* m_select;
    const size_t m_width, m_batchRows;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<CopyBatch> m_ready;
    std::vector<CopyBatch> m_spare;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: started once the rest is made
};

class SqliteEngine : public IEngine {
public:
    ~SqliteEngine() override
    {
        FinishOpenReads(this, m_path);
        RestoreJournalMode();
    }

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
        sqlite3_rollback_hook(m_db.get(), &SqliteEngine::RolledBack, this);
        SetCommandTimeout(m_timeout);
    }

    void Close() override
    {
        FinishOpenReads(this, m_path);
        Forget();
        ForgetStamp();
        RestoreJournalMode();
        m_db.reset();
        m_heldAlone = false;
        m_undoInMemory = false;
        m_cacheToSetBack.reset();
        m_feedWidths.clear();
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
        return Executed(sql, params);
    }
    ResultSet Executed(const std::string& sql, const BoundValues& params)
    {
        ResultSet result;
        Run(sql, params, result, nullptr);
        return result;
    }

    std::unique_ptr<RowSource> Query(const std::string& sql, const std::vector<Variant>& params,
                                     ResultSet& result, bool forwardOnly) override
    {
        std::unique_ptr<SqliteRows> rows;
        Run(sql, params, result, &rows);
        // A running statement keeps its read lock: writers on other connections (other threads,
        // other programs) would wait on a set left open half-read. So every set but a
        // forward-only reader takes its rows whole now (kept as read, turned into values as the
        // cursor reaches them); a forward-only one reads a short result whole at once too, and
        // a computed column that held no value yet is typed by reading on.
        if (rows) {
            if (forwardOnly)
                rows->Reach(kReadAtOnce);
            if (!forwardOnly || !rows->TypesKnown())
                rows->Drain();
            result.columns = rows->Columns();
        }
        return rows;
    }

    // The source statement is stepped row after row and each value goes into the batch as it
    // is stored (no text round trip); a batch is written by one run of an INSERT ... SELECT from
    // the copy's feed, or where the connection has no feed by multi-row INSERTs of at most
    // kStatementRows rows each, every size prepared once a copy.
    bool CopyRowsFrom(IEngine& from, const RowCopy& copy) override
    {
        auto* source = dynamic_cast<SqliteEngine*>(&from);
        if (!source)
            return false;
        if (!m_db || !source->m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        const size_t width = copy.columns.size();
        if (width == 0)
            throw ComError(E_INVALIDARG, "A copy needs the columns it writes.");
        FinishReads();
        source->FinishReads();
        source->Deadline();
        if (copy.expectedRows >= kRowsReadAhead)
            RaiseCacheForCopy();
        // Outside a transaction the copy's own statements have written every page by its end.
        struct SetBack {
            SqliteEngine& engine;
            ~SetBack()
            {
                if (sqlite3_get_autocommit(engine.m_db.get()))
                    engine.SetBackCache();
            }
        } setBack{*this};
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(source->Db(), copy.select.c_str(), static_cast<int>(copy.select.size()), &raw,
                                    nullptr);
        if (rc != SQLITE_OK)
            Raise(source->Db(), rc);
        StmtHandle select(raw);
        if (!select || sqlite3_column_count(select.get()) != static_cast<int>(width) ||
            sqlite3_bind_parameter_count(select.get()) != static_cast<int>(copy.params.size()))
            throw ComError(DB_E_ERRORSINCOMMAND, "The copy's query does not answer the columns it writes.");
        for (size_t i = 0; i < copy.params.size(); ++i) {
            if (Bind(select.get(), static_cast<int>(i + 1), copy.params[i]) != SQLITE_OK)
                Raise(source->Db(), sqlite3_errcode(source->Db()));
        }

        std::string into = "INSERT INTO " + copy.table + " (", marks;
        for (size_t i = 0; i < width; ++i) {
            into += (i ? ", " : "") + copy.columns[i].name;
            marks += i ? ", ?" : "(?";
        }
        into += ")";
        const std::string head = into + " VALUES ";
        marks += ")";
        const size_t batchRows = std::max<size_t>(1, copy.batchRows);
        // A full batch goes by statements of one size (the last one's the rest); a shorter one
        // by as many of those as it fills and one statement of its rest.
        const size_t pieces = (batchRows + kStatementRows - 1) / kStatementRows;
        const size_t pieceRows = (batchRows + pieces - 1) / pieces;
        std::vector<std::pair<size_t, StmtHandle>> inserts; // by rows; at most three sizes
        auto insertOf = [&](size_t rows) {
            for (const auto& [n, stmt] : inserts)
                if (n == rows)
                    return stmt.get();
            std::string sql = head;
            sql.reserve(head.size() + rows * (marks.size() + 2));
            for (size_t r = 0; r < rows; ++r) {
                if (r)
                    sql += ", ";
                sql += marks;
            }
            sqlite3_stmt* made = nullptr;
            const int prc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), static_cast<int>(sql.size()), &made, nullptr);
            if (prc != SQLITE_OK)
                Raise(m_db.get(), prc);
            inserts.emplace_back(rows, StmtHandle(made));
            return made;
        };
        // Steps an insert whose markers are bound; they are not cleared between runs, as every
        // marker is bound afresh each run (a NULL too) and the texts they point at stay until the
        // next bind.
        auto run = [&](sqlite3_stmt* insert) {
            struct Reset {
                sqlite3_stmt* s;
                ~Reset() { sqlite3_reset(s); }
            } reset{insert};
            Deadline();
            const int src = sqlite3_step(insert);
            if (src != SQLITE_DONE)
                Raise(m_db.get(), src);
        };
        auto write = [&](const CopyBatch& batch, size_t first, size_t rows, sqlite3_stmt* insert) {
            const std::string& bytes = batch.bytes;
            const CopyBatch::Cell* cells = batch.cells.data() + first * width;
            for (size_t i = 0; i < rows * width; ++i) {
                const CopyBatch::Cell& c = cells[i];
                const int at = static_cast<int>(i + 1);
                int brc = SQLITE_OK;
                switch (c.storage) {
                case SQLITE_INTEGER: brc = sqlite3_bind_int64(insert, at, c.number); break;
                case SQLITE_FLOAT: brc = sqlite3_bind_double(insert, at, c.real); break;
                case SQLITE_TEXT:
                    brc = sqlite3_bind_text(insert, at, bytes.data() + c.at, static_cast<int>(c.size), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    brc = sqlite3_bind_blob(insert, at, bytes.data() + c.at, static_cast<int>(c.size), SQLITE_STATIC);
                    break;
                default: brc = sqlite3_bind_null(insert, at); break;
                }
                if (brc != SQLITE_OK)
                    Raise(m_db.get(), brc);
            }
            run(insert);
        };
        // A batch goes by one run of the feed's insert where the connection has the feed; else
        // by multi-row VALUES.
        CopyFeed feed;
        StmtHandle feedInsert = FeedInsert(into, width);
        if (feedInsert && sqlite3_bind_pointer(feedInsert.get(), 1, &feed, kCopyFeedPointer, nullptr) != SQLITE_OK)
            feedInsert.reset();
        auto flush = [&](CopyBatch& batch) {
            if (feedInsert && batch.rows) {
                feed = {&batch, 0, batch.rows};
                run(feedInsert.get());
            }
            for (size_t first = 0; !feedInsert && first < batch.rows;) {
                const size_t left = batch.rows - first;
                const size_t rows = left >= pieceRows ? pieceRows : left;
                write(batch, first, rows, insertOf(rows));
                first += rows;
            }
            batch.Clear();
        };
        CopyRowids rowids;
        // The copy's rules on a row read as stored: the rowid SQLite would choose left to it, a
        // NULL replaced, a long text cut.
        auto apply = [&](CopyBatch& batch, size_t r, size_t row) {
            CopyBatch::Cell* cells = batch.cells.data() + r * width;
            const int key = rowids.Column();
            if (key >= 0) [[unlikely]] {
                CopyBatch::Cell& c = cells[key];
                if (c.storage == SQLITE_INTEGER) {
                    if (rowids.LeaveToEngine(c.number))
                        c.storage = SQLITE_NULL;
                } else if (c.storage == SQLITE_NULL) {
                    rowids.Numbered();
                } else {
                    rowids.Stop();
                }
            }
            for (size_t i = 0; i < width; ++i) {
                const RowCopy::Column& column = copy.columns[i];
                CopyBatch::Cell& c = cells[i];
                if (c.storage == SQLITE_NULL) {
                    if (!column.nullAs.IsEmpty() && static_cast<int>(i) != key)
                        c = batch.Put(column.nullAs);
                } else if (c.storage == SQLITE_TEXT && column.maxChars > 0 && c.size > column.maxChars) {
                    const std::string_view read(batch.bytes.data() + c.at, c.size);
                    if (Utf8Length(read) > column.maxChars) {
                        std::string cut = Utf8Left(read, column.maxChars);
                        if (copy.onCut)
                            copy.onCut(row, i, std::string(read), cut);
                        c.at = batch.bytes.size();
                        c.size = cut.size();
                        batch.bytes += cut;
                    }
                }
            }
        };
        CopyBatch batch;
        batch.cells.reserve(batchRows * width);
        std::optional<CopyReader> reader;
        if (copy.expectedRows >= kRowsReadAhead && source != this && sqlite3_threadsafe()) {
            try {
                reader.emplace(*source, select.get(), width, batchRows);
            } catch (const std::system_error&) {
                // no thread to be had: the rows are read in this one
            }
        }
        if (reader) {
            for (size_t row = 0;;) {
                reader->Next(batch);
                bool stopped = false;
                for (size_t r = 0; r < batch.rows && !stopped; ++r, ++row) {
                    apply(batch, r, row);
                    if (copy.afterRow && !copy.afterRow(row)) {
                        batch.Keep(r + 1, width);
                        stopped = true;
                    }
                }
                const int end = batch.end;
                if (end != SQLITE_ROW && end != SQLITE_DONE && !stopped) {
                    reader->Finish();
                    Raise(source->Db(), end);
                }
                const bool first = batch.rows == batchRows;
                flush(batch);
                if (first)
                    rowids.LookUp(m_db.get(), copy);
                if (stopped || end != SQLITE_ROW)
                    break;
            }
            return true;
        }
        for (size_t row = 0;; ++row) {
            rc = batch.Read(select.get(), width);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                Raise(source->Db(), rc);
            ++source->m_counts.rows;
            apply(batch, batch.rows - 1, row);
            if (batch.rows == batchRows) {
                flush(batch);
                rowids.LookUp(m_db.get(), copy);
            }
            if (copy.afterRow && !copy.afterRow(row))
                break;
            if (batch.rows == 0)
                source->Deadline(); // the limit counts from each batch
        }
        flush(batch);
        return true;
    }

    // The insert of a copy of that width from its feed, the feed registered first; none where
    // the connection cannot make it (a table named as the feed, say): the copy then binds.
    StmtHandle FeedInsert(const std::string& into, size_t width)
    {
        const std::string name = CopyFeedName(width);
        if (std::find(m_feedWidths.begin(), m_feedWidths.end(), width) == m_feedWidths.end()) {
            if (sqlite3_create_module_v2(m_db.get(), name.c_str(), &kCopyFeedModule,
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(width)), nullptr) != SQLITE_OK)
                return nullptr;
            m_feedWidths.push_back(width);
        }
        std::string sql = into + " SELECT ";
        for (size_t i = 0; i < width; ++i)
            sql += (i ? ", c" : "c") + std::to_string(i);
        sql += " FROM " + name + "(?1)";
        sqlite3_stmt* made = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.c_str(), static_cast<int>(sql.size()), &made, nullptr) != SQLITE_OK) {
            sqlite3_finalize(made);
            return nullptr;
        }
        return StmtHandle(made);
    }

    // A copy of many rows keeps the pages it writes in the connection's cache until its
    // transaction ends: past SQLite's default cache (2 MiB) they were spilled into the file
    // midway, which syncs the journal first, and read back for the indexes made after the rows.
    // The cache stays raised, up to a bound, until no transaction is open; then it is set back.
    void RaiseCacheForCopy()
    {
        if (m_cacheToSetBack)
            return;
        const auto pragma = [&](const char* sql) -> std::optional<int64_t> {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(m_db.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
                return std::nullopt;
            StmtHandle stmt(raw);
            if (sqlite3_step(stmt.get()) != SQLITE_ROW)
                return std::nullopt;
            return sqlite3_column_int64(stmt.get(), 0);
        };
        const std::optional<int64_t> was = pragma("PRAGMA cache_size");
        if (!was)
            return;
        // The size in KiB when negative, in pages otherwise.
        if (*was < 0 ? -*was >= kCopyCacheKiB : *was * pragma("PRAGMA page_size").value_or(0) >= kCopyCacheKiB * 1024)
            return;
        if (sqlite3_exec(m_db.get(), ("PRAGMA cache_size = -" + std::to_string(kCopyCacheKiB)).c_str(), nullptr,
                         nullptr, nullptr) == SQLITE_OK)
            m_cacheToSetBack = was;
    }
    void SetBackCache()
    {
        if (!m_cacheToSetBack)
            return;
        sqlite3_exec(m_db.get(), ("PRAGMA cache_size = " + std::to_string(*m_cacheToSetBack)).c_str(), nullptr,
                     nullptr, nullptr);
        m_cacheToSetBack.reset();
    }

    // Before a statement runs: every statement still reading that it would meet reads its rest.
    void FinishReads() { FinishOpenReads(this, m_path); }
    void OutsideTransaction() const
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        if (!sqlite3_get_autocommit(m_db.get()))
            throw ComError(E_FAIL, "The commits' wait for the disk cannot change inside a transaction.");
    }
    void Deadline() { m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout); }
    sqlite3* Db() const { return m_db.get(); }
    void CountRow() { ++m_counts.rows; }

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

    // RETURNING makes the engine gather the returned row in a table of its own at every run;
    // the row an INSERT added is read by its rowid instead, where its table has one, and its
    // identity alone is the rowid itself.
    ResultSet InsertRow(const std::string& insert, const BoundValues& params, const std::string& table,
                        const std::vector<std::string>& columns) override
    {
        if (columns.empty())
            return Executed(insert, params);
        if (columns.size() == 1) {
            ResultSet done;
            int64_t id = 0;
            const IdentityRun run = RunIdentityInsert(insert, params, table, columns, done, id);
            if (run == IdentityRun::Ran && done.affected == 1) {
                done.hasColumns = true;
                done.rows.SetWidth(1);
                done.rows.Append(IdentityValue(id));
            }
            if (run != IdentityRun::NotIdentity)
                return done;
        }
        std::string list;
        const std::string select = InsertedRowSelect(table, columns, list);
        if (!Prepares(select)) // a table without rowid
            return Executed(insert + " RETURNING " + list, params);
        ResultSet done = Executed(insert, params);
        if (done.affected != 1)
            return done;
        ResultSet row = Execute(select, {});
        row.affected = done.affected;
        return row;
    }

    // The identity alone, the common case of a row added row after row, with no result made.
    void InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                       const std::vector<std::string>& columns, std::vector<Variant>& values) override
    {
        if (columns.size() == 1) {
            ResultSet done;
            int64_t id = 0;
            const IdentityRun run = RunIdentityInsert(insert, params, table, columns, done, id);
            if (run == IdentityRun::Ran) {
                values.clear();
                if (done.affected == 1)
                    values.push_back(IdentityValue(id));
                return;
            }
            if (run == IdentityRun::ReadBack) {
                values.clear();
                if (!done.rows.empty()) {
                    const RowTable::Row row = done.rows[0];
                    for (size_t i = 0; i < row.size(); ++i)
                        values.push_back(std::move(row[i]));
                }
                return;
            }
        }
        IEngine::InsertRowInto(insert, params, table, columns, values);
    }

    enum class IdentityRun { NotIdentity, Ran, ReadBack };
    // An insert whose one read-back column is its table's identity runs, and the rowid of the
    // row it added (affected 1) is in id (Ran). Nothing runs for another column (NotIdentity).
    // A table changed under the insert by another connection, its column no longer the
    // identity, has the row read back into done (ReadBack).
    IdentityRun RunIdentityInsert(const std::string& insert, const BoundValues& params, const std::string& table,
                                  const std::vector<std::string>& columns, ResultSet& done, int64_t& id)
    {
        // Asked once per prepared insert, not at every row: the answer holds while the engine
        // has not prepared the insert afresh (its tables changed) and this connection has run
        // nothing that may have changed the schema.
        Kept* kept = Cached(insert);
        const int prepared = kept ? Reprepared(kept->stmt.get()) : 0;
        const bool known = kept && kept->identity.Holds(prepared, m_schemaChanges, table, columns[0]);
        if (!known && !IsIdentity(table, columns[0]))
            return IdentityRun::NotIdentity;
        Run(insert, params, done, nullptr, kept);
        Kept* ran = kept ? kept : Cached(insert);
        if (ran && Reprepared(ran->stmt.get()) != prepared) {
            // Prepared afresh at its run: another connection changed the table since the
            // question. The row is read back by the table as the insert found it.
            ran->identity = {};
            if (!IsIdentity(table, columns[0])) {
                if (done.affected == 1)
                    done = ReadInsertedRow(insert, table, columns, done);
                return IdentityRun::ReadBack;
            }
        } else if (ran && !known) {
            ran->identity = {true, prepared, m_schemaChanges, table, columns[0]};
        }
        id = done.affected == 1 ? sqlite3_last_insert_rowid(m_db.get()) : 0;
        return IdentityRun::Ran;
    }

    // As the identity column reads: its declared type is INTEGER.
    static Variant IdentityValue(int64_t id)
    {
        return id >= INT32_MIN && id <= INT32_MAX ? Variant(static_cast<int32_t>(id)) : Variant(id);
    }

    static std::string InsertedRowSelect(const std::string& table, const std::vector<std::string>& columns,
                                         std::string& list)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            list += (i ? ", " : "") + QuoteSqlIdentifier(columns[i]);
        return "SELECT " + list + " FROM " + QuoteSqlIdentifier(table) + " WHERE rowid = last_insert_rowid()";
    }

    // The row an insert just added, read by its rowid; a table without one cannot give it
    // back after the fact.
    ResultSet ReadInsertedRow(const std::string& insert, const std::string& table,
                              const std::vector<std::string>& columns, const ResultSet& done)
    {
        std::string list;
        const std::string select = InsertedRowSelect(table, columns, list);
        if (!Prepares(select))
            throw ComError(E_FAIL, "The table " + table + " changed under the insert " + insert +
                                       ": its new row cannot be read back.");
        ResultSet row = Execute(select, {});
        row.affected = done.affected;
        return row;
    }

    static int Reprepared(sqlite3_stmt* s) { return sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0); }

    // Whether the column is its table's INTEGER PRIMARY KEY AUTOINCREMENT, the alias of the
    // rowid (the engine allows AUTOINCREMENT there only), by the schema the engine holds.
    bool IsIdentity(const std::string& table, const std::string& column)
    {
        int autoIncrement = 0;
        return m_db &&
               sqlite3_table_column_metadata(m_db.get(), nullptr, table.c_str(), column.c_str(), nullptr, nullptr,
                                             nullptr, nullptr, &autoIncrement) == SQLITE_OK &&
               autoIncrement != 0;
    }

    // A text reads back as written from a column of TEXT affinity, a 32- or 64-bit integer from
    // an integer column of its width, and NULL from any but an integer column (an INTEGER
    // PRIMARY KEY turns NULL into a new rowid).
    bool ReadsBackAsWritten(const ColumnInfo& column, const Variant& value) const override
    {
        switch (value.vt()) {
        case VT_BSTR:
            return column.keepsText && (column.type == adVarWChar || column.type == adLongVarWChar);
        case VT_NULL:
            return column.type != adInteger && column.type != adBigInt && column.type != adSmallInt &&
                   column.type != adTinyInt && column.type != adVariant;
        case VT_I4:
            return column.type == adInteger;
        case VT_I8:
            return column.type == adBigInt;
        default:
            return false;
        }
    }

    bool InFailedTransaction() const override { return false; }

    void CommitWithoutWaiting() override { StopWaiting(true); }

    // Held in exclusive locking mode, the connection keeps its lock and its journal between
    // commits (the journal's header cleared at each, so that only a transaction cut short leaves
    // it hot): no journal file made and removed, and no lock taken, per transaction. SQLite
    // removes the kept journal when the lock goes (WaitForDisk) or the connection closes.
    void CommitAloneWithoutWaiting() override
    {
        StopWaiting(false);
        if (!m_heldAlone) {
            Execute("PRAGMA locking_mode = EXCLUSIVE", {});
            m_heldAlone = true;
        }
    }

    // Statement and savepoint journals stay in memory: past 64 KiB SQLite spills one to a new
    // temporary file, made and removed again. Only for a writer whose savepoints undo that much:
    // in memory SQLite keeps the undo in 1 KiB pieces, which many small savepoints pay for in
    // allocations. They only ever undo a statement or savepoint of the live transaction; a crash
    // is undone from the rollback journal alone. The change comes before any temporary table of
    // the connection (setting temp_store drops them).
    void KeepUndoInMemory() override
    {
        if (!m_heldAlone || m_undoInMemory)
            return;
        const ResultSet store = Execute("PRAGMA temp_store", {});
        m_tempStore = store.rows.empty() || store.rows[0].size() == 0 ? 0 : static_cast<int>(store.rows[0][0].ToInt64());
        Execute("PRAGMA temp_store = MEMORY", {});
        m_undoInMemory = true;
    }

    // Commits in rollback-journal mode leave every page in the database file, so one sync of the
    // file, and of its folder for the journal files made and removed since, puts them all there.
    void WaitForDisk() override
    {
        if (m_waitingLevel < 0)
            return;
        OutsideTransaction();
        Execute("PRAGMA synchronous = " + std::to_string(m_waitingLevel), {});
        m_waitingLevel = -1;
        // Back to a journal made per transaction; the kept one goes now, before the folder's sync.
        if (m_truncatedJournal)
            Execute("PRAGMA journal_mode = DELETE", {});
        m_truncatedJournal = false;
        if (m_heldAlone) {
            // A read in normal locking mode lets the lock go and the kept journal with it; the
            // folder's sync below puts its removal on the disk too.
            Execute("PRAGMA locking_mode = NORMAL", {});
            Execute("SELECT count(*) FROM sqlite_master", {});
            if (m_undoInMemory)
                Execute("PRAGMA temp_store = " + std::to_string(m_tempStore), {});
            m_undoInMemory = false;
            m_heldAlone = false;
        }
        if (m_path == ":memory:")
            return;
        std::error_code ec;
        const std::string file = std::filesystem::canonical(m_path, ec).string();
        for (const std::string& path : {file, std::filesystem::path(file).parent_path().string()}) {
            const int fd = ec ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fsync(fd) == 0;
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (!synced)
                throw ComError(E_FAIL, "Cannot put '" + m_path + "' on the disk: " +
                                           (ec ? ec.message() : std::string(std::strerror(error))));
        }
    }

    void Backup(const std::string&, const std::string& file) override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        FinishReads();
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle dest(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the backup file '" + file + "': ");
        Copy(m_db.get(), dest.get());
    }

    // Nobody else opens the staged file and a crash leaves it to be removed: it is written
    // without a journal and without waiting for the disk.
    void BackupStaged(const std::string& file) override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        FinishReads();
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle dest(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the staged file '" + file + "': ");
        for (const char* pragma : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF"}) {
            const int set = sqlite3_exec(dest.get(), pragma, nullptr, nullptr, nullptr);
            if (set != SQLITE_OK)
                Raise(dest.get(), set);
        }
        Copy(m_db.get(), dest.get());
    }

    std::shared_ptr<const DatabaseImage> TakeImage() override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        FinishReads();
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(m_db.get(), "main", &size, 0);
        if (!bytes)
            Raise(m_db.get(), sqlite3_errcode(m_db.get()) == SQLITE_OK ? SQLITE_NOMEM : sqlite3_errcode(m_db.get()));
        auto image = std::make_shared<DatabaseImage>();
        image->kind = EngineKind::Sqlite;
        image->bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
        sqlite3_free(bytes);
        return image;
    }

    // A connection held alone (its commits not waiting for the disk, under its caller's intent)
    // on a file that is still empty writes the image by one write of the file, as the backup
    // below leaves it: the schema cookie one, the change counter that of the empty file, which
    // the next commit counts on from. The lock the connection may hold goes first, so that its
    // next read finds the file changed and reads it anew.
    bool WroteImageIntoEmptyFile(const DatabaseImage& image)
    {
        constexpr size_t kHeader = 100;
        const std::string& bytes = image.bytes;
        if (!m_heldAlone || m_path == ":memory:" || bytes.size() < kHeader || !sqlite3_get_autocommit(m_db.get()))
            return false;
        struct stat file {};
        if (::stat(m_path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_size != 0)
            return false;
        const size_t pageSize = bytes[16] == 0 && bytes[17] == 1 ? 65536
                                                                 : (static_cast<unsigned char>(bytes[16]) << 8) |
                                                                       static_cast<unsigned char>(bytes[17]);
        const ResultSet mine = Execute("PRAGMA page_size", {});
        if (pageSize == 0 || bytes.size() % pageSize != 0 || mine.rows.empty() || mine.rows[0].size() == 0 ||
            static_cast<size_t>(mine.rows[0][0].ToInt64()) != pageSize)
            return false;
        Execute("PRAGMA locking_mode = NORMAL", {});
        Execute("SELECT count(*) FROM sqlite_master", {});
        std::string head = bytes.substr(0, kHeader);
        auto put4 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                head[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
        };
        // The next commit counts the change and writes the counter's copy and the library's
        // number beside it, as the copy's own commit would have.
        put4(24, 0); // the change counter of the empty file
        put4(40, 1); // the schema cookie the copy gives a database that had none
        put4(92, 0);
        put4(96, 0);
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        bool written = fd >= 0 && ::pwrite(fd, head.data(), kHeader, 0) == static_cast<ssize_t>(kHeader) &&
                       ::pwrite(fd, bytes.data() + kHeader, bytes.size() - kHeader, kHeader) ==
                           static_cast<ssize_t>(bytes.size() - kHeader);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        Execute("PRAGMA locking_mode = EXCLUSIVE", {});
        if (!written) {
            // Nothing of the image stays: the file is as empty as it was.
            if (::truncate(m_path.c_str(), 0) != 0 && ::stat(m_path.c_str(), &file) == 0 && file.st_size != 0)
                throw ComError(E_FAIL, "Cannot write the tables into '" + m_path + "': " + std::strerror(error), 0,
                               {}, false);
            return false;
        }
        Forget();
        return true;
    }

    // The image is read through a private connection of its own and copied by the backup API,
    // so that the pages reach the file through this connection's journal and locks. The
    // connection reads the image's own bytes, read-only, while the copy lasts: no copy of them
    // is made first.
    bool PutImage(const DatabaseImage& image) override
    {
        if (image.kind != EngineKind::Sqlite)
            return false;
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        FinishReads();
        if (WroteImageIntoEmptyFile(image))
            return true;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle source(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc);
        const auto size = static_cast<sqlite3_int64>(image.bytes.size());
        // Without FREEONCLOSE SQLite neither frees nor grows the buffer, and READONLY keeps it
        // from writing there.
        auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(image.bytes.data()));
        rc = sqlite3_deserialize(source.get(), "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY);
        if (rc != SQLITE_OK)
            Raise(source.get(), rc);
        FinishReads();
        Forget();
        Copy(source.get(), m_db.get());
        return true;
    }

    void Restore(const std::string& database, const std::string& file) override
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        DbHandle source(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the backup file '" + file + "': ");
        if (m_db && (database.empty() || database == m_path)) {
            FinishReads();
            Forget();
            Copy(source.get(), m_db.get());
            return;
        }
        FinishOpenReads(nullptr, database);
        raw = nullptr;
        rc = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle dest(raw);
        if (rc != SQLITE_OK)
            Raise(raw, rc, true, "Cannot open the database file '" + database + "': ");
        Copy(source.get(), dest.get());
    }

    std::string DatabaseName() override { return m_path; }

    // The stamp: the file's data_version, this connection's own changes and, in a rollback
    // journal's mode, the 16 bytes at offset 24 of the file's header (its change counter, page
    // count and free list) as read under a read lock.
    //
    // Every commit that changes the file writes those bytes changed into it before it ends (the
    // change counter one past the committed value; SQLite keeps its own page cache across
    // transactions while the same 16 bytes, read under the lock, stand). So bytes read under
    // the lock, with any hot journal rolled back, are a committed state's, and a read of the file
    // without any lock that finds them unchanged later means no commit has ended since: the
    // kept stamp is answered with no transaction, one read of the header through the
    // connection's own file. What a read without the lock sees may be a commit under way, or a
    // crashed writer's header that its journal will take back (a value that can come again):
    // any difference only makes the stamp read again under the lock, and nothing read without
    // it is kept. Where the bytes need not move (WAL mode), with no file of its own (a memory or
    // temporary database) and on a file system that may answer from a cache of its own without
    // a lock (a network's), the stamp is read in the pragma's read transaction each time; while
    // this connection writes, no header is kept (its own pages may be in the file before its
    // commit).
    std::string ChangeStamp() override
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        // The connection's own changes: rows, statements that may have changed the schema (which
        // no row counts) and rollbacks (whose rows stay counted).
        const std::string changes = std::to_string(m_schemaChanges) + ':' + std::to_string(m_undone) + ':' +
                                    std::to_string(sqlite3_total_changes64(m_db.get()));
        unsigned char header[kStampHeaderBytes];
        if (!m_keptStamp.empty() && ReadStampHeader(header) &&
            std::memcmp(header + kStampAt, m_keptHeader, sizeof m_keptHeader) == 0)
            return m_keptStamp + changes;
        return LockedStamp(changes);
    }

    StatementCounts Counts() const override { return m_counts; }
    // A transaction takes the write lock when it begins: one that read first and wrote later
    // would meet another writer with SQLITE_BUSY at once (the engine refuses to wait there,
    // as waiting could deadlock), where SQL Server would have made it wait its turn.
    const char* BeginStatement() const override { return "BEGIN IMMEDIATE"; }

private:
    static constexpr size_t kReadAtOnce = 64;

    // Runs a batch; a single statement that reads rows, of columns that all have declared types,
    // comes back in rows (when asked for) with its first row not yet read.
    struct Kept;
    // kept: the statement kept for the text, when the caller has looked it up.
    void Run(const std::string& sql, const BoundValues& params, ResultSet& result,
             std::unique_ptr<SqliteRows>* rows, Kept* kept = nullptr)
    {
        if (!m_db)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        if (m_cacheToSetBack && sqlite3_get_autocommit(m_db.get())) [[unlikely]]
            SetBackCache();
        FinishReads();
        Deadline();
        bool applied = false;
        // A single statement is kept prepared for the next run of the same text.
        if (Kept* cached = kept ? kept : Cached(sql)) {
            m_running = cached;
            try {
                RunStatement(cached->stmt.get(), params, result, applied, &cached->plan, rows, &cached->held);
            } catch (...) {
                m_running = nullptr;
                throw;
            }
            m_running = nullptr;
            return;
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
            RunStatement(stmt.get(), params, part, applied, &plan, single ? rows : nullptr);
            if (part.hasColumns || !result.hasColumns)
                result = std::move(part);
            if (single)
                Keep(sql, std::move(stmt), std::move(plan)); // the rows read from it stay valid
        }
    }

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
            c.keepsText = HasTextAffinity(decl);
            if (c.type == adNumeric)
                plan.scales[static_cast<size_t>(i)] = DeclaredScale(decl);
            plan.typed[static_cast<size_t>(i)] = decl != nullptr;
            if (const char* t = sqlite3_column_table_name(s, i))
                c.baseTable = t;
            if (const char* o = sqlite3_column_origin_name(s, i))
                c.baseColumn = o;
        }
    }

    // held: what the markers of a kept statement hold from its runs before, or null.
    void RunStatement(sqlite3_stmt* s, const BoundValues& params, ResultSet& result, bool& applied,
                      ColumnPlan* plan, std::unique_ptr<SqliteRows>* rows = nullptr,
                      std::vector<HeldBinding>* held = nullptr)
    {
        // The values are bound in place. Every marker is bound afresh below, or keeps a value
        // that is the same (held), so the bindings of the run before are not cleared: nothing
        // reads them before they are replaced. Rows read on after the run keep theirs (the
        // caller's values live as long as the rows).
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
        if (held && held->size() != params.size())
            held->assign(params.size(), HeldBinding());
        for (size_t i = 0; i < params.size(); ++i) {
            HeldBinding now;
            const bool holds = held && HeldBinding::Of(params[i], now);
            if (holds && (*held)[i] == now)
                continue;
            if (held)
                (*held)[i] = HeldBinding(); // unknown until bound
            if (Bind(s, static_cast<int>(i + 1), params[i]) != SQLITE_OK)
                Raise(m_db.get(), sqlite3_errcode(m_db.get()), !applied);
            if (holds)
                (*held)[i] = now;
        }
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
        if (rows && rc == SQLITE_ROW && !writes) {
            *rows = std::make_unique<SqliteRows>(this, s, m_path, result.columns, typed, scales);
            return;
        }
        for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
            for (int i = 0; i < n; ++i) {
                ColumnInfo& c = result.columns[static_cast<size_t>(i)];
                sqlite3_value* value = sqlite3_column_value(s, i);
                const int storage = sqlite3_value_type(value);
                if (!typed[static_cast<size_t>(i)] && storage != SQLITE_NULL) {
                    TypeFromValue(storage, c);
                    typed[static_cast<size_t>(i)] = true;
                }
                Variant read;
                ReadValue(CellOf(value, c.type), c.type, read, scales[static_cast<size_t>(i)]);
                result.rows.Append(std::move(read));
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
        if (writes) {
            applied = true;
            if (MayChangeSchema(s))
                ++m_schemaChanges;
        } else if (UndoesChanges(s)) {
            ++m_undone;
        }
    }

    // Whether a statement takes changes back (ROLLBACK, ROLLBACK TO): the rows it undoes stay
    // counted in total_changes.
    static bool UndoesChanges(sqlite3_stmt* s)
    {
        const char* sql = sqlite3_sql(s);
        while (sql && std::isspace(static_cast<unsigned char>(*sql)))
            ++sql;
        return sql && strncasecmp(sql, "ROLLBACK", 8) == 0;
    }
    // A transaction rolled back, by a statement or by the engine after a failure.
    static void RolledBack(void* self) { ++static_cast<SqliteEngine*>(self)->m_undone; }

    struct Kept {
        StmtHandle stmt;
        std::list<std::string>::iterator lru;
        ColumnPlan plan;
        bool catalog = false; // whether the statement reads the catalog
        std::vector<HeldBinding> held; // by marker, from the runs before
        // That the insert's one read-back column is its table's identity (InsertRow), as the
        // schema stood at these counts.
        struct Identity {
            bool known = false;
            int prepared = 0;
            uint64_t schemaChanges = 0;
            std::string table, column;
            bool Holds(int nowPrepared, uint64_t nowChanges, const std::string& t, const std::string& c) const
            {
                return known && prepared == nowPrepared && schemaChanges == nowChanges && table == t && column == c;
            }
        } identity;
    };

    // Whether a statement that wrote may have changed the schema: any but a row's insert,
    // update or delete.
    static bool MayChangeSchema(sqlite3_stmt* s)
    {
        const char* sql = sqlite3_sql(s);
        while (sql && std::isspace(static_cast<unsigned char>(*sql)))
            ++sql;
        return !sql || (strncasecmp(sql, "INSERT", 6) != 0 && strncasecmp(sql, "UPDATE", 6) != 0 &&
                        strncasecmp(sql, "DELETE", 6) != 0 && strncasecmp(sql, "REPLACE", 7) != 0);
    }

    // Whether a single statement prepares; it is kept prepared for its run.
    bool Prepares(const std::string& sql)
    {
        if (m_cache.find(sql) != m_cache.end())
            return true;
        FinishReads();
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
        StmtHandle stmt(raw);
        if (rc != SQLITE_OK || !stmt)
            return false;
        Keep(sql, std::move(stmt), ColumnPlan());
        return true;
    }

    Kept* Cached(const std::string& sql)
    {
        // A statement run row after row is the one used last, first in the order of use.
        if (m_last && m_last->first == sql)
            return &m_last->second;
        auto it = m_cache.find(sql);
        if (it == m_cache.end())
            return nullptr;
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        m_last = &*it;
        return &it->second;
    }

    void Forget()
    {
        m_last = nullptr;
        m_cache.clear();
        m_lru.clear();
    }

    void Keep(const std::string& sql, StmtHandle stmt, ColumnPlan plan)
    {
        if (m_cache.size() >= 64) {
            if (m_last && m_last->first == m_lru.back())
                m_last = nullptr;
            m_cache.erase(m_lru.back());
            m_lru.pop_back();
        }
        m_lru.push_front(sql);
        const bool catalog = ReadsCatalog(sqlite3_sql(stmt.get()));
        m_last = &*m_cache.emplace(sql, Kept{std::move(stmt), m_lru.begin(), std::move(plan), catalog, {}, {}}).first;
    }

    // Commits stop waiting for the disk. A connection shared with others keeps its journal and
    // cuts it at each commit rather than making and removing it (a commit is as whole either
    // way, and a writer committing step by step made a file each time, costly where the file
    // system looks past recently freed inodes); one held alone keeps it by its lock.
    void StopWaiting(bool truncateJournal)
    {
        OutsideTransaction();
        if (m_waitingLevel < 0) {
            const ResultSet level = Execute("PRAGMA synchronous", {});
            m_waitingLevel = level.rows.empty() || level.rows[0].size() == 0 ? 2 : static_cast<int>(level.rows[0][0].ToInt64());
            if (truncateJournal) {
                const ResultSet mode = Execute("PRAGMA journal_mode", {});
                m_truncatedJournal = !mode.rows.empty() && mode.rows[0].size() != 0 &&
                                     mode.rows[0][0].ToString() == "delete" &&
                                     Execute("PRAGMA journal_mode = TRUNCATE", {}).rows.size() == 1;
            }
        }
        Execute("PRAGMA synchronous = OFF", {});
    }

    // Back to a journal made per transaction, the kept one removed: a close does it too, so that
    // no empty journal stays beside the file.
    void RestoreJournalMode() noexcept
    {
        if (!m_truncatedJournal || !m_db)
            return;
        m_truncatedJournal = false;
        sqlite3_exec(m_db.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    }

    // ---- the change stamp (ChangeStamp) ----
    static constexpr size_t kStampHeaderBytes = 40; // through the 16 bytes the stamp keeps
    static constexpr size_t kStampAt = 24;

    // The main database's file, where a read of its header without a lock sees what every
    // process has written to it: null for a memory or temporary database, another VFS than the
    // default, or a file system that may answer from a cache of its own until a lock makes it
    // look again (a network's). Looked up once an open.
    sqlite3_file* StampFile()
    {
        if (m_stampFileKnown)
            return m_stampFile;
        m_stampFileKnown = true;
        m_stampFile = nullptr;
        const char* name = sqlite3_db_filename(m_db.get(), "main");
        sqlite3_file* file = nullptr;
        sqlite3_vfs* vfs = nullptr;
        if (name && *name && sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
            file && file->pMethods &&
            sqlite3_file_control(m_db.get(), "main", SQLITE_FCNTL_VFS_POINTER, &vfs) == SQLITE_OK && vfs &&
            vfs->zName && std::strcmp(vfs->zName, "unix") == 0 && OnLocalFileSystem(name))
            m_stampFile = file;
        return m_stampFile;
    }

    static bool OnLocalFileSystem(const char* path)
    {
        struct statfs fs {};
        if (statfs(path, &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
            return true;
        default:
            return false;
        }
    }

    // The file's header through the connection's own file handle (one read, no lock): false
    // without a stamp file, on a short read and outside a rollback journal's mode (bytes 18
    // and 19 are 1 there, 2 in WAL mode).
    bool ReadStampHeader(unsigned char (&header)[kStampHeaderBytes])
    {
        sqlite3_file* file = StampFile();
        return file && file->pMethods->xRead(file, header, static_cast<int>(sizeof header), 0) == SQLITE_OK &&
               header[18] == 1 && header[19] == 1;
    }

    // The stamp read in the pragma's read transaction: the header read while its row holds the
    // lock (the pragma's begin rolled back any hot journal) is kept for the asks that follow.
    std::string LockedStamp(const std::string& changes)
    {
        static const std::string pragma = "PRAGMA data_version";
        m_keptStamp.clear();
        FinishReads();
        if (!Prepares(pragma))
            Raise(m_db.get(), sqlite3_errcode(m_db.get()));
        sqlite3_stmt* s = Cached(pragma)->stmt.get();
        Deadline();
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(s);
            Raise(m_db.get(), rc);
        }
        std::string stamp = std::to_string(sqlite3_column_int64(s, 0)) + ':';
        unsigned char header[kStampHeaderBytes];
        // Not while this connection writes: its own pages may be in the file before its commit.
        const bool keep = sqlite3_txn_state(m_db.get(), "main") == SQLITE_TXN_READ && ReadStampHeader(header);
        sqlite3_reset(s);
        if (keep) {
            static constexpr char kDigits[] = "0123456789abcdef";
            std::memcpy(m_keptHeader, header + kStampAt, sizeof m_keptHeader);
            for (const unsigned char b : m_keptHeader) {
                stamp += kDigits[b >> 4];
                stamp += kDigits[b & 15];
            }
            stamp += ':';
            m_keptStamp = stamp;
        }
        return stamp + changes;
    }

    void ForgetStamp()
    {
        m_keptStamp.clear();
        m_stampFileKnown = false;
        m_stampFile = nullptr;
    }

    // Before the connection, so that the connection is closed first when the engine goes.
    SharedFileUse m_use;
    DbHandle m_db;
    StatementCounts m_counts;
    std::string m_path;
    int m_waitingLevel = -1; // the synchronous level to return to, while commits do not wait
    bool m_truncatedJournal = false; // journal_mode DELETE to return to
    bool m_heldAlone = false; // exclusive locking mode, until WaitForDisk
    std::optional<int64_t> m_cacheToSetBack; // the cache size before a copy raised it
    std::vector<size_t> m_feedWidths; // the copy feeds registered on the connection, by width
    bool m_undoInMemory = false; // temp_store MEMORY while held alone (KeepUndoInMemory)
    int m_tempStore = 0; // the temp_store to return to after it
    int m_timeout = 30;
    std::chrono::steady_clock::time_point m_deadline;
    std::list<std::string> m_lru;
    std::unordered_map<std::string, Kept> m_cache;
    std::pair<const std::string, Kept>* m_last = nullptr; // the kept statement used last
    Kept* m_running = nullptr; // the kept statement being run
    uint64_t m_schemaChanges = 0; // statements run that may have changed the schema
    uint64_t m_undone = 0; // rollbacks of transactions and savepoints
    std::string m_keptStamp; // the stamp's part that stands while the kept header does; empty: none
    unsigned char m_keptHeader[16] = {}; // the header's 16 bytes read under the lock (LockedStamp)
    bool m_stampFileKnown = false;
    sqlite3_file* m_stampFile = nullptr; // see StampFile
};

void CopyReader::Run()
{
    try {
        for (;;) {
            CopyBatch batch;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_ready.size() < kAhead; });
                if (m_stop)
                    return;
                if (!m_spare.empty()) {
                    batch = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            batch.Clear();
            batch.cells.reserve(m_batchRows * m_width);
            m_source.Deadline(); // the limit counts from each batch
            int rc = SQLITE_ROW;
            while (batch.rows < m_batchRows && (rc = batch.Read(m_select, m_width)) == SQLITE_ROW)
                m_source.CountRow();
            batch.end = rc;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_ready.push_back(std::move(batch));
            }
            m_changed.notify_all();
            if (rc != SQLITE_ROW)
                return;
        }
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }
}

SqliteRows::SqliteRows(SqliteEngine* engine, sqlite3_stmt* stmt, std::string path,
                       const std::vector<ColumnInfo>& columns, const std::vector<bool>& typed,
                       const std::vector<int>& scales)
    : m_engine(engine), m_stmt(stmt), m_path(std::move(path)), m_thread(pthread_self()), m_columns(columns),
      m_typed(typed), m_scales(scales)
{
    for (const ColumnInfo& c : columns) {
        m_types.push_back(c.type);
        m_reads.push_back(CellReadOf(c.type));
    }
    m_untyped = static_cast<size_t>(std::count(m_typed.begin(), m_typed.end(), false));
    Register(this);
}

SqliteRows::~SqliteRows()
{
    if (!m_ended)
        End();
}

void SqliteRows::End()
{
    m_ended = true;
    // The statement lets its locks go; its bindings stay (every run binds its markers afresh,
    // or keeps one that holds the same value).
    sqlite3_reset(m_stmt);
    Unregister(this);
}

void SqliteRows::Grow(size_t n)
{
    const size_t capacity = std::max(m_size + n, 2 * m_capacity + 4096);
    char* grown = static_cast<char*>(std::realloc(m_bytes.get(), capacity));
    if (!grown)
        throw std::bad_alloc();
    (void)m_bytes.release();
    m_bytes.reset(grown);
    m_capacity = capacity;
}

void SqliteRows::Pull(size_t until)
{
    const size_t width = m_reads.size();
    const CellRead* reads = m_reads.data();
    // Room for a row's numbers and nulls at once; a text or blob asks for its own. The buffer's
    // end and the rows' starts are kept in locals from row to row: every store through the
    // buffer may alias the members, which are written back before anything that reads them.
    constexpr size_t kNumberCell = 1 + sizeof(int64_t);
    size_t held = Held();
    size_t size = m_size;
    while (held <= until) {
        m_starts.push_back(size);
        if (size + width * kNumberCell > m_capacity) {
            m_size = size;
            Grow(width * kNumberCell);
        }
        char* const begin = m_bytes.get();
        char* at = begin + size;
        for (size_t i = 0; i < width; ++i) {
            sqlite3_value* value = sqlite3_column_value(m_stmt, static_cast<int>(i));
            int storage = sqlite3_value_type(value);
            if (storage == SQLITE_NULL) {
                *at++ = SQLITE_NULL;
                continue;
            }
            if (m_untyped) [[unlikely]]
                TypeColumn(i, storage);
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                if (reads[i] != CellRead::Decimal) {
                    char* p = at;
                    at += kNumberCell;
                    *p = static_cast<char>(storage);
                    if (storage == SQLITE_INTEGER) {
                        const int64_t v = sqlite3_value_int64(value);
                        std::memcpy(p + 1, &v, sizeof v);
                    } else {
                        const double v = sqlite3_value_double(value);
                        std::memcpy(p + 1, &v, sizeof v);
                    }
                    continue;
                }
                storage = SQLITE_TEXT;
            }
            // The bytes first, then their length in that form.
            const bool text = storage == SQLITE_TEXT;
            const char* bytes = text ? reinterpret_cast<const char*>(sqlite3_value_text(value))
                                     : static_cast<const char*>(sqlite3_value_blob(value));
            const uint32_t length = bytes ? static_cast<uint32_t>(sqlite3_value_bytes(value)) : 0;
            const size_t need = 1 + sizeof length + length + (text ? 1 : 0);
            size_t used = static_cast<size_t>(at - m_bytes.get());
            const size_t room = need + (width - 1 - i) * kNumberCell; // the numbers after it still fit
            if (used + room > m_capacity) {
                m_size = used;
                Grow(room);
            }
            char* p = m_bytes.get() + used;
            at = p + need;
            *p = static_cast<char>(storage);
            std::memcpy(p + 1, &length, sizeof length);
            if (length)
                std::memcpy(p + 1 + sizeof length, bytes, length);
            if (text)
                p[1 + sizeof length + length] = '\0';
        }
        size = static_cast<size_t>(at - m_bytes.get());
        ++held;
        m_engine->CountRow();
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) [[likely]]
            continue;
        m_size = size;
        if (rc != SQLITE_DONE) {
            try {
                Raise(m_engine->Db(), rc);
            } catch (const ComError& e) {
                m_failure = std::make_unique<ComError>(e);
            }
        }
        End();
        return;
    }
    m_size = size;
}

void SqliteRows::TypeColumn(size_t i, int storage)
{
    if (m_typed[i])
        return;
    TypeFromValue(storage, m_columns[i]);
    m_types[i] = m_columns[i].type;
    m_reads[i] = CellReadOf(m_types[i]);
    m_typed[i] = true;
    --m_untyped;
}

bool SqliteRows::Reach(size_t index)
{
    if (index >= Held() && !m_ended) {
        // A few rows past the one asked for under the same deadline: a set read row by row
        // otherwise reads the clock for every row. A failure on the way waits for its row.
        constexpr size_t kAhead = 16;
        m_engine->Deadline();
        Pull(index + kAhead);
    }
    if (index < Held())
        return true;
    if (m_failure)
        throw *m_failure;
    return false;
}

void SqliteRows::Finish()
{
    if (m_ended)
        return;
    m_engine->Deadline();
    Pull(SIZE_MAX);
}

inline void SqliteRows::ReadRow(size_t index, Variant* values, bool borrow)
{
    if (index < m_base || index >= Held())
        throw ComError(DB_E_NOCURRENTRECORD, "Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record.");
    // Locals: every value set may alias the members.
    const char* p = m_bytes.get() + m_starts[index - m_base];
    const CellRead* reads = m_reads.data();
    const size_t width = m_reads.size();
    for (size_t i = 0; i < width; ++i) {
        Variant& out = values[i];
        const int storage = static_cast<unsigned char>(*p++);
        const CellRead read = reads[i];
        if (storage == SQLITE_INTEGER) {
            int64_t v = 0;
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            const bool fits = v >= INT32_MIN && v <= INT32_MAX;
            if (read == CellRead::AsStored)
                fits ? out.SetInt32(static_cast<int32_t>(v)) : out.SetInt64(v);
            else if (read == CellRead::Short)
                fits ? out.SetShort(static_cast<int16_t>(v)) : out.SetInt64(v);
            else if (read == CellRead::BigInt)
                out.SetInt64(v);
            else if (read == CellRead::Bool)
                out.SetBool(v != 0);
            else if (read == CellRead::Double)
                out.SetDouble(static_cast<double>(v));
            else
                ReadByType(i, storage, v, 0, nullptr, 0, out);
        } else if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) {
            uint32_t size = 0;
            std::memcpy(&size, p, sizeof size);
            const char* bytes = p + sizeof size;
            p = bytes + size;
            if (storage == SQLITE_BLOB) {
                out.SetText(VT_BLOB, bytes, size); // a blob reads as bytes in every type
            } else {
                ++p; // the NUL after a text
                if (read < CellRead::ByType) {
                    if (borrow && size)
                        out.SetTextView(VT_BSTR, bytes, size);
                    else
                        out.SetText(VT_BSTR, bytes, size);
                }
                else
                    ReadByType(i, storage, 0, 0, bytes, size, out);
            }
        } else if (storage == SQLITE_FLOAT) {
            double v = 0;
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            if (read < CellRead::ByType)
                out.SetDouble(v);
            else
                ReadByType(i, storage, 0, v, nullptr, 0, out);
        } else {
            out.SetNull();
        }
    }
}

void SqliteRows::ReadByType(size_t column, int storage, int64_t integer, double real, const char* bytes, size_t size,
                            Variant& out) const
{
    Cell c;
    c.storage = storage;
    c.integer = integer;
    c.real = real;
    c.bytes = bytes;
    c.size = size;
    ReadValue(c, m_types[column], out, m_scales[column]);
}

void SqliteRows::Forget(size_t before)
{
    // Let go of the rows behind once they are many: what stays is moved to the front.
    constexpr size_t kForgetRows = 256;
    if (before <= m_base || before - m_base < kForgetRows)
        return;
    const size_t drop = std::min(before, Held()) - m_base;
    const size_t cut = drop < m_starts.size() ? m_starts[drop] : m_size;
    if (m_size > cut)
        std::memmove(m_bytes.get(), m_bytes.get() + cut, m_size - cut);
    m_size -= cut;
    m_starts.erase(m_starts.begin(), m_starts.begin() + static_cast<std::ptrdiff_t>(drop));
    for (size_t& start : m_starts)
        start -= cut;
    m_base += drop;
}

} // namespace

std::unique_ptr<IEngine> CreateSqliteEngine()
{
    return std::make_unique<SqliteEngine>();
}

} // namespace ado
