#include "CorvantisDB/cloning/CCXCloneTableQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "CorvantisDB/connection/CUpdateableRecordset.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <typeinfo>

namespace {
// A field that is not stored and stays out of table creation.
constexpr int32_t kNotStored = 0x8000000;
// Values bound to one statement: within what the engines keep prepared, so that every full
// batch of a table runs one statement parsed and planned once.
constexpr size_t kMaxBoundValues = ado::kMaxPreparedValues;
constexpr size_t kMaxBatchRows = 500;
// Rows streamed by one statement where the engine copies without bound values (PostgreSQL's
// COPY): each statement costs the server a start and the client a wait for its end, so they
// are few; a failure outside a transaction keeps the statements before it.
constexpr size_t kMaxStreamedRows = 10000;

// Whether a text is within its column's size (0: no size) and so is written as it stands.
bool FitsColumn(const std::string& text, int size)
{
    return size <= 0 || (text.size() <= static_cast<size_t>(size) || Utf8Length(text) <= static_cast<size_t>(size));
}
} // namespace

// The record writer of a destination table: the values of each new record by the set's field
// index, written many rows to one INSERT with bound values. Full batches repeat one statement
// text, which the engine keeps prepared.
class CCXCloneRecordWriter : public IUpdateableRecordset {
public:
    CCXCloneRecordWriter(CCorvantisDB* db, const std::string& table, std::vector<std::string> columns, int identity)
        : m_pDB(db), m_columns(std::move(columns)), m_nIdentity(identity)
    {
        const IDdlRenderer& names = db->GetDialect().Ddl();
        m_table = names.Name(table);
        for (const std::string& c : m_columns)
            m_quoted.push_back(names.Name(c));
    }

    void AddNew() override
    {
        m_row.assign(m_columns.size(), _variant_t());
        m_written.assign(m_columns.size(), false);
        m_bAdding = true;
    }
    void SetFieldValue(unsigned long, unsigned long, const _variant_t& column, const _variant_t& value) override
    {
        const long index = column.ToLong();
        if (!m_bAdding || index < 0 || static_cast<size_t>(index) >= m_row.size())
            throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the copied table's");
        m_row[index] = value;
        m_written[index] = true;
    }
    void Update() override
    {
        if (!m_bAdding)
            throw ado::ComError(E_FAIL, "Copied tables only take new records");
        m_bAdding = false;
        if (std::none_of(m_written.begin(), m_written.end(), [](bool w) { return w; }))
            throw ado::ComError(E_FAIL, "No column values were given for the row");
        m_nNewId = -1;
        if (m_nIdentity >= 0 && !m_written[m_nIdentity]) {
            InsertReadingIdentity();
            return;
        }
        if (m_written != m_batchColumns) {
            Flush();
            m_batchColumns = m_written;
            const size_t width = static_cast<size_t>(std::count(m_written.begin(), m_written.end(), true));
            m_nBatchRows = std::clamp<size_t>(kMaxBoundValues / width, 1, kMaxBatchRows);
        }
        for (size_t i = 0; i < m_row.size(); ++i)
            if (m_written[i])
                m_pending.push_back(std::move(m_row[i]));
        if (++m_nPendingRows == m_nBatchRows)
            Flush();
    }
    // A value of the row being added, by the set's field index, as SetFieldValue takes it.
    void Put(size_t index, const _variant_t& value)
    {
        if (!m_bAdding || index >= m_row.size())
            throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION, "The field is not one of the copied table's");
        m_row[index] = value;
        m_written[index] = true;
    }
    void Delete() override { throw ado::ComError(E_FAIL, "Copied tables only take new records"); }
    void CancelUpdate() override { m_bAdding = false; }
    long GetNewRecordId() override { return m_nNewId; }
    bool IsDirectSQL() override { return true; }

    // Raises the engine's error; the batch is gone either way.
    void Flush()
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
            if (Connection().CopyIn(m_table, names, values))
                return;
            m_bBulk = false;
        }
        if (rows != m_nStatementRows || m_statementColumns != m_batchColumns) {
            std::string names, marks;
            for (size_t i = 0; i < m_quoted.size(); ++i) {
                if (!m_batchColumns[i])
                    continue;
                names += (names.empty() ? "" : ", ") + m_quoted[i];
                marks += marks.empty() ? "?" : ", ?";
            }
            m_statement = "INSERT INTO " + m_table + " (" + names + ") VALUES ";
            for (size_t r = 0; r < rows; ++r)
                m_statement += (r ? ", (" : "(") + marks + ")";
            m_nStatementRows = rows;
            m_statementColumns = m_batchColumns;
        }
        Connection().ExecuteWithParams(m_statement, values);
    }

