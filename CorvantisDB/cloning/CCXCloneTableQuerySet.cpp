/*
 * Copies one table's rows between databases, either field by field through a pair of query sets or
 * straight from engine to engine. For the first way the master is opened with OpenToCopyFrom, and
 * each record added here takes its values through SetDataToRecordset and CopyField; FlushInserts
 * must follow the last one when inserts are batched. For the second, CopyStraightFromMaster
 * describes the master's statement and this table's columns to the connection, and the master need
 * not be open. Both ways are meant to write the same values, so a change to one needs its match in
 * the other.
 */
#include "CorvantisDB/cloning/CCXCloneTableQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/connection/CInsertRecordWriter.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace {
// A field that is not stored and stays out of table creation.
constexpr int32_t kNotStored = 0x8000000;
// Rows streamed by one statement where the engine copies without bound values (PostgreSQL's
// COPY) outside a transaction, where a failure keeps the statements before it: each statement
// costs the server a start and the client a wait for its end, so they are few. Inside one a
// failure takes every row back however many statements carried them, and the rows go by one.
constexpr size_t kMaxStreamedRows = 10000;

// Whether a text is within its column's size (0: no size) and so is written as it stands.
bool FitsColumn(const std::string& text, int size)
{
    // The byte count is tried first; only a text with more bytes than the size is measured by
    // Utf8Length. With size 10, a 10-byte text passes at once, while an 11-byte one passes only if
    // its Utf8Length is 10 or less.
    return size <= 0 || (text.size() <= static_cast<size_t>(size) || Utf8Length(text) <= static_cast<size_t>(size));
}
} // namespace

CCXCloneTableQuerySet::CCXCloneTableQuerySet(CCorvantisDB* db, int tableId)
    : CCorvantisUpdateableQuerySet(db), m_nTableId(tableId)
{
    if (!db)
        return;
    // Field numbers run from 0 until a kind of 0 ends the table, so a skipped field leaves a gap
    // in the numbers kept but does not end the walk.
    for (int field = 0;; ++field) {
        const int kind = db->GetFieldKind(tableId, field);
        if (kind == 0)
            break;
        const DB_FIELD* def = db->GetFieldDef(tableId, field);
        if (def && (def->nFlags & kNotStored))
            continue;
        // Both lists grow together: the straight copy relies on m_cloneFields having the order of
        // the select list, and its checks compare the two sizes to notice fields added elsewhere.
        AddField(tableId, field);
        m_cloneFields.push_back({field, kind});
        if (kind == DBF_IDENTITY) {
            m_bHasIdentity = true;
            m_nIdentityField = field;
        }
    }
}

void CCXCloneTableQuerySet::UseBatchedInserts()
{
    // A second call keeps the writer already in place, with whatever rows wait in it.
    if (m_pBatchWriter || !m_pDB)
        return;
    m_pBatchWriter = UseInsertWriter(true);
}

bool CCXCloneTableQuerySet::FlushInserts()
{
    if (!m_pBatchWriter)
        return true;
    try {
        m_pBatchWriter->Flush();
        return true;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

// Wraps the statement as a derived table, so its restrictions and bound values apply to the count
// just as they do to the rows. False means the count could not be run; an empty result leaves 0.
bool CCXCloneTableQuerySet::CountRows(const CString& sql, const std::vector<_variant_t>& params, unsigned long& count)
{
    count = 0;
    _RecordsetPtr counted = std::make_shared<ado::Recordset>();
    std::string error;
    if (!m_pDB->OpenRecordset(counted, "SELECT COUNT(*) FROM (" + sql.str() + ") AS copied", params, ado::adOpenStatic,
                              ado::adLockReadOnly, ado::adCmdText, error))
        return false;
    int32_t rows = 0;
    if (counted->GetState() == ado::adStateOpen && counted->IsOnRow())
        Int32Of(counted->GetFields().GetItem(0L).GetValue(), rows);
    counted->Close();
    count = static_cast<uint32_t>(rows);
    return true;
}

bool CCXCloneTableQuerySet::CountToCopyFrom(unsigned long& count)
{
    count = 0;
    if (!m_pDB || !m_pRecordset)
        return false;
    // The statement is built before m_strRefusal and m_params are read, so both are taken as they
    // stand after the build.
    const CString sql = GetSQLQuery();
    if (!m_strRefusal.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, m_strRefusal);
        return false;
    }
    const std::vector<_variant_t> params = m_params;
    return CountRows(sql, params, count);
}

bool CCXCloneTableQuerySet::OpenToCopyFrom(unsigned long& count)
{
    count = 0;
    if (!m_pDB || !m_pRecordset)
        return false;
    if (m_bOpen)
        Close();
    // Counted before the rows are read: a statement on the connection would have a half-read
    // set read the rest of its rows first.
    const CString sql = GetSQLQuery();
    if (!m_strRefusal.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, m_strRefusal);
        return false;
    }
    const std::vector<_variant_t> params = m_params;
    if (!CountRows(sql, params, count))
        return false;
    // Set before Open so that the rows are read forward only from the start. Both marks are undone
    // when Open fails, so a later ordinary opening does not inherit them.
    m_pRecordset->PutForwardOnly(true);
    m_bCopiedFrom = true;
    if (Open(false))
        return true;
    m_pRecordset->PutForwardOnly(false);
    m_bCopiedFrom = false;
    return false;
}

