// The PostgreSQL engine of the ADO layer: "SQL Server" connections reach a PostgreSQL server
// through libpq.
#include "platform/ado/postgres/PgEngine.h"
#include "platform/ado/postgres/PgCopyBinary.h"
#include "platform/ado/postgres/PgCopyText.h"

#include "platform/win/HexDigits.h"
#include "platform/win/Utf8.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/CatalogNames.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

extern char** environ;

namespace ado {
namespace {

struct ConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using ConnHandle = std::unique_ptr<PGconn, ConnCloser>;

struct ResultClearer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultHandle = std::unique_ptr<PGresult, ResultClearer>;

struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

int SqlStateNumber(const char* state)
{
    // SQLSTATE is five characters of 0-9 and A-Z: read as a base-36 number it fits an int.
    return state ? static_cast<int>(std::strtol(state, nullptr, 36)) : 0;
}

std::string TrimEnd(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// "?" markers outside literals, quoted names and comments become $1, $2, ...
std::string NumberMarkers(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 8);
    int n = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < sql.size() && sql[j] != c)
                ++j;
            out.append(sql, i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            if (j == std::string::npos)
                j = sql.size() - 1;
            out.append(sql, i, j - i + 1);
            i = j;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

DataTypeEnum TypeOfOid(Oid oid, int mod, int32_t& size)
{
    switch (oid) {
    case 16: size = 2; return adBoolean;
    case 20: size = 8; return adBigInt;
    case 21: size = 2; return adSmallInt;
    case 23:
    case 26: size = 4; return adInteger;
    case 700:
    case 701: size = 8; return adDouble;
    case 1700: size = 19; return adNumeric;
    case 1082:
    case 1114:
    case 1184: size = 16; return adDBTimeStamp;
    case 17: size = 2147483647; return adLongVarBinary;
    case 2950: size = 16; return adGUID;
    case 1043:
    case 1042:
        if (mod >= 4) {
            size = mod - 4;
            return adVarWChar;
        }
        [[fallthrough]];
    default: size = 1073741823; return adLongVarWChar;
    }
}

bool FastInt(const char* p, int64_t& v)
{
    bool neg = *p == '-';
    if (neg)
        ++p;
    if (!*p)
        return false;
    int64_t r = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        r = r * 10 + (*p - '0');
    }
    v = neg ? -r : r;
    return true;
}

// The value of a cell that is not null, from its text, set in place.
void ReadText(const PGresult* r, int row, int col, DataTypeEnum type, const char* text, Variant& out)
{
    int64_t v = 0;
    switch (type) {
    case adInteger:
        if (FastInt(text, v))
            return out.SetInt32(static_cast<int32_t>(v));
        break;
    case adSmallInt:
        if (FastInt(text, v))
            return out.SetShort(static_cast<int16_t>(v));
        break;
    case adBigInt:
        if (FastInt(text, v))
            return out.SetInt64(v);
        break;
    case adBoolean:
        return out.SetBool(text[0] == 't');
    case adDouble:
        return out.SetDouble(std::strtod(text, nullptr));
    case adNumeric:
        return out.SetText(VT_DECIMAL, text, std::strlen(text));
    case adDBTimeStamp: {
        double d = 0;
        if (ParseIsoDate(text, &d))
            return out.SetDate(d);
        break;
    }
    case adGUID: {
        std::string braced;
        if (NormalizeGuidText(text, &braced))
            return out.SetText(VT_BSTR, braced.data(), braced.size());
        break;
    }
    case adLongVarBinary: {
        const int len = PQgetlength(r, row, col);
        std::string bytes;
        if (len >= 2 && text[0] == '\\' && text[1] == 'x') {
            bytes.reserve(static_cast<size_t>(len / 2));
            for (int i = 2; i + 1 < len; i += 2)
                bytes.push_back(static_cast<char>(HexNibbleValue(text[i]) * 16 + HexNibbleValue(text[i + 1])));
        }
        return out.SetText(VT_BLOB, bytes.data(), bytes.size());
    }
    default:
        break;
    }
    return out.SetText(VT_BSTR, text, static_cast<size_t>(PQgetlength(r, row, col)));
}

// The value of a cell, set in place. A null cell's text is empty, so only an empty text asks
// whether it is null.
void ReadValue(const PGresult* r, int row, int col, DataTypeEnum type, Variant& out)
{
    const char* text = PQgetvalue(r, row, col);
    if (!text || (!*text && PQgetisnull(r, row, col)))
        return out.SetNull();
    ReadText(r, row, col, type, text, out);
}

// The rows of a result, all in client memory: each row is turned into values when it is read.
class PgRows : public RowSource {
public:
    PgRows(ResultHandle result, const std::vector<ColumnInfo>& columns)
        : m_result(std::move(result)), m_rows(static_cast<size_t>(PQntuples(m_result.get())))
    {
        for (const ColumnInfo& c : columns)
            m_types.push_back(c.type);
    }
    bool Reach(size_t index) override { return index < m_rows; }
    bool Ended() const override { return true; }
    size_t Held() const override { return m_rows; }
    void Drain() override {}
    void Read(size_t index, Variant* values) override
    {
        if (index >= m_rows)
            throw ComError(DB_E_NOCURRENTRECORD, "Either BOF or EOF is True, or the current record has been deleted. "
                                                 "Requested operation requires a current record.");
        for (size_t i = 0; i < m_types.size(); ++i)
            ReadValue(m_result.get(), static_cast<int>(index), static_cast<int>(i), m_types[i], values[i]);
    }

private:
    ResultHandle m_result;
    size_t m_rows;
    std::vector<DataTypeEnum> m_types;
};

// libpq connection keywords of a target, for this process and for the client programs.
struct Keywords {
    std::vector<std::string> keys, values;
    void Add(const char* k, const std::string& v)
    {
        if (!v.empty()) {
            keys.emplace_back(k);
            values.push_back(v);
        }
    }
    // key='value' pairs without the password, which the programs get through their environment.
    std::string Conninfo() const
    {
        std::string s;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == "password")
                continue;
            s += keys[i] + "='";
            for (char c : values[i]) {
                if (c == '\'' || c == '\\')
                    s += '\\';
                s += c;
            }
            s += "' ";
        }
        return s;
    }
};

Keywords KeywordsOf(const EngineTarget& t, const std::string& dbname)
{
    Keywords k;
    k.Add("host", t.host);
    k.Add("port", t.port);
    k.Add("dbname", dbname);
    k.Add("user", t.user);
    k.Add("password", t.password);
    k.Add("sslmode", t.sslmode);
    k.Add("connect_timeout", std::to_string(t.connectTimeout));
    k.Add("client_encoding", "UTF8");
    k.Add("options", "-c standard_conforming_strings=on -c DateStyle=ISO");
    k.Add("application_name", "Tavrel");
    return k;
}

