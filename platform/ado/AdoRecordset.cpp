/*
 * Implements a cursor over the rows of one query, which come either from a live RowSource or from
 * a RowTable in memory. Run installs the reader after Load has reset the state, and Settle then
 * keeps m_live on the current row's values. Edits and Find first call Materialize, which stores
 * the rows and drops the reader. Pending values wait beside the rows until Update sends them as an
 * INSERT or UPDATE, and moves over stored rows save a pending edit the same way. Deleted rows stay
 * in place under a flag, and NextLive steps over them.
 */
#include "platform/ado/AdoRecordset.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace ado {
namespace {

[[noreturn]] void NoCurrent()
{
    throw ComError(DB_E_NOCURRENTRECORD, "Either BOF or EOF is True, or the current record has been deleted. "
                                         "Requested operation requires a current record.");
}

[[noreturn]] void NotUpdatable()
{
    throw ComError(DB_E_NOTSUPPORTED, "Current Recordset does not support updating. This may be a limitation of "
                                      "the provider, or of the selected locktype.");
}

// Appends a name in double quotes, each inner double quote doubled (QuoteSqlIdentifier's form).
void AppendIdentifier(std::string& out, const std::string& name)
{
    out += '"';
    // Each pass copies up to and including the next inner quote and then adds a second one: a"b
    // goes out as a", then ", then b, all between the outer quotes.
    for (size_t at = 0;;) {
        const size_t quote = name.find('"', at);
        if (quote == std::string::npos) {
            out.append(name, at, std::string::npos);
            break;
        }
        out.append(name, at, quote + 1 - at);
        out += '"';
        at = quote + 1;
    }
    out += '"';
}

[[noreturn]] void NoBaseTable()
{
    throw ComError(DB_E_NOTSUPPORTED, "Insufficient base table information for updating or refreshing.");
}

std::string Lower(std::string s)
{
    // The parameter is an unsigned char because std::tolower is undefined for the negative values
    // that bytes above 127 have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsNumberType(DataTypeEnum t)
{
    switch (t) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adBigInt:
    case adNumeric:
    case adBoolean:
        return true;
    default:
        return false;
    }
}

// Matches without regard to letter case. A wildcard, * or %, works only as the first or last
// character: *ab* looks for ab anywhere, *ab at the end, ab* at the start, and a pattern without
// one must equal the whole text.
bool LikeMatch(const std::string& text, const std::string& pattern)
{
    std::string p = Lower(pattern), t = Lower(text);
    for (char& c : p)
        if (c == '%')
            c = '*';
    const bool lead = !p.empty() && p.front() == '*';
    // A lone * counts as leading only; counted at both ends, the length below would be 1 - 1 - 1
    // and wrap around. Its core is empty, so it matches every text.
    const bool trail = p.size() > 1 && p.back() == '*';
    std::string core = p.substr(lead ? 1 : 0, p.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
    if (lead && trail)
        return t.find(core) != std::string::npos;
    if (lead)
        return t.size() >= core.size() && t.compare(t.size() - core.size(), core.size(), core) == 0;
    if (trail)
        return t.rfind(core, 0) == 0;
    return t == core;
}

struct Criterion {
    std::string name;
    std::string op;
    Variant value;
};

// Reads a single comparison: [Unit Price] >= 5 gives the name Unit Price, the operator >= and the
// double 5. Conditions cannot be joined: in a = 1 AND b = 2 the value would be 1 AND b = 2, which
// is no number and raises E_INVALIDARG.
Criterion ParseCriterion(const std::string& text)
{
    auto bad = [&]() -> Criterion {
        throw ComError(E_INVALIDARG, "Arguments are of the wrong type, are out of acceptable range, or are in "
                                     "conflict with one another.");
    };
    size_t i = 0;
    const size_t n = text.size();
    auto skip = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    Criterion c;
    skip();
    if (i < n && text[i] == '[') {
        const size_t close = text.find(']', i);
        if (close == std::string::npos)
            return bad();
        c.name = text.substr(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const size_t b = i;
        while (i < n && !std::isspace(static_cast<unsigned char>(text[i])) && !std::strchr("=<>", text[i]))
            ++i;
        c.name = text.substr(b, i - b);
    }
    skip();
    // The two-character operators are tried first, or <= would be taken as < with a value that
    // begins with =.
    for (const char* op : {"<=", ">=", "<>", "=", "<", ">"})
        if (text.compare(i, std::strlen(op), op) == 0) {
            c.op = op;
            i += std::strlen(op);
            break;
        }
    if (c.op.empty() && strncasecmp(text.c_str() + i, "LIKE", 4) == 0) {
        c.op = "LIKE";
        i += 4;
    }
    if (c.name.empty() || c.op.empty())
        return bad();
    skip();
    if (i < n && (text[i] == '\'' || text[i] == '#')) {
        const char q = text[i++];
        std::string v;
        for (; i < n; ++i) {
            if (text[i] == q) {
                // Two single quotes in a row stand for one inside the text, so 'it''s' gives it's;
                // # has no such doubling.
                if (q == '\'' && i + 1 < n && text[i + 1] == q) {
                    v += q;
                    ++i;
                    continue;
                }
                break;
            }
            v += text[i];
        }
        // The loop stops on the closing quote, so reaching the end of the text means there was
        // none.
        if (i >= n)
            return bad();
        if (q == '#') {
            double d = 0;
            if (!ParseIsoDate(v, &d))
                return bad();
            c.value = Variant::Date(d);
        } else {
            c.value = Variant(v);
        }
    } else {
        std::string v = text.substr(i);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.pop_back();
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // The whole remainder must read as a number; the empty text needs its own test because
        // strtod stops at the terminator there too.
        if (v.empty() || *end != '\0')
            return bad();
        c.value = Variant(d);
    }
    return c;
}

// Compares as dates if either value is a date, as numbers if the criterion is a number or the
// column has a number type, and otherwise as text without regard to case. The column's type
// matters for a quoted criterion: as text, 10 would sort before 9.
bool Meets(const Variant& field, DataTypeEnum type, const Criterion& c)
{
    // A null meets no criterion, not even <>.
    if (field.IsNullOrEmpty())
        return false;
    int cmp = 0;
    if (c.op == "LIKE")
        return LikeMatch(field.ToString(), c.value.ToString());
    try {
        if (c.value.vt() == VT_DATE || field.vt() == VT_DATE) {
            const double a = field.ToDate(), b = c.value.ToDate();
            cmp = a < b ? -1 : a > b ? 1 : 0;
        } else if (c.value.vt() == VT_R8 || IsNumberType(type)) {
            const double a = field.ToDouble(), b = c.value.ToDouble();
            cmp = a < b ? -1 : a > b ? 1 : 0;
        } else {
            cmp = strcasecmp(field.ToString().c_str(), c.value.ToString().c_str());
        }
    } catch (const ComError&) {
        return false; // a value that cannot be compared does not meet the criterion
    }
    if (c.op == "=")
        return cmp == 0;
    if (c.op == "<>")
        return cmp != 0;
    if (c.op == "<")
        return cmp < 0;
    if (c.op == ">")
        return cmp > 0;
    if (c.op == "<=")
        return cmp <= 0;
    // Only >= is left here, since ParseCriterion yields no other operator.
    return cmp >= 0;
}

} // namespace

// Field -------------------------------------------------------------------------------------

const std::string& Field::GetName() const
{
    return m_owner->m_columns[m_index].name;
}

DataTypeEnum Field::GetType() const
{
    return m_owner->m_columns[m_index].type;
}

long Field::GetDefinedSize() const
{
    return m_owner->m_columns[m_index].definedSize;
}

long Field::GetActualSize() const
{
    const Variant& v = GetValue();
    if (v.IsNullOrEmpty())
        return 0;
    if (v.vt() == VT_BSTR || v.vt() == VT_BLOB || v.vt() == VT_DECIMAL)
        return static_cast<long>(v.Text().size());
    return GetDefinedSize();
}

namespace {
// One shared null, so that accessors answering a reference have something that outlives the call.
const Variant& NullValue()
{
    static const Variant null = Variant::Null();
    return null;
}
} // namespace

// During an edit this answers the pending value where the column was set; otherwise null for a row
// being added and the stored value for an existing one.
const Variant& Field::EditedValue() const
{
    Recordset& rs = *m_owner;
    // Values are pending only while a row is edited.
    if (rs.m_editMode == adEditNone) {
        rs.RequireCurrent();
        return rs.Current(m_index);
    }
    if (rs.m_pending.Has(m_index))
        return rs.m_pending.values[m_index];
    if (rs.m_editMode == adEditAdd)
        return NullValue();
    rs.RequireCurrent();
    return rs.m_rows[static_cast<size_t>(rs.m_current)][m_index];
}

const Variant& Field::GetOriginalValue() const
{
    Recordset& rs = *m_owner;
    if (rs.m_editMode == adEditAdd)
        return NullValue();
    rs.RequireCurrent();
    return rs.Current(m_index);
}

// Makes sure an edit is under way. The lock type is checked before Materialize, so a read-only set
// raises without reading the rest of its rows; the current row is checked after it, against the
// rows now in memory. A row being added needs no current row.
void Field::BeginPut() const
{
    Recordset& rs = *m_owner;
    rs.RequireUpdatable();
    rs.Materialize();
    if (rs.m_editMode == adEditNone) {
        rs.RequireCurrent();
        rs.m_editMode = adEditInProgress;
    }
}

void Field::PutValue(const Variant& value)
{
    BeginPut();
    m_owner->m_pending.Put(m_index, value, m_owner->m_columns.size());
}

Variant& Field::PendingValue()
{
    Recordset& rs = *m_owner;
    // A row being edited is in an open, updatable set whose rows are all read.
    if (rs.m_editMode == adEditNone || !rs.m_open || rs.m_lockType == adLockReadOnly || rs.m_reader)
        BeginPut();
    return rs.m_pending.Slot(m_index, rs.m_columns.size());
}

// Both vectors get the same length, which covers index i and the full width: with i = 2 and width
// = 5 they hold 5 entries. New flags are 0, so the added slots count as not set.
void Recordset::PendingValues::Widen(size_t i, size_t width)
{
    set.resize(std::max(i + 1, width), 0);
    values.resize(set.size());
}

// For use once AddPending has moved the values into the new row: just the flags and the count are
// reset, and the moved-from variants stay in their slots.
void Recordset::PendingValues::Taken()
{
    std::fill(set.begin(), set.end(), 0);
    count = 0;
}

// Unlike Taken, this also replaces the values that were set by empty variants, as nobody has moved
// them out.
void Recordset::PendingValues::clear()
{
    if (count == 0)
        return;
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i]) {
            set[i] = 0;
            values[i] = Variant();
        }
    count = 0;
}

