/*
 * Carries ADO calls to one engine connection. SQL text passes through ForgetSchema, which rejects
 * a closed connection and drops kept schema facts the statement may outdate, and then goes to the
 * engine, with the sp_executesql wrapping taken off when no values are bound. A ComError the
 * engine raises there is noted in the error list by Fail before it leaves. Open must succeed
 * before statements can run; it and Close both empty the kept keys, columns and INSERT texts, so
 * these belong to the current open. The RowTable methods give checked access to rows and cells and
 * grow the storage in blocks.
 */
#include "platform/ado/AdoConnection.h"

#include "platform/ado/AdoRecordset.h"
#include "platform/ado/postgres/PgEngine.h"
#include "platform/ado/sqlite/SqliteEngine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace ado {
namespace {
const char kWrapHead[] = "DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = '";
const char kWrapTail[] = "'\r\nEXEC sp_executesql @sSql";

// Throws without an entry in the error list, unlike Connection::Fail.
[[noreturn]] void Closed()
{
    throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
}
} // namespace

std::unique_ptr<IEngine> CreateEngine(EngineKind kind)
{
    // No default: a kind without an engine is an error, never another engine.
    switch (kind) {
    case EngineKind::Sqlite: return CreateSqliteEngine();
    case EngineKind::Postgres: return CreatePgEngine();
    }
    throw ComError(E_INVALIDARG, "There is no engine of kind " + std::to_string(static_cast<int>(kind)));
}

// Doubles each inner quote so that it cannot end the identifier: a"b becomes "a""b".
std::string QuoteSqlIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Doubling the apostrophes keeps the statement inside one literal: x = 'a' is written as x =
// ''a''. UnwrapExecuteSql matches this exact head and tail, so a change to either constant applies
// to both directions.
std::string WrapExecuteSql(const std::string& sql)
{
    std::string out = kWrapHead;
    for (char c : sql) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + kWrapTail;
}

// Writes *inner on success alone, so after false the caller can go on with the batch as it stands.
bool UnwrapExecuteSql(const std::string& batch, std::string* inner)
{
    // sizeof counts the terminating zero of the array, hence the minus one.
    const size_t head = sizeof kWrapHead - 1, tail = sizeof kWrapTail - 1;
    // The length test comes first: in a shorter text the head and tail could overlap, and the
    // subtraction that sizes the body would wrap around.
    if (batch.size() < head + tail || batch.compare(0, head, kWrapHead) != 0 ||
        batch.compare(batch.size() - tail, tail, kWrapTail) != 0)
        return false;
    const std::string body = batch.substr(head, batch.size() - head - tail);
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        // Apostrophes must come in pairs: a''b gives a'b, while a'b or a trailing single one makes
        // the whole batch count as not wrapped.
        if (body[i] == '\'') {
            if (i + 1 >= body.size() || body[i + 1] != '\'')
                return false; // a lone apostrophe would end the literal early
            ++i;
        }
        out += body[i];
    }
    *inner = out;
    return true;
}

Connection::~Connection() = default;

// The index is unsigned, so a negative position converted to it becomes huge and fails this test
// too, as does any index into an empty table.
RowTable::Row RowTable::at(size_t i) const
{
    if (i >= size())
        throw ComError(DB_E_NOCURRENTRECORD, "Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record.");
    return (*this)[i];
}

Variant& RowTable::Row::at(size_t i) const
{
    if (i >= m_width)
        throw ComError(DB_E_NOTFOUNDINCOLLECTION, "Item cannot be found in the collection corresponding to the "
                                                  "requested name or ordinal.");
    return m_cells[i];
}

