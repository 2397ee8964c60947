#include "CorvantisDB/connection/CInsertRecordWriter.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/IDdlRenderer.h"

#include <algorithm>
#include <iterator>

CInsertRecordWriter::CInsertRecordWriter(CCorvantisDB* db, const std::string& table, std::vector<std::string> columns,
                                         int identity, bool batched, _RecordsetPtr shape)
    : m_pDB(db), m_shape(std::move(shape)), m_table(table), m_columns(std::move(columns)), m_nIdentity(identity), m_bBatched(batched),
      m_bBulk(batched)
{
    const IDdlRenderer& names = db->GetDialect().Ddl();
    m_quotedTable = names.Name(table);
    for (const std::string& c : m_columns)
        m_quoted.push_back(names.Name(c));
}

void CInsertRecordWriter::AddNew()
{
    // The cells keep what they held, their texts' storage serving the next values.
    m_row.resize(m_columns.size());
    m_written.assign(m_columns.size(), 0);
    m_bAdding = true;
}

void CInsertRecordWriter::SetFieldValue(unsigned long, unsigned long, const _variant_t& column, const _variant_t& value)
{
    const long index = column.ToLong();
    if (index < 0)
        throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the table's");
    Put(static_cast<size_t>(index), value);
}

void CInsertRecordWriter::TakeFieldValue(unsigned long, unsigned long, int index, _variant_t&& value)
{
    if (index < 0)
        throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the table's");
    Put(static_cast<size_t>(index), std::move(value));
}

_variant_t* CInsertRecordWriter::PendingValue(int index)
{
    if (index < 0)
        throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the table's");
    return &Given(static_cast<size_t>(index));
}

void CInsertRecordWriter::Put(size_t index, const _variant_t& value)
{
    Given(index) = value;
}

void CInsertRecordWriter::Put(size_t index, _variant_t&& value)
{
    Given(index) = std::move(value);
}

_variant_t& CInsertRecordWriter::Given(size_t index)
{
    if (!m_bAdding || index >= m_row.size())
        throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the table's");
    m_written[index] = 1;
    return m_row[index];
}

void CInsertRecordWriter::Update()
{
    if (!m_bAdding)
        throw ado::ComError(E_FAIL, "This record writer only takes new records");
    m_bAdding = false;
    if (std::find(m_written.begin(), m_written.end(), 1) == m_written.end())
        throw ado::ComError(E_FAIL, "No column values were given for the row");
    m_nNewId = -1;
    if (m_nIdentity >= 0 && !m_written[m_nIdentity]) {
        InsertReadingIdentity();
        return;
    }
    if (m_written != m_batchColumns) {
        Flush();
        m_batchColumns = m_written;
        const size_t width = static_cast<size_t>(std::count(m_written.begin(), m_written.end(), 1));
        m_nBatchRows = m_bBatched ? std::clamp<size_t>(kMaxBoundValues / width, 1, kMaxBatchRows) : 1;
    }
    if (m_nPendingRows == 0)
        m_pending.reserve(m_nBatchRows * static_cast<size_t>(std::count(m_written.begin(), m_written.end(), 1)));
    for (size_t i = 0; i < m_row.size(); ++i)
        if (m_written[i])
            m_pending.push_back(std::move(m_row[i]));
    if (++m_nPendingRows == m_nBatchRows)
        Flush();
}