long Fields::GetCount() const
{
    m_owner->RequireOpen();
    return static_cast<long>(m_owner->m_columns.size());
}

Field& Fields::GetItem(long index)
{
    m_owner->RequireOpen();
    if (index < 0 || index >= static_cast<long>(m_owner->m_fieldObjects.size()))
        throw ComError(DB_E_NOTFOUNDINCOLLECTION, "Item cannot be found in the collection corresponding to the "
                                                  "requested name or ordinal.");
    return m_owner->m_fieldObjects[static_cast<size_t>(index)];
}

// Names compare without regard to case and the first match wins; of two columns with the same
// name, the second can be reached by index.
Field& Fields::GetItem(const std::string& name)
{
    m_owner->RequireOpen();
    for (size_t i = 0; i < m_owner->m_columns.size(); ++i)
        if (strcasecmp(m_owner->m_columns[i].name.c_str(), name.c_str()) == 0)
            return m_owner->m_fieldObjects[i];
    throw ComError(DB_E_NOTFOUNDINCOLLECTION, "Item cannot be found in the collection corresponding to the "
                                              "requested name or ordinal.");
}

// Recordset ---------------------------------------------------------------------------------

Recordset::Recordset() : m_fields(this) {}

void Recordset::Open(const std::string& source, const std::shared_ptr<IRecordsetConnection>& connection,
                     CursorTypeEnum cursorType, LockTypeEnum lockType, long options)
{
    Open(source, {}, connection, cursorType, lockType, options);
}

