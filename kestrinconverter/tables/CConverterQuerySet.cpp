/*
 * Builds a SELECT from collected fields, tables, conditions and sort items, runs it on an ADO
 * recordset, and moves through and reads the result. Fields and modifiers are added first; Open
 * then assembles the text through BuildSelect, and only after that do the move, find and field
 * methods work. The order of m_fields is shared state: it fixes both the column list and the index
 * by which values are fetched. m_currentRow follows the cursor as a zero-based row number. ADO
 * calls run mostly inside Guarded, whose false result becomes the method's own failure value.
 */
#include "kestrinconverter/tables/CConverterQuerySet.h"

#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/ado/AdoError.h"

#include <algorithm>

namespace KestrinConv {

namespace {
std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

// Without a database no recordset is created, and Open then returns false.
CConverterQuerySet::CConverterQuerySet(CKestrinQueryDatabase* db) : m_db(db)
{
    if (db)
        m_recordset = std::make_unique<ado::Recordset>();
}

CConverterQuerySet::~CConverterQuerySet()
{
    // Named with its class because virtual dispatch in a destructor cannot reach a derived
    // override.
    CConverterQuerySet::Close();
}

void CConverterQuerySet::ClearConnectionErrors() const
{
    if (m_db)
        if (auto conn = m_db->GetConnection())
            conn->ClearErrors();
}

std::string CConverterQuerySet::GetTableAlias(int32_t tableId) const
{
    return m_db ? m_db->GetTableAlias(tableId) : std::string();
}

std::string CConverterQuerySet::GetTableName(int32_t tableId) const
{
    return m_db ? m_db->GetTableName(tableId) : std::string();
}

std::string CConverterQuerySet::GetFieldName(int32_t tableId, int32_t fieldId) const
{
    return m_db ? m_db->GetFieldName(tableId, fieldId) : std::string();
}

bool CConverterQuerySet::AddField(int32_t tableId, int32_t fieldId)
{
    CQueryFieldRef ref;
    ref.TableId = tableId;
    ref.FieldId = fieldId;
    return AddFieldRef(ref);
}

bool CConverterQuerySet::AddFieldRef(const CQueryFieldRef& ref)
{
    // The same field may be added twice and then appears twice in the SELECT; its table is still
    // listed once.
    m_fields.push_back(ref);
    AddTable(ref.TableId);
    return true;
}

void CConverterQuerySet::AddTable(int32_t tableId)
{
    if (std::find(m_tables.begin(), m_tables.end(), tableId) == m_tables.end())
        m_tables.push_back(tableId);
}

bool CConverterQuerySet::AddModifier(const CQueryModifier* modifier)
{
    if (!modifier || !modifier->IsValid())
        return false;
    if (modifier->ModifierKind == CQueryModifier::kSortItem) {
        const auto* item = dynamic_cast<const CQuerySortItem*>(modifier);
        if (!item)
            return false;
        // Cloned so that a derived item keeps its own GetText, as CComputedSortItem needs. The
        // caller keeps ownership of the modifier. Neither branch adds the modifier's table to
        // m_tables; only fields and AddTable do.
        m_sortItems.push_back(item->Clone());
        return true;
    }
    const auto* condition = dynamic_cast<const CQueryCondition*>(modifier);
    if (!condition)
        return false;
    m_conditions.push_back(*condition);
    return true;
}

// Field i here becomes column i of the recordset, which FieldIndex relies on.
std::string CConverterQuerySet::BuildFieldList() const
{
    std::string text;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i)
            text += ", ";
        text += GetTableAlias(m_fields[i].TableId) + "." + GetFieldName(m_fields[i].TableId, m_fields[i].FieldId) + " ";
    }
    return text;
}

// Tables are separated by commas, so two of them yield every pairing of their rows unless a
// condition relates them.
std::string CConverterQuerySet::BuildTableList() const
{
    std::string text;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (i)
            text += ", ";
        text += GetTableName(m_tables[i]) + " AS " + GetTableAlias(m_tables[i]) + " ";
    }
    return text;
}

std::string CConverterQuerySet::BuildSelect()
{
    std::string sql = "SELECT " + BuildFieldList() + " FROM " + BuildTableList() + " ";
    // The two hooks let a derived class add text before WHERE and after ORDER BY. Each piece ends
    // in a space, so the next can be appended directly.
    BeforeWhere(sql);
    AppendWhere(sql, false);
    AppendOrderBy(sql, false);
    AfterOrderBy(sql);
    return sql;
}

bool CConverterQuerySet::AppendWhere(std::string& sql, bool continued) const
{
    if (m_conditions.empty() || !m_db)
        return false;
    std::string joined;
    for (size_t i = 0; i < m_conditions.size(); ++i) {
        joined += m_conditions[i].GetText(*m_db);
        // The connector belongs to the condition before it, and the last one's is ignored. No
        // parentheses are added: A with OrWithNext, then B, then C gives A OR B AND C, which SQL
        // reads as A OR (B AND C). The space before the connector has to come from the condition's
        // text.
        if (i + 1 < m_conditions.size())
            joined += m_conditions[i].OrWithNext ? "OR " : "AND ";
    }
    sql += (continued ? " AND " : "WHERE ") + joined + " ";
    return true;
}

