#pragma once
// The operations every record set of a 7.0 table has over its row buffer: the table with its
// key (the first two columns, the case and the table's own id), its foreign keys, the id-0
// placeholder row of a case, the opens by case and by id, inserting, saving and deleting rows
// through the rowset, and the dump. A table's class gives its column map and counter.
#include "kestrinconverter/tables/CKestrinTable.h"

#include "platform/win/WinHandle.h"

#include <cstdio>
#include <string>
#include <vector>

namespace KestrinConv {

// A composite key (CaseItemID, column) of this table pointing at (CaseItemID, parentColumn) of
// the parent, updated and deleted with it.
struct SKestrinForeignKey {
    std::string name; // "fk_..."
    std::string column;
    std::string parentTable;
    std::string parentColumn;
};

template <typename Row>
class CKestrinRowTable : public CKestrinTable {
public:
    CKestrinRowTable(CKestrinConnection& connection, const std::string& tableName)
        : CKestrinTable(connection, tableName)
    {
    }

    // The columns in table order: CaseItemID first, the table's id second.
    virtual const KestrinColumnMap<Row>& Columns() const = 0;
    // The table's constraints, in the order they are added.
    virtual std::vector<SKestrinForeignKey> ForeignKeys() const { return {}; }
    // The lines of one row in a dump, the last ending in an empty line; by default a
    // "<column>: <value>" line a column.
    virtual void DumpRow(std::FILE* file, const Row& row) const
    {
        for (const SKestrinColumn<Row>& c : Columns())
            std::visit(
                [&](auto member) {
                    using T = std::decay_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        std::fprintf(file, "%s: %s\n", c.name, (row.*member).c_str());
                    else if constexpr (std::is_same_v<T, double>)
                        std::fprintf(file, "%s: %f\n", c.name, row.*member);
                    else
                        std::fprintf(file, "%s: %d\n", c.name, static_cast<int>(row.*member));
                },
                c.field);
        std::fputs("\n", file);
    }

    bool CreateTable()
    {
        const KestrinColumnMap<Row>& columns = Columns();
        CKestrinTableDef definition(static_cast<int>(columns.size()), m_tableName, m_connection.GetProvider());
        for (size_t i = 0; i < columns.size(); ++i) {
            const SKestrinColumn<Row>& c = columns[i];
            std::visit(
                [&](auto member) {
                    using T = std::decay_t<decltype(std::declval<Row&>().*member)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        definition.AddTextColumn(c.name, c.width, c.nullable);
                    else if constexpr (std::is_same_v<T, double>)
                        definition.AddDateTimeColumn(c.name, c.nullable);
                    else if constexpr (std::is_same_v<T, uint8_t>)
                        definition.AddBitColumn(c.name, c.nullable, false, false);
                    else
                        definition.AddLongColumn(c.name, i < KeyColumnCount(), c.nullable, false);
                },
                c.field);
        }
        const bool created = m_connection.CreateTable(definition);
        Keep(m_connection.GetLastResult());
        return created;
    }

    // Each constraint in turn; the first that fails ends the step with false. A parent table
    // that is not there fails on every engine (SQLite would take the key and check it later).
    bool AddForeignKeys()
    {
        for (const SKestrinForeignKey& key : ForeignKeys()) {
            if (!m_connection.TableExists(key.parentTable)) {
                Keep(ado::DB_E_ERRORSINCOMMAND);
                return false;
            }
            SForeignKeyDdl ddl;
            ddl.table = m_tableName;
            ddl.name = key.name;
            ddl.parentTable = key.parentTable;
            ddl.columns = {"CaseItemID", key.column};
            ddl.parentColumns = {"CaseItemID", key.parentColumn};
            ddl.options = " ON UPDATE CASCADE ON DELETE CASCADE ";
            const bool added = m_connection.AddForeignKey(ddl);
            Keep(m_connection.GetLastResult());
            if (!added)
                return false;
        }
        return true;
    }

    // The case's row of id 0 that "none" points to; every other value zero or empty.
    bool InsertPlaceholder(uint32_t caseId)
    {
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(caseId, 0, cursor))
            return false;
        cursor.GetRow() = Row();
        CaseOf(cursor.GetRow()) = caseId;
        return Keep(cursor.Insert() ? S_OK : cursor.GetLastResult());
    }

