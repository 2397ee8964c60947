#pragma once
// The record writer of a set that only adds rows: the values of each new record by the set's
// field index, written through one INSERT text composed once per choice of columns, which the
// engine keeps prepared. A row whose identity the engine gives is written at once and its
// identity read back; batched, rows without one gather into many-row INSERTs (or the engine's
// bulk path) until Flush.
#include "CorvantisDB/connection/CUpdateableRecordset.h"
#include "platform/ado/AdoConnection.h"

#include <string>
#include <vector>

class CCorvantisDB;

class CInsertRecordWriter : public IUpdateableRecordset {
public:
    // Values bound to one statement: within what the engines keep prepared, so that every full
    // batch of a table runs one statement parsed and planned once.
    static constexpr size_t kMaxBoundValues = ado::kMaxPreparedValues;
    static constexpr size_t kMaxBatchRows = 500;
    // The rows of one INSERT statement of a batch that has no bulk path.
    static constexpr size_t kStatementRows = 64;

    // The table's columns by the set's field index; identity is the index of its identity
    // column, or -1. Unbatched, every row is written by its Update.
    // With the set's record set, once open on the table's columns, the engine reads a new
    // identity back its own way (SQLite: the rowid the INSERT gave, with no RETURNING, which
    // gathers the returned row in a table of its own at every run).
    CInsertRecordWriter(CCorvantisDB* db, const std::string& table, std::vector<std::string> columns, int identity,
                        bool batched, _RecordsetPtr shape = nullptr);

    void AddNew() override;
    void SetFieldValue(unsigned long, unsigned long, const _variant_t& column, const _variant_t& value) override;
    void TakeFieldValue(unsigned long, unsigned long, int index, _variant_t&& value) override;
    // The cell of the row being added, given a value now: a typed setter fills it in place.
    _variant_t* PendingValue(int index) override;
    void Update() override;
    // A value of the row being added, by the set's field index, as SetFieldValue takes it.
    void Put(size_t index, const _variant_t& value);
    void Put(size_t index, _variant_t&& value);
    void Delete() override { throw ado::ComError(E_FAIL, "This record writer only takes new records"); }
    void CancelUpdate() override { m_bAdding = false; }
    long GetNewRecordId() override { return m_nNewId; }
    bool IsDirectSQL() override { return true; }

    // Writes the rows gathered; raises the engine's error, the batch gone either way.
    void Flush();

private:
    // Which of the set's fields a row gave, by field index (bytes, compared by one memcmp).
    using Marks = std::vector<char>;

    ado::Connection& Connection();
    // The row's cell of a field given a value now.
    _variant_t& Given(size_t index);
    void InsertReadingIdentity();
    // "INSERT INTO <table> (<the columns written>) VALUES " and one "(?, ...)" a row.
    std::string Compose(const Marks& columns, size_t rows) const;

    CCorvantisDB* m_pDB;
    _RecordsetPtr m_shape;
    std::string m_table, m_quotedTable;
    std::vector<std::string> m_columns, m_quoted;
    int m_nIdentity;
    bool m_bBatched;
    bool m_bAdding = false;
    // The row being added; a field not given this row keeps an older value, never written.
    std::vector<_variant_t> m_row;
    Marks m_written;
    // The batch being gathered: its columns, its values row after row.
    Marks m_batchColumns;
    size_t m_nBatchRows = 1;
    std::vector<_variant_t> m_pending;
    size_t m_nPendingRows = 0;
    // The last statements composed, for the next row or batch of the same shape.
    std::string m_statement;
    size_t m_nStatementRows = 0;
    Marks m_statementColumns;
    std::string m_identityStatement;
    Marks m_identityColumns;
    // The row's cells of the identity statement's values, in its order.
    std::vector<size_t> m_writtenAt;
    bool m_bIdentityByEngine = false;
    // A row read back by its identity: its values and the identity's column, kept for the next.
    std::vector<_variant_t> m_values;
    std::vector<std::string> m_identityColumn;
    std::vector<_variant_t> m_readBack; // the identity read back, by the set's record set
    int32_t m_nNewId = -1;
    bool m_bBulk; // batched, until the engine answers it has no bulk path
};