bool CConverterQuerySet::AppendOrderBy(std::string& sql, bool continued) const
{
    if (!m_db)
        return false;
    std::string joined;
    bool any = false;
    for (const auto& item : m_sortItems) {
        // A term for a table absent from FROM would make the statement invalid, so it is skipped.
        // The flag any, not the loop position, decides on the comma, since earlier items may have
        // been skipped.
        if (std::find(m_tables.begin(), m_tables.end(), item->TableId) == m_tables.end())
            continue;
        if (any || continued)
            joined += ", ";
        joined += item->GetText(*m_db);
        any = true;
    }
    if (!any)
        return false;
    sql += "ORDER BY " + joined + " ";
    return true;
}

bool CConverterQuerySet::Open()
{
    if (!m_db || !m_recordset)
        return false;
    if (m_open && !Close())
        return false;
    const std::string sql = BuildSelect();
    auto conn = m_db->GetConnection();
    if (!conn)
        return false;
    const bool opened = Guarded([&] {
        // ADO accepts a cursor location only while the recordset is closed, so this comes before
        // Open.
        m_recordset->PutCursorLocation(GetCursorLocation());
        m_recordset->Open(sql, conn, GetCursorType(), GetLockType(), GetOpenOptions());
    });
    if (opened)
        m_open = true;
    return opened;
}

// Closes and opens again rather than using ADO's own requery, so fields, conditions and sort items
// added since the last Open take effect.
bool CConverterQuerySet::Requery()
{
    if (m_open)
        Close();
    return Open();
}

bool CConverterQuerySet::Close()
{
    if (m_open)
        Guarded([&] { m_recordset->Close(); });
    // The state is reset even if the recordset's Close fails, so the result is true in every case
    // and a repeated call does nothing.
    m_open = false;
    m_currentRow = 0;
    return true;
}

void CConverterQuerySet::RefreshCurrentRow()
{
    // ADO counts positions from 1: position 5 becomes row 4.
    m_currentRow = m_open ? static_cast<int32_t>(m_recordset->GetAbsolutePosition()) - 1 : 0;
}

bool CConverterQuerySet::MoveFirst()
{
    if (!m_open || !Guarded([&] { m_recordset->MoveFirst(); }))
        return false;
    RefreshCurrentRow();
    return true;
}

bool CConverterQuerySet::MoveLast()
{
    if (!m_open || !Guarded([&] { m_recordset->MoveLast(); }))
        return false;
    RefreshCurrentRow();
    return true;
}

bool CConverterQuerySet::MoveNext()
{
    if (!m_open)
        return false;
    bool atEnd = false;
    if (!Guarded([&] {
            m_recordset->MoveNext();
            atEnd = m_recordset->GetadoEOF();
            // Stepping past the last row returns false either way. With StayInRange the cursor
            // goes back to the last row, so its fields stay readable; otherwise it rests at the
            // end. m_currentRow keeps its value in both cases.
            if (atEnd && StayInRange())
                m_recordset->MovePrevious();
        }))
        return false;
    if (atEnd)
        return false;
    RefreshCurrentRow();
    return true;
}

bool CConverterQuerySet::MovePrevious()
{
    if (!m_open)
        return false;
    bool atStart = false;
    if (!Guarded([&] {
            m_recordset->MovePrevious();
            atStart = m_recordset->GetBOF();
            // The mirror of MoveNext, at the first row.
            if (atStart && StayInRange())
                m_recordset->MoveNext();
        }))
        return false;
    if (atStart)
        return false;
    RefreshCurrentRow();
    return true;
}

bool CConverterQuerySet::Move(int32_t rows)
{
    if (!m_open || !Guarded([&] { m_recordset->Move(rows); }))
        return false;
    RefreshCurrentRow();
    return true;
}

bool CConverterQuerySet::MoveTo(int32_t row)
{
    // GetRecordCount gives 0 when the cursor cannot count its rows, and then every row is refused.
    if (!m_open || row < 0 || static_cast<uint32_t>(row) >= GetRecordCount())
        return false;
    // Row 0 is excluded from the shortcut because m_currentRow is also 0 before any move has been
    // made.
    if (row == m_currentRow && m_currentRow != 0)
        return true;
    if (!MoveFirst())
        return false;
    RefreshCurrentRow();
    // Move is relative, hence the MoveFirst above: for row 7, seven steps from position 1 reach
    // position 8, which is row 7.
    return Move(row);
}

