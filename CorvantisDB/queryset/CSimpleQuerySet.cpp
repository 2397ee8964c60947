/*
 * Runs SQL text into a client-side record set and reads or writes columns of the current row by
 * name. Most typed readers get their value from ValueOf, which finds the column through
 * FieldNamed; the writers pass through SetFieldVar and the same lookup. Positions found are kept
 * in m_resolved for as long as the statement is open, so later rows avoid the search by name. Open
 * has to succeed first: on a closed set the moves answer false and the readers report a failure or
 * a default value.
 */
#include "CorvantisDB/queryset/CSimpleQuerySet.h"

#include <strings.h>

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstring>

CSimpleQuerySet::CSimpleQuerySet(CCorvantisDB* connection, ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType)
    : m_pConnection(connection), m_cursorType(cursorType), m_lockType(lockType)
{
    // Without a connection no record set is made; Open then fails with a message, m_bOpen stays
    // false, and the other methods test that flag before they touch the pointer.
    if (m_pConnection) {
        m_pRecordset = std::make_shared<ado::Recordset>();
        m_pRecordWriter = m_pConnection->CreateUpdateableRecordset(m_pRecordset);
    }
}

CSimpleQuerySet::~CSimpleQuerySet()
{
    // In a destructor this virtual call runs this class's Close, since the derived part is already
    // gone.
    Close();
}

_ConnectionPtr CSimpleQuerySet::GetConnection() const
{
    return m_pConnection ? m_pConnection->GetConnection() : nullptr;
}

void CSimpleQuerySet::ClearErrors() const
{
    if (_ConnectionPtr c = GetConnection())
        c->ClearErrors();
}

bool CSimpleQuerySet::Open(const CString& sql, CString& error)
{
    return Open(sql, {}, error);
}

bool CSimpleQuerySet::Open(const CString& sql, const std::vector<_variant_t>& params, CString& error)
{
    if (!m_pConnection) {
        error = "The database has not been set for this query object.";
        return false;
    }
    if (m_bOpen && !Close()) {
        error = "This query object is open and could not be closed before reopening.";
        return false;
    }
    if (!m_pRecordset)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    // The positions belong to the previous statement's columns and would pick wrong fields in the
    // new one. m_nNextResolved may keep its old value because FieldNamed checks it against the
    // number of entries.
    m_resolved.clear();
    // Has to come before opening, since ADO fixes the cursor location once a record set is open.
    m_pRecordset->PutCursorLocation(ado::adUseClient);
    std::string text;
    m_bOpen = m_pConnection->OpenRecordset(m_pRecordset, sql.str(), params, m_cursorType, m_lockType, ado::adCmdText,
                                           text);
    if (!m_bOpen)
        error = text;
    return m_bOpen;
}

bool CSimpleQuerySet::Close()
{
    if (m_bOpen && m_pRecordset) {
        try {
            // ADO raises an error when a closed record set is closed again, hence the test of the
            // state.
            if (m_pRecordset->GetState() != ado::adStateClosed)
                m_pRecordset->Close();
        } catch (const ado::ComError&) {
            // A failed close is not reported: the errors are dropped, the set counts as closed
            // from here on and the result is still true.
            ClearErrors();
        }
    }
    m_bOpen = false;
    m_resolved.clear();
    return true;
}

bool CSimpleQuerySet::MoveFirst()
{
    if (!m_bOpen)
        return false;
    return CCorvantisQuerySet::GuardedMove(m_pRecordset, GetConnection(), [](ado::Recordset& rs) {
        // No rows, or past the last row: the set stays where it is.
        if (rs.GetadoEOF())
            return false;
        rs.MoveFirst();
        return true;
    });
}

bool CSimpleQuerySet::MoveLast()
{
    if (!m_bOpen)
        return false;
    return CCorvantisQuerySet::GuardedMove(m_pRecordset, GetConnection(), [](ado::Recordset& rs) {
        rs.MoveLast();
        return true;
    });
}

bool CSimpleQuerySet::MoveNext()
{
    if (!m_bOpen)
        return false;
    return CCorvantisQuerySet::GuardedMove(m_pRecordset, GetConnection(), [](ado::Recordset& rs) {
        rs.MoveNext();
        // Stepping past the last row answers false, which ends a do-while loop: from the first of
        // three rows the calls answer true, true, false.
        return !rs.GetadoEOF();
    });
}

bool CSimpleQuerySet::MovePrevious()
{
    if (!m_bOpen)
        return false;
    return CCorvantisQuerySet::GuardedMove(m_pRecordset, GetConnection(), [](ado::Recordset& rs) {
        rs.MovePrevious();
        return !rs.GetBOF();
    });
}