// The cursor type and options play no part here, and an unspecified lock makes the set read-only.
// The source and parameters are stored first because Run reads them; the connection is kept only
// once the query has succeeded.
void Recordset::Open(const std::string& source, const std::vector<Variant>& params,
                     const std::shared_ptr<IRecordsetConnection>& connection, CursorTypeEnum, LockTypeEnum lockType,
                     long)
{
    if (m_open)
        throw ComError(static_cast<HRESULT>(0x800A0E79u), "Operation is not allowed when the object is open.");
    if (!connection || !connection->IsOpen())
        throw ComError(static_cast<HRESULT>(0x800A0E7Du), "The connection cannot be used to perform this operation. "
                                                          "It is either closed or invalid in this context.");
    m_source = source;
    m_params = params;
    Run(connection, false);
    m_connection = connection;
    m_lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
}

// Sends the statement and takes its result either as a reader that answers rows on demand or as
// rows already in result. Requery passes again as true: then even a result without columns
// replaces what the set held.
void Recordset::Run(const std::shared_ptr<IRecordsetConnection>& connection, bool again)
{
    ResultSet result;
    std::unique_ptr<RowSource> rows = connection->Query(m_source, m_params, result, m_forwardOnly);
    if (!rows && !result.hasColumns && !again)
        return; // a statement without rows leaves the record set closed
    Load(std::move(result));
    if (!rows)
        return;
    // Load clears m_reader and m_row, so both are set after it. Settle then fetches row 0 or finds
    // the result empty.
    m_reader = std::move(rows);
    m_row.assign(m_columns.size(), Variant());
    m_current = 0;
    Settle();
}

void Recordset::Attach(std::shared_ptr<IRecordsetConnection> connection, std::string source, ResultSet result,
                       LockTypeEnum lockType, std::vector<Variant> params)
{
    m_connection = std::move(connection);
    m_source = std::move(source);
    m_params = std::move(params);
    m_lockType = lockType;
    Load(std::move(result));
}

