/*
 * Reads Jet tables through mdbtools, which formats most fields as text into bound buffers; the
 * text is then turned into typed values. Open loads the catalog and sets the text formats,
 * TableNames lists the user tables, OpenTable binds one buffer per column, and NextRow is called
 * until it returns 0. State owns the handle, the one open table and its buffers, so opening a
 * table ends the reading of the one before. OLE fields bypass the buffers and are fetched whole.
 */
#include "platform/jet/tool/MdbTableReader.h"

#include "platform/win/CivilDate.h"

#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace jet {
namespace {
// Every bound column gets a buffer of this size: mdbtools copies up to it, so a longer memo
// would be cut; 1 MB holds every text a Kestrin database keeps.
constexpr size_t kBindSize = 1 << 20;

void CloseMdb(MdbHandle* mdb)
{
    if (mdb)
        mdb_close(mdb);
}
void FreeTable(MdbTableDef* table)
{
    if (table)
        mdb_free_tabledef(table);
}

// Several Jet types share a kind: money and numeric values become doubles like the floating types,
// and a type not listed is taken as text.
ColumnKind KindOf(int type)
{
    switch (type) {
    case MDB_BOOL: return ColumnKind::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return ColumnKind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return ColumnKind::Real;
    case MDB_DATETIME: return ColumnKind::DateTime;
    case MDB_BINARY:
    case MDB_OLE: return ColumnKind::Binary;
    case MDB_REPID: return ColumnKind::Guid;
    default: return ColumnKind::Text;
    }
}

// "YYYY-MM-DD HH:MM:SS" as mdbtools writes a date with the format set in Open, back to an OLE
// date.
bool ParseDate(const char* text, double& date)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6 || mo < 1 || mo > 12 || d < 1 ||
        d > 31)
        return false;
    // 25569 is the OLE day number of 1970-01-01, from which the civil day count starts.
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + 25569;
    const double time = (h * 3600 + mi * 60 + s) / 86400.0;
    // Before day 0 the time is subtracted, as the fraction of an OLE date runs forward from its
    // day: 1899-12-29 06:00 is day -1 and time 0.25, which gives -1.25.
    date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}
} // namespace

struct CMdbTableReader::State {
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;
    std::vector<int> types;
    ~State()
    {
        // The table was read through the handle, so it is freed while the handle is still open.
        FreeTable(table);
        CloseMdb(mdb);
    }
};

CMdbTableReader::CMdbTableReader() : m_state(std::make_unique<State>()) {}
CMdbTableReader::~CMdbTableReader() = default;

bool CMdbTableReader::Open(const std::string& path, std::string& error)
{
    m_state->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!m_state->mdb) {
        error = "The file " + path + " cannot be opened as a Jet database";
        return false;
    }
    // These formats are a contract with NextRow: ParseDate expects exactly this date layout, and
    // strtol needs yes/no values as numbers.
    mdb_set_date_fmt(m_state->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(m_state->mdb);
    mdb_set_repid_fmt(m_state->mdb, MDB_BRACES_4_2_2_8);
    mdb_set_bind_size(m_state->mdb, kBindSize);
    if (!mdb_read_catalog(m_state->mdb, MDB_TABLE)) {
        error = "The table list of " + path + " cannot be read";
        return false;
    }
    return true;
}

