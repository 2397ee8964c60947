#pragma once
// The reader of one table of an old Kestrin project: it runs one SELECT on the source database's
// connection and binds result column i, by its ordinal, into the field of the row record that the
// record type's column map names, handing the rows over one at a time, forward only. Each fetch
// overwrites the record (its texts keep their storage, so rows cost no allocation once the
// longest text was met).
//
// The old readers took whatever the data source converted and stopped a table at the first row
// it could not convert. Here a cell always reads: NULL as 0 or empty, a value of another kind (a
// SQLite file keeps any value in any column) or an integer out of the field's range as 0 or
// empty, and a text cut to its field's N - 1 characters (at its first NUL, as a text buffer
// ends there). Each of these is logged once per table and column, and the row is delivered.
#include "kestrinconverter/convert/LegacyRows.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tables/CKestrinTable.h"
#include "platform/ado/AdoRecordset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {
namespace Legacy {

// What the data source answers when no row is left.
constexpr int32_t kDbEndOfRowset = 0x00040EC6;
// A column of the map that the statement's result does not have.
constexpr int32_t kDbBadOrdinal = static_cast<int32_t>(0x80040E55u);

// How a cell was read into its field.
enum class ELegacyCell : uint8_t { eValue, eNull, eOtherKind, eCut };
constexpr size_t kLegacyCellKinds = 4;
ELegacyCell ReadLegacyCell(const ado::Variant& value, uint32_t& field);
ELegacyCell ReadLegacyCell(const ado::Variant& value, uint8_t& field);
ELegacyCell ReadLegacyCell(const ado::Variant& value, double& field);
// A text field of `bytes` bytes holds at most bytes - 1 characters.
ELegacyCell ReadLegacyCell(const ado::Variant& value, uint32_t bytes, std::string& field);
// The table a "SELECT ... FROM <table>" names, for the log.
std::string LegacyTableOfCommand(const std::string& commandText);
// Logs that a column's cell was mended (its first time in a table only: the caller keeps count).
void LogLegacyCell(const std::string& table, const char* column, ELegacyCell kind);

template <typename Row>
class CLegacyTableReader {
public:
    CLegacyTableReader() : m_parameters(LegacyKeyParameters<Row>()) {}
    ~CLegacyTableReader() { Close(); }
    CLegacyTableReader(const CLegacyTableReader&) = delete;
    CLegacyTableReader& operator=(const CLegacyTableReader&) = delete;

    // Runs the command on the session: 0, or the failure's result code (a table the source does
    // not have, a column of the map the result lacks, a closed session).
    int32_t Open(CKestrinConnection& session, const std::string& commandText)
    {
        Close();
        m_table = LegacyTableOfCommand(commandText);
        m_logged.assign(Columns().size(), {});
        const _ConnectionPtr connection = session.GetAdoConnection();
        if (!connection || !session.IsOpen())
            return E_FAIL;
        auto rs = std::make_shared<ado::Recordset>();
        rs->PutForwardOnly(true);
        try {
            rs->Open(commandText, connection, ado::adOpenForwardOnly, ado::adLockReadOnly);
        } catch (const ado::ComError& e) {
            return e.Error() < 0 ? e.Error() : E_FAIL;
        }
        if (rs->GetState() != ado::adStateOpen)
            return E_FAIL; // a statement without rows
        for (const SLegacyColumn<Row>& column : Columns())
            if (column.ordinal == 0 || column.ordinal > rs->GetColumns().size())
                return kDbBadOrdinal;
        m_rs = std::move(rs);
        m_started = false;
        return S_OK;
    }
    // "SELECT <column list> FROM <table>" of the table record set's name, on its connection.
    int32_t Open(CKestrinTable& table) { return Open(table.GetConnection(), LegacySelect<Row>(table.GetTableName())); }

    // 0 when a row was read into the record, kDbEndOfRowset when none is left, else the failure.
    int32_t MoveNext()
    {
        if (!m_rs)
            return E_UNEXPECTED;
        return Fetch([&] {
            if (m_started && !m_rs->GetadoEOF())
                m_rs->MoveNext();
        });
    }
    // The first row again: the statement runs anew.
    int32_t MoveFirst()
    {
        if (!m_rs)
            return E_UNEXPECTED;
        return Fetch([&] {
            if (m_started)
                m_rs->Requery();
        });
    }
    // Harmless on a reader never opened or whose Open failed.
    void Close()
    {
        if (m_rs && m_rs->GetState() == ado::adStateOpen) {
            try {
                m_rs->Close();
            } catch (const ado::ComError&) {
            }
        }
        m_rs.reset();
        m_started = false;
    }

    const Row& GetRow() const { return m_row; }
    bool IsOpen() const { return m_rs != nullptr; }
    // Cells read as 0 or empty, or cut, since Open.
    uint64_t GetMendedCells() const { return m_mended; }
    static const LegacyColumnMap<Row>& Columns() { return LegacyLayout<Row>::Columns(); }
    const LegacyParameterMap<Row>& GetKeyParameters() const { return m_parameters; }

private:
    template <typename Step>
    int32_t Fetch(Step step)
    {
        try {
            step();
            m_started = true;
            if (m_rs->GetadoEOF())
                return kDbEndOfRowset;
            Bind();
            return S_OK;
        } catch (const ado::ComError& e) {
            return e.Error() < 0 ? e.Error() : E_FAIL;
        }
    }
    void Bind()
    {
        const LegacyColumnMap<Row>& columns = Columns();
        for (size_t i = 0; i < columns.size(); ++i) {
            const SLegacyColumn<Row>& column = columns[i];
            const ado::Variant& value = m_rs->FieldAt(column.ordinal - 1).GetValue();
            const ELegacyCell read = std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), std::string Row::*>)
                        return ReadLegacyCell(value, column.bytes, m_row.*member);
                    else
                        return ReadLegacyCell(value, m_row.*member);
                },
                column.field);
            if (read == ELegacyCell::eValue)
                continue;
            ++m_mended;
            bool& logged = m_logged[i][static_cast<size_t>(read)];
            if (!logged) {
                logged = true;
                LogLegacyCell(m_table, column.name, read);
            }
        }
    }

    Row m_row{};
    LegacyParameterMap<Row> m_parameters;
    std::shared_ptr<ado::Recordset> m_rs;
    bool m_started = false;
    std::string m_table;
    std::vector<std::array<bool, kLegacyCellKinds>> m_logged;
    uint64_t m_mended = 0;
};

} // namespace Legacy
} // namespace KestrinConv