// Replaces everything that belonged to the previous result and drops a pending edit without saving
// it. The field objects are made anew, so references to the earlier ones end here.
void Recordset::Load(ResultSet result)
{
    m_reader.reset();
    m_row.clear();
    m_live = nullptr;
    m_columns = std::move(result.columns);
    m_insert = InsertPlan(); // of the columns before
    m_rows = std::move(result.rows);
    m_rows.SetWidth(m_columns.size());
    m_deleted.assign(m_rows.size(), 0);
    m_deletedCount = 0;
    m_resolved = false;
    m_fieldObjects.clear();
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_fieldObjects.push_back(Field(this, i));
    m_editMode = adEditNone;
    m_pending.clear();
    m_open = true;
    m_current = m_rows.empty() ? 0 : NextLive(0, 1);
}

void Recordset::Close()
{
    RequireOpen();
    m_open = false;
    m_reader.reset(); // a statement still reading is done
    m_row.clear();
    m_live = nullptr;
    m_rows.clear();
    m_deleted.clear();
    m_columns.clear();
    m_fieldObjects.clear();
    m_pending.clear();
    m_editMode = adEditNone;
}

void Recordset::RaiseClosed()
{
    throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
}

void Recordset::RequireCurrent() const
{
    RequireOpen();
    // With a reader the test is m_live, which Settle maintains; with stored rows the index must be
    // in range before m_deleted can be read with it.
    if (m_reader ? !m_live : !IsRow(m_current) || m_deleted[static_cast<size_t>(m_current)])
        NoCurrent();
}

// Brings m_live in line with m_current after a move in a set with a reader: null off the rows,
// otherwise the values fetched into m_row. Past the end m_current becomes the number of rows held,
// so with 3 rows it rests at 3.
void Recordset::Settle()
{
    m_live = nullptr;
    if (m_current < 0)
        return;
    const size_t at = static_cast<size_t>(m_current);
    // Rows behind go before this one is read: the row's values may be views into the
    // reader's rows, which forgetting moves.
    if (m_forwardOnly)
        m_reader->Forget(at);
    if (!m_reader->Fetch(at, m_row.data())) {
        m_current = static_cast<long>(m_reader->Held());
        return;
    }
    m_live = m_row.data();
}

// Guards whatever needs rows other than the next one: a forward-only set with a reader has let go
// of the rows behind the current one.
void Recordset::RequireBackwards() const
{
    if (m_forwardOnly && m_reader)
        throw ComError(static_cast<HRESULT>(0x800A0CB3u), "Current Recordset does not support bookmarks. This may be "
                                                          "a limitation of the provider or of the selected cursortype.");
}

// Turns a set with a reader into one with stored rows. m_current needs no change, as it means the
// same index in both forms. Once the rows are stored this does nothing; a forward-only set that
// still has its reader raises, so it can be neither edited nor searched.
void Recordset::Materialize()
{
    if (!m_reader)
        return;
    RequireBackwards();
    m_reader->Drain();
    const size_t count = m_reader->Held();
    RowTable rows;
    rows.SetWidth(m_columns.size());
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        RowTable::Row row = rows.AppendRow();
        // A result without columns has no first cell to point at.
        if (row.size())
            m_reader->Read(i, &row[0]);
    }
    // m_row goes with the reader, since its values may be views into the reader's rows.
    m_reader.reset();
    m_row.clear();
    m_live = nullptr;
    m_rows = std::move(rows);
    m_deleted.assign(count, 0);
    m_deletedCount = 0;
}

void Recordset::RequireUpdatable() const
{
    RequireOpen();
    if (m_lockType == adLockReadOnly)
        NotUpdatable();
}

// Answers from itself or the nearest row not deleted in the direction of step, -1 before the first
// row and the row count past the last. With rows 1 and 2 of four deleted, NextLive(1, 1) is 3 and
// NextLive(2, -1) is 0.
long Recordset::NextLive(long from, int step) const
{
    long i = from;
    while (IsRow(i) && m_deleted[static_cast<size_t>(i)])
        i += step;
    if (i < 0)
        return -1;
    if (i >= static_cast<long>(m_rows.size()))
        return static_cast<long>(m_rows.size());
    return i;
}

bool Recordset::GetBOF() const
{
    RequireOpen();
    // Run has already asked for row 0, so an empty result is known to have ended by now.
    if (m_reader)
        return m_current < 0 || (m_reader->Ended() && m_reader->Held() == 0);
    return m_current < 0 || GetRecordCount() == 0;
}

// With a reader this does not look at m_live, so the answer holds only where the caller knows that
// no row is current; any index from 0 up is then past the end.
bool Recordset::EofOffRow() const
{
    RequireOpen();
    if (m_reader)
        return m_current >= 0;
    const long rows = static_cast<long>(m_rows.size());
    // A set whose rows are all deleted is at its end wherever m_current stands, and so is an empty
    // one.
    return m_current >= rows || rows == m_deletedCount;
}