ConnHandle Connect(const EngineTarget& t, const std::string& dbname)
{
    // The server would cut a longer name and connect to another database.
    if (dbname.size() > kMaxCatalogBytes)
        throw ComError(DB_E_CANTCONNECT, "The database name '" + dbname + "' is longer than " +
                                             std::to_string(kMaxCatalogBytes) + " bytes.");
    Keywords k = KeywordsOf(t, dbname);
    std::vector<const char*> keys, values;
    for (size_t i = 0; i < k.keys.size(); ++i) {
        keys.push_back(k.keys[i].c_str());
        values.push_back(k.values[i].c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    ConnHandle conn(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!conn)
        throw ComError(DB_E_CANTCONNECT, "Out of memory while connecting.");
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw ComError(DB_E_CANTCONNECT, TrimEnd(PQerrorMessage(conn.get())));
    // Server notices ("table does not exist, skipping") are no errors; they must not reach
    // the program's standard error.
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

// The program's path: as given when it holds a "/", else the first executable of that name on
// PATH (looked up before the fork, where the child may call only what is safe after it).
std::string ProgramPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= folders.size()) {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return program;
}

} // namespace

void RunChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& password)
{
    const std::string path = ProgramPath(program);
    std::vector<char*> argv;
    std::vector<std::string> store = args;
    store.insert(store.begin(), path);
    for (auto& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PGPASSWORD=", 11) != 0)
            env.emplace_back(*e);
    if (!password.empty())
        env.push_back("PGPASSWORD=" + password);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string name = std::filesystem::path(program).filename().string();

    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        throw ComError(E_FAIL, "Cannot start " + name + ": " + std::strerror(errno));
    FdCloser readEnd{pipefd[0]}, writeEnd{pipefd[1]};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw ComError(E_FAIL, "Cannot start " + path + ": " + std::strerror(errno));
    if (pid == 0) {
        // A dump or restore must not go on after the program that asked for it has died: the
        // kernel ends the child with its parent, also when the parent died before this line.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(pipefd[1], 2) < 0)
            _exit(127);
        execve(path.c_str(), argv.data(), envp.data());
        const char text[] = "cannot be started\n";
        (void)!write(2, text, sizeof text - 1);
        _exit(127);
    }
    close(writeEnd.fd);
    writeEnd.fd = -1;
    std::string output;
    char buf[4096];
    ssize_t got;
    while ((got = read(readEnd.fd, buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buf, static_cast<size_t>(got));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw ComError(E_FAIL, name + " failed: " + TrimEnd(output), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

namespace {

// Runs one of the client programs; raises with its error output when it fails.
void RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& password)
{
    const std::string folder = PgToolFolder();
    RunChildProgram(folder.empty() ? program : folder + "/" + program, args, password);
}

class PgEngine : public IEngine {
public:
    EngineKind Kind() const override { return EngineKind::Postgres; }

    void Open(const EngineTarget& target) override
    {
        Close();
        m_conn = Connect(target, target.dbname);
        m_target = target;
        m_appliedTimeout = -1;
        m_sources.clear();
        m_prepared.clear();
        ForgetStatementsFound();
        m_seen.clear();
        m_refused.clear();
        m_stale.clear();
        m_learnStatement.clear();
        m_stampStatement.clear();
        ForgetWrites();
    }

    void Close() override
    {
        m_conn.reset();
        m_prepared.clear();
        ForgetStatementsFound();
        m_seen.clear();
        m_refused.clear();
        m_stale.clear();
        m_learnStatement.clear();
        m_stampStatement.clear();
        ForgetWrites();
    }

    void SetCommandTimeout(int seconds) override { m_timeout = seconds; }

    ResultSet Execute(const std::string& sql, const std::vector<Variant>& params) override
    {
        return Run(sql, params, nullptr);
    }

    // The whole result is in client memory once sent, whoever reads it.
    std::unique_ptr<RowSource> Query(const std::string& sql, const std::vector<Variant>& params,
                                     ResultSet& result, bool /*forwardOnly*/) override
    {
        std::unique_ptr<RowSource> rows;
        result = Run(sql, params, &rows);
        return rows;
    }

    // Runs a batch; when asked for, the rows of the result answered come back unread in rows.
    // Without describe, the result's rows come without their column descriptions.
    // With into, the first row of the result answered is read into it (none without a row) and
    // the result comes without rows.
    ResultSet Run(const std::string& sql, const BoundValues& params, std::unique_ptr<RowSource>* rows,
                  bool describe = true, std::vector<Variant>* into = nullptr)
    {
        if (!m_conn)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        ApplyTimeout();
        const bool inTransaction = PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE;
        if (!m_writes.empty() && !inTransaction)
            ForgetWrites();
        int sent;
        PreparedStatement* prepared = nullptr; // the prepared statement run, when one is
        const std::string* key = nullptr;     // and its key
        if (params.empty()) {
            if (ChangesSchema(sql))
                ForgetPrepared();
            if (!m_writes.empty() && MayLetLocksGo(sql))
                ForgetWrites();
            sent = PQsendQuery(m_conn.get(), sql.c_str());
        } else {
            // The values' texts point into the values where they are texts already.
            const size_t n = params.size();
            m_texts.resize(n);
            m_values.resize(n);
            m_lengths.resize(n);
            m_formats.assign(n, 0);
            m_types.assign(n, 0);
            // Through locals: stores into the arrays could alias the members, reloaded each value.
            const char** values = m_values.data();
            int* lengths = m_lengths.data();
            bool binary = false; // whether any value goes in binary form
            for (size_t i = 0; i < n; ++i) {
                const Variant& v = params[i];
                if (v.IsNullOrEmpty()) {
                    values[i] = nullptr;
                    lengths[i] = 0;
                    continue;
                }
                // A text cannot hold a NUL; nothing is sent before each value is checked.
                if (v.vt() != VT_BLOB && !v.Text().empty() && std::memchr(v.Text().data(), 0, v.Text().size()))
                    RefuseNulInText(v, i + 1);
                const std::string* text = &m_texts[i];
                switch (v.vt()) {
                case VT_BOOL: m_texts[i] = v.ToBool() ? "true" : "false"; break;
                case VT_DATE: m_texts[i] = FormatIsoDate(v.ToDate()); break;
                case VT_BLOB:
                    text = &v.Text();
                    m_formats[i] = 1;
                    m_types[i] = 17;
                    binary = true;
                    break;
                case VT_R8: {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", v.ToDouble());
                    m_texts[i] = buf;
                    break;
                }
                case VT_I2:
                case VT_I4:
                case VT_I8: {
                    char buf[24];
                    m_texts[i].assign(buf, std::to_chars(buf, buf + sizeof buf, v.ToInt64()).ptr);
                    break;
                }
                default: text = &v.Text(); break; // what ToString answers
                }
                values[i] = text->data();
                lengths[i] = static_cast<int>(text->size());
            }
            Numbered& numbered = NumberedText(sql, m_types);
            key = &numbered.key;
            prepared = Prepared(numbered, m_types);
            if (!m_writes.empty() && (prepared ? prepared->letsLocksGo : MayLetLocksGo(numbered.text)))
                ForgetWrites();
            // Without formats every value goes as text, which spares libpq writing a code a value.
            const int* formats = binary ? m_formats.data() : nullptr;
            if (prepared) {
                sent = PQsendQueryPrepared(m_conn.get(), prepared->name.c_str(), static_cast<int>(n), m_values.data(),
                                           m_lengths.data(), formats, 0);
            } else {
                sent = PQsendQueryParams(m_conn.get(), numbered.text.c_str(), static_cast<int>(n), m_types.data(),
                                         m_values.data(), m_lengths.data(), formats, 0);
            }
        }
        if (!sent)
            throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(m_conn.get())), 0, {}, true);
        ++m_counts.statements;
        if (prepared ? prepared->catalog : ReadsCatalog(sql))
            ++m_counts.catalog;
        ResultSet result;
        bool first = true; // the first result is read into result itself
        ResultHandle unread; // the result answered, when its rows are read on demand
        std::unique_ptr<ComError> failure;
        while (PGresult* raw = PQgetResult(m_conn.get())) {
            ResultHandle r(raw);
            const ExecStatusType st = PQresultStatus(r.get());
            if (failure)
                continue; // drain
            if (st == PGRES_FATAL_ERROR || st == PGRES_NONFATAL_ERROR || st == PGRES_BAD_RESPONSE) {
                failure = std::make_unique<ComError>(ErrorOf(r.get(), inTransaction));
                continue;
            }
            const bool onDemand = rows && st == PGRES_TUPLES_OK;
            if (st == PGRES_COMMAND_OK) {
                const char* tag = PQcmdStatus(r.get());
                if (std::strcmp(tag, "ROLLBACK") == 0 && inTransaction && IsCommit(sql))
                    failure = std::make_unique<ComError>(DB_E_ERRORSINCOMMAND,
                                                         "The transaction was rolled back by the server after an earlier error.");
            }
            m_counts.rows += static_cast<uint64_t>(PQntuples(r.get()));
            if (first) {
                // A statement answers mostly one result: no second set made and freed for it.
                first = false;
                if (into)
                    ReadFirstRow(r.get(), result, *into);
                else
                    Convert(r.get(), result, !onDemand, describe || onDemand);
                unread.reset(onDemand ? r.release() : nullptr);
                continue;
            }
            ResultSet part;
            std::vector<Variant> partRow;
            if (into)
                ReadFirstRow(r.get(), part, partRow);
            else
                Convert(r.get(), part, !onDemand, describe || onDemand);
            if (part.hasColumns || !result.hasColumns) {
                result = std::move(part);
                if (into)
                    *into = std::move(partRow);
                unread.reset(onDemand ? r.release() : nullptr);
            }
        }
        if (failure) {
            if (prepared)
                Unprepare(*key); // whatever failed, the next run prepares afresh
            throw *failure;
        }
        if (unread)
            *rows = std::make_unique<PgRows>(std::move(unread), result.columns);
        return result;
    }

    std::vector<std::string> KeyColumns(const std::string& table) override
    {
        ResultSet r = Execute("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                              "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(quote_ident(?)) "
                              "AND i.indisprimary ORDER BY array_position(i.indkey::int2[], a.attnum)",
                              {Variant(table)});
        std::vector<std::string> names;
        for (auto row : r.rows)
            names.push_back(row[0].ToString());
        return names;
    }

    void ResolveBaseColumns(ResultSet& result) override
    {
        for (ColumnInfo& c : result.columns) {
            if (c.sourceTableId == 0 || c.sourceColumnId <= 0 || !c.baseTable.empty())
                continue;
            const auto key = std::make_pair(c.sourceTableId, c.sourceColumnId);
            auto it = m_sources.find(key);
            if (it == m_sources.end()) {
                ResultSet r = Execute("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = "
                                      "a.attrelid WHERE a.attrelid = ?::oid AND a.attnum = ?",
                                      {Variant(std::to_string(c.sourceTableId)), Variant(c.sourceColumnId)});
                std::pair<std::string, std::string> names;
                if (!r.rows.empty())
                    names = {r.rows[0][0].ToString(), r.rows[0][1].ToString()};
                it = m_sources.emplace(key, names).first;
            }
            c.baseTable = it->second.first;
            c.baseColumn = it->second.second;
        }
    }

    // The RETURNING list is composed once for each insert and choice of columns: rows repeat them.
    // The row comes without column descriptions: its reader knows the columns it asked for.
    ResultSet InsertRow(const std::string& insert, const BoundValues& params, const std::string& table,
                        const std::vector<std::string>& columns) override
    {
        ResultSet done = Run(columns.empty() ? insert : ReturningText(insert, columns), params, nullptr, false);
        NoteInsert(table);
        return done;
    }

    // The row's values go straight from the result into values, which the caller keeps.
    void InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                       const std::vector<std::string>& columns, std::vector<Variant>& values) override
    {
        values.clear();
        Run(columns.empty() ? insert : ReturningText(insert, columns), params, nullptr, false, &values);
        NoteInsert(table);
    }

    // Only while this transaction holds what it learnt of the column's table (NoteInsert): a
    // text in a column of text, varchar or citext that takes it whole, an int4 or int8 in a
    // column of its type, or NULL in any column.
    bool ReadsBackAsWritten(const ColumnInfo& column, const Variant& value) const override
    {
        return HoldsWhatWasLearnt() && StoresAsWritten(LearntOf(column.sourceTableId), column, value);
    }

    // The transaction's state and the table asked once a row, not once a column.
    void ReadBackAsWritten(const std::vector<ColumnInfo>& columns, const Variant* values,
                           const std::vector<size_t>& at, std::vector<char>& asWritten) const override
    {
        asWritten.assign(at.size(), 0);
        if (!HoldsWhatWasLearnt())
            return;
        const TableAsWritten* table = nullptr;
        for (size_t k = 0; k < at.size(); ++k) {
            const ColumnInfo& column = columns[at[k]];
            if (!table || table->table != column.sourceTableId)
                table = LearntOf(column.sourceTableId);
            asWritten[k] = StoresAsWritten(table, column, values[at[k]]) ? 1 : 0;
        }
    }

    bool CopyIn(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<Variant>& values) override
    {
        if (!m_conn)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        if (columns.empty() || values.size() % columns.size() != 0)
            throw ComError(E_INVALIDARG, "The values do not fill whole rows of the columns.");
        for (size_t i = 0; i < values.size(); ++i)
            RefuseNulInText(values[i], i + 1);
        ApplyTimeout();
        const bool inTransaction = PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE;
        std::string sql = "COPY " + table + " (";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + columns[i];
        sql += ") FROM STDIN";
        ++m_counts.statements;
        ResultHandle start(PQexec(m_conn.get(), sql.c_str()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN) {
            if (PQresultStatus(start.get()) == PGRES_FATAL_ERROR)
                throw ErrorOf(start.get(), inTransaction);
            throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(m_conn.get())), 0, {}, !inTransaction);
        }
        // The rows in COPY's text form, sent in pieces; a piece that cannot be sent ends the copy
        // with an error, which the server then reports.
        std::string piece;
        bool sent = true;
        auto send = [&] {
            if (sent && PQputCopyData(m_conn.get(), piece.data(), static_cast<int>(piece.size())) != 1)
                sent = false;
            piece.clear();
        };
        for (size_t i = 0; i < values.size(); ++i) {
            AppendCopyText(values[i], piece);
            piece += (i + 1) % columns.size() == 0 ? '\n' : '\t';
            if (piece.size() >= kCopyPiece)
                send();
        }
        if (!piece.empty())
            send();
        PQputCopyEnd(m_conn.get(), sent ? nullptr : "the rows could not be sent");
        std::unique_ptr<ComError> failure;
        while (PGresult* raw = PQgetResult(m_conn.get())) {
            ResultHandle r(raw);
            if (!failure && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                failure = std::make_unique<ComError>(ErrorOf(r.get(), inTransaction));
        }
        if (failure)
            throw *failure;
        return true;
    }

    // The source's COPY … TO STDOUT goes row by row into a COPY … FROM STDIN of the target per
    // batch. Many rows go in COPY's binary form where every column can (BinaryColumns), which
    // spares both servers writing and reading each value as text; otherwise in the text form,
    // where the values arrive as the source's server wrote them (both sessions read and write
    // dates and numbers alike: DateStyle ISO, UTF8). COPY binds no values: a query with any is
    // left to the caller.
    bool CopyRowsFrom(IEngine& from, const RowCopy& copy) override
    {
        auto* source = dynamic_cast<PgEngine*>(&from);
        if (!source || !copy.params.empty())
            return false;
        if (!m_conn || !source->m_conn)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        const size_t width = copy.columns.size();
        if (width == 0)
            throw ComError(E_INVALIDARG, "A copy needs the columns it writes.");
        PGconn* in = source->m_conn.get();
        PGconn* out = m_conn.get();
        source->ApplyTimeout();
        ApplyTimeout();
        const bool sourceInTransaction = PQtransactionStatus(in) != PQTRANS_IDLE;
        const bool inTransaction = PQtransactionStatus(out) != PQTRANS_IDLE;
        std::vector<CopyBinaryColumn> binaryColumns;
        const bool binary = copy.expectedRows >= kBinaryCopyRows && BinaryColumns(*source, copy, binaryColumns);
        const char* form = binary ? " (FORMAT binary)" : "";
        ++source->m_counts.statements;
        {
            ResultHandle started(PQexec(in, ("COPY (" + copy.select + ") TO STDOUT" + form).c_str()));
            if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
                if (PQresultStatus(started.get()) == PGRES_FATAL_ERROR)
                    throw ErrorOf(started.get(), sourceInTransaction);
                throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(in)), 0, {}, !sourceInTransaction);
            }
        }
        bool rules = false;
        for (const RowCopy::Column& c : copy.columns)
            rules = rules || c.maxChars > 0 || !c.nullAs.IsNullOrEmpty();
        std::string into = "COPY " + copy.table + " (";
        for (size_t i = 0; i < width; ++i)
            into += (i ? ", " : "") + copy.columns[i].name;
        into += std::string(") FROM STDIN") + form;
        const size_t batchRows = std::max<size_t>(1, copy.streamRows ? copy.streamRows : copy.batchRows);

        bool reading = true;   // the source's copy has rows left
        bool batchOpen = false;
        bool sent = true;
        size_t rows = 0;
        std::string piece;
        auto send = [&] {
            if (sent && !piece.empty() && PQputCopyData(out, piece.data(), static_cast<int>(piece.size())) != 1)
                sent = false;
            piece.clear();
        };
        // Ends the batch; abandoned, its rows are dropped. Answers the server's error.
        auto endBatch = [&](const char* abandoned) {
            if (binary && !abandoned)
                AppendCopyBinaryTrailer(piece);
            send();
            batchOpen = false;
            rows = 0;
            PQputCopyEnd(out, abandoned ? abandoned : sent ? nullptr : "the rows could not be sent");
            sent = true;
            std::unique_ptr<ComError> failure;
            while (PGresult* raw = PQgetResult(out)) {
                ResultHandle r(raw);
                if (!failure && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                    failure = std::make_unique<ComError>(ErrorOf(r.get(), inTransaction));
            }
            return failure;
        };
        // The source's next row: a line of the text form, or a tuple of the binary form; false at
        // the end of its rows.
        std::unique_ptr<char, void (*)(void*)> held(nullptr, PQfreemem);
        CopyBinaryReader reader(width);
        auto next = [&](std::string_view& row) {
            while (!binary || !reader.Next(row)) {
                char* data = nullptr;
                const int n = PQgetCopyData(in, &data, 0);
                if (n == -1) {
                    reading = false;
                    if (binary && !reader.Ended())
                        throw ComError(DB_E_ERRORSINCOMMAND, "The source's rows ended within a row.", 0, {},
                                       !sourceInTransaction);
                    return false;
                }
                if (n < 0)
                    throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(in)), 0, {}, !sourceInTransaction);
                held.reset(data);
                if (!binary) {
                    row = std::string_view(data, static_cast<size_t>(n));
                    return true;
                }
                reader.Add(std::string_view(data, static_cast<size_t>(n)));
            }
            return true;
        };
        try {
            std::string_view line;
            for (size_t row = 0; next(line); ++row) {
                ++source->m_counts.rows;
                if (!batchOpen) {
                    ++m_counts.statements;
                    ResultHandle started(PQexec(out, into.c_str()));
                    if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
                        if (PQresultStatus(started.get()) == PGRES_FATAL_ERROR)
                            throw ErrorOf(started.get(), inTransaction);
                        throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(out)), 0, {}, !inTransaction);
                    }
                    batchOpen = true;
                    if (binary)
                        AppendCopyBinaryHeader(piece);
                }
                if (!rules)
                    piece.append(line);
                else if (binary)
                    AppendCopyBinaryRow(line, binaryColumns, copy, row, piece);
                else
                    AppendCopyRow(line, copy, row, piece);
                if (piece.size() >= kCopyPiece)
                    send();
                if (++rows == batchRows)
                    if (auto failure = endBatch(nullptr))
                        throw *failure;
                if (copy.afterRow && !copy.afterRow(row))
                    break;
            }
            if (batchOpen)
                if (auto failure = endBatch(nullptr))
                    throw *failure;
        } catch (...) {
            if (batchOpen)
                endBatch("the copy stopped");
            EndCopyOut(in, reading, sourceInTransaction);
            throw;
        }
        // Stopped early, the rest of the source's rows are read and let go.
        if (auto failure = EndCopyOut(in, reading, sourceInTransaction); failure && !reading)
            throw *failure;
        return true;
    }

    bool InFailedTransaction() const override
    {
        return m_conn && PQtransactionStatus(m_conn.get()) == PQTRANS_INERROR;
    }

    void Backup(const std::string& database, const std::string& file) override
    {
        const std::string db = database.empty() ? m_target.dbname : database;
        RunTool("pg_dump", {"--format=custom", "--no-owner", "--file=" + file, "--dbname=" + KeywordsOf(m_target, db).Conninfo()},
                m_target.password);
    }

    void Restore(const std::string& database, const std::string& file) override
    {
        const std::string db = database.empty() ? m_target.dbname : database;
        const bool own = m_conn && db == m_target.dbname;
        if (own)
            Close();
        // The check of the file comes before anything is dropped.
        struct stat st {};
        if (stat(file.c_str(), &st) != 0)
            throw ComError(E_FAIL, "The backup file '" + file + "' cannot be read: " + std::strerror(errno));
        {
            ConnHandle admin = Connect(m_target, db == "postgres" ? "template1" : "postgres");
            // The new database keeps the encoding and locale of the one it replaces, on which
            // the case folding of its text columns depends.
            std::string create = "CREATE DATABASE " + QuoteSqlIdentifier(db);
            const char* name = db.c_str();
            ResultHandle old(PQexecParams(admin.get(),
                                          "SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM pg_database "
                                          "WHERE datname = $1",
                                          1, nullptr, &name, nullptr, nullptr, 0));
            if (PQresultStatus(old.get()) == PGRES_TUPLES_OK && PQntuples(old.get()) == 1) {
                auto literal = [&](int col) {
                    std::string v = PQgetvalue(old.get(), 0, col), out = "'";
                    for (char c : v)
                        out += c == '\'' ? std::string("''") : std::string(1, c);
                    return out + "'";
                };
                create += " TEMPLATE template0 ENCODING " + literal(0) + " LC_COLLATE " + literal(1) + " LC_CTYPE " +
                          literal(2);
            }
            for (const std::string& stmt : {"DROP DATABASE IF EXISTS " + QuoteSqlIdentifier(db) + " WITH (FORCE)", create}) {
                ResultHandle r(PQexec(admin.get(), stmt.c_str()));
                if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                    throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQresultErrorMessage(r.get())), 0,
                                   PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : "");
            }
        }
        RunTool("pg_restore", {"--no-owner", "--exit-on-error", "--dbname=" + KeywordsOf(m_target, db).Conninfo(), file},
                m_target.password);
        if (own)
            Open(m_target);
    }

    std::string DatabaseName() override { return m_target.dbname; }
    // The log's insert position: every change, committed or this session's own, is written to
    // the log first and moves it (changes elsewhere on the server move it too, which only costs
    // a read again). The statement is kept prepared for the connection: asked at every search,
    // its round trip is most of a short one, and the server's parse and plan of the text were a
    // fifth of that.
    std::string ChangeStamp() override
    {
        if (!m_conn)
            throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
        ApplyTimeout();
        const ResultHandle r = RunKept(m_stampStatement, "SELECT CAST(pg_current_wal_insert_lsn() AS text)", 0,
                                       nullptr, nullptr, PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE, true);
        if (PQntuples(r.get()) != 1 || PQnfields(r.get()) != 1)
            throw ComError(DB_E_ERRORSINCOMMAND, "The server answered no log position.");
        ++m_counts.rows;
        return std::string(PQgetvalue(r.get(), 0, 0), static_cast<size_t>(PQgetlength(r.get(), 0, 0)));
    }
    StatementCounts Counts() const override { return m_counts; }
    PGconn* Handle() const { return m_conn.get(); }