    // Opens the caller's cursor, updatable, on every row of the case.
    bool OpenByCase(uint32_t caseId, CKestrinCursor<Row>& cursor)
    {
        return OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu") + CaseOrder(), cursor, true, caseId);
    }
    // The case's rows but the placeholder, each made a node by `make` and appended under the
    // parent in the order read; those read before a failure stay there. False without a parent.
    template <typename Parent, typename Make>
    bool AppendCaseRows(uint32_t caseId, Parent* parent, Make make)
    {
        if (!parent)
            return false;
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu") + CaseOrder(), cursor, false, caseId))
            return false;
        while (cursor.MoveNext())
            if (cursor.GetRow().dwID != 0)
                parent->AppendChild(make(cursor.GetRow()));
        return Keep(cursor.GetLastResult());
    }
    // Opens the cursor on a statement of this table: the format takes the column list, the
    // table name and up to three ids; its "?" markers the values.
    bool OpenSelect(const std::string& format, CKestrinCursor<Row>& cursor, bool updatable, uint32_t first = 0,
                    uint32_t second = 0, uint32_t third = 0, const std::vector<ado::Variant>& params = {})
    {
        cursor.Open(m_connection, Compose(format.c_str(), List(), m_tableName, first, second, third), updatable,
                    params);
        return Keep(cursor.GetLastResult());
    }
    // The same on the row of the id.
    bool OpenById(uint32_t caseId, uint32_t id, CKestrinCursor<Row>& cursor, bool updatable = true)
    {
        const std::string format = std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND ") + IdColumn() + " = %lu";
        cursor.Open(m_connection, Compose(format.c_str(), List(), m_tableName, caseId, id), updatable);
        return Keep(cursor.GetLastResult());
    }