std::string CInsertRecordWriter::Compose(const Marks& columns, size_t rows) const
{
    std::string names, marks;
    for (size_t i = 0; i < m_quoted.size(); ++i) {
        if (!columns[i])
            continue;
        names += (names.empty() ? "" : ", ") + m_quoted[i];
        marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = "INSERT INTO " + m_quotedTable + " (" + names + ") VALUES ";
    for (size_t r = 0; r < rows; ++r)
        sql += (r ? ", (" : "(") + marks + ")";
    return sql;
}

void CInsertRecordWriter::Flush()
{
    if (m_nPendingRows == 0)
        return;
    const size_t rows = m_nPendingRows;
    std::vector<_variant_t> values;
    values.swap(m_pending);
    m_nPendingRows = 0;
    // The engine's bulk path where it has one (PostgreSQL: COPY), else one INSERT.
    if (m_bBulk) {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_quoted.size(); ++i)
            if (m_batchColumns[i])
                names.push_back(m_quoted[i]);
        if (Connection().CopyIn(m_quotedTable, names, values))
            return;
        m_bBulk = false;
    }
    // Parsing a many-row INSERT costs more a row than running it: a long batch goes as runs of
    // one shorter statement, parsed once, under one savepoint so that it is still written whole
    // or not at all. Its last rows go by a statement of their own count: one row at a time costs
    // the engine more a row than parsing it into that statement.
    const size_t width = values.size() / rows;
    const size_t chunk = std::min(rows, kStatementRows);
    if (chunk != m_nStatementRows || m_statementColumns != m_batchColumns) {
        m_statement = Compose(m_batchColumns, chunk);
        m_nStatementRows = chunk;
        m_statementColumns = m_batchColumns;
    }
    if (chunk == rows) {
        Connection().ExecuteWithParams(m_statement, values);
        return;
    }
    CTransaction whole(m_pDB);
    std::vector<_variant_t> part;
    for (size_t first = 0; first < rows; first += chunk) {
        const size_t n = std::min(chunk, rows - first);
        part.assign(std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(first * width)),
                    std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>((first + n) * width)));
        Connection().ExecuteWithParams(n == chunk ? m_statement : Compose(m_batchColumns, n), part);
    }
    if (!whole.Commit())
        throw ado::ComError(E_FAIL, "The rows written to " + m_table + " could not be kept");
}

ado::Connection& CInsertRecordWriter::Connection()
{
    if (!m_pDB || !m_pDB->GetConnection())
        throw ado::ComError(E_POINTER, "The record writer has no database");
    return *m_pDB->GetConnection();
}

void CInsertRecordWriter::InsertReadingIdentity()
{
    Flush(); // rows keep their order
    const ado::ColumnInfo* identity = nullptr;
    if (m_shape && static_cast<size_t>(m_nIdentity) < m_shape->GetColumns().size() &&
        !m_shape->GetColumns()[m_nIdentity].baseColumn.empty())
        identity = &m_shape->GetColumns()[m_nIdentity];
    if (m_identityStatement.empty() || m_identityColumns != m_written || m_bIdentityByEngine != (identity != nullptr)) {
        m_identityStatement = Compose(m_written, 1);
        if (!identity)
            m_identityStatement += m_pDB->GetDialect().IdentityReadBack(m_columns[m_nIdentity]);
        m_identityColumns = m_written;
        m_bIdentityByEngine = identity != nullptr;
        m_writtenAt.clear();
        for (size_t i = 0; i < m_written.size(); ++i)
            if (m_written[i])
                m_writtenAt.push_back(i);
    }
    if (identity) {
        if (m_identityColumn.size() != 1 || m_identityColumn[0] != identity->baseColumn)
            m_identityColumn.assign(1, identity->baseColumn);
        // The values are bound where the row's cells hold them: nothing is copied for the run,
        // and the identity comes back into a vector kept from row to row.
        Connection().InsertRowInto(m_identityStatement, ado::BoundValues(m_row, m_writtenAt), identity->baseTable,
                                   m_identityColumn, m_readBack);
        if (!m_readBack.empty() && !m_readBack[0].IsNullOrEmpty())
            m_nNewId = static_cast<int32_t>(m_readBack[0].ToInt64());
        return;
    }
    // A text trades places with the row's cell, each keeping its storage for later rows; a
    // value without one is copied, which costs less than the trade.
    m_values.resize(m_writtenAt.size());
    for (size_t at = 0; at < m_writtenAt.size(); ++at) {
        _variant_t& cell = m_row[m_writtenAt[at]];
        if (cell.Text().empty())
            m_values[at] = cell;
        else
            std::swap(m_values[at], cell);
    }
    const ado::ResultSet r = Connection().ExecuteWithParams(m_identityStatement, m_values);
    if (!r.rows.empty() && !r.rows[0][0].IsNullOrEmpty())
        m_nNewId = static_cast<int32_t>(r.rows[0][0].ToInt64());
}