bool CCXCloneTableQuerySet::SelectsByStatementOnly() const
{
    // The exact type is compared, so a subclass answers false until it overrides this; one that
    // changes rows or values in code is thus kept off the straight copy by default.
    return typeid(*this) == typeid(CCXCloneTableQuerySet);
}

bool CCXCloneTableQuerySet::CanCopyStraightFromMaster() const
{
    return CanCopyFromMaster(false);
}

bool CCXCloneTableQuerySet::CanCopySelectedFromMaster() const
{
    return CanCopyFromMaster(true);
}

bool CCXCloneTableQuerySet::CanCopyFromMaster(bool selectedRows) const
{
    // A subclass may choose rows or write them its own way; a handler writes fields itself.
    if (!m_pMaster || typeid(*this) != typeid(CCXCloneTableQuerySet))
        return false;
    // With selectedRows the master vouches for itself through its virtual answer; without it only
    // a master of exactly this class will do, since a subclass might leave rows out.
    if (selectedRows ? !m_pMaster->SelectsByStatementOnly() : typeid(*m_pMaster) != typeid(CCXCloneTableQuerySet))
        return false;
    // The master's statement selects the table's stored fields and nothing more.
    if (m_pMaster->m_fields.size() != m_pMaster->m_cloneFields.size())
        return false;
    // A handler may replace values, and an identity that is not copied must be numbered by the
    // destination; the straight copy does neither.
    if (m_pHandler || (m_bHasIdentity && !m_bCopyIdentity) || m_pMaster->m_nTableId != m_nTableId)
        return false;
    if (!m_pDB || !m_pDB->GetConnection() || !m_pMaster->m_pDB || !m_pMaster->m_pDB->GetConnection())
        return false;
    // The two sets read their field definitions from their own databases, so even the same table
    // number can give different field counts. An empty list is refused too, which keeps the
    // division for batchRows from dividing by zero.
    if (m_cloneFields.empty() || m_cloneFields.size() != m_fields.size() ||
        m_pMaster->m_cloneFields.size() != m_cloneFields.size())
        return false;
    // These are the kinds CopyField handles; a kind added there belongs here as well, and in the
    // NULL and length rules of CopyStraightFromMaster if it needs any.
    for (const CloneField& f : m_cloneFields) {
        switch (f.kind) {
        case DBF_TEXT:
        case DBF_TEXT_NULL:
        case DBF_GUID:
        case DBF_XML:
        case DBF_XML_NULL:
        case DBF_DECIMAL:
        case DBF_DECIMAL_NULL:
        case DBF_INT:
        case DBF_IDENTITY:
        case DBF_INT_NULL:
        case DBF_BIGINT:
        case DBF_BIT:
        case DBF_DATETIME:
        case DBF_DATETIME_NULL: break;
        default: return false; // the copy field by field reports it
        }
    }
    return true;
}