// Makes room for more cells. Growing the first block moves the cells it already holds, so
// addresses taken before do not survive it; adding a further block leaves the existing cells where
// they are.
void RowTable::NewBlock()
{
    // A few rows first, doubling up to a few dozen; past them the first block takes its whole
    // size at once, so that a long result moves only those few rows.
    constexpr size_t kFirstRows = 8, kGrownRows = 64;
    // A table without columns counts as one cell wide, which keeps the division by width below
    // defined.
    const size_t width = m_width ? m_width : 1;
    std::vector<Variant>& first = m_blocks.empty() ? m_blocks.emplace_back() : m_blocks.front();
    if (m_blocks.size() == 1 && first.capacity() < BlockRows(0) * width) {
        const size_t held = first.capacity() / width;
        // Without a reservation the first block's room goes 8, 16, 32, 64 rows and then straight
        // to BlockRows(0); the min on the next line caps each step at that size. A reserved table
        // skips the small steps.
        const size_t rows = m_reserved || held >= kGrownRows ? BlockRows(0) : std::max(kFirstRows, 2 * held);
        first.reserve(std::min(rows, BlockRows(0)) * width);
        return;
    }
    m_blocks.emplace_back();
    m_blocks.back().reserve(kRowsPerBlock * width);
}

// Fills the new row cell by cell with nulls and answers a view of it, for the caller to overwrite.
RowTable::Row RowTable::AppendRow()
{
    static const Variant null = Variant::Null(); // copied, an empty text copies nothing
    for (size_t i = 0; i < m_width; ++i)
        Emplace(null);
    return (*this)[size() - 1];
}

// Records first and throws second, so the list already holds the error when the caller catches it.
// Being noreturn, it lets methods with a result end in a catch block that returns nothing.
void Connection::Fail(const ComError& e)
{
    m_errors.push_back({e.Description(), e.NativeError(), e.SqlState(), e.Error()});
    throw e;
}

void Connection::Open(const std::string& connectionString, const std::string& user, const std::string& password, long)
{
    // Stands outside the try block; inside it, the catch would record this error a second time.
    if (m_engine)
        Fail(ComError(static_cast<HRESULT>(0x800A0E79u), "Operation is not allowed when the object is open."));
    try {
        EngineTarget target = MapConnectionString(connectionString);
        if (!user.empty())
            target.user = user;
        if (!password.empty())
            target.password = password;
        auto engine = CreateEngine(target.kind);
        engine->SetCommandTimeout(static_cast<int>(m_commandTimeout));
        engine->Open(target);
        // The engine becomes the connection's own after its Open succeeded. If an earlier step
        // throws, m_engine stays null and the connection still counts as closed.
        m_engine = std::move(engine);
        // One counter serves all connections of the process, and being atomic it gives two opens
        // on different threads different numbers.
        static std::atomic<uint64_t> opens{0};
        m_openNumber = ++opens;
        m_keys.clear();
        m_columns.clear();
        m_inserts.clear();
        m_kind = target.kind;
        m_connectionString = connectionString;
    } catch (const ComError& e) {
        Fail(e);
    }
}

void Connection::Close()
{
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    m_engine->Close();
    m_engine.reset();
    m_keys.clear();
    m_columns.clear();
    m_inserts.clear();
}

// Compares whole words without regard to case: "drop table t" holds DROP, "dropped" and "drop_log"
// do not. It knows no SQL syntax, so a word inside a literal or comment counts as well.
bool SqlHasAnyWord(const std::string& sql, std::initializer_list<const char*> words)
{
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // One pass over the text's words (the longest runs of word characters), each compared
    // with the words of its length.
    const size_t size = sql.size();
    for (size_t at = 0; at < size;) {
        if (!wordChar(sql[at])) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < size && wordChar(sql[end]))
            ++end;
        const size_t n = end - at;
        for (const char* w : words)
            if (std::strlen(w) == n && strncasecmp(sql.c_str() + at, w, n) == 0)
                return true;
        at = end;
    }
    return false;
}