bool CSimpleQuerySet::IsEOF()
{
    // A closed set counts as being at its end, at its beginning and empty, so a loop that tests
    // for the end does not start.
    return !m_bOpen || m_pRecordset->GetadoEOF();
}

bool CSimpleQuerySet::IsBOF()
{
    return !m_bOpen || m_pRecordset->GetBOF();
}

bool CSimpleQuerySet::IsEmpty()
{
    // Both ends at once can hold only for a result without rows.
    return !m_bOpen || (m_pRecordset->GetadoEOF() && m_pRecordset->GetBOF());
}

unsigned long CSimpleQuerySet::GetRecordCount()
{
    if (!m_bOpen)
        return 0;
    try {
        const long n = m_pRecordset->GetRecordCount();
        // ADO answers -1 when it cannot tell the count. That becomes 0 here, so 0 alone does not
        // prove the result empty; IsEmpty does not depend on the count.
        return n < 0 ? 0 : static_cast<unsigned long>(n);
    } catch (const ado::ComError&) {
        ClearErrors();
        return 0;
    }
}

ado::Field& CSimpleQuerySet::FieldNamed(const char* name)
{
    const char* wanted = name ? name : "";
    // The name asked for after the last one first. A position found holds until the set is
    // opened or closed again (both forget them), so finding it again is a comparison of the
    // name as asked for.
    const size_t count = m_resolved.size();
    if (m_nNextResolved < count) {
        const SResolvedField& next = m_resolved[m_nNextResolved];
        if (std::strcmp(next.name.c_str(), wanted) == 0) {
            // Wraps after the last entry: if each row is read as A, B, C, the hit on C sets this
            // to 0, and A of the next row matches at the first comparison.
            m_nNextResolved = m_nNextResolved + 1 == count ? 0 : m_nNextResolved + 1;
            return m_pRecordset->FieldAt(static_cast<size_t>(next.index));
        }
    }
    return ResolveField(wanted);
}

ado::Field& CSimpleQuerySet::ResolveField(const char* wanted)
{
    const size_t count = m_resolved.size();
    // Reached when names are asked for out of order. The comparison is case-sensitive, so "Id" and
    // "ID" each get an entry of their own, both with the same position.
    for (size_t at = 0; at < count; ++at) {
        const SResolvedField& resolved = m_resolved[at];
        if (std::strcmp(resolved.name.c_str(), wanted) == 0) {
            m_nNextResolved = at + 1 == count ? 0 : at + 1;
            return m_pRecordset->FieldAt(static_cast<size_t>(resolved.index));
        }
    }
    ado::Fields& fields = m_pRecordset->GetFields();
    const std::string text(wanted);
    for (long i = 0, n = fields.GetCount(); i < n; ++i) {
        ado::Field& field = fields.GetItem(i);
        // Here case is ignored, and where several columns share a name the first one is taken.
        if (strcasecmp(field.GetName().c_str(), wanted) == 0) {
            m_resolved.push_back({text, i});
            // The new entry is the last one, so the name expected after it is the first.
            m_nNextResolved = 0;
            return field;
        }
    }
    return fields.GetItem(text); // raises: no such column
}

long CSimpleQuerySet::ColumnIndex(const char* column)
{
    if (!m_bOpen || !column)
        return -1;
    // Needs an open result but no current row, so a position can be looked up once before a loop
    // and then passed to ValueAt for each row.
    const std::vector<ado::ColumnInfo>& columns = m_pRecordset->GetColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (strcasecmp(columns[i].name.c_str(), column) == 0)
            return static_cast<long>(i);
    return -1;
}

const _variant_t* CSimpleQuerySet::ValueAt(long index)
{
    // The order of the tests matters: a -1 from ColumnIndex is refused before the cast to size_t
    // would make it huge, and the record set is touched only when open.
    if (index < 0 || !m_bOpen || !m_pRecordset->IsOnRow() ||
        static_cast<size_t>(index) >= m_pRecordset->GetColumns().size())
        return nullptr;
    try {
        return &m_pRecordset->FieldAt(static_cast<size_t>(index)).GetValue();
    } catch (const ado::ComError&) {
        ClearErrors();
        return nullptr;
    }
}

const _variant_t* CSimpleQuerySet::ValueOf(const char* name)
{
    if (!m_bOpen || !m_pRecordset->IsOnRow())
        return nullptr;
    // The lookup raises for an unknown column, which becomes null here. A column that holds NULL
    // gives a pointer to an empty value instead, and that lets the readers tell failure (0) from
    // empty (2).
    try {
        return &FieldNamed(name).GetValue();
    } catch (const ado::ComError&) {
        ClearErrors();
        return nullptr;
    }
}

bool CSimpleQuerySet::GetFieldVar(_variant_t& out, const char* name)
{
    const _variant_t* value = ValueOf(name);
    if (!value)
        return false;
    out = *value;
    return true;
}