bool CConverterQuerySet::FindCriteria(const std::string& criteria)
{
    // Starting from the first row makes the search cover the whole set, wherever the cursor stood.
    // After a miss the cursor is no longer on its earlier row.
    if (!m_open || !MoveFirst())
        return false;
    bool found = false;
    if (!Guarded([&] {
            m_recordset->Find(criteria, 0, ado::adSearchForward);
            found = !m_recordset->GetadoEOF() && !m_recordset->GetBOF();
        }))
        return false;
    if (found)
        RefreshCurrentRow();
    return found;
}

bool CConverterQuerySet::FindLong(int32_t tableId, int32_t fieldId, int32_t value)
{
    return FindCriteria(TrimRight(GetFieldName(tableId, fieldId)) + "=" + std::to_string(value));
}

bool CConverterQuerySet::FindText(int32_t tableId, int32_t fieldId, const std::string& text, bool like)
{
    return FindCriteria(GetFieldName(tableId, fieldId) + (like ? " LIKE " : " = ") + "'" + text + "'");
}

int CConverterQuerySet::FieldIndex(int32_t tableId, int32_t fieldId) const
{
    // With a field added twice, the first one wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].TableId == tableId && m_fields[i].FieldId == fieldId)
            return static_cast<int>(i);
    return -1;
}

// The pointer refers to a value the caller does not own, so the getters below copy or convert it
// at once.
const ado::Variant* CConverterQuerySet::FieldValue(int32_t tableId, int32_t fieldId) const
{
    if (!m_open)
        return nullptr;
    const long index = FieldIndex(tableId, fieldId);
    const ado::Variant* value = nullptr;
    Guarded([&] { value = &m_recordset->GetFields().GetItem(index).GetValue(); });
    return value;
}

bool CConverterQuerySet::GetFieldVar(ado::Variant& out, int32_t tableId, int32_t fieldId)
{
    const ado::Variant* value = FieldValue(tableId, fieldId);
    if (!value)
        return false;
    out = *value;
    return true;
}

std::string CConverterQuerySet::GetFieldString(int32_t tableId, int32_t fieldId)
{
    const ado::Variant* v = FieldValue(tableId, fieldId);
    std::string text;
    // Null, a closed set and a failed conversion all give an empty text; GetFieldVar is the way to
    // tell a null from an empty string.
    if (v && !v->IsNullOrEmpty())
        Guarded([&] { text = v->ToString(); });
    return text;
}

uint32_t CConverterQuerySet::GetFieldLong(int32_t tableId, int32_t fieldId)
{
    const ado::Variant* v = FieldValue(tableId, fieldId);
    uint32_t value = 0;
    // Converted through 64 bits and then cut to 32, so 4294967295 survives and a stored -1 also
    // reads as 4294967295.
    if (v && !v->IsNullOrEmpty() && !Guarded([&] { value = static_cast<uint32_t>(v->ToInt64()); }))
        return 0;
    return value;
}

bool CConverterQuerySet::SetFieldVar(const ado::Variant& value, int32_t tableId, int32_t fieldId)
{
    if (!m_open)
        return false;
    const long index = FieldIndex(tableId, fieldId);
    // Changes the field of the current record only; no Update is issued here.
    return Guarded([&] { m_recordset->GetFields().GetItem(index).PutValue(value); });
}

bool CConverterQuerySet::SetFieldString(const std::string& text, int32_t tableId, int32_t fieldId)
{
    return SetFieldVar(ado::Variant(text), tableId, fieldId);
}

bool CConverterQuerySet::SetFieldULong(uint32_t value, int32_t tableId, int32_t fieldId)
{
    // Widened to 64 bits so that values above 2147483647 stay positive.
    return SetFieldVar(ado::Variant(static_cast<int64_t>(value)), tableId, fieldId);
}

bool CConverterQuerySet::IsEOF() const
{
    // A closed set or a failed call counts as the end, so a loop that runs until IsEOF stops.
    bool eof = true;
    if (m_open && !Guarded([&] { eof = m_recordset->GetadoEOF(); }))
        return true;
    return eof;
}

bool CConverterQuerySet::IsEmpty() const
{
    bool empty = true;
    // ADO reports both ends at once only when there are no records.
    if (m_open && !Guarded([&] { empty = m_recordset->GetadoEOF() && m_recordset->GetBOF(); }))
        return true;
    return empty;
}

// Counts from 1 as ADO does, unlike m_currentRow; 0 means closed or failed.
int32_t CConverterQuerySet::GetPosition() const
{
    int32_t position = 0;
    if (m_open && !Guarded([&] { position = static_cast<int32_t>(m_recordset->GetAbsolutePosition()); }))
        return 0;
    return position;
}

uint32_t CConverterQuerySet::GetRecordCount() const
{
    long count = 0;
    // ADO returns -1 when the cursor type cannot count; that becomes 0 instead of a huge unsigned
    // number.
    if (!m_open || !Guarded([&] { count = m_recordset->GetRecordCount(); }) || count < 0)
        return 0;
    return static_cast<uint32_t>(count);
}

} // namespace KestrinConv