void Recordset::MoveFirst()
{
    RequireOpen();
    if (m_reader) {
        // At row 0 nothing has been let go yet, so even a forward-only set may be sent to its
        // first row from there.
        if (m_current > 0)
            RequireBackwards();
        m_current = 0;
        Settle();
        return;
    }
    // No edit can be pending while there is a reader, since BeginPut and AddNew store the rows
    // first. If saving raises, the position stays where it was.
    if (m_editMode != adEditNone)
        Update();
    m_current = NextLive(0, 1);
}

void Recordset::MoveLast()
{
    RequireOpen();
    if (m_reader) {
        RequireBackwards();
        m_reader->Drain();
        const size_t count = m_reader->Held();
        m_current = count ? static_cast<long>(count) - 1 : 0;
        Settle();
        return;
    }
    if (m_editMode != adEditNone)
        Update();
    m_current = NextLive(static_cast<long>(m_rows.size()) - 1, -1);
    // With no live row left the set rests past the end rather than at -1.
    if (m_current < 0)
        m_current = static_cast<long>(m_rows.size());
}

void Recordset::MoveNextOffRow()
{
    RequireOpen();
    if (GetadoEOF())
        NoCurrent();
    if (m_reader) {
        ++m_current;
        Settle();
        return;
    }
    // Saving an added row makes it the current and last one, so the step below then leads past the
    // end.
    if (m_editMode != adEditNone)
        Update();
    m_current = NextLive(m_current + 1, 1);
}

void Recordset::MovePrevious()
{
    RequireOpen();
    if (GetBOF())
        NoCurrent();
    if (m_reader) {
        RequireBackwards();
        // From row 0 this gives -1, where Settle leaves no live row and GetBOF answers true.
        --m_current;
        Settle();
        return;
    }
    if (m_editMode != adEditNone)
        Update();
    m_current = NextLive(m_current - 1, -1);
}

// Goes row by row, so that deleted rows are skipped and a pending edit is saved as in single
// moves. It stops at either end without raising, and a count of 0 does nothing.
void Recordset::Move(long count)
{
    RequireOpen();
    for (long i = 0; i < count && !GetadoEOF(); ++i)
        MoveNext();
    for (long i = 0; i > count && !GetBOF(); --i)
        MovePrevious();
}

// With a reader the count is known only after the remaining rows have been read, so asking for it
// can be costly, and it raises for a forward-only set.
long Recordset::GetRecordCount() const
{
    RequireOpen();
    if (m_reader) {
        RequireBackwards();
        m_reader->Drain();
        return static_cast<long>(m_reader->Held());
    }
    return static_cast<long>(m_rows.size()) - m_deletedCount;
}

long Recordset::GetAbsolutePosition() const
{
    RequireOpen();
    if (m_reader) {
        if (GetBOF())
            return adPosBOF;
        return GetadoEOF() ? static_cast<long>(adPosEOF) : m_current + 1;
    }
    if (GetRecordCount() == 0 || m_current < 0)
        return adPosBOF;
    if (m_current >= static_cast<long>(m_rows.size()))
        return adPosEOF;
    // Positions count live rows from 1. Without deletions that is the index plus one; with row 1
    // of rows 0, 1 and 2 deleted, row 2 has position 2.
    if (m_deletedCount == 0)
        return m_current + 1;
    long position = 0;
    for (long i = 0; i <= m_current; ++i)
        position += m_deleted[static_cast<size_t>(i)] ? 0 : 1;
    return position;
}

void Recordset::PutAbsolutePosition(long position)
{
    RequireOpen();
    if (m_reader) {
        if (position < 1 || position > GetRecordCount())
            throw ComError(E_INVALIDARG, "Arguments are of the wrong type, are out of acceptable range, or are in "
                                         "conflict with one another.");
        m_current = position - 1;
        Settle();
        return;
    }
    // The range is checked before a pending edit is saved, so a position out of range changes
    // nothing.
    if (position < 1 || position > GetRecordCount())
        throw ComError(E_INVALIDARG, "Arguments are of the wrong type, are out of acceptable range, or are in "
                                     "conflict with one another.");
    if (m_editMode != adEditNone)
        Update();
    long seen = 0;
    for (long i = 0; i < static_cast<long>(m_rows.size()); ++i)
        if (!m_deleted[static_cast<size_t>(i)] && ++seen == position) {
            m_current = i;
            return;
        }
}