private:
    ado::Connection& Connection()
    {
        if (!m_pDB || !m_pDB->GetConnection())
            throw ado::ComError(E_POINTER, "The record writer has no database");
        return *m_pDB->GetConnection();
    }

    void InsertReadingIdentity()
    {
        Flush(); // rows keep their order
        std::string names, marks;
        std::vector<_variant_t> values;
        for (size_t i = 0; i < m_row.size(); ++i) {
            if (!m_written[i])
                continue;
            names += (names.empty() ? "" : ", ") + m_quoted[i];
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(std::move(m_row[i]));
        }
        const std::string sql = "INSERT INTO " + m_table + " (" + names + ") VALUES (" + marks + ")" +
                                m_pDB->GetDialect().IdentityReadBack(m_columns[m_nIdentity]);
        ado::ResultSet r = Connection().ExecuteWithParams(sql, values);
        if (!r.rows.empty() && !r.rows[0][0].IsNullOrEmpty())
            m_nNewId = static_cast<int32_t>(r.rows[0][0].ToInt64());
    }

    CCorvantisDB* m_pDB;
    std::string m_table;
    std::vector<std::string> m_columns, m_quoted;
    int m_nIdentity;
    bool m_bAdding = false;
    std::vector<_variant_t> m_row;
    std::vector<bool> m_written;
    // The batch being gathered: its columns, its values row after row.
    std::vector<bool> m_batchColumns;
    size_t m_nBatchRows = 1;
    std::vector<_variant_t> m_pending;
    size_t m_nPendingRows = 0;
    // The last statement composed, for the next batch of the same shape.
    std::string m_statement;
    size_t m_nStatementRows = 0;
    std::vector<bool> m_statementColumns;
    int32_t m_nNewId = -1;
    bool m_bBulk = true; // until the engine answers it has no bulk path
};

CCXCloneTableQuerySet::CCXCloneTableQuerySet(CCorvantisDB* db, int tableId)
    : CCorvantisUpdateableQuerySet(db), m_nTableId(tableId)
{
    if (!db)
        return;
    for (int field = 0;; ++field) {
        const int kind = db->GetFieldKind(tableId, field);
        if (kind == 0)
            break;
        const DB_FIELD* def = db->GetFieldDef(tableId, field);
        if (def && (def->nFlags & kNotStored))
            continue;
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
    if (m_pBatchWriter || !m_pDB)
        return;
    std::vector<std::string> columns;
    int identity = -1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        columns.push_back(m_pDB->GetFieldName(m_fields[i].m_nTableId, m_fields[i].m_nFieldId));
        if (m_fields[i].m_nFieldId == m_nIdentityField && m_fields[i].m_nTableId == m_nTableId)
            identity = static_cast<int>(i);
    }
    auto writer =
        std::make_unique<CCXCloneRecordWriter>(m_pDB, m_pDB->GetTableName(m_nTableId), std::move(columns), identity);
    m_pBatchWriter = writer.get();
    m_pRecordWriter = std::move(writer);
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
    m_pRecordset->PutForwardOnly(true);
    m_bCopiedFrom = true;
    if (Open(false))
        return true;
    m_pRecordset->PutForwardOnly(false);
    m_bCopiedFrom = false;
    return false;
}