// A rollback may undo a change too. A needless yes costs one catalog read more.
bool Connection::MayChangeKeys(const std::string& sql)
{
    constexpr size_t kMaxRemembered = 256, kMaxRememberedText = 8192;
    // Long texts are scanned each time and not remembered, which bounds the memory the map can
    // take: at most 256 texts of up to 8192 characters.
    if (sql.size() > kMaxRememberedText)
        return SqlHasAnyWord(sql, {"CREATE", "ALTER", "DROP", "RENAME", "ROLLBACK", "RESTORE"});
    // The empty test keeps the initial state, where no text has been asked yet, from passing as an
    // answer.
    if (!m_lastKeyText.empty() && sql == m_lastKeyText)
        return m_lastKeyAnswer;
    bool may;
    if (auto it = m_keyWords.find(sql); it != m_keyWords.end()) {
        may = it->second;
    } else {
        if (m_keyWords.size() >= kMaxRemembered)
            m_keyWords.clear();
        may = SqlHasAnyWord(sql, {"CREATE", "ALTER", "DROP", "RENAME", "ROLLBACK", "RESTORE"});
        m_keyWords.emplace(sql, may);
    }
    m_lastKeyText = sql;
    m_lastKeyAnswer = may;
    return may;
}

// The reference points into m_keys: it outlives further lookups, as the map's elements do not
// move, but not the clearing in ForgetSchema, Open or Close. When the engine throws, nothing is
// kept and the next call asks again.
const std::vector<std::string>& Connection::KeyColumns(const std::string& table)
{
    auto it = m_keys.find(table);
    if (it == m_keys.end())
        it = m_keys.emplace(table, Engine().KeyColumns(table)).first;
    return it->second;
}

// Runs before the statement does, so kept facts are gone even if the statement then fails. Its
// check for a closed connection is what lets Query, Run and the insert methods use m_engine
// without a test of their own.
void Connection::ForgetSchema(const std::string& sql)
{
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    // With nothing kept there is nothing to lose, and the scan of the text is skipped.
    if ((!m_keys.empty() || !m_columns.empty() || !m_inserts.empty()) && MayChangeKeys(sql)) {
        m_keys.clear();
        m_columns.clear();
        m_inserts.clear();
    }
}

std::unique_ptr<RowSource> Connection::Query(const std::string& sql, const std::vector<Variant>& params,
                                             ResultSet& result, bool forwardOnly)
{
    ForgetSchema(sql);
    try {
        std::string inner;
        // A batch with bound values goes to the engine as written, even if it has the wrapped
        // form.
        if (params.empty() && UnwrapExecuteSql(sql, &inner))
            return m_engine->Query(inner, params, result, forwardOnly);
        return m_engine->Query(sql, params, result, forwardOnly);
    } catch (const ComError& e) {
        Fail(e);
    }
}

ResultSet Connection::Run(const std::string& sql, const std::vector<Variant>& params)
{
    ForgetSchema(sql);
    try {
        std::string inner;
        if (params.empty() && UnwrapExecuteSql(sql, &inner))
            return m_engine->Execute(inner, params);
        return m_engine->Execute(sql, params);
    } catch (const ComError& e) {
        Fail(e);
    }
}

// The connection must be owned by a shared_ptr, because an attached record set receives
// shared_from_this(). Without columns, or with adExecuteNoRecords, the record set is returned
// unattached.
std::shared_ptr<Recordset> Connection::Execute(const std::string& sql, Variant* recordsAffected, long options)
{
    ResultSet result = Run(sql, {});
    // Read before the result is moved into the record set below.
    if (recordsAffected)
        *recordsAffected = Variant(static_cast<int32_t>(result.affected));
    auto rs = std::make_shared<Recordset>();
    if (result.hasColumns && options != adExecuteNoRecords)
        rs->Attach(shared_from_this(), sql, std::move(result), adLockReadOnly);
    return rs;
}

ResultSet Connection::ExecuteWithParams(const std::string& sql, const std::vector<Variant>& params)
{
    return Run(sql, params);
}

ResultSet Connection::InsertRow(const std::string& insert, const BoundValues& params, const std::string& table,
                                const std::vector<std::string>& columns)
{
    ForgetSchema(insert);
    try {
        return m_engine->InsertRow(insert, params, table, columns);
    } catch (const ComError& e) {
        Fail(e);
    }
}

void Connection::InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                               const std::vector<std::string>& columns, std::vector<Variant>& values)
{
    ForgetSchema(insert);
    try {
        m_engine->InsertRowInto(insert, params, table, columns, values);
    } catch (const ComError& e) {
        Fail(e);
    }
}