// Searches from the current row, itself included, after passing over skipRecords live rows: 1
// starts at the next one. A miss leaves the set past the end going forward and before the first
// row going backward.
void Recordset::Find(const std::string& criteria, long skipRecords, SearchDirectionEnum direction)
{
    RequireOpen();
    Materialize();
    const Criterion c = ParseCriterion(criteria);
    Field& field = m_fields.GetItem(c.name);
    const int step = direction == adSearchBackward ? -1 : 1;
    long i = m_current;
    // From before the first row, a forward search starts at row 0 and a backward one has nothing
    // to search; past the end it is the other way round.
    if (i < 0)
        i = step > 0 ? 0 : -1;
    if (i >= static_cast<long>(m_rows.size()))
        i = step > 0 ? i : static_cast<long>(m_rows.size()) - 1;
    i = NextLive(i, step);
    for (long s = 0; s < skipRecords && IsRow(i); ++s)
        i = NextLive(i + step, step);
    for (; IsRow(i); i = NextLive(i + step, step))
        if (Meets(m_rows[static_cast<size_t>(i)][field.m_index], field.GetType(), c)) {
            m_current = i;
            return;
        }
    m_current = step > 0 ? static_cast<long>(m_rows.size()) : -1;
}

// Runs the kept source and parameters again on the same connection. A pending edit is dropped by
// Load, not saved, and the position returns to the first row.
void Recordset::Requery(long)
{
    RequireOpen();
    if (!m_connection)
        throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
    m_reader.reset(); // the statement still reading is done before it runs again
    m_live = nullptr;
    Run(m_connection, true);
}

// Starts a row that exists only as pending values. m_rows does not grow and m_current does not
// move to it until Update stores it, so CancelUpdate leaves the earlier position in force.
void Recordset::AddNew()
{
    RequireUpdatable();
    Materialize();
    if (m_editMode != adEditNone)
        Update();
    m_pending.clear();
    m_editMode = adEditAdd;
}

void Recordset::CancelUpdate()
{
    RequireOpen();
    m_pending.clear();
    m_editMode = adEditNone;
}

const std::vector<std::string>& Recordset::Keys(const std::string& table)
{
    return m_connection->KeyColumns(table);
}

// Finds the one table a write goes to. With values pending just their columns decide, so a join
// can be updated if the changed columns come from one table; with none pending, as for a delete,
// all columns count. Computed columns have no table and are passed over.
std::string Recordset::WriteTable()
{
    if (!m_connection || !m_connection->IsOpen())
        throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
    if (!m_resolved) {
        // The columns are lent to the engine, not copied: a set is written once, mostly.
        ResultSet probe;
        probe.columns = std::move(m_columns);
        try {
            m_connection->Engine().ResolveBaseColumns(probe);
        } catch (...) {
            // The columns come back on failure too, or the open set would be left without them.
            m_columns = std::move(probe.columns);
            throw;
        }
        m_columns = std::move(probe.columns);
        m_resolved = true;
    }
    const std::string* table = nullptr;
    auto take = [&](const ColumnInfo& c) {
        if (c.baseTable.empty())
            return;
        if (table && *table != c.baseTable)
            NoBaseTable();
        table = &c.baseTable;
    };
    if (!m_pending.empty()) {
        for (size_t i = 0; i < m_pending.set.size(); ++i)
            if (m_pending.set[i])
                take(m_columns[i]);
    }
    else
        for (auto& c : m_columns)
            take(c);
    if (!table)
        NoBaseTable();
    return *table;
}

void Recordset::Store(RowTable::Row row, const ResultSet& returned, const std::string& table)
{
    // The statement returned the columns of the table in the order of the record set's columns.
    if (returned.rows.empty())
        return;
    const RowTable::Row values = returned.rows[0];
    size_t j = 0;
    // j advances only at columns of this table: for columns a.x, b.y, a.z, the two returned values
    // go to a.x and a.z.
    for (size_t i = 0; i < m_columns.size() && j < values.size(); ++i)
        if (m_columns[i].baseTable == table)
            row[i] = values[j++];
}

