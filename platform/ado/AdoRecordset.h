#pragma once
// The client-side snapshot record set: its rows are read as it reaches them (a result the engine
// holds whole is turned into values row by row); moving, counting and finding work on the
// snapshot, reading the rest of the rows first where they need it; AddNew, Update and Delete
// write the current row to its base table and fail when the row was changed or removed by
// someone else since it was read.
#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoRecordsetConnection.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ado {

class Recordset;

class Field {
public:
    const std::string& GetName() const;
    DataTypeEnum GetType() const;
    long GetDefinedSize() const;
    // Bytes of text or binary values, 0 for null.
    long GetActualSize() const;
    // The value of the current row (the pending one while it is being edited); valid until
    // the record set moves or changes.
    const Variant& GetValue() const;
    // The value as read from the engine, before the pending edit.
    const Variant& GetOriginalValue() const;
    // Starts editing the current row when no edit is pending.
    void PutValue(const Variant& value);
    // The same, taking the value.
    void PutValue(Variant&& value) { PendingValue() = std::move(value); }
    // The pending value itself, for a value written in place (PutValue without a value made
    // first); the current row's edit starts as PutValue starts it.
    Variant& PendingValue();

private:
    friend class Recordset;
    // Where PutValue starts editing the current row.
    void BeginPut() const;
    // GetValue while a row is edited, or without a current row (which raises).
    const Variant& EditedValue() const;
    Field(Recordset* owner, size_t index) : m_owner(owner), m_index(index) {}
    Recordset* m_owner;
    size_t m_index;
};

class Fields {
public:
    long GetCount() const;
    Field& GetItem(long index);
    // By name without regard to case.
    Field& GetItem(const std::string& name);
    Field& operator[](long index) { return GetItem(index); }
    Field& operator[](const std::string& name) { return GetItem(name); }

private:
    friend class Recordset;
    explicit Fields(Recordset* owner) : m_owner(owner) {}
    Recordset* m_owner;
};

class Recordset {
public:
    Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Open(const std::string& source, const std::shared_ptr<IRecordsetConnection>& connection,
              CursorTypeEnum cursorType = adOpenStatic, LockTypeEnum lockType = adLockReadOnly,
              long options = adCmdText);
    // The same with values bound to the source's "?" markers, in order; Requery binds them
    // again.
    void Open(const std::string& source, const std::vector<Variant>& params,
              const std::shared_ptr<IRecordsetConnection>& connection, CursorTypeEnum cursorType = adOpenStatic,
              LockTypeEnum lockType = adLockReadOnly, long options = adCmdText);
    void Close();
    long GetState() const { return m_open ? adStateOpen : adStateClosed; }
    void PutCursorLocation(CursorLocationEnum) {}
    CursorLocationEnum GetCursorLocation() const { return adUseClient; }
    LockTypeEnum GetLockType() const { return m_lockType; }

    bool GetBOF() const;
    // On a row read on demand the answer is known without a look at the set's state: a read
    // row by row asks it once a row.
    bool GetadoEOF() const { return m_live ? false : EofOffRow(); }
    void MoveFirst();
    void MoveLast();
    void MoveNext()
    {
        if (!m_live)
            return MoveNextOffRow();
        ++m_current;
        Settle();
    }
    void MovePrevious();
    void Move(long count);
    long GetRecordCount() const;
    // 1-based position of the current row; adPosBOF or adPosEOF outside the rows.
    long GetAbsolutePosition() const;
    void PutAbsolutePosition(long position);

    // Moves to the next row (from the current one, after skipping rows) that meets a criterion
    // "Name op value" (op one of = <> < > <= >= LIKE; value a number, a 'text' or a #date#;
    // LIKE takes * or % wildcards); to EOF (BOF backwards) when none does.
    void Find(const std::string& criteria, long skipRecords = 0, SearchDirectionEnum direction = adSearchForward);
    // Runs the source again and moves to the first row.
    void Requery(long options = -1);

    void AddNew();
    void Update();
    void Delete();
    void CancelUpdate();
    EditModeEnum GetEditMode() const { return m_editMode; }

    Fields& GetFields();
    // Neither BOF nor EOF (raises when closed), and the field at a position known to exist:
    // the readers of a row ask these once per value.
    bool IsOnRow() const
    {
        RequireOpen();
        if (m_reader)
            return m_live != nullptr;
        const long rows = static_cast<long>(m_rows.size());
        return m_current >= 0 && m_current < rows && rows != m_deletedCount;
    }
    Field& FieldAt(size_t index)
    {
        return index < m_fieldObjects.size() ? m_fieldObjects[index] : m_fields.GetItem(static_cast<long>(index));
    }
    // The columns of the open result.
    const std::vector<ColumnInfo>& GetColumns() const { return m_columns; }
    const std::string& GetSource() const { return m_source; }