    // The same on the rows of the ids (none: no row); the ids are numbers, never a caller's text.
    bool OpenByIdList(uint32_t caseId, const std::vector<uint32_t>& ids, CKestrinCursor<Row>& cursor,
                      bool updatable = true)
    {
        std::string list;
        for (uint32_t id : ids)
            list += (list.empty() ? "" : ", ") + std::to_string(id);
        const std::string format = std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND ") + IdColumn() + " IN (" +
                                   (list.empty() ? "NULL" : list) + ")";
        cursor.Open(m_connection, Compose(format.c_str(), List(), m_tableName, caseId), updatable);
        return Keep(cursor.GetLastResult());
    }
    // The same on the rows whose number column (by its position in the column map) holds the
    // value; false for a position that is no number column.
    bool OpenByColumn(uint32_t caseId, size_t column, uint32_t value, CKestrinCursor<Row>& cursor,
                      bool updatable = true)
    {
        const KestrinColumnMap<Row>& columns = Columns();
        if (column >= columns.size() || !std::holds_alternative<uint32_t Row::*>(columns[column].field))
            return Keep(E_INVALIDARG);
        const std::string format =
            std::string("SELECT %s FROM %s WHERE CaseItemID = %lu AND ") + columns[column].name + " = %lu";
        cursor.Open(m_connection, Compose(format.c_str(), List(), m_tableName, caseId, value), updatable);
        return Keep(cursor.GetLastResult());
    }
    // Deletes those rows: true when a row went.
    bool DeleteByColumn(uint32_t caseId, size_t column, uint32_t value)
    {
        CKestrinCursor<Row> cursor(Columns());
        return OpenByColumn(caseId, column, value, cursor) && DeleteAll(cursor);
    }

    // Inserts the row under its own id, or, when the case has a row of that id, under a new id
    // written back into the caller's row.
    bool InsertRow(Row& row)
    {
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(CaseOf(row), IdOf(row), cursor))
            return false;
        if (cursor.MoveNext()) {
            uint32_t id = 0;
            if (!AllocateId(CaseOf(row), id))
                return false;
            IdOf(row) = id;
        } else if (cursor.GetLastResult() < 0) {
            return Keep(cursor.GetLastResult());
        }
        cursor.GetRow() = row;
        return Keep(cursor.Insert() ? S_OK : cursor.GetLastResult());
    }
    // Inserts the row under a new id, written back into the caller's row.
    bool InsertNewRow(Row& row)
    {
        uint32_t id = 0;
        if (!AllocateId(CaseOf(row), id))
            return false;
        IdOf(row) = id;
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(CaseOf(row), id, cursor))
            return false;
        cursor.GetRow() = row;
        return Keep(cursor.Insert() ? S_OK : cursor.GetLastResult());
    }
    // Writes the row of the case: an id of 0 first gets a new one (written back); the row of
    // that id is updated when there is one, else inserted.
    bool SaveRow(uint32_t caseId, Row& row)
    {
        if (IdOf(row) == 0) {
            uint32_t id = 0;
            if (!AllocateId(caseId, id))
                return false;
            IdOf(row) = id;
        }
        CaseOf(row) = caseId;
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(caseId, IdOf(row), cursor))
            return false;
        const bool found = cursor.MoveNext();
        if (!found && cursor.GetLastResult() < 0)
            return Keep(cursor.GetLastResult());
        cursor.GetRow() = row;
        const bool written = found ? cursor.SetData() : cursor.Insert();
        return Keep(written ? S_OK : cursor.GetLastResult());
    }
    // Adds the row by one INSERT of every column, bound as a record set's insert binds them, its
    // text composed once: for a stage that only adds rows and reads none of them back (no record
    // set reads each new row back and keeps it). False, the engine's result kept, when the row
    // cannot be stored.
    bool AppendRow(const Row& row)
    {
        const _ConnectionPtr db = m_connection.GetAdoConnection();
        if (!db || !m_connection.IsOpen())
            return Keep(E_FAIL);
        const KestrinColumnMap<Row>& columns = Columns();
        if (m_append.empty()) {
            m_append = "INSERT INTO " + m_tableName + " (" + List() + ") VALUES (?";
            for (size_t i = 1; i < columns.size(); ++i)
                m_append += ", ?";
            m_append += ')';
        }
        std::vector<ado::Variant> values;
        values.reserve(columns.size());
        for (const SKestrinColumn<Row>& column : columns)
            values.push_back(KestrinBinder::Value(column, row));
        try {
            db->ExecuteWithParams(m_append, values);
            return Keep(S_OK);
        } catch (const ado::ComError& e) {
            return Keep(e.Error() < 0 ? e.Error() : E_FAIL);
        }
    }
    // Deletes the case's rows of the id (their children go with them through the keys): true
    // when a row went. A row that cannot be deleted ends the step.
    bool DeleteById(uint32_t caseId, uint32_t id)
    {
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(caseId, id, cursor))
            return false;
        return DeleteAll(cursor);
    }
    // Reads the case's row of the id into the buffer; false when there is none.
    bool LoadRow(uint32_t caseId, uint32_t id, Row& row)
    {
        CKestrinCursor<Row> cursor(Columns());
        if (!OpenById(caseId, id, cursor, false) || !cursor.MoveNext()) {
            Keep(cursor.GetLastResult());
            return false;
        }
        row = cursor.GetRow();
        return true;
    }

    // "Dump of Table <name>", then the lines of each row of the case.
    void Dump(const std::string& path, uint32_t caseId) override
    {
        WinStdioFile file(std::fopen(path.c_str(), "a"));
        if (!file)
            return;
        std::fprintf(file.Get(), "Dump of Table %s\n", m_tableName.c_str());
        CKestrinCursor<Row> cursor(Columns());
        cursor.Open(m_connection, Compose("SELECT %s FROM %s WHERE CaseItemID = %lu", List(), m_tableName, caseId),
                    false);
        if (!Keep(cursor.GetLastResult()))
            return;
        while (cursor.MoveNext())
            DumpRow(file.Get(), cursor.GetRow());
    }

protected:
    // The leading columns that make the primary key: the case and the table's own id, unless a
    // table says more.
    virtual size_t KeyColumnCount() const { return 2; }
    // Appended to the select of OpenByCase.
    virtual const char* CaseOrder() const { return ""; }
    bool DeleteAll(CKestrinCursor<Row>& cursor)
    {
        bool deleted = false;
        while (cursor.MoveFirst()) {
            if (!cursor.Delete())
                break;
            deleted = true;
        }
        Keep(cursor.GetLastResult());
        return deleted;
    }
    // For a table whose column names change (quoted for the open engine): the next statement
    // writes the list anew.
    void ResetColumnList() const
    {
        m_list.clear();
        m_append.clear();
    }
    const std::string& List() const
    {
        if (m_list.empty())
            m_list = ColumnList(Columns());
        return m_list;
    }
    const char* IdColumn() const { return Columns()[1].name; }
    uint32_t& CaseOf(Row& row) const { return row.*std::get<uint32_t Row::*>(Columns()[0].field); }
    uint32_t& IdOf(Row& row) const { return row.*std::get<uint32_t Row::*>(Columns()[1].field); }

private:
    mutable std::string m_list;
    mutable std::string m_append; // AppendRow's statement
};

} // namespace KestrinConv