void Recordset::LocateRow(const std::string& table, RowTable::Row row, bool withChanged, std::string& where,
                          std::vector<Variant>& params)
{
    // The row is found by its key and, for an update, by the values it had when read in every
    // column being changed: a row that someone else changed or removed meanwhile is not found.
    // Without the whole key every column read from the table must match, and only one row may.
    std::vector<size_t> criteria;
    const std::vector<std::string> keys = Keys(table); // a copy: the statements below may clear the cache
    size_t keysFound = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].baseTable != table)
            continue;
        const bool isKey = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
            return strcasecmp(k.c_str(), m_columns[i].baseColumn.c_str()) == 0;
        });
        keysFound += isKey ? 1 : 0;
        if (isKey || (withChanged && m_pending.Has(i)))
            criteria.push_back(i);
    }
    // Part of a key is not enough: with the key (a, b) and only a among the columns, 1 != 2 and
    // every column of the table is matched instead.
    const bool keyed = !keys.empty() && keysFound == keys.size();
    if (!keyed) {
        criteria.clear();
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].baseTable == table)
                criteria.push_back(i);
    }
    for (size_t i : criteria) {
        where += where.empty() ? " WHERE " : " AND ";
        // In SQL, = NULL is never true, so a null is tested with IS NULL and binds no value.
        if (row[i].IsNullOrEmpty()) {
            where += QuoteSqlIdentifier(m_columns[i].baseColumn) + " IS NULL";
        } else {
            where += QuoteSqlIdentifier(m_columns[i].baseColumn) + " = ?";
            params.push_back(row[i]);
        }
    }
    if (!keyed) {
        // The count uses the condition as it stands, so params may hold nothing but its values. A
        // count of 0 passes here; the caller's own statement then finds no row and raises the
        // conflict.
        ResultSet count = m_connection->ExecuteWithParams("SELECT count(*) FROM " + QuoteSqlIdentifier(table) + where, params);
        if (count.rows.empty() || count.rows[0][0].ToInt64() > 1)
            throw ComError(DB_E_NOTSUPPORTED, "Insufficient key column information for updating or refreshing.");
    }
}

// bound has one character a column, 1 where a value is bound: for id, name and total with only
// name set it is 010, and the text becomes INSERT INTO "t" ("name") VALUES (?).
void Recordset::PlanInsert(const std::string& bound)
{
    const std::string table = WriteTable();
    InsertPlan plan;
    plan.bound = bound;
    plan.based.resize(bound.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].baseTable == table)
            plan.inTable.push_back(i);
        if (i < bound.size())
            plan.based[i] = !m_columns[i].baseTable.empty();
    }
    for (size_t i = 0; i < bound.size(); ++i)
        if (bound[i] == '1')
            plan.boundAt.push_back(i);
    // The statement's text is composed once per connection, source and choice of columns.
    std::string key;
    key.reserve(m_source.size() + bound.size() + 1);
    key.append(m_source).push_back('\0');
    key += bound;
    if (const std::string* kept = m_connection->KeptInsert(key)) {
        plan.sql = *kept;
    } else {
        std::string& sql = plan.sql;
        sql = "INSERT INTO ";
        sql.reserve(32 + table.size() + plan.boundAt.size() * 24);
        AppendIdentifier(sql, table);
        for (size_t k = 0; k < plan.boundAt.size(); ++k) {
            sql += k ? ", " : " (";
            AppendIdentifier(sql, m_columns[plan.boundAt[k]].baseColumn);
        }
        // An empty column list would not parse, so a row with nothing to bind takes all its
        // defaults.
        if (plan.boundAt.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            sql += ") VALUES (?";
            for (size_t k = 1; k < plan.boundAt.size(); ++k)
                sql += ", ?";
            sql += ')';
        }
        m_connection->KeepInsert(std::move(key), sql);
    }
    plan.table = table;
    // The plan is replaced last, so a failure above leaves the earlier one whole.
    m_insert = std::move(plan);
}

void Recordset::AddPending()
{
    if (!m_connection || !m_connection->IsOpen())
        throw ComError(DB_E_CLOSED, "Operation is not allowed when the object is closed.");
    // The columns must be resolved before their base tables can decide what is bound.
    if (!m_resolved)
        WriteTable();
    // The columns bound are the pending ones of a base table; rows a set adds one after another
    // mostly bind the same, so their table, columns and statement are the last row's.
    const size_t width = m_pending.set.size();
    // After a row with the choice 010, another that sets only the second column reuses the plan;
    // one that also sets the third needs a plan for 011.
    bool fits = !m_insert.sql.empty() && m_insert.bound.size() == width;
    for (size_t i = 0; fits && i < width; ++i)
        fits = (m_pending.set[i] && m_insert.based[i]) == (m_insert.bound[i] == '1');
    if (!fits) {
        std::string bound(width, '0');
        for (size_t i = 0; i < width; ++i)
            if (m_pending.set[i] && !m_columns[i].baseTable.empty())
                bound[i] = '1';
        PlanInsert(bound);
    }
    const InsertPlan& plan = m_insert;

    // Read back are the columns whose stored value may differ from what was written (those
    // not written take their defaults and identities); the others keep the written values.
    // The engine answers for the row's written columns at once.
    std::vector<size_t>& written = m_writtenAt;
    written.clear();
    for (size_t i : plan.inTable)
        if (m_pending.Has(i))
            written.push_back(i);
    m_connection->Engine().ReadBackAsWritten(m_columns, m_pending.values.data(), written, m_asWritten);
    std::vector<std::string>& readBack = m_readBack;
    std::vector<size_t>& readAt = m_readAt;
    readBack.clear();
    readAt.clear();
    size_t k = 0;
    for (size_t i : plan.inTable) {
        // Both lists run in column order, so one pass is enough, and k advances only at a written
        // column. With columns 0, 1 and 2 in the table and 1 written and kept unchanged, 0 and 2
        // are read back.
        if (k < written.size() && written[k] == i && m_asWritten[k++])
            continue;
        readBack.push_back(m_columns[i].baseColumn);
        readAt.push_back(i);
    }
    // The statement binds the pending values where they wait; the new row takes them once it
    // is stored (a failed insert leaves them pending, so that the edit can be saved again),
    // the others null until read back.
    std::vector<Variant>& returned = m_returned;
    m_connection->InsertRowInto(plan.sql, BoundValues(m_pending.values, plan.boundAt), plan.table, readBack,
                                returned);
    for (size_t i = 0; i < m_rows.Width(); ++i) {
        if (m_pending.Has(i))
            m_rows.Emplace(std::move(m_pending.values[i]));
        else
            m_rows.Emplace(NullValue());
    }
    // The row is looked up after the appending, which may move the values of the first block.
    RowTable::Row row = m_rows[m_rows.size() - 1];
    for (size_t j = 0; j < readAt.size() && j < returned.size(); ++j)
        row[readAt[j]] = std::move(returned[j]);
    // m_deleted holds one flag for each row of m_rows, so the two must grow together.
    m_deleted.push_back(0);
    m_current = static_cast<long>(m_rows.size()) - 1;
    m_pending.Taken();
    m_editMode = adEditNone;
}