long CSimpleQuerySet::GetFieldLong(const char* name)
{
    long n = 0;
    // A missing column, NULL, an unconvertible value and a stored 0 all read as 0; GetFieldLongOut
    // tells them apart.
    return GetFieldLongOut(n, name) == 1 ? n : 0;
}

int CSimpleQuerySet::GetFieldLongOut(long& out, const char* name)
{
    const _variant_t* v = ValueOf(name);
    if (!v)
        return 0;
    if (v->IsNullOrEmpty())
        return 2;
    int32_t n;
    // Converted into a local first, so out keeps its value when the conversion fails.
    if (!Int32Of(*v, n))
        return 0;
    out = n;
    return 1;
}

bool CSimpleQuerySet::GetFieldValue(long& out, const char* name)
{
    return GetFieldLongOut(out, name) == 1;
}

bool CSimpleQuerySet::GetFieldValue(unsigned long& out, const char* name)
{
    long n;
    if (GetFieldLongOut(n, name) != 1)
        return false;
    // The step through uint32_t keeps a negative column value within 32 bits: -1 becomes
    // 4294967295 even where unsigned long has 64 bits.
    out = static_cast<uint32_t>(n);
    return true;
}

int64_t CSimpleQuerySet::GetFieldInt64(const char* name)
{
    const _variant_t* v = ValueOf(name);
    if (!v || v->IsNullOrEmpty())
        return 0;
    try {
        return v->ToInt64();
    } catch (const ado::ComError&) {
        return 0;
    }
}

int CSimpleQuerySet::GetFieldString(CString& out, const char* name)
{
    const _variant_t* v = ValueOf(name);
    if (!v)
        return 0;
    if (v->IsNullOrEmpty())
        return 2;
    if (v->vt() == ado::VT_BSTR)
        out = v->Text(); // the text as it was read: one copy
    else
        out = v->ToString();
    return 1;
}

bool CSimpleQuerySet::GetFieldBool(bool& out, const char* name)
{
    _variant_t v;
    if (!GetFieldVar(v, name))
        return false;
    try {
        // NULL and a value that does not convert both give out = false with a true result; the
        // result is false only when the column could not be read.
        out = !v.IsNullOrEmpty() && v.ToBool();
    } catch (const ado::ComError&) {
        out = false;
    }
    return true;
}

int CSimpleQuerySet::GetFieldDate(COleDateTime& out, const char* name, bool fromUtc)
{
    const _variant_t* v = ValueOf(name); // read in place: a text date is not copied first
    if (!v)
        return 0;
    if (v->IsNullOrEmpty()) {
        out.SetStatus(COleDateTime::invalid);
        return 2;
    }
    try {
        out = COleDateTime(v->ToDate());
    } catch (const ado::ComError&) {
        out.SetStatus(COleDateTime::invalid);
        // The result is 1 although out is invalid, so a caller needs to check the status of the
        // date as well.
        return 1;
    }
    if (fromUtc) {
        COleDateTime local;
        OleDateUtcToLocal(out, local);
        out = local;
    }
    return 1;
}

bool CSimpleQuerySet::GetFieldBinary(void*& data, int& length, const char* name)
{
    _variant_t v;
    // NULL, text and numbers are refused, leaving data and length unchanged.
    if (!GetFieldVar(v, name) || v.vt() != ado::VT_BLOB)
        return false;
    const std::vector<uint8_t> bytes = v.ToBytes();
    length = static_cast<int>(bytes.size());
    // An empty value still gets a one-byte buffer with length 0. The caller must cast the pointer
    // back to uint8_t* before delete[], since deleting through void* is undefined.
    auto* copy = new uint8_t[bytes.size() ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    data = copy;
    return true;
}

bool CSimpleQuerySet::SetFieldVar(const _variant_t& value, const char* name)
{
    if (!m_bOpen)
        return false;
    try {
        FieldNamed(name).PutValue(value);
        return true;
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, e.Description());
        // Logged first, because ClearErrors empties the list this reads.
        LogAdoErrorList(GetConnection());
        ClearErrors();
        return false;
    }
}

bool CSimpleQuerySet::SetFieldLong(long value, const char* name)
{
    // Stored as a 32-bit number, so the value has to fit that range.
    return SetFieldVar(_variant_t(static_cast<int32_t>(value)), name);
}

bool CSimpleQuerySet::SetFieldString(const CString& value, const char* name)
{
    return SetFieldVar(_variant_t(value.str()), name);
}

bool CSimpleQuerySet::SetFieldLongOrNull(const long* value, const char* name)
{
    // A null pointer stores NULL, while a pointer to 0 stores the number 0.
    return value ? SetFieldLong(*value, name) : SetFieldVar(_variant_t::Null(), name);
}