// The caller must tell 0 from -1: after -1 nothing was written and the rows can still be copied
// through the sets, while after 0 the copy has failed and must not be taken up again that way.
int CCXCloneTableQuerySet::CopyStraightFromMaster(const std::function<bool(size_t row)>& afterRow,
                                                  size_t expectedRows)
{
    if (!CanCopySelectedFromMaster())
        return -1;
    CCXCloneTableQuerySet& source = *m_pMaster;
    const CString sql = source.GetSQLQuery();
    if (!source.m_strRefusal.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, source.m_strRefusal);
        return 0;
    }
    ado::RowCopy copy;
    copy.select = sql.str();
    copy.params = source.m_params;
    const IDdlRenderer& names = m_pDB->GetDialect().Ddl();
    copy.table = names.Name(m_pDB->GetTableName(m_nTableId));
    // What the copy field by field writes: a NULL boolean as the set's default (false), a NULL
    // big number as 0, a text longer than its column cut to fit; every other value as stored.
    const int t = m_nTableId;
    for (const CloneField& f : m_cloneFields) {
        ado::RowCopy::Column column;
        column.name = names.Name(m_pDB->GetFieldName(t, f.field));
        switch (f.kind) {
        case DBF_BIT: column.nullAs = _variant_t(false); break;
        case DBF_BIGINT: column.nullAs = _variant_t(int64_t(0)); break;
        case DBF_TEXT:
        case DBF_TEXT_NULL:
        case DBF_GUID:
        case DBF_XML:
        // A negative size is raised to 0 first, as the cast to size_t would turn -1 into a huge
        // limit.
        case DBF_XML_NULL: column.maxChars = static_cast<size_t>(std::max(0, GetFieldSize(t, f.field))); break;
        default: break;
        }
        copy.columns.push_back(std::move(column));
    }
    // As many rows as the bound-value limit allows: were it 1000, 30 columns would give 33 rows.
    // The lower bound keeps one row per statement even where the columns outnumber the limit.
    copy.batchRows = std::clamp<size_t>(CInsertRecordWriter::kMaxBoundValues / copy.columns.size(), 1,
                                         CInsertRecordWriter::kMaxBatchRows);
    copy.streamRows = m_pDB->GetTransactionLevel() > 0 ? std::numeric_limits<size_t>::max() : kMaxStreamedRows;
    copy.expectedRows = expectedRows;
    copy.afterRow = afterRow;
    // The column number indexes m_cloneFields directly because copy.columns got one entry per
    // clone field, in the same order.
    copy.onCut = [&](size_t, size_t column, const std::string& text, const std::string& cut) {
        CXLogPPWarnF("DB String Length Violation. Truncating string field table %d field %d from '%s' to '%s'.", t,
                     m_cloneFields[column].field, text.c_str(), cut.c_str());
    };
    try {
        return m_pDB->GetConnection()->CopyRowsFrom(*source.m_pDB->GetConnection(), copy) ? 1 : -1;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return 0;
    }
}

bool CCXCloneTableQuerySet::SetDataToRecordset()
{
    if (!m_pMaster) {
        CXLogPPErrorF("Unable to clone table %d as the master table has not been set.", m_nTableId);
        return false;
    }
    if (!m_pMaster->IsOpen()) {
        CXLogPPErrorF("Unable to clone table %d as the master table is not open.", m_nTableId);
        return false;
    }
    if (m_pMaster->GetTableId() != m_nTableId) {
        CXLogPPErrorF("Unable to clone table %d as the master table is table number %d.", m_nTableId,
                      m_pMaster->GetTableId());
        return false;
    }
    // The first field that fails ends the record; CopyField has logged it by then.
    for (const CloneField& f : m_cloneFields)
        if (!CopyField(f))
            return false;
    return true;
}