bool CCXCloneTableQuerySet::CanCopyStraightFromMaster() const
{
    // A subclass may choose rows or write them its own way; a handler writes fields itself.
    if (!m_pMaster || typeid(*this) != typeid(CCXCloneTableQuerySet) ||
        typeid(*m_pMaster) != typeid(CCXCloneTableQuerySet))
        return false;
    if (m_pHandler || (m_bHasIdentity && !m_bCopyIdentity) || m_pMaster->m_nTableId != m_nTableId)
        return false;
    if (!m_pDB || !m_pDB->GetConnection() || !m_pMaster->m_pDB || !m_pMaster->m_pDB->GetConnection())
        return false;
    if (m_cloneFields.empty() || m_cloneFields.size() != m_fields.size() ||
        m_pMaster->m_cloneFields.size() != m_cloneFields.size())
        return false;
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

int CCXCloneTableQuerySet::CopyStraightFromMaster(const std::function<bool(size_t row)>& afterRow)
{
    if (!CanCopyStraightFromMaster())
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
        case DBF_XML_NULL: column.maxChars = static_cast<size_t>(std::max(0, GetFieldSize(t, f.field))); break;
        default: break;
        }
        copy.columns.push_back(std::move(column));
    }
    copy.batchRows = std::clamp<size_t>(kMaxBoundValues / copy.columns.size(), 1, kMaxBatchRows);
    copy.streamRows = kMaxStreamedRows;
    copy.afterRow = afterRow;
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
    for (const CloneField& f : m_cloneFields)
        if (!CopyField(f))
            return false;
    return true;
}

bool CCXCloneTableQuerySet::PutAsRead(const _variant_t& value, int32_t field)
{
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
        if (m_pHandler && m_pHandler->HandleStringField(this, f.field))
            return true;
        const _variant_t* value = m_pMaster->FieldValue(t, f.field);
        if (value && value->IsNullOrEmpty()) {
            if (PutAsRead(_variant_t::Null(), f.field))
                return true;
            CXLogPPErrorF("Unable to save string NULL in field %d of table %d.", f.field, t);
            return false;
        }
        bool saved = value != nullptr;
        if (saved && (f.kind == DBF_DECIMAL || f.kind == DBF_DECIMAL_NULL)) {
            DECIMAL d;
            m_pMaster->GetFieldDecimal(d, t, f.field);
            saved = SetFieldDecimal(d, t, f.field);
        } else if (saved && value->vt() == ado::VT_BSTR && FitsColumn(value->Text(), GetFieldSize(t, f.field))) {
            saved = PutAsRead(*value, f.field); // the text as it was read
        } else if (saved) {
            saved = SetFieldString(CString(value->ToString()), t, f.field);
        }
        if (!saved)
            CXLogPPErrorF("Unable to save string in field %d of table %d.", f.field, t);
        return saved;
    }
    case DBF_INT:
    case DBF_IDENTITY:
    case DBF_INT_NULL: {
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
        if (value && SetFieldLong(m_pMaster->GetFieldLong(t, f.field), t, f.field))
            return true;
        CXLogPPErrorF("Unable to save number in field %d of table %d.", f.field, t);
        return false;
    }
    case DBF_BIGINT:
        if (m_pHandler && m_pHandler->HandleNumberField(this, f.field))
            return true;
        if (SetFieldInt64(m_pMaster->GetFieldInt64(t, f.field), t, f.field))
            return true;
        CXLogPPErrorF("Unable to save number in field %d of table %d.", f.field, t);
        return false;
    case DBF_BIT:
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
        COleDateTime date;
        m_pMaster->GetFieldDate(date, t, f.field, false);
        if (SetFieldDate(date, t, f.field, false))
            return true;
        CXLogPPErrorF("Unable to save date NULL in field %d of table %d.", f.field, t);
        return false;
    }
    default:
        CXLogPPErrorF("Unable to clone table %d as it contains an unsupported data type (%d).", t, f.kind);
        return false;
    }
}
