#pragma once
// The seam between the ADO shapes and the engines: one interface, a SQLite and a PostgreSQL
// implementation in their own folders.
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoVariant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

namespace ado {

struct ColumnInfo {
    std::string name;
    DataTypeEnum type = adVariant;
    int32_t definedSize = 0;
    // The table and column the value was read from; empty for computed columns.
    std::string baseTable;
    std::string baseColumn;
    // Where an engine names the source by number (PostgreSQL: table oid and column number).
    uint32_t sourceTableId = 0;
    int sourceColumnId = 0;
    // Whether the engine stores a text written to the column as that text (SQLite: a declared
    // type of TEXT affinity), so that it reads back unchanged.
    bool keepsText = false;
};

// The values bound to a statement's markers, in order, where they already are: a list of them,
// or some of a list picked by position (a row being added binds its pending values where they
// wait, unmoved). Valid while the list is.
class BoundValues {
public:
    BoundValues() = default;
    BoundValues(const std::vector<Variant>& values) : m_values(values.data()), m_size(values.size()) {} // NOLINT
    BoundValues(const std::vector<Variant>& values, const std::vector<size_t>& at)
        : m_values(values.data()), m_at(at.data()), m_size(at.size())
    {
    }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Variant& operator[](size_t i) const { return m_values[m_at ? m_at[i] : i]; }
    std::vector<Variant> Copied() const
    {
        std::vector<Variant> values;
        values.reserve(m_size);
        for (size_t i = 0; i < m_size; ++i)
            values.push_back((*this)[i]);
        return values;
    }

private:
    const Variant* m_values = nullptr;
    const size_t* m_at = nullptr;
    size_t m_size = 0;
};

// Rows of a result, row after row, in blocks of a fixed number of rows: a block after the
// first is never moved. The first starts small and grows to its size as rows come (unless its
// rows were reserved), so that a result of one row does not take the memory of a thousand;
// appending a row may move the values of the first block.
class RowTable {
public:
    static constexpr size_t kRowsPerBlock = 1024;

    class Row {
    public:
        Row(Variant* cells, size_t width) : m_cells(cells), m_width(width) {}
        Variant& operator[](size_t i) const { return m_cells[i]; }
        Variant& at(size_t i) const;
        size_t size() const { return m_width; }

    private:
        Variant* m_cells;
        size_t m_width;
    };
    class Iterator {
    public:
        Iterator(const RowTable* table, size_t index) : m_table(table), m_index(index) {}
        Row operator*() const { return (*m_table)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_index != o.m_index; }

    private:
        const RowTable* m_table;
        size_t m_index;
    };

    // The width is set before the first value is appended.
    void SetWidth(size_t width) { m_width = width; }
    size_t Width() const { return m_width; }
    size_t size() const { return m_rows; }
    bool empty() const { return size() == 0; }
    // The number of rows expected: the first block takes them all, and no more (a write's
    // one returned row is no block of a thousand).
    void reserve(size_t rows)
    {
        m_firstBlockRows = rows ? rows : kRowsPerBlock;
        m_reserved = true;
    }
    void clear()
    {
        m_blocks.clear();
        m_cells = m_rows = m_inRow = 0;
    }
    Row operator[](size_t i) const
    {
        const size_t first = BlockRows(0);
        if (i < first)
            return Row(const_cast<Variant*>(m_blocks[0].data()) + i * m_width, m_width);
        const size_t rest = i - first;
        return Row(const_cast<Variant*>(m_blocks[1 + rest / kRowsPerBlock].data()) + (rest % kRowsPerBlock) * m_width,
                   m_width);
    }
    Row at(size_t i) const;
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    // Appends a row of nulls and answers it for filling.
    Row AppendRow();
    // Appends one value: rows are filled value by value, m_width values a row.
    void Append(Variant&& value) { Emplace(std::move(value)); }
    // Appends one value made in place from a constructor's arguments.
    template <class... Args>
    void Emplace(Args&&... args)
    {
        if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity())
            NewBlock();
        m_blocks.back().emplace_back(std::forward<Args>(args)...);
        ++m_cells;
        if (++m_inRow == m_width) {
            m_inRow = 0;
            ++m_rows;
        }
    }

private:
    size_t BlockRows(size_t block) const { return block == 0 ? m_firstBlockRows : kRowsPerBlock; }
    void NewBlock();