    // Fills an open, read-only record set from a result the connection already ran (with the
    // values bound to it, which Requery binds again).
    void Attach(std::shared_ptr<IRecordsetConnection> connection, std::string source, ResultSet result,
                LockTypeEnum lockType, std::vector<Variant> params = {});
    // Before Open: the set will only move forward (MoveFirst only before the second row), and
    // keeps no row behind the current one, so that a long result takes the memory of a few
    // rows. Moves back, counts, finds and writes raise.
    void PutForwardOnly(bool forwardOnly) { m_forwardOnly = forwardOnly; }

private:
    friend class Field;
    friend class Fields;

    void RequireOpen() const
    {
        if (!m_open)
            RaiseClosed();
    }
    [[noreturn]] static void RaiseClosed();
    bool EofOffRow() const;
    void MoveNextOffRow();
    void RequireCurrent() const;
    void RequireUpdatable() const;
    bool IsRow(long index) const { return index >= 0 && index < static_cast<long>(m_rows.size()); }
    long NextLive(long from, int step) const;
    std::string WriteTable();
    // Update of a row being added, and the plan of its write when its columns are new.
    void AddPending();
    void PlanInsert(const std::string& bound);
    void Load(ResultSet result);
    // Runs the source and loads what it answers (again: also a result without rows).
    void Run(const std::shared_ptr<IRecordsetConnection>& connection, bool again);
    // The value of a column of the current row, which is known to exist.
    const Variant& Current(size_t index) const
    {
        return m_reader ? m_row[index] : m_rows[static_cast<size_t>(m_current)][index];
    }
    // While rows are read on demand: reads the current row, or moves to EOF past the last.
    void Settle();
    // Reads every row into values, for the moves and changes that work on all of them.
    void Materialize();
    void RequireBackwards() const;
    const std::vector<std::string>& Keys(const std::string& table);
    void LocateRow(const std::string& table, RowTable::Row row, bool withChanged, std::string& where,
                   std::vector<Variant>& params);
    void Store(RowTable::Row row, const ResultSet& returned, const std::string& table);

    std::shared_ptr<IRecordsetConnection> m_connection;
    std::string m_source;
    // How the last row added was written: the rows a set adds one after another mostly write
    // the same columns. Made for the columns the set has; a load forgets it.
    struct InsertPlan {
        std::string bound;          // '1' for each column bound, else '0'
        std::vector<char> based;    // whether each column has a base table
        std::string table;          // the base table written
        std::string sql;            // the INSERT
        std::vector<size_t> inTable; // the columns of that table
        std::vector<size_t> boundAt; // the columns bound, in the statement's order
    };
    InsertPlan m_insert;
    // What each added row's write uses, kept from row to row.
    std::vector<std::string> m_readBack;
    std::vector<size_t> m_readAt;
    std::vector<Variant> m_returned; // the values an insert read back
    std::vector<size_t> m_writtenAt;
    std::vector<char> m_asWritten;
    std::vector<Variant> m_params;
    LockTypeEnum m_lockType = adLockReadOnly;
    bool m_open = false;
    bool m_resolved = false;
    std::vector<ColumnInfo> m_columns;
    RowTable m_rows;
    std::vector<char> m_deleted;
    long m_deletedCount = 0;
    long m_current = -1; // -1 is BOF, m_rows.size() EOF
    EditModeEnum m_editMode = adEditNone;
    // The values of the row being edited, by column; reused from row to row.
    struct PendingValues {
        std::vector<Variant> values;
        std::vector<char> set;
        size_t count = 0;
        bool empty() const { return count == 0; }
        bool Has(size_t i) const { return i < set.size() && set[i]; }
        // A column of a row of the given width.
        void Put(size_t i, const Variant& value, size_t width) { Slot(i, width) = value; }
        void Put(size_t i, Variant&& value, size_t width) { Slot(i, width) = std::move(value); }
        // The value of column i, marked set.
        Variant& Slot(size_t i, size_t width)
        {
            if (i >= set.size())
                Widen(i, width);
            if (!set[i]) {
                set[i] = 1;
                ++count;
            }
            return values[i];
        }
        void Widen(size_t i, size_t width);
        void clear();
        // After every value set was moved out: what is left of them is empty.
        void Taken();
    };
    PendingValues m_pending;
    std::vector<Field> m_fieldObjects;
    Fields m_fields;
    // While rows are read as the set reaches them: the source, and the values of the current
    // row (m_live points at them while the set is on that row, else is null). m_rows then is
    // empty.
    std::unique_ptr<RowSource> m_reader;
    std::vector<Variant> m_row;
    const Variant* m_live = nullptr;
    bool m_forwardOnly = false;
};

// Reading a row that is not being edited is the common case: it stays inline.
inline const Variant& Field::GetValue() const
{
    const Recordset& rs = *m_owner;
    if (rs.m_live)
        return rs.m_live[m_index]; // no edit is pending while rows are read on demand
    if (!rs.m_reader && rs.m_editMode == adEditNone && rs.m_open && rs.IsRow(rs.m_current) &&
        !rs.m_deleted[static_cast<size_t>(rs.m_current)]) {
        return rs.m_rows[static_cast<size_t>(rs.m_current)][m_index];
    }
    return EditedValue();
}

} // namespace ado

using _RecordsetPtr = std::shared_ptr<ado::Recordset>;