// Saves the pending edit. Changing name in a row keyed by id sends UPDATE "t" SET "name" = ? WHERE
// "id" = ? AND "name" = ? with a RETURNING list, and binds the new name, the id and the old name.
void Recordset::Update()
{
    RequireUpdatable();
    Materialize();
    if (m_editMode == adEditNone)
        return;
    if (m_editMode == adEditAdd) {
        AddPending();
        return;
    }
    const std::string table = WriteTable();
    std::vector<Variant> params;
    params.reserve(m_pending.count);

    RequireCurrent();
    std::string returning;
    for (auto& c : m_columns)
        if (c.baseTable == table) {
            returning += returning.empty() ? " RETURNING " : ", ";
            AppendIdentifier(returning, c.baseColumn);
        }
    RowTable::Row row = m_rows[static_cast<size_t>(m_current)];
    std::string sql = "UPDATE ";
    AppendIdentifier(sql, table);
    for (size_t i = 0; i < m_pending.set.size(); ++i) {
        if (!m_pending.set[i])
            continue;
        sql += params.empty() ? " SET " : ", ";
        AppendIdentifier(sql, m_columns[i].baseColumn);
        sql += " = ?";
        params.push_back(m_pending.values[i]);
    }
    std::string where;
    // Kept apart from the SET values because LocateRow may run its count with these alone;
    // appended afterwards, they follow the order of the markers.
    std::vector<Variant> whereParams;
    LocateRow(table, row, true, where, whereParams);
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    ResultSet returned = m_connection->ExecuteWithParams(sql + where + returning, params);
    // No returned row means the condition matched nothing. The pending values are still in place
    // when this raises.
    if (returned.rows.empty())
        throw ComError(DB_E_ROWCONFLICT, "Row cannot be located for updating. Some values may have been changed "
                                         "since it was last read.");
    // The new values go in first and the returned ones over them, so the table's columns end up as
    // the database stored them.
    for (size_t i = 0; i < m_pending.set.size(); ++i)
        if (m_pending.set[i])
            row[i] = std::move(m_pending.values[i]);
    Store(row, returned, table);
    m_pending.clear();
    m_editMode = adEditNone;
}

void Recordset::Delete()
{
    RequireUpdatable();
    Materialize();
    // A row being added is not in the database yet, so deleting it just drops the edit.
    if (m_editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    RequireCurrent();
    // Cleared before WriteTable, which would otherwise judge by the changed columns alone.
    m_pending.clear();
    m_editMode = adEditNone;
    const std::string table = WriteTable();
    RowTable::Row row = m_rows[static_cast<size_t>(m_current)];
    std::string where;
    std::vector<Variant> params;
    LocateRow(table, row, false, where, params);
    ResultSet done = m_connection->ExecuteWithParams("DELETE FROM " + QuoteSqlIdentifier(table) + where, params);
    if (done.affected == 0)
        throw ComError(DB_E_ROWCONFLICT, "Row cannot be located for deletion. Some values may have been changed "
                                         "since it was last read.");
    // The row keeps its place so that the other indexes stay valid. m_current stays on it, and
    // until a move whatever requires a current row raises.
    m_deleted[static_cast<size_t>(m_current)] = 1;
    ++m_deletedCount;
}

Fields& Recordset::GetFields()
{
    return m_fields;
}

} // namespace ado