    size_t m_width = 0;
    size_t m_cells = 0;
    size_t m_rows = 0;  // complete rows
    size_t m_inRow = 0; // values of the row being filled
    size_t m_firstBlockRows = kRowsPerBlock;
    bool m_reserved = false;
    std::vector<std::vector<Variant>> m_blocks;
};

struct ResultSet {
    bool hasColumns = false; // false for statements without rows
    std::vector<ColumnInfo> columns;
    RowTable rows;
    int64_t affected = -1;
};

// The rows of a result that the engine reads as they are asked for. Its statement may stay
// open on the connection until every row is read: the engine reads the rest (Drain) before
// any other statement runs there, so that one never resets or waits for a half-read result.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Reads rows until the one of this index is held or the result ends: whether it is held.
    // Raises the engine's error when reading failed (also a failure of an earlier drain).
    virtual bool Reach(size_t index) = 0;
    // Whether the engine has answered every row; Held() then is their number.
    virtual bool Ended() const = 0;
    // The rows read so far.
    virtual size_t Held() const = 0;
    // Reads the rest of the rows, so that the statement is done.
    virtual void Drain() = 0;
    // Writes the values of a held row into the variants (one a column), reusing their storage.
    virtual void Read(size_t index, Variant* values) = 0;
    // Reach, then Read when the row is held: whether it is.
    virtual bool Fetch(size_t index, Variant* values)
    {
        if (!Reach(index))
            return false;
        Read(index, values);
        return true;
    }
    // Rows before this index will not be read again, and their memory may go.
    virtual void Forget(size_t before) { (void)before; }
};

// The whole of a database as the engine that made it stores it (SQLite: the file's bytes), taken
// on one connection and written into another database of that engine (IEngine::TakeImage,
// PutImage).
struct DatabaseImage {
    EngineKind kind = EngineKind::Sqlite;
    std::string bytes;
};

// What a copy of rows from a query on one connection into a table on another writes (IEngine::
// CopyRowsFrom).
struct RowCopy {
    struct Column {
        std::string name;    // as the engine reads it (quoted where needed)
        Variant nullAs;      // written in place of a NULL read; empty: NULL stays
        size_t maxChars = 0; // a longer text is cut to this many characters; 0: no limit
    };
    // The query, whose columns are the table's columns in order, and its bound values.
    std::string select;
    std::vector<Variant> params;
    std::string table; // as the engine reads it
    std::vector<Column> columns;
    // Rows read and written together, by one statement where the engine can write that many
    // at once well (SQLite's VALUES, where it has no feed, split a batch of more than 128 rows).
    size_t batchRows = 1;
    // Rows written by one statement where the engine streams them unbound (PostgreSQL's COPY);
    // 0: batchRows.
    size_t streamRows = 0;
    // The rows the caller counted (0: not counted): for many, an engine may spend a few
    // look-ups on a faster way to carry them.
    size_t expectedRows = 0;
    // Called after each row read has joined the batch (row: its number from 0); false stops the
    // copy there, with the rows read so far written. It and onCut run on the copy's thread but
    // may not use the source connection, which an engine may be reading on another meanwhile.
    std::function<bool(size_t row)> afterRow;
    // Called for each text that was cut: the row's number, the column's, the text and what was
    // written.
    std::function<void(size_t row, size_t column, const std::string& text, const std::string& cut)> onCut;
};

// A name in double quotes, each inner double quote doubled: the quoting both engines read.
std::string QuoteSqlIdentifier(const std::string& name);