private:
    // Statements with bound values that the connection runs again and again (the rows of a
    // copy, batch after batch, an insert row after row) are kept prepared under a name, so that
    // the server parses and plans each once: a text is prepared when it comes a second time,
    // and only when its run answers no rows or answers the columns it names itself (a prepared
    // query's columns would stay those it had when prepared, where "*" would follow the table).
    // The parameter types the server chose stay with a prepared statement, so every statement
    // of this connection that may change a table forgets them all; one that fails forgets
    // itself.
    static constexpr size_t kMaxPrepared = 16;
    static constexpr size_t kMaxSeen = 64;
    // Statements with more values run unprepared (see kMaxPreparedValues).
    static constexpr size_t kMaxPreparedParams = kMaxPreparedValues;
    struct PreparedStatement {
        std::string name;
        uint64_t used = 0;
        bool catalog = false; // whether the statement reads the catalog
        bool letsLocksGo = false; // MayLetLocksGo
    };

    static bool ReadsCatalog(const std::string& sql)
    {
        return sql.find("pg_") != std::string::npos || sql.find("information_schema") != std::string::npos;
    }

    // A write whose rows are those of its RETURNING list, every column named.
    static bool NamesItsColumns(const std::string& sql)
    {
        size_t at = sql.find_first_not_of(" \t\r\n");
        if (at == std::string::npos || sql.find('*') != std::string::npos)
            return false;
        for (const char* verb : {"INSERT", "UPDATE", "DELETE"}) {
            const size_t n = std::strlen(verb);
            if (strncasecmp(sql.c_str() + at, verb, n) == 0 && sql.size() > at + n &&
                std::isspace(static_cast<unsigned char>(sql[at + n])))
                return true;
        }
        return false;
    }

    static bool ChangesSchema(const std::string& sql)
    {
        // A needless forgetting costs one preparation more.
        return SqlHasAnyWord(sql, {"CREATE", "ALTER", "DROP", "TRUNCATE", "DISCARD", "DEALLOCATE", "RENAME"});
    }

    struct Numbered;
    // The statement prepared for the text's key, preparing it on the text's second run; null to
    // run the text unprepared.
    PreparedStatement* Prepared(Numbered& text, const std::vector<Oid>& types)
    {
        const std::string& key = text.key;
        const std::string& numbered = text.text;
        if (PQtransactionStatus(m_conn.get()) == PQTRANS_INERROR || types.size() > kMaxPreparedParams)
            return nullptr;
        DropStale();
        if (text.prepared) {
            text.prepared->used = ++m_uses;
            return text.prepared;
        }
        if (auto it = m_prepared.find(key); it != m_prepared.end()) {
            it->second.used = ++m_uses;
            return text.prepared = &it->second;
        }
        if (ChangesSchema(numbered)) {
            ForgetPrepared();
            DropStale();
            return nullptr;
        }
        if (m_seen.size() >= kMaxSeen) {
            m_seen.clear();
            m_refused.clear();
        }
        if (m_seen.insert(key).second || m_refused.count(key))
            return nullptr; // the first time, or a text that answers rows
        if (m_prepared.size() >= kMaxPrepared) {
            auto oldest = m_prepared.begin();
            for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
                if (it->second.used < oldest->second.used)
                    oldest = it;
            Unprepare(oldest->first);
            DropStale();
        }
        const std::string name = "tavrel_" + std::to_string(++m_names);
        ResultHandle r(PQprepare(m_conn.get(), name.c_str(), numbered.c_str(), static_cast<int>(types.size()),
                                 types.data()));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            if (!r)
                throw ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(m_conn.get())), 0, {}, true);
            // What is wrong with the text, as its run would have reported it (a failed
            // preparation spoils a transaction as the run would).
            throw ErrorOf(r.get(), PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE);
        }
        ResultHandle d(PQdescribePrepared(m_conn.get(), name.c_str()));
        if (PQresultStatus(d.get()) != PGRES_COMMAND_OK || (PQnfields(d.get()) > 0 && !NamesItsColumns(numbered))) {
            m_refused.insert(key);
            m_stale.push_back(name);
            DropStale();
            return nullptr;
        }
        auto& entry = m_prepared[key];
        entry.name = name;
        entry.used = ++m_uses;
        entry.catalog = ReadsCatalog(numbered);
        entry.letsLocksGo = MayLetLocksGo(numbered);
        return text.prepared = &entry;
    }

    // A text with its markers numbered and its key among the prepared statements (the text, a
    // NUL and a letter a value: b for bytes, - for text), kept for the last few texts run.
    struct Numbered {
        std::string sql;
        std::string text;
        std::string key;
        std::vector<Oid> types; // the values' types, as the key's letters tell them
        // Its prepared statement once found: rows repeat a text, and its key is long to look
        // up. Cleared whenever a prepared statement is forgotten (ForgetStatementsFound).
        PreparedStatement* prepared = nullptr;
    };
    Numbered& NumberedText(const std::string& sql, const std::vector<Oid>& types)
    {
        auto letter = [](Oid type) { return type == 17 ? 'b' : '-'; };
        for (Numbered& n : m_numbered)
            if (n.types == types && n.sql == sql)
                return n;
        constexpr size_t kMaxNumbered = 8;
        if (m_numbered.size() >= kMaxNumbered)
            m_numbered.erase(m_numbered.begin());
        Numbered n{sql, NumberMarkers(sql), {}, types};
        n.key.reserve(n.text.size() + 1 + types.size());
        n.key = n.text;
        n.key += '\0';
        for (Oid t : types)
            n.key += letter(t);
        m_numbered.push_back(std::move(n));
        return m_numbered.back();
    }

    void Unprepare(const std::string& key)
    {
        auto it = m_prepared.find(key);
        if (it == m_prepared.end())
            return;
        m_stale.push_back(it->second.name);
        m_prepared.erase(it);
        ForgetStatementsFound();
    }

    void ForgetStatementsFound()
    {
        for (Numbered& n : m_numbered)
            n.prepared = nullptr;
    }

    void ForgetPrepared()
    {
        for (auto& [key, entry] : m_prepared)
            m_stale.push_back(entry.name);
        m_prepared.clear();
        ForgetStatementsFound();
        if (!m_learnStatement.empty())
            m_stale.push_back(m_learnStatement);
        m_learnStatement.clear();
        if (!m_stampStatement.empty())
            m_stale.push_back(m_stampStatement);
        m_stampStatement.clear();
    }

    // Deallocates the statements no longer kept, when the connection can run a statement.
    void DropStale()
    {
        if (m_stale.empty() || !m_conn || PQtransactionStatus(m_conn.get()) == PQTRANS_INERROR)
            return;
        for (const std::string& name : m_stale)
            ResultHandle(PQexec(m_conn.get(), ("DEALLOCATE " + QuoteSqlIdentifier(name)).c_str()));
        m_stale.clear();
    }

    // What an insert stores is what it was given unless a row trigger runs before it (or in
    // its place), a rule rewrites it, or the column's type changes the value (char(n) pads,
    // varchar(n) cuts trailing spaces past its length, other types read back in forms of their
    // own); RETURNING shows all of it, so the rows are read back whole until the table's
    // triggers, rules and column types are known. They are read from the catalog after the
    // table's inserts of this transaction came to kInsertsBeforeLearning, so while the
    // transaction holds the lock those inserts took (ROW EXCLUSIVE: CREATE TRIGGER, CREATE
    // RULE, ENABLE TRIGGER and ALTER TABLE wait for it until the transaction ends), and they
    // count for this transaction only: its end, a rollback to a savepoint (which lets go of the
    // locks taken since), a change of the schema or of a setting (a search path may name
    // another table) forget them. The catalog read costs about two inserts and saves a small
    // part of each later one, so a table learns only after a run of rows: a transaction of a
    // few rows stays as it was, one of just that many pays some 5% more. Outside a
    // transaction, and at an isolation level whose snapshot would not show a trigger made after
    // the transaction began, every row is read back whole.
    static constexpr uint32_t kInsertsBeforeLearning = 32;
    enum class Stores : uint8_t { Unknown, Other, Text, Int32, Int64 };
    struct StoredColumn {
        Stores kind = Stores::Unknown;
        size_t limit = 0; // characters a varchar(n) takes; 0: any number
    };
    struct TableAsWritten {
        uint32_t table = 0;                // its oid
        std::vector<StoredColumn> columns; // by column number from 1
    };
    struct TableWrites {
        uint32_t inserts = 0;
        bool learnt = false;
    };

    // Whether a statement may end the transaction, let go of locks or change what a table name
    // reaches: the words that start a statement (a needless yes costs one catalog read more).
    static bool MayLetLocksGo(const std::string& sql)
    {
        if (ChangesSchema(sql))
            return true;
        static constexpr const char* kWords[] = {"COMMIT", "END", "ROLLBACK", "ABORT", "PREPARE", "SET",
                                                 "RESET", "CALL", "DO", "BEGIN", "START"};
        for (size_t at = 0; at < sql.size();) {
            at = sql.find_first_not_of(" \t\r\n(", at);
            if (at == std::string::npos)
                break;
            size_t end = at;
            while (end < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
                ++end;
            for (const char* w : kWords)
                if (std::strlen(w) == end - at && strncasecmp(sql.c_str() + at, w, end - at) == 0)
                    return true;
            at = sql.find(';', end);
            if (at != std::string::npos)
                ++at;
        }
        return SqlHasAnyWord(sql, {"ROLLBACK", "COMMIT"});
    }

    // Whether this transaction holds what its inserts learnt (NoteInsert).
    bool HoldsWhatWasLearnt() const
    {
        return !m_asWritten.empty() && m_conn && PQtransactionStatus(m_conn.get()) == PQTRANS_INTRANS;
    }

    const TableAsWritten* LearntOf(uint32_t table) const
    {
        for (const TableAsWritten& t : m_asWritten)
            if (t.table == table)
                return &t;
        return nullptr;
    }

    static bool StoresAsWritten(const TableAsWritten* table, const ColumnInfo& column, const Variant& value)
    {
        if (!table || column.sourceColumnId <= 0 || static_cast<size_t>(column.sourceColumnId) > table->columns.size())
            return false;
        const StoredColumn& c = table->columns[static_cast<size_t>(column.sourceColumnId) - 1];
        switch (value.vt()) {
        case VT_NULL: return c.kind != Stores::Unknown;
        case VT_BSTR:
            return c.kind == Stores::Text &&
                   (c.limit == 0 || value.Text().size() <= c.limit || Utf8Length(value.Text()) <= c.limit);
        case VT_I4: return c.kind == Stores::Int32;
        case VT_I8: return c.kind == Stores::Int64;
        default: return false;
        }
    }

    void ForgetWrites()
    {
        m_writes.clear();
        m_asWritten.clear();
        m_lastWrites = nullptr;
    }

    // Counts an insert into the table in this transaction and, at the count that makes it
    // worth it, learns what the table stores as written.
    void NoteInsert(const std::string& table)
    {
        if (PQtransactionStatus(m_conn.get()) != PQTRANS_INTRANS)
            return;
        // Rows go into one table in runs: its count is at hand (a map's entries stay put).
        if (!m_lastWrites || m_lastWritten != table) {
            m_lastWrites = &m_writes[table];
            m_lastWritten = table;
        }
        TableWrites& writes = *m_lastWrites;
        if (writes.learnt || ++writes.inserts < kInsertsBeforeLearning)
            return;
        writes.learnt = true;
        const ResultSet r = LearnStored(table);
        if (r.rows.empty() || !r.rows[0][1].ToBool())
            return;
        TableAsWritten learnt;
        learnt.table = static_cast<uint32_t>(r.rows[0][0].ToInt64());
        for (auto row : r.rows) {
            const size_t number = static_cast<size_t>(row[2].ToInt64());
            if (number > learnt.columns.size())
                learnt.columns.resize(number);
            StoredColumn& c = learnt.columns[number - 1];
            const int64_t type = row[3].ToInt64();
            const int64_t mod = row[4].ToInt64();
            if (row[5].ToBool()) {
                c.kind = Stores::Text;
                c.limit = type == 1043 && mod >= 4 ? static_cast<size_t>(mod - 4) : 0;
            } else {
                c.kind = type == 23 ? Stores::Int32 : type == 20 ? Stores::Int64 : Stores::Other;
            }
        }
        m_asWritten.push_back(std::move(learnt));
    }

    // A catalog query of fixed text kept prepared for the connection under the name in kept
    // (prepared on its first run) and run with the values; raises the server's error, as in a
    // transaction where inTransaction says so, and nothingApplied for a lost connection.
    ResultHandle RunKept(std::string& kept, const char* sql, int count, const Oid* types, const char* const* values,
                         bool inTransaction, bool nothingApplied)
    {
        auto fail = [&](const PGresult* r) {
            return r ? ErrorOf(r, inTransaction)
                     : ComError(DB_E_ERRORSINCOMMAND, TrimEnd(PQerrorMessage(m_conn.get())), 0, {}, nothingApplied);
        };
        if (kept.empty()) {
            const std::string name = "tavrel_" + std::to_string(++m_names);
            ResultHandle r(PQprepare(m_conn.get(), name.c_str(), sql, count, types));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                throw fail(r.get());
            kept = name;
        }
        ++m_counts.statements;
        ++m_counts.catalog;
        ResultHandle r(PQexecPrepared(m_conn.get(), kept.c_str(), count, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw fail(r.get());
        return r;
    }

    // The table as an insert's text names it: its oid, whether an insert stores what it is given
    // (a plain table without row triggers before the write or in its place, or rules of inserts
    // and updates (an INSERT … ON CONFLICT runs the update's), at an isolation level whose every
    // statement sees what was committed before it, and an encoding that counts characters),
    // then a row a column: its number, type, type modifier and whether it keeps a text as
    // written (text, varchar, citext). Kept prepared for the connection: it runs once per table
    // and transaction.
    ResultSet LearnStored(const std::string& table)
    {
        static const Oid kTextType = 25;
        const std::string quoted = QuoteSqlIdentifier(table);
        const char* value = quoted.c_str();
        const ResultHandle r = RunKept(
            m_learnStatement,
            "SELECT c.oid::int8, c.relkind = 'r' AND current_setting('transaction_isolation') = 'read committed' "
            "AND getdatabaseencoding() <> 'SQL_ASCII' "
            "AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgenabled <> 'D' "
            "AND t.tgtype & 1 <> 0 AND t.tgtype & 66 <> 0 AND t.tgtype & 20 <> 0) "
            "AND NOT EXISTS (SELECT 1 FROM pg_rewrite w WHERE w.ev_class = c.oid AND w.ev_type IN ('2', '3')), "
            "a.attnum::int4, a.atttypid::int8, a.atttypmod, a.atttypid IN (25, 1043) OR EXISTS (SELECT 1 FROM "
            "pg_depend d JOIN pg_extension e ON e.oid = d.refobjid JOIN pg_type y ON y.oid = d.objid WHERE "
            "d.classid = 'pg_type'::regclass AND d.objid = a.atttypid AND d.deptype = 'e' AND e.extname = "
            "'citext' AND y.typname = 'citext') "
            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.oid = to_regclass($1)",
            1, &kTextType, &value, true, false);
        m_counts.rows += static_cast<uint64_t>(PQntuples(r.get()));
        ResultSet learnt;
        Convert(r.get(), learnt);
        return learnt;
    }

    // The insert's text with its RETURNING list, composed once for the last few inserts.
    const std::string& ReturningText(const std::string& insert, const std::vector<std::string>& columns)
    {
        // The newest first: a run of rows repeats the last.
        for (auto r = m_returning.rbegin(); r != m_returning.rend(); ++r)
            if (r->columns == columns && r->insert == insert)
                return r->sql;
        constexpr size_t kMaxKept = 8;
        if (m_returning.size() >= kMaxKept)
            m_returning.erase(m_returning.begin());
        Returning r{insert, columns, insert + " RETURNING "};
        for (size_t i = 0; i < columns.size(); ++i)
            r.sql += (i ? ", " : "") + QuoteSqlIdentifier(columns[i]);
        m_returning.push_back(std::move(r));
        return m_returning.back().sql;
    }

    static constexpr size_t kCopyPiece = 1 << 16;

    void ApplyTimeout()
    {
        if (m_appliedTimeout != m_timeout && PQtransactionStatus(m_conn.get()) != PQTRANS_INERROR) {
            ResultHandle r(PQexec(m_conn.get(), ("SET statement_timeout = " + std::to_string(m_timeout * 1000)).c_str()));
            if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
                m_appliedTimeout = m_timeout;
        }
    }

    // Rows from which a copy looks for the binary form: the look-ups cost four statements.
    static constexpr size_t kBinaryCopyRows = 2000;

    // The types of a statement's result columns without its rows: their OIDs and modifiers.
    std::vector<std::pair<Oid, int>> ResultTypes(const std::string& sql)
    {
        ++m_counts.statements;
        ++m_counts.catalog;
        ResultHandle r(PQexec(m_conn.get(), ("SELECT * FROM (" + sql + ") AS described LIMIT 0").c_str()));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw ErrorOf(r.get(), PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE);
        std::vector<std::pair<Oid, int>> types;
        for (int i = 0; i < PQnfields(r.get()); ++i)
            types.emplace_back(PQftype(r.get(), i), PQfmod(r.get(), i));
        return types;
    }

    // Each type's name as this database writes it (type and modifier: "character varying(20)";
    // an extension's type has an OID of its own in each database) and the name of the C
    // function that writes its binary form.
    std::vector<std::pair<std::string, std::string>> TypeNames(const std::vector<std::pair<Oid, int>>& types)
    {
        std::string oids = "{", mods = "{";
        for (size_t i = 0; i < types.size(); ++i) {
            oids += (i ? "," : "") + std::to_string(types[i].first);
            mods += (i ? "," : "") + std::to_string(types[i].second);
        }
        oids += "}";
        mods += "}";
        const char* values[] = {oids.c_str(), mods.c_str()};
        ++m_counts.statements;
        ++m_counts.catalog;
        ResultHandle r(PQexecParams(m_conn.get(),
                                    "SELECT format_type(u.t, u.m), p.prosrc FROM unnest($1::oid[], $2::int4[]) "
                                    "WITH ORDINALITY AS u(t, m, n) JOIN pg_type y ON y.oid = u.t JOIN pg_proc p ON "
                                    "p.oid = y.typsend ORDER BY u.n",
                                    2, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw ErrorOf(r.get(), PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE);
        std::vector<std::pair<std::string, std::string>> names;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            names.emplace_back(PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1));
        return names;
    }

    // Whether the copy's rows can go from the source in COPY's binary form, and if so what its
    // rules make of each column there. The binary form of a value is its type's own, read back
    // only as that type: every column of the source's query must be of the type of the
    // target's column, by name and modifier (the text form converts between types; a copy
    // between others goes in it). A text limit needs a column whose binary form is its text
    // (text, varchar and the types that write as text do); a value for NULL one of a type
    // written here.
    bool BinaryColumns(PgEngine& source, const RowCopy& copy, std::vector<CopyBinaryColumn>& columns)
    {
        const size_t width = copy.columns.size();
        const std::vector<std::pair<Oid, int>> fromTypes = source.ResultTypes(copy.select);
        std::string targetColumns;
        for (size_t i = 0; i < width; ++i)
            targetColumns += (i ? ", " : "") + copy.columns[i].name;
        const std::vector<std::pair<Oid, int>> toTypes = ResultTypes("SELECT " + targetColumns + " FROM " + copy.table);
        if (fromTypes.size() != width || toTypes.size() != width)
            return false;
        const auto fromNames = source.TypeNames(fromTypes), toNames = TypeNames(toTypes);
        if (fromNames.size() != width || toNames.size() != width)
            return false;
        columns.assign(width, CopyBinaryColumn());
        for (size_t i = 0; i < width; ++i) {
            if (fromNames[i].first != toNames[i].first)
                return false;
            const RowCopy::Column& c = copy.columns[i];
            const bool text = toNames[i].second == "textsend" || toNames[i].second == "varcharsend";
            if (c.maxChars > 0 && !text)
                return false;
            columns[i].maxChars = c.maxChars;
            if (c.nullAs.IsNullOrEmpty())
                continue;
            std::string& v = columns[i].nullAs;
            columns[i].nullAsValue = true;
            auto bigEndian = [&](int64_t n, int bytes) {
                for (int b = bytes - 1; b >= 0; --b)
                    v += static_cast<char>(static_cast<uint64_t>(n) >> (8 * b));
            };
            switch (toTypes[i].first) {
            case 16: v += c.nullAs.ToBool() ? '\1' : '\0'; break; // boolean
            case 20: bigEndian(c.nullAs.ToInt64(), 8); break;      // bigint
            case 23: bigEndian(c.nullAs.ToInt64(), 4); break;      // integer
            case 21: bigEndian(c.nullAs.ToInt64(), 2); break;      // smallint
            default:
                if (!text)
                    return false;
                v = c.nullAs.ToString();
                break;
            }
        }
        return true;
    }

    // Reads what is left of a COPY … TO STDOUT (its lines, when reading) and its end: the
    // server's error, if it failed.
    static std::unique_ptr<ComError> EndCopyOut(PGconn* c, bool reading, bool inTransaction)
    {
        if (reading) {
            char* line = nullptr;
            while (PQgetCopyData(c, &line, 0) > 0)
                PQfreemem(line);
        }
        std::unique_ptr<ComError> failure;
        while (PGresult* raw = PQgetResult(c)) {
            ResultHandle r(raw);
            if (!failure && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                failure = std::make_unique<ComError>(ErrorOf(r.get(), inTransaction));
        }
        return failure;
    }

    static ComError ErrorOf(const PGresult* r, bool inTransaction)
    {
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        std::string text = primary ? primary : TrimEnd(PQresultErrorMessage(r));
        HRESULT hr = DB_E_ERRORSINCOMMAND;
        if (state && std::strcmp(state, "57014") == 0)
            hr = DB_E_TIMEOUT;
        else if (state && std::strcmp(state, "42703") == 0) // undefined column
            hr = DB_E_PARAMNOTOPTIONAL;
        // undefined_table: a statement over a table that is not there is told apart.
        else if (state && std::strcmp(state, "42P01") == 0)
            hr = DB_E_NOTABLE;
        if (hr == DB_E_TIMEOUT)
            text = "Query timeout expired";
        // Outside a transaction a batch runs as one implicit transaction and leaves nothing
        // behind when it fails; inside one, earlier statements of the batch stand (until the
        // transaction ends) and the transaction can take no more.
        return ComError(hr, text, SqlStateNumber(state), state ? state : "", !inTransaction);
    }

    static bool IsCommit(const std::string& sql)
    {
        return strncasecmp(sql.c_str(), "COMMIT", 6) == 0 || strncasecmp(sql.c_str(), "END", 3) == 0;
    }

    // The result's rows (withRows) and, when described, its columns; the values are typed as
    // the columns would be either way.
    // Whether the result has columns and the rows it affected.
    static void ReadStatus(const PGresult* r, ResultSet& out)
    {
        out.hasColumns = PQresultStatus(r) == PGRES_TUPLES_OK;
        const char* affected = PQcmdTuples(const_cast<PGresult*>(r));
        out.affected = -1;
        if (affected && *affected) {
            long long count = 0;
            std::from_chars(affected, affected + std::strlen(affected), count);
            out.affected = count;
        }
    }

    // The status into out (no rows, no column descriptions) and the first row into values,
    // typed as Convert types an undescribed row.
    static void ReadFirstRow(const PGresult* r, ResultSet& out, std::vector<Variant>& values)
    {
        ReadStatus(r, out);
        const int n = PQnfields(r);
        if (!out.hasColumns || PQntuples(r) == 0) {
            values.clear();
            return;
        }
        out.rows.SetWidth(static_cast<size_t>(n));
        values.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            int32_t size = 0;
            ReadValue(r, 0, i, TypeOfOid(PQftype(r, i), PQfmod(r, i), size), values[static_cast<size_t>(i)]);
        }
    }

    static void Convert(const PGresult* r, ResultSet& out, bool withRows = true, bool describe = true)
    {
        const int n = PQnfields(r);
        ReadStatus(r, out);
        if (!out.hasColumns)
            return;
        if (describe) {
            out.columns.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                ColumnInfo& c = out.columns[static_cast<size_t>(i)];
                c.name = PQfname(r, i);
                c.type = TypeOfOid(PQftype(r, i), PQfmod(r, i), c.definedSize);
                c.sourceTableId = PQftable(r, i);
                c.sourceColumnId = PQftablecol(r, i);
            }
        }
        out.rows.SetWidth(static_cast<size_t>(n));
        if (!withRows)
            return;
        const int rows = PQntuples(r);
        DataTypeEnum few[16];
        std::vector<DataTypeEnum> more;
        DataTypeEnum* undescribed = few;
        if (!describe) {
            if (n > 16) {
                more.resize(static_cast<size_t>(n));
                undescribed = more.data();
            }
            for (int i = 0; i < n; ++i) {
                int32_t size = 0;
                undescribed[i] = TypeOfOid(PQftype(r, i), PQfmod(r, i), size);
            }
        }
        out.rows.reserve(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < n; ++i) {
                Variant value;
                const auto at = static_cast<size_t>(i);
                ReadValue(r, row, i, describe ? out.columns[at].type : undescribed[at], value);
                out.rows.Append(std::move(value));
            }
    }

    ConnHandle m_conn;
    StatementCounts m_counts;
    EngineTarget m_target;
    int m_timeout = 30;
    int m_appliedTimeout = -1;
    std::map<std::pair<uint32_t, int>, std::pair<std::string, std::string>> m_sources;
    std::unordered_map<std::string, PreparedStatement> m_prepared;
    std::unordered_set<std::string> m_seen, m_refused;
    std::vector<std::string> m_stale;
    // What inserts of this transaction learnt (NoteInsert).
    std::unordered_map<std::string, TableWrites> m_writes;
    std::vector<TableAsWritten> m_asWritten;
    TableWrites* m_lastWrites = nullptr; // m_writes' entry of the table last inserted into
    std::string m_lastWritten;           // and its name
    std::string m_learnStatement; // LearnStored's, once prepared
    std::string m_stampStatement; // ChangeStamp's, once prepared
    struct Returning {
        std::string insert;
        std::vector<std::string> columns;
        std::string sql;
    };
    std::vector<Returning> m_returning;
    std::vector<Numbered> m_numbered;
    // What Run hands libpq for the bound values, kept from statement to statement.
    std::vector<std::string> m_texts;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths, m_formats;
    std::vector<Oid> m_types;
    uint64_t m_uses = 0;
    uint64_t m_names = 0;
};

} // namespace

std::string PgToolFolder()
{
    if (const char* env = std::getenv("TAVREL_PG_BINDIR"); env && *env)
        return env;
    struct stat st {};
    if (stat("/usr/lib/postgresql/15/bin/pg_dump", &st) == 0)
        return "/usr/lib/postgresql/15/bin";
    return {};
}

std::string PgPasswordVerifier(IEngine& engine, const std::string& password, const std::string& role)
{
    auto* pg = dynamic_cast<PgEngine*>(&engine);
    if (!pg || !pg->Handle())
        throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
    std::unique_ptr<char, void (*)(void*)> verifier(
        PQencryptPasswordConn(pg->Handle(), password.c_str(), role.c_str(), "scram-sha-256"), PQfreemem);
    if (!verifier)
        throw ComError(E_FAIL, "The password could not be prepared: " + TrimEnd(PQerrorMessage(pg->Handle())));
    return verifier.get();
}

std::unique_ptr<IEngine> CreatePgEngine()
{
    return std::make_unique<PgEngine>();
}

} // namespace ado