bool CMdbTableReader::TableNames(std::vector<std::string>& names, std::string& error)
{
    names.clear();
    MdbHandle* mdb = m_state->mdb;
    if (!mdb || !mdb->catalog) {
        error = "No Jet database is open";
        return false;
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // Jet's own system tables are left out, so a copy holds the user's tables only.
        if (entry && entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            names.emplace_back(entry->object_name);
    }
    return true;
}

bool CMdbTableReader::OpenTable(const std::string& name, std::vector<Column>& columns, std::string& error)
{
    // The old table is bound to the buffers that are reassigned below, so it goes first. The
    // pointer is cleared so that a failed open does not leave it to be freed twice.
    FreeTable(m_state->table);
    m_state->table = nullptr;
    MdbCatalogEntry* found = nullptr;
    MdbHandle* mdb = m_state->mdb;
    for (unsigned i = 0; mdb && i < mdb->num_catalog && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry && entry->object_type == MDB_TABLE && name == entry->object_name)
            found = entry;
    }
    // The table is stored in State as soon as it is read, so if its columns fail, the next
    // OpenTable or the destructor still frees it.
    if (!found || !(m_state->table = mdb_read_table(found)) || !mdb_read_columns(m_state->table) ||
        !m_state->table->columns) {
        error = "The table " + name + " cannot be read";
        return false;
    }
    MdbTableDef* table = m_state->table;
    const unsigned count = table->num_cols;
    // g_ptr_array_index checks no bounds, so a damaged column count must be caught before the
    // loops use it as an index.
    if (count == 0 || count > MDB_MAX_COLS || table->columns->len < count) {
        error = "The table " + name + " has a damaged column list";
        return false;
    }
    columns.clear();
    // All buffers get their final size before the binding, since mdbtools keeps their addresses
    // and those of the lengths; resizing later would leave it writing to freed memory. The extra
    // byte lies beyond the bind size and stays zero, so strlen ends inside the buffer. A table of
    // 100 columns takes about 100 MB.
    m_state->buffers.assign(count, std::vector<char>(kBindSize + 1, '\0'));
    m_state->lengths.assign(count, 0);
    m_state->types.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        columns.push_back({column->name, KindOf(column->col_type)});
        m_state->types[i] = column->col_type;
        // mdbtools numbers columns from 1.
        mdb_bind_column(table, static_cast<int>(i + 1), m_state->buffers[i].data(), &m_state->lengths[i]);
    }
    mdb_rewind_table(table);
    return true;
}

int CMdbTableReader::NextRow(std::vector<Value>& row, std::string& error)
{
    MdbTableDef* table = m_state->table;
    if (!table) {
        error = "No table is open";
        return -1;
    }
    // A NULL text is recognised by an empty buffer, so what the previous row left there must be
    // wiped before the fetch.
    for (size_t i = 0; i < m_state->buffers.size(); ++i) {
        m_state->lengths[i] = 0;
        m_state->buffers[i][0] = '\0';
    }
    if (!mdb_fetch_row(table))
        return 0;
    row.assign(m_state->buffers.size(), Value());
    for (size_t i = 0; i < row.size(); ++i) {
        Value& value = row[i];
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        const char* text = m_state->buffers[i].data();
        const int length = m_state->lengths[i];
        const int type = m_state->types[i];
        if (type == MDB_OLE) {
            size_t size = 0;
            // The whole object comes back in allocated memory, which is freed here after copying;
            // without one the value stays null.
            void* bytes = mdb_ole_read_full(m_state->mdb, column, &size);
            if (bytes) {
                value.isNull = false;
                value.bytes.assign(static_cast<const char*>(bytes), size);
                std::free(bytes);
            }
            continue;
        }
        // Text and memo pass on to their own null test below, and a Jet yes/no field has no NULL.
        if (length <= 0 && type != MDB_TEXT && type != MDB_MEMO && type != MDB_BOOL)
            continue; // NULL
        value.isNull = false;
        switch (KindOf(type)) {
        case ColumnKind::Bool:
            value.integer = std::strtol(text, nullptr, 10);
            break;
        case ColumnKind::Integer:
            value.integer = std::strtoll(text, nullptr, 10);
            break;
        case ColumnKind::Real:
            value.real = std::strtod(text, nullptr);
            break;
        case ColumnKind::DateTime:
            // A date that does not parse becomes null instead of failing the row.
            value.isNull = !ParseDate(text, value.real);
            break;
        case ColumnKind::Binary:
            // Copied by length, as binary data may hold zero bytes; the text kinds below end at
            // the first zero.
            value.bytes.assign(text, static_cast<size_t>(length));
            break;
        case ColumnKind::Text:
        case ColumnKind::Guid:
            if (length <= 0 && !text[0]) {
                // mdbtools binds no length for NULL text
                value.isNull = length <= 0;
                if (value.isNull)
                    break;
            }
            value.bytes.assign(text, std::strlen(text));
            break;
        }
    }
    return 1;
}

} // namespace jet