class IEngine {
public:
    virtual ~IEngine() = default;
    virtual EngineKind Kind() const = 0;
    // Raise a ComError carrying the engine's code on failure.
    virtual void Open(const EngineTarget& target) = 0;
    virtual void Close() = 0;
    // Runs a batch of one or more statements and answers the last result that has columns
    // (else the last one). Parameters bind to "?" markers and need a batch of one statement.
    virtual ResultSet Execute(const std::string& sql, const std::vector<Variant>& params) = 0;
    // Runs one statement as Execute does; a result of rows that the engine reads on demand
    // comes back as a source (result then holds its columns), anything else in result. Only a
    // forward-only reader (one that reads its rows through, as a copy does) may leave the
    // engine's statement running past the call: an engine whose open statement holds a read
    // lock on the database finishes the statement first for every other reader, so a set kept
    // open half-read never makes writers on other connections wait.
    virtual std::unique_ptr<RowSource> Query(const std::string& sql, const std::vector<Variant>& params,
                                             ResultSet& result, bool forwardOnly)
    {
        (void)forwardOnly;
        result = Execute(sql, params);
        return nullptr;
    }
    // Seconds a statement may run; 0 is no limit.
    virtual void SetCommandTimeout(int seconds) = 0;
    // The primary key columns of a table, in key order.
    virtual std::vector<std::string> KeyColumns(const std::string& table) = 0;
    // The base table and column of each result column, filled in where the engine knows them.
    virtual void ResolveBaseColumns(ResultSet& result) = 0;
    // Writes whole rows of values (row after row, one value a column) into the columns of a
    // table by the engine's bulk path: one statement for all of them. Table and columns are
    // names as the engine reads them (quoted where needed). False when the engine has no such
    // path, and the caller inserts the rows; raises the engine's error otherwise.
    virtual bool CopyIn(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<Variant>& values)
    {
        (void)table, (void)columns, (void)values;
        return false;
    }
    // Copies the rows a query answers on another connection of the same engine into a table
    // of this one, value by value as the engine stored them, with one statement each batch of
    // rows, and neither connection taking the rows whole. False, with nothing run, where the
    // engines cannot (another engine, or one that cannot here), and the caller copies the rows
    // itself; raises the engine's error otherwise (the batches before it stay written).
    virtual bool CopyRowsFrom(IEngine& source, const RowCopy& copy)
    {
        (void)source, (void)copy;
        return false;
    }
    // The open database whole (nothing of it cached); null where the engine keeps no database
    // image (a server).
    virtual std::shared_ptr<const DatabaseImage> TakeImage() { return nullptr; }
    // Makes the open database, which holds nothing yet, the image's database page for page,
    // in one transaction of this connection; false, with nothing done, for an image of another
    // engine or an engine that cannot. Raises the engine's error otherwise.
    virtual bool PutImage(const DatabaseImage& image)
    {
        (void)image;
        return false;
    }
    // Runs one INSERT of a row (text and values as Execute takes them) and reads back from the
    // row it added the columns named: a result of that one row, or of none when the statement
    // added no row; nothing is read without columns. The row's values come in the order named,
    // typed as a query would type them; the result may leave out the column descriptions (the
    // caller named the columns). By default the INSERT returns them itself.
    virtual ResultSet InsertRow(const std::string& insert, const BoundValues& params, const std::string& table,
                                const std::vector<std::string>& columns)
    {
        (void)table;
        if (columns.empty())
            return Execute(insert, params.Copied());
        std::string sql = insert + " RETURNING ";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + QuoteSqlIdentifier(columns[i]);
        return Execute(sql, params.Copied());
    }
    // The same, the added row's values read into values in the order named (none when the
    // insert added no row): a caller adding many rows keeps values, and no result is made and
    // freed for each. By default through InsertRow.
    virtual void InsertRowInto(const std::string& insert, const BoundValues& params, const std::string& table,
                               const std::vector<std::string>& columns, std::vector<Variant>& values)
    {
        ResultSet done = InsertRow(insert, params, table, columns);
        values.clear();
        if (done.rows.empty())
            return;
        const RowTable::Row row = done.rows[0];
        for (size_t i = 0; i < row.size(); ++i)
            values.push_back(std::move(row[i]));
    }
    // Whether a value written to a column reads back from it as that very value, so that an
    // insert need not read it back; by default every value is read back.
    virtual bool ReadsBackAsWritten(const ColumnInfo& column, const Variant& value) const
    {
        (void)column, (void)value;
        return false;
    }
    // The same for the values of one row at once (an insert asks it for every column it
    // writes): asWritten[k] answers for values[at[k]] written to columns[at[k]]. By default
    // column by column.
    virtual void ReadBackAsWritten(const std::vector<ColumnInfo>& columns, const Variant* values,
                                   const std::vector<size_t>& at, std::vector<char>& asWritten) const
    {
        asWritten.resize(at.size());
        for (size_t k = 0; k < at.size(); ++k)
            asWritten[k] = ReadsBackAsWritten(columns[at[k]], values[at[k]]) ? 1 : 0;
    }
    // Whether the engine is inside a transaction that a failure has spoiled; statements then
    // fail until it is rolled back.
    virtual bool InFailedTransaction() const = 0;
    // Copies the open database into a backup file, and a backup file into a database
    // (replacing it).
    virtual void Backup(const std::string& database, const std::string& file) = 0;
    virtual void Restore(const std::string& database, const std::string& file) = 0;
    // Copies the open database into a new file that only the caller will open and that need not
    // survive a crash (a staged copy); by default as Backup does.
    virtual void BackupStaged(const std::string& file) { Backup({}, file); }
    // For a writer whose whole work a synced journal of its own takes back after a crash of the
    // machine: the connection's commits stop waiting for the disk (what they wrote still
    // survives the end of the process) until WaitForDisk, which makes them wait again and
    // returns once everything committed since is on the disk. An engine that changes the wait
    // does so only outside a transaction, and raises its error. By default (an engine whose
    // commits cost the client no wait of its own) commits wait as ever and both do nothing.
    virtual void CommitWithoutWaiting() {}
    // As CommitWithoutWaiting, for a writer that no other connection joins before its
    // WaitForDisk: the engine may keep the database to this connection meanwhile (SQLite: its
    // lock and journal from commit to commit, not taken and made again for each).
    virtual void CommitAloneWithoutWaiting() { CommitWithoutWaiting(); }
    // For a connection held alone (CommitAloneWithoutWaiting) whose savepoints undo much: the
    // engine may keep their undo in memory until WaitForDisk rather than in files of its own.
    virtual void KeepUndoInMemory() {}
    virtual void WaitForDisk() {}
    // The name of the open database (SQLite: its file path).
    virtual std::string DatabaseName() = 0;
    // A stamp of what the open database holds: it differs from the one answered before whenever
    // a change may have reached the database since (another connection's commit, this
    // connection's own rows, committed or not), and a caller keeps what it read after asking
    // while the stamp stays (Connection::ChangeStamp). Empty where the engine has none: the
    // caller reads again every time. Raises the engine's error.
    virtual std::string ChangeStamp() { return {}; }
    // The statement that begins a transaction.
    virtual const char* BeginStatement() const { return "BEGIN"; }
    // What the connection has run since it opened, for tests that hold an operation to a number
    // of statements: every statement the engine started (SQLite: its trace hook, which also
    // counts each trigger program; PostgreSQL: every request sent), of them the reads of the
    // catalog (table and key descriptions), and the rows their results held.
    struct StatementCounts {
        uint64_t statements = 0;
        uint64_t catalog = 0;
        uint64_t rows = 0;
    };
    virtual StatementCounts Counts() const = 0;
};

std::unique_ptr<IEngine> CreateEngine(EngineKind kind);

// Statements with up to this many bound values are kept prepared by every engine when they
// run again: writers that repeat one statement stay below it (PostgreSQL: libpq takes a
// parameter description longer than 30,000 bytes, 4 bytes a parameter, for a lost protocol).
constexpr size_t kMaxPreparedValues = 7000;

// Whether any of the words stands anywhere in the text as a whole word, in any letter case
// (a word inside a name or a literal counts too: callers use it where a needless yes is cheap).
bool SqlHasAnyWord(const std::string& sql, std::initializer_list<const char*> words);

} // namespace ado