bool CCXCloneTableQuerySet::PutAsRead(const _variant_t& value, int32_t field)
{
    // Without an open batch the value goes through the set's ordinary setter, which takes a
    // variable it can refer to, hence the copy. With one it goes to the writer by its place in the
    // select list, not by its field number.
    if (!m_pBatchWriter || !m_bOpen) {
        _variant_t copy = value;
        return SetFieldVar(copy, m_nTableId, field);
    }
    const int index = GetFieldIndex(m_nTableId, field);
    try {
        m_pBatchWriter->Put(static_cast<size_t>(index), value);
        return true;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

bool CCXCloneTableQuerySet::CopyField(const CloneField& f)
{
    const int t = m_nTableId;
    switch (f.kind) {
    case DBF_TEXT:
    case DBF_TEXT_NULL:
    case DBF_GUID:
    case DBF_XML:
    case DBF_XML_NULL:
    case DBF_DECIMAL:
    case DBF_DECIMAL_NULL: {
        // The handler is asked before the master is read, so a field it answers for never takes
        // the source's value.
        if (m_pHandler && m_pHandler->HandleStringField(this, f.field))
            return true;
        const _variant_t* value = m_pMaster->FieldValue(t, f.field);
        if (value && value->IsNullOrEmpty()) {
            if (PutAsRead(_variant_t::Null(), f.field))
                return true;
            CXLogPPErrorF("Unable to save string NULL in field %d of table %d.", f.field, t);
            return false;
        }
        // A null pointer means the master gave no value object for the field, which is a failure,
        // unlike a NULL value, handled above.
        bool saved = value != nullptr;
        // Decimals travel as DECIMAL, not through text.
        if (saved && (f.kind == DBF_DECIMAL || f.kind == DBF_DECIMAL_NULL)) {
            DECIMAL d;
            m_pMaster->GetFieldDecimal(d, t, f.field);
            saved = SetFieldDecimal(d, t, f.field);
        } else if (saved && value->vt() == ado::VT_BSTR && FitsColumn(value->Text(), GetFieldSize(t, f.field))) {
            saved = PutAsRead(*value, f.field); // the text as it was read
        } else if (saved) {
            // Reached by texts too long for the column and by values not held as text; the setter
            // may cut them, as TruncateStrings allows.
            saved = SetFieldString(CString(value->ToString()), t, f.field);
        }
        if (!saved)
            CXLogPPErrorF("Unable to save string in field %d of table %d.", f.field, t);
        return saved;
    }
    case DBF_INT:
    case DBF_IDENTITY:
    case DBF_INT_NULL: {
        // Asked before the identity test below, so a handler can supply an identity value even
        // when identities are not copied.
        if (m_pHandler && m_pHandler->HandleNumberField(this, f.field))
            return true;
        if (f.kind == DBF_IDENTITY && !m_bCopyIdentity)
            return true; // the destination numbers the row
        const _variant_t* value = m_pMaster->FieldValue(t, f.field);
        if (value && value->IsNullOrEmpty()) {
            if (PutAsRead(_variant_t::Null(), f.field))
                return true;
            CXLogPPErrorF("Unable to save number NULL in field %d of table %d.", f.field, t);
            return false;
        }
        if (value && value->vt() == ado::VT_I4 && PutAsRead(*value, f.field))
            return true; // the number as it was read
        // Takes numbers held in another type than VT_I4, and those PutAsRead could not write.
        if (value && SetFieldLong(m_pMaster->GetFieldLong(t, f.field), t, f.field))
            return true;
        CXLogPPErrorF("Unable to save number in field %d of table %d.", f.field, t);
        return false;
    }
    case DBF_BIGINT:
        if (m_pHandler && m_pHandler->HandleNumberField(this, f.field))
            return true;
        // There is no NULL branch here: a NULL big number is written as 0, which the straight copy
        // matches with its nullAs.
        if (SetFieldInt64(m_pMaster->GetFieldInt64(t, f.field), t, f.field))
            return true;
        CXLogPPErrorF("Unable to save number in field %d of table %d.", f.field, t);
        return false;
    case DBF_BIT:
        // Booleans and dates are not offered to the handler.
        if (SetFieldBool(m_pMaster->GetFieldBool(t, f.field), t, f.field))
            return true;
        CXLogPPErrorF("Unable to save boolean in field %d of table %d.", f.field, t);
        return false;
    case DBF_DATETIME:
    case DBF_DATETIME_NULL: {
        // As stored: no time-zone conversion either way; a NULL date stays NULL. A date value
        // is copied as read.
        const _variant_t* value = m_pMaster->FieldValue(t, f.field);
        if (value && value->vt() == ado::VT_DATE && PutAsRead(*value, f.field))
            return true;
        // What is not held as a date, NULL included, goes through COleDateTime, with the last
        // argument false on both sides so that the time is not shifted.
        COleDateTime date;
        m_pMaster->GetFieldDate(date, t, f.field, false);
        if (SetFieldDate(date, t, f.field, false))
            return true;
        CXLogPPErrorF("Unable to save date NULL in field %d of table %d.", f.field, t);
        return false;
    }
    default:
        // An unknown kind fails the record instead of leaving the column out unnoticed.
        CXLogPPErrorF("Unable to clone table %d as it contains an unsupported data type (%d).", t, f.kind);
        return false;
    }
}