// The pointer holds until the kept columns are next cleared, which KeepColumns itself does when
// the map is full.
const std::vector<ColumnInfo>* Connection::KeptColumns(const std::string& sql) const
{
    auto it = m_columns.find(sql);
    return it == m_columns.end() ? nullptr : &it->second;
}

void Connection::KeepColumns(const std::string& sql, std::vector<ColumnInfo> columns)
{
    constexpr size_t kMaxKept = 256;
    // A full map is emptied as a whole; the cost is one more read for each text still in use.
    if (m_columns.size() >= kMaxKept)
        m_columns.clear();
    m_columns[sql] = std::move(columns);
}

const std::string* Connection::KeptInsert(const std::string& key) const
{
    auto it = m_inserts.find(key);
    return it == m_inserts.end() ? nullptr : &it->second;
}

// Clearing at the limit ends the pointers KeptInsert handed out, so a caller must not hold one
// across this call.
void Connection::KeepInsert(std::string key, std::string text)
{
    constexpr size_t kMaxKept = 256;
    if (m_inserts.size() >= kMaxKept)
        m_inserts.clear();
    m_inserts[std::move(key)] = std::move(text);
}

bool Connection::CopyIn(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<Variant>& values)
{
    // This path does not pass through ForgetSchema, so it tests for a closed connection itself.
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    try {
        return m_engine->CopyIn(table, columns, values);
    } catch (const ComError& e) {
        Fail(e);
    }
}

// Both connections must be open. An error from either engine lands in this connection's list, not
// in the source's.
bool Connection::CopyRowsFrom(Connection& source, const RowCopy& copy)
{
    if (!m_engine || !source.m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    try {
        return m_engine->CopyRowsFrom(*source.m_engine, copy);
    } catch (const ComError& e) {
        Fail(e);
    }
}

std::string Connection::ChangeStamp()
{
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    try {
        const std::string stamp = m_engine->ChangeStamp();
        // In the third open of the process the engine stamp 17 becomes "3/17". An empty stamp gets
        // no number, since callers read empty as having none.
        return stamp.empty() ? stamp : std::to_string(m_openNumber) + '/' + stamp;
    } catch (const ComError& e) {
        Fail(e);
    }
}

std::shared_ptr<const DatabaseImage> Connection::TakeImage()
{
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    try {
        return m_engine->TakeImage();
    } catch (const ComError& e) {
        Fail(e);
    }
}

bool Connection::PutImage(const DatabaseImage& image)
{
    if (!m_engine)
        Fail(ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed."));
    try {
        return m_engine->PutImage(image);
    } catch (const ComError& e) {
        Fail(e);
    }
}

long Connection::BeginTrans()
{
    // On a closed connection the plain "BEGIN" merely stands in, so that Run can raise the closed
    // error instead of a null engine being used.
    Run(m_engine ? m_engine->BeginStatement() : "BEGIN", {});
    return 1;
}

HRESULT Connection::CommitTrans()
{
    Run("COMMIT", {});
    return S_OK;
}

HRESULT Connection::RollbackTrans()
{
    // The word ROLLBACK in the text makes ForgetSchema drop the kept schema, as the transaction
    // may have changed tables; RollbackToSavepoint has the same effect.
    Run("ROLLBACK", {});
    return S_OK;
}

void Connection::Savepoint(const std::string& name)
{
    Run("SAVEPOINT " + name, {});
}

void Connection::ReleaseSavepoint(const std::string& name)
{
    Run("RELEASE SAVEPOINT " + name, {});
}

void Connection::RollbackToSavepoint(const std::string& name)
{
    Run("ROLLBACK TO SAVEPOINT " + name, {});
}

// Kept even while closed: Open passes the value to the next engine before opening it.
void Connection::PutCommandTimeout(long seconds)
{
    m_commandTimeout = seconds;
    if (m_engine)
        m_engine->SetCommandTimeout(static_cast<int>(seconds));
}

// Set by a successful Open and left alone by Close, so a closed connection still answers its last
// kind, or Sqlite if it was never opened.
EngineKind Connection::GetEngineKind() const
{
    return m_kind;
}

IEngine& Connection::Engine()
{
    if (!m_engine)
        Closed();
    return *m_engine;
}

} // namespace ado
