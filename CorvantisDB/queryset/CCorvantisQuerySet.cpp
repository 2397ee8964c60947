/*
 * Builds SQL from lists of fields, tables and modifiers, runs it through the database object and
 * reads the rows back. The lists are filled first; Open composes the text with GetSQLQuery, which
 * gathers the bound values in m_params, and while m_bOpen is true the moves and typed reads work
 * on the shared m_pRecordset. Writes go to m_pRecordWriter, which learns its FROM and WHERE texts
 * during composition. A field's place in m_fields is also its column number in the result, so the
 * list must not change between opening and reading.
 */
#include "CorvantisDB/queryset/CCorvantisQuerySet.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/schema/SqlEscape.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {
constexpr size_t kFieldsReserved = 32;
} // namespace

CCorvantisQuerySet::CCorvantisQuerySet(CCorvantisDB* database)
{
    // Derived sets add their fields one by one as they are made: room for a table's worth.
    m_fields.reserve(kFieldsReserved);
    // A set can be made without a database: names then come back empty, Open returns false and
    // m_pRecordset stays null, which is why later code tests for it.
    if (database) {
        m_pRecordset = std::make_shared<ado::Recordset>();
        m_pRecordWriter = database->CreateUpdateableRecordset(m_pRecordset);
    }
    m_pDB = database;
}

CCorvantisQuerySet::~CCorvantisQuerySet()
{
    // Closing needs the record set, so it comes before the two resets; the writer is let go before
    // the record set it was made for.
    Close();
    m_pRecordWriter.reset();
    m_pRecordset.reset();
}

// ---- names ----

CString CCorvantisQuerySet::GetTableAlias(int32_t tableId) const
{
    return m_pDB ? CString(m_pDB->GetTableAlias(static_cast<uint32_t>(tableId))) : CString();
}

CString CCorvantisQuerySet::GetTableName(int32_t tableId) const
{
    return m_pDB ? CString(m_pDB->GetTableName(static_cast<uint32_t>(tableId))) : CString();
}

CString CCorvantisQuerySet::GetFieldName(int32_t tableId, int32_t fieldId) const
{
    return m_pDB ? CString(m_pDB->GetFieldName(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)))
                 : CString();
}

int CCorvantisQuerySet::GetFieldSize(int32_t tableId, int32_t fieldId) const
{
    return m_pDB ? m_pDB->GetFieldSize(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)) : 0;
}

// Asks the size anew and stores it; m_fieldSizes runs parallel to m_fields. A differing length
// means that it was cleared or not yet filled, so it is laid out again with kSizeNotAsked in the
// other slots. A position past the end stands for a field outside the list, whose size is not
// kept.
int CCorvantisQuerySet::AskFieldSize(size_t at, int32_t tableId, int32_t fieldId) const
{
    if (at >= m_fields.size())
        return GetFieldSize(tableId, fieldId);
    if (m_fieldSizes.size() != m_fields.size())
        m_fieldSizes.assign(m_fields.size(), kSizeNotAsked);
    return m_fieldSizes[at] = GetFieldSize(tableId, fieldId);
}

int CCorvantisQuerySet::GetFieldKind(int32_t tableId, int32_t fieldId) const
{
    return m_pDB ? m_pDB->GetFieldKind(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)) : 0;
}

// GetFromText gives a DELETE its table without an alias, so a condition qualified by the alias
// would refer to nothing there. Conditions that must work in both modes take their qualifier from
// here.
CString CCorvantisQuerySet::GetTableQualifier(int32_t tableId) const
{
    return m_bDeleteMode ? GetTableName(tableId) : GetTableAlias(tableId);
}

// A dialect set for composing wins over the database's own. With neither, the reference dialect
// lets text be composed without a connection.
const CDbDialect& CCorvantisQuerySet::GetSqlDialect() const
{
    if (m_pComposeDialect)
        return *m_pComposeDialect;
    return m_pDB ? m_pDB->GetDialect() : DbDialects::Reference();
}

// The first reason is kept. Composition still runs to its end; Open and RunQueryAsDelete look at
// m_strRefusal afterwards and do not run the text. GetSQLQuery clears it at the start.
void CCorvantisQuerySet::RefuseComposition(const std::string& reason) const
{
    if (m_strRefusal.empty())
        m_strRefusal = reason;
}

// The placeholder has no number, so the third question mark takes the third value: parts of the
// statement must be composed in the order in which they stand in it.
std::string CCorvantisQuerySet::BindValue(const _variant_t& value) const
{
    m_params.push_back(value);
    return "?";
}

// ---- lists ----

bool CCorvantisQuerySet::AddField(const int32_t& tableId, const int32_t& fieldId)
{
    SCorvantisDBField field(tableId, fieldId);
    return AddFieldDescriptor(&field);
}

// Adding a field also brings its table into the FROM list. The kept sizes are dropped because the
// list they run beside has grown.
bool CCorvantisQuerySet::AddFieldDescriptor(const SCorvantisDBField* field)
{
    m_fields.emplace_back(field->m_nTableId, field->m_nFieldId);
    m_fieldSizes.clear();
    return AddTable(field->m_nTableId);
}

bool CCorvantisQuerySet::AddTable(const int32_t& tableId)
{
    if (!HasTable(tableId))
        m_tables.push_back(tableId);
    return true;
}

bool CCorvantisQuerySet::HasTable(int32_t tableId) const
{
    return std::find(m_tables.begin(), m_tables.end(), tableId) != m_tables.end();
}

int CCorvantisQuerySet::GetFieldIndex(int32_t tableId, int32_t fieldId) const
{
    const size_t at = FieldPosition(tableId, fieldId);
    return at < m_fields.size() ? static_cast<int>(at) : -1;
}

// A hit is remembered in m_nFieldHint. A miss returns the size of the list, which GetFieldIndex
// turns into -1, and leaves the hint as it was.
size_t CCorvantisQuerySet::FieldPositionFromStart(int32_t tableId, int32_t fieldId) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_nTableId == tableId && m_fields[i].m_nFieldId == fieldId)
            return m_nFieldHint = i;
    return m_fields.size();
}

// The record set is closed first, since its columns follow the list that is about to go. The hint
// returns to 0 so that it does not keep a place in the old list.
void CCorvantisQuerySet::ClearFieldsAndTables()
{
    Close();
    m_fields.clear();
    m_fieldSizes.clear();
    m_nFieldHint = 0;
    m_tables.clear();
    m_nCurrentRow = 0;
}

// The kind decides the cast, so m_nKind must match the object's real class. The modifier is copied
// or cloned and stays the caller's. Restrictions, sort items and joins add up, while a new window
// replaces the last. A valid modifier of a kind without a case is ignored, and the result is still
// true.
bool CCorvantisQuerySet::AddModifier(const CDataModifier* modifier)
{
    if (!modifier || !modifier->IsValid())
        return false;
    switch (modifier->m_nKind) {
    case mkRestriction:
        m_restrictions.push_back(*static_cast<const CDataRestriction*>(modifier));
        break;
    case mkSortInfo:
        m_sortInfo.emplace_back(static_cast<const CSortInfo*>(modifier)->Clone());
        break;
    case mkQueryWindow:
        m_window = *static_cast<const CQueryWindow*>(modifier);
        break;
    case mkCount:
        m_bCount = true;
        break;
    case mkJoin:
        m_joins.push_back(*static_cast<const CJoinRestriction*>(modifier));
        break;
    default:
        break;
    }
    return true;
}

void CCorvantisQuerySet::ClearSortInfo()
{
    m_sortInfo.clear();
}

void CCorvantisQuerySet::ClearModifiers()
{
    ClearSortInfo();
    m_window = CQueryWindow();
    m_restrictions.clear();
    m_bDistinct = false;
}

void CCorvantisQuerySet::SetCountQuery(int32_t tableId, int32_t fieldId, bool distinct)
{
    m_bCount = true;
    m_nCountTableId = tableId;
    m_nCountFieldId = fieldId;
    m_bCountDistinct = distinct;
}

// ---- composition ----

CString CCorvantisQuerySet::GetSelectText()
{
    CString text;
    if (m_bCount) {
        // A negative table id asks for the plain number of rows. COUNT of a column, as below,
        // leaves out the rows where it is null.
        if (m_nCountTableId < 0)
            return "COUNT(*) ";
        const CString column = GetTableAlias(m_nCountTableId) + "." + GetFieldName(m_nCountTableId, m_nCountFieldId);
        text = (m_bCountDistinct ? "COUNT(DISTINCT " : "COUNT(") + column + ") ";
        return text;
    }
    std::string list;
    list.reserve(m_fields.size() * 24);
    // The fields of a table mostly follow each other: its alias is asked once for them. A
    // field's name is read where the database's schema holds it, without a copy.
    CString alias;
    int32_t aliasOf = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const SCorvantisDBField& field = m_fields[i];
        if (i)
            list += ", ";
        // The test for the first field is needed because its table id may equal the starting value
        // 0 of aliasOf; the alias would then stay empty.
        if (i == 0 || field.m_nTableId != aliasOf) {
            aliasOf = field.m_nTableId;
            alias = GetTableAlias(aliasOf);
        }
        list += alias.str();
        list += '.';
        const DB_FIELD* def =
            m_pDB ? m_pDB->GetFieldDef(static_cast<uint32_t>(field.m_nTableId), static_cast<uint32_t>(field.m_nFieldId))
                  : nullptr;
        if (def && def->pszName)
            list += def->pszName;
        else
            list += GetFieldName(field.m_nTableId, field.m_nFieldId).str();
        list += ' ';
    }
    return CString(std::move(list));
}

CString CCorvantisQuerySet::GetFromText()
{
    CString text;
    for (int32_t tableId : m_tables) {
        // A joined table enters the statement through its JOIN text, so listing it here too would
        // name it twice.
        const bool joined = std::any_of(m_joins.begin(), m_joins.end(),
                                        [&](const CJoinRestriction& j) { return j.m_nJoinedTableId == tableId; });
        if (joined)
            continue;
        if (!text.IsEmpty())
            text += ", ";
        if (m_bDeleteMode)
            text += GetTableName(tableId);
        else
            text += GetTableName(tableId) + " AS " + GetTableAlias(tableId) + " ";
    }
    return text;
}

bool CCorvantisQuerySet::GetJoinText(CString& out)
{
    for (const CJoinRestriction& join : m_joins) {
        CString piece;
        out += join.GetSQL(piece, *this);
    }
    return !m_joins.empty();
}

bool CCorvantisQuerySet::GetWhereText(CString& out, bool continuation)
{
    if (m_restrictions.empty())
        return false;
    CString list;
    for (size_t i = 0; i < m_restrictions.size(); ++i) {
        CString piece;
        list += m_restrictions[i].GetSQL(piece, *this);
        // The link word comes from the earlier of two conditions, so m_bOr of the last one has no
        // effect. No brackets are added here: with m_bOr set on the first of three, the text is A
        // OR B AND C, which SQL reads as A OR (B AND C).
        if (i + 1 < m_restrictions.size())
            list += m_restrictions[i].m_bOr ? "OR " : "AND ";
    }
    out += (continuation ? " AND " : "WHERE ") + list + " ";
    return true;
}

bool CCorvantisQuerySet::GetOrderByText(CString& out, bool continuation)
{
    // A count gives a single row, so there is nothing to sort, and servers such as PostgreSQL
    // refuse to sort it by a plain column.
    if (m_bCount)
        return false;
    CString list;
    bool written = false;
    for (const auto& item : m_sortInfo) {
        // A sort on a table that the query does not have is left out, because the statement would
        // not know its alias.
        if (!HasTable(item->m_nTableId))
            continue;
        if (written || continuation)
            list += ", ";
        CString piece;
        list += item->GetSQL(piece, *this);
        written = true;
    }
    if (written)
        out += "ORDER BY " + list + " ";
    return written;
}

CString CCorvantisQuerySet::GetSQLQuery()
{
    // Composing has effects beside the text: it resets the refusal and the bound values and hands
    // the writer its FROM and WHERE. The parts below are called in the order in which they stand
    // in the statement; moving one would part its values from their placeholders.
    m_strRefusal.clear();
    m_params.clear();
    const CDbDialect& dialect = GetSqlDialect();
    const CString select = GetSelectText();
    const CString from = GetFromText();
    if (m_pRecordWriter)
        m_pRecordWriter->SetFromText(from.str());
    const CString distinct = m_bDistinct ? " DISTINCT" : "";
    // OpenForInsert's request for no rows wins over the caller's window and becomes a window of 0
    // rows. The dialect is asked both for a limit in the head (Top) and for one at the end
    // (Limit), with the same number. A delete gets neither.
    const bool window = (m_window.m_bActive || m_bNoRows) && !m_bDeleteMode;
    const int windowRows = m_bNoRows ? 0 : m_window.m_nFirst;
    std::string head;
    head.reserve(32 + select.str().size() + from.str().size());
    if (m_bDeleteMode) {
        head.append("DELETE FROM ").append(from.str()).append(" ");
    } else {
        head.append("SELECT").append(distinct.str()).append(" ");
        if (window)
            head.append(dialect.Top(windowRows));
        head.append(select.str()).append(" FROM ").append(from.str()).append(" ");
    }
    CString sql(std::move(head));
    GetJoinText(sql);
    AppendAfterJoins(sql);
    GetWhereText(sql, false);

    // The writer's filter binds values of its own; the statement's stay in their order.
    const bool deleteMode = m_bDeleteMode;
    std::vector<_variant_t> statementParams;
    statementParams.swap(m_params);
    // The restrictions are composed a second time in delete mode, so that the filter carries the
    // table's name instead of its alias. The swap above left m_params empty to collect the
    // filter's values, and the swap below puts the statement's back for Open: with two restriction
    // values, m_params ends with two, not four.
    m_bDeleteMode = true;
    CString filter;
    GetWhereText(filter, false);
    m_bDeleteMode = deleteMode;
    if (m_pRecordWriter)
        m_pRecordWriter->SetWhereText(filter.str(), m_params);
    m_params.swap(statementParams);

    if (!m_bDeleteMode)
        GetOrderByText(sql, false);
    if (window) {
        const std::string limit = dialect.Limit(windowRows);
        if (!limit.empty())
            sql += CString(limit + " ");
    }
    AppendAtEnd(sql);
    return sql;
}

// ---- logging ----

void CCorvantisQuerySet::LogStatement(const CString& sql)
{
    if (!CXLogEnabled(CXLOG_DEBUG))
        return;
    CXLOG_REPORT(CXLOG_DEBUG, "CCorvantisQuerySet SQL: ");
    const std::string text = sql.str() + " ";
    size_t pos = 0;
    while (pos < text.size()) {
        // A piece has at most 80 characters and ends at a blank where it can. If the 80th
        // character lies in a word that starts at index 70, the piece stops after the blank at
        // index 69 and has 70 characters. A stretch without a blank is cut at 80. The blank added
        // to the end lets the last piece end in one as well.
        size_t length = std::min<size_t>(80, text.size() - pos);
        if (text[pos + length - 1] != ' ') {
            const size_t blank = text.rfind(' ', pos + length - 1);
            if (blank != std::string::npos && blank >= pos)
                length = blank - pos + 1;
        }
        CXLogPPDebug(text.substr(pos, length).c_str());
        pos += length;
    }
}

void CCorvantisQuerySet::ClearConnectionErrors() const
{
    if (m_pDB && m_pDB->GetConnection())
        m_pDB->GetConnection()->ClearErrors();
}

void CCorvantisQuerySet::LogAdoError(int level, const ado::ComError& e) const
{
    CXLOG_REPORT(level, e.Description());
    ClearConnectionErrors();
}

ado::Recordset& CCorvantisQuerySet::Rs()
{
    // A missing record set raises the same exception type as a failing call on one, so the catch
    // blocks in this class handle both.
    if (!m_pRecordset)
        throw ado::ComError(E_POINTER, "Invalid pointer");
    return *m_pRecordset;
}

void LogAdoErrorList(const _ConnectionPtr& connection)
{
    if (!connection)
        return;
    for (const ado::ErrorInfo& info : connection->GetErrors())
        CXLogPPErrorF("Error number: %x\t%s\n", static_cast<unsigned>(info.number), info.description.c_str());
}

// ---- opening ----

bool CCorvantisQuerySet::Open(bool useWriter)
{
    if (!m_pDB)
        return false;
    if (m_bOpen)
        Close();
    const CString sql = GetSQLQuery();
    LogStatement(sql);
    // A refusal is known only once the text is composed, so this test has to follow GetSQLQuery.
    if (!m_strRefusal.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, m_strRefusal);
        return false;
    }
    // A writer that sends its own SQL needs no rows: the set counts as open for TakeFieldVar while
    // m_pRecordset is not opened.
    if (useWriter && m_pRecordWriter && m_pRecordWriter->IsDirectSQL()) {
        m_bOpen = true;
        return true;
    }
    Rs().PutCursorLocation(static_cast<ado::CursorLocationEnum>(GetCursorLocation()));
    // A statement that reads no row is run for its columns once per connection and text.
    const _ConnectionPtr connection = m_bNoRows ? m_pDB->GetConnection() : nullptr;
    if (connection && connection->IsOpen()) {
        // The full text is the key, so another field list or dialect does not share the entry. On
        // a hit, an empty result with the kept columns is attached and the statement is not sent;
        // a lock type left unspecified becomes read-only.
        if (const std::vector<ado::ColumnInfo>* columns = connection->KeptColumns(sql.str())) {
            ado::ResultSet shape;
            shape.hasColumns = true;
            shape.columns = *columns;
            if (Rs().GetState() != ado::adStateClosed)
                Rs().Close();
            const auto lock = static_cast<ado::LockTypeEnum>(GetLockType());
            Rs().Attach(connection, sql.str(), std::move(shape), lock == ado::adLockUnspecified ? ado::adLockReadOnly : lock,
                        m_params);
            m_bOpen = true;
            return true;
        }
    }
    std::string error;
    m_bOpen = m_pDB->OpenRecordset(m_pRecordset, sql.str(), m_params, static_cast<ado::CursorTypeEnum>(GetCursorType()),
                                   static_cast<ado::LockTypeEnum>(GetLockType()), GetCommandOptions(), error);
    // The connection is null unless m_bNoRows is set, so an ordinary Open keeps nothing even when
    // it finds no row.
    if (m_bOpen && connection && connection->IsOpen() && Rs().GetState() != ado::adStateClosed &&
        Rs().GetRecordCount() == 0)
        connection->KeepColumns(sql.str(), Rs().GetColumns());
    return m_bOpen;
}

bool CCorvantisQuerySet::OpenForInsert()
{
    // The flag holds for this one Open, so that a later ReQuery composes the full statement.
    // m_bInsertOnly is set afterwards because Open clears it, through Close, when the set was open
    // before.
    m_bNoRows = true;
    const bool open = Open(false);
    m_bNoRows = false;
    m_bInsertOnly = open;
    return open;
}

bool CCorvantisQuerySet::ReQuery()
{
    // After OpenForInsert the record set holds a statement for no rows, and repeating it would
    // bring none; a full Open runs instead.
    if (!m_bOpen || m_bInsertOnly)
        return Open(false);
    try {
        Rs().Requery(-1);
        m_bOpen = true;
        return true;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        m_bOpen = false;
        return false;
    }
}

bool CCorvantisQuerySet::Close()
{
    // The record set's own state is tested too, because with a direct writer m_bOpen can be true
    // while the record set is closed. A failure to close is logged, and the flags below are reset
    // all the same.
    if (m_bOpen && m_pRecordset && m_pRecordset->GetState() != ado::adStateClosed) {
        try {
            m_pRecordset->Close();
        } catch (const ado::ComError& e) {
            LogAdoError(CXLOG_ERROR, e);
        }
    }
    m_bOpen = false;
    m_bTableOpen = false;
    m_bInsertOnly = false;
    m_fieldSizes.clear(); // the next open may reach a database of another schema
    return true;
}

bool CCorvantisQuerySet::OpenTable(const char* tableName, bool useWriter)
{
    if (!m_pDB || !CanOpenTable())
        return false;
    if (m_bOpen && !Close())
        return false;
    if (m_pRecordWriter)
        m_pRecordWriter->SetFromText(tableName ? tableName : "");
    if (useWriter && m_pRecordWriter && m_pRecordWriter->IsDirectSQL()) {
        m_bOpen = true;
    } else {
        std::string error;
        m_bOpen = m_pDB->OpenRecordset(m_pRecordset, tableName, static_cast<ado::CursorTypeEnum>(GetTableCursorType()),
                                       static_cast<ado::LockTypeEnum>(GetTableLockType()), GetTableCommandOptions(),
                                       error);
    }
    m_bTableOpen = m_bOpen;
    return m_bOpen;
}

bool CCorvantisQuerySet::OpenTable(int32_t tableId, bool useWriter)
{
    return OpenTable(GetTableName(tableId).GetString(), useWriter);
}

// The main table is the one that entered the list first, through AddTable or along with the first
// field.
bool CCorvantisQuerySet::OpenMainTable(bool useWriter)
{
    if (m_tables.empty())
        return false;
    return OpenTable(m_tables.front(), useWriter);
}

bool CCorvantisQuerySet::FindMax(int32_t fieldId, int32_t tableId)
{
    if (!m_pDB || (m_bOpen && !Close()))
        return false;
    // Called for its effects: the writer gets its FROM and WHERE texts. The statement below is
    // separate and has no restrictions, so the maximum is that of the whole table.
    GetSQLQuery();
    const CString alias = GetTableAlias(tableId);
    CString sql;
    // The temporary strings behind GetString live until the end of this full expression, so the
    // pointers hold during the call.
    sql.Format("SELECT MAX(%s.%s) FROM %s AS %s", alias.GetString(), GetFieldName(tableId, fieldId).GetString(),
               GetTableName(tableId).GetString(), alias.GetString());
    Rs().PutCursorLocation(static_cast<ado::CursorLocationEnum>(GetCursorLocation()));
    try {
        Rs().Open(sql.str(), m_pDB->GetConnection(), static_cast<ado::CursorTypeEnum>(GetCursorType()),
                  static_cast<ado::LockTypeEnum>(GetLockType()), GetCommandOptions());
        Rs().MoveFirst();
        m_bOpen = !Rs().GetadoEOF();
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        m_bOpen = false;
    }
    return m_bOpen;
}

// ---- moving ----

void CCorvantisQuerySet::UpdateRowIndex()
{
    // The record set counts positions from 1 and m_nCurrentRow from 0: position 1 is row 0.
    m_nCurrentRow = m_bOpen ? GetAbsolutePosition() - 1 : 0;
}

bool CCorvantisQuerySet::GuardedMove(const _RecordsetPtr& recordset, const _ConnectionPtr& connection,
                                     const std::function<bool(ado::Recordset&)>& step)
{
    // A failed move becomes false and a debug line. The connection's error list is emptied so that
    // a later LogAdoErrorList does not show the failed move beside an error of its own.
    try {
        if (!recordset)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        return step(*recordset);
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_DEBUG, e.Description());
        if (connection)
            connection->ClearErrors();
        return false;
    }
}

bool CCorvantisQuerySet::GuardedMove(const std::function<bool(ado::Recordset&)>& step)
{
    if (!m_bOpen)
        return false;
    return GuardedMove(m_pRecordset, m_pDB ? m_pDB->GetConnection() : nullptr, [&](ado::Recordset& rs) {
        // A step that returns false leaves m_nCurrentRow as it was. The update runs inside the
        // guard because reading the position can throw as well.
        if (!step(rs))
            return false;
        UpdateRowIndex();
        return true;
    });
}

bool CCorvantisQuerySet::MoveFirst()
{
    return GuardedMove([](ado::Recordset& rs) {
        // BOF and EOF are both true just when there are no rows. The answer is a plain false here,
        // while MoveLast throws in that case and so also logs it and clears the connection's
        // errors.
        if (rs.GetBOF() && rs.GetadoEOF())
            return false;
        rs.MoveFirst();
        return true;
    });
}

bool CCorvantisQuerySet::MoveLast()
{
    return GuardedMove([](ado::Recordset& rs) {
        if (rs.GetBOF() && rs.GetadoEOF())
            throw ado::ComError(ado::DB_E_NOCURRENTRECORD,
                                "Either BOF or EOF is True, or the current record has been deleted.");
        rs.MoveLast();
        return true;
    });
}

bool CCorvantisQuerySet::MoveNext()
{
    const bool stay = StayOnRowAtEnds();
    return GuardedMove([stay](ado::Recordset& rs) {
        rs.MoveNext();
        if (!rs.GetadoEOF())
            return true;
        // Stepping back onto the last row leaves a row to read after a loop has ended. With BOF
        // also true there is no row to return to.
        if (stay && !rs.GetBOF())
            rs.MovePrevious();
        return false;
    });
}

bool CCorvantisQuerySet::MovePrevious()
{
    const bool stay = StayOnRowAtEnds();
    return GuardedMove([stay](ado::Recordset& rs) {
        rs.MovePrevious();
        if (!rs.GetBOF())
            return true;
        // The same at the other end: the cursor returns to the first row, unless EOF is also true
        // and there is none.
        if (stay && !rs.GetadoEOF())
            rs.MoveNext();
        return false;
    });
}

bool CCorvantisQuerySet::Move(long rows)
{
    return GuardedMove([rows](ado::Recordset& rs) {
        rs.Move(rows);
        return true;
    });
}

bool CCorvantisQuerySet::MoveTo(long rowIndex)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. GetSize is 0 when
    // the record set cannot tell its count, and then no index passes.
    if (!m_bOpen || rowIndex < 0 || static_cast<unsigned long>(rowIndex) >= GetSize())
        return false;
    if (rowIndex == m_nCurrentRow && rowIndex != 0)
        return true;
    // Move counts from the current row, so the cursor is set to the first row before it: index 7
    // goes seven rows on, to the eighth.
    if (!MoveFirst())
        return false;
    return Move(rowIndex);
}

long CCorvantisQuerySet::GetAbsolutePosition()
{
    if (!m_bOpen)
        return 0;
    return Rs().GetAbsolutePosition();
}

unsigned long CCorvantisQuerySet::GetSize()
{
    if (!m_bOpen)
        return 0;
    try {
        const long count = Rs().GetRecordCount();
        // A negative count is ADO's way to say that the number is not known; it is taken as 0.
        return count < 0 ? 0 : static_cast<unsigned long>(count);
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return 0;
    }
}

unsigned long CCorvantisQuerySet::GetCount()
{
    if (!m_bCount)
        return GetSize();
    if (!m_bOpen)
        return 0;
    try {
        const _variant_t value = Rs().GetFields().GetItem(0L).GetValue();
        if (value.IsNullOrEmpty())
            return 0;
        // The step through uint32_t matters where unsigned long has 64 bits: a value read as -1
        // becomes 4294967295 instead of being widened with its sign.
        return static_cast<unsigned long>(static_cast<uint32_t>(value.ToLong()));
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return GetSize();
    }
}

bool CCorvantisQuerySet::IsEOF()
{
    // A closed set is at both ends and empty at once, so a loop on IsEOF ends without a separate
    // test for being open.
    return !m_bOpen || !m_pRecordset || m_pRecordset->GetadoEOF();
}

bool CCorvantisQuerySet::IsBOF()
{
    return !m_bOpen || !m_pRecordset || m_pRecordset->GetBOF();
}

bool CCorvantisQuerySet::IsEmpty()
{
    return !m_bOpen || !m_pRecordset || (m_pRecordset->GetadoEOF() && m_pRecordset->GetBOF());
}

// ---- finding ----

bool CCorvantisQuerySet::FindNum(int32_t fieldId, int32_t tableId, unsigned long value)
{
    CString column = GetFieldName(tableId, fieldId);
    column.TrimRight();
    CString criterion;
    // Large ids are searched in their signed form: 4294967295 gives a criterion that ends in =-1,
    // the same bits that GetFieldULong turns back when reading.
    criterion.Format("%s=%d", column.GetString(), static_cast<int32_t>(value));
    return FindFromFirst(criterion);
}

bool CCorvantisQuerySet::FindString(int32_t fieldId, int32_t tableId, const char* text, bool like)
{
    // With like set, the text is a pattern, and the caller puts the wildcards into it.
    CString column = GetFieldName(tableId, fieldId);
    column.TrimRight();
    // The text is a value: its apostrophes are doubled so that it cannot end the criterion.
    return FindFromFirst(column + (like ? " LIKE " : " = ") + "'" + EscapeSqlQuotes(text) + "'");
}

bool CCorvantisQuerySet::FindFromFirst(const CString& criterion)
{
    if (!m_bOpen || !MoveFirst())
        return false;
    try {
        // A skip of 0 includes the current row, which is the first one after MoveFirst. A miss
        // leaves the cursor at the end, which IsEOF shows, and the row index where MoveFirst set
        // it.
        Rs().Find(criterion.str(), 0, ado::adSearchForward);
        const bool found = !IsEmpty() && !IsEOF();
        if (found)
            UpdateRowIndex();
        return found;
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return false;
    }
}

// ---- reading ----

const _variant_t* CCorvantisQuerySet::FieldValue(int32_t tableId, int32_t fieldId)
{
    if (!m_bOpen)
        return nullptr;
    try {
        // GetSelectText writes the columns in the order of m_fields, so the place in the list
        // serves as the column's ordinal. A field that was not selected is thrown as an error, to
        // be logged like the others.
        const int index = GetFieldIndex(tableId, fieldId);
        if (index < 0)
            throw ado::ComError(ado::DB_E_NOTFOUNDINCOLLECTION,
                                "Item cannot be found in the collection corresponding to the requested name or "
                                "ordinal.");
        // The pointer leads to a value that the caller does not own, so it is for use at once,
        // before the cursor moves or the set is closed. GetFieldVar makes a copy for keeping.
        return &Rs().GetFields().GetItem(static_cast<long>(index)).GetValue();
    } catch (const ado::ComError& e) {
        LogAdoError(CXLOG_ERROR, e);
        return nullptr;
    }
}

bool CCorvantisQuerySet::GetFieldVar(_variant_t& value, int32_t tableId, int32_t fieldId)
{
    const _variant_t* read = FieldValue(tableId, fieldId);
    if (!read)
        return false;
    value = *read;
    return true;
}

bool Int32Of(const _variant_t& value, int32_t& out)
{
    try {
        // Narrowing keeps the low 32 bits: 4294967295 becomes -1, which GetFieldULong casts back
        // to 4294967295.
        out = static_cast<int32_t>(value.ToInt64());
        return true;
    } catch (const ado::ComError&) {
        return false;
    }
}

long CCorvantisQuerySet::GetFieldLong(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    int32_t n = 0;
    // The result 0 stands for a null, a failed read and a value that is no number, as well as for
    // a stored zero; IsFieldNull tells a null apart.
    if (!value || value->IsNullOrEmpty() || !Int32Of(*value, n))
        return 0;
    return n;
}

int64_t CCorvantisQuerySet::GetFieldInt64(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    if (!value || value->IsNullOrEmpty())
        return 0;
    try {
        return value->ToInt64();
    } catch (const ado::ComError&) {
        return 0;
    }
}

bool CCorvantisQuerySet::GetFieldInt(int* out, int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    int32_t n = 0;
    // A false result leaves the target untouched, so a caller can preset a default, and a stored
    // zero stays distinct from a missing value.
    if (!value || value->IsNullOrEmpty() || !Int32Of(*value, n))
        return false;
    *out = n;
    return true;
}

bool CCorvantisQuerySet::GetFieldULong(unsigned long* out, int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    int32_t n = 0;
    if (!value || value->IsNullOrEmpty() || !Int32Of(*value, n))
        return false;
    *out = static_cast<uint32_t>(n);
    return true;
}

CString CCorvantisQuerySet::GetFieldString(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    if (!value || value->IsNullOrEmpty())
        return CString();
    // One copy either way: a text the record set hands out in place is copied once, here.
    return CString(value->ToString());
}

CString CCorvantisQuerySet::GetFieldGuidString(int32_t tableId, int32_t fieldId)
{
    CString text = GetFieldString(tableId, fieldId);
    // The braces are removed separately, the closing one first: {AB} becomes {AB and then AB. Text
    // without braces passes unchanged.
    if (!text.IsEmpty() && text.GetAt(text.GetLength() - 1) == '}')
        text = text.Left(text.GetLength() - 1);
    if (!text.IsEmpty() && text.GetAt(0) == '{')
        text = text.Mid(1);
    return text;
}

bool CCorvantisQuerySet::GetFieldBool(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    if (!value)
        return false;
    // What a null means depends on the field, so GetNullBool decides; a failed read and a value
    // that cannot be converted give false.
    if (value->IsNullOrEmpty())
        return GetNullBool(tableId, fieldId);
    try {
        return value->ToBool();
    } catch (const ado::ComError&) {
        return false;
    }
}

void CCorvantisQuerySet::GetFieldDate(COleDateTime& out, int32_t tableId, int32_t fieldId, bool toLocal)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    // A failed read gives the zero date without marking it invalid, while a null or an unreadable
    // value is marked so. These cases return early, so that the zero date is not shifted to local
    // time.
    if (!value) {
        out = COleDateTime(0.0);
        return;
    }
    if (value->IsNullOrEmpty()) {
        out = COleDateTime(0.0);
        out.SetStatus(COleDateTime::invalid);
        return;
    }
    try {
        out = COleDateTime(value->ToDate());
    } catch (const ado::ComError&) {
        out = COleDateTime(0.0);
        out.SetStatus(COleDateTime::invalid);
        return;
    }
    if (toLocal) {
        COleDateTime local;
        OleDateUtcToLocal(out, local);
        out = local;
    }
}

void CCorvantisQuerySet::GetFieldDecimal(DECIMAL& out, int32_t tableId, int32_t fieldId)
{
    out = DECIMAL{};
    const _variant_t* value = FieldValue(tableId, fieldId);
    if (!value || value->IsNullOrEmpty())
        return;
    // The value goes through its text, which spares it the rounding of a double. The target was
    // zeroed at the start, so a null or a failed read gives 0.
    DecimalFromText(value->ToString(), out);
}

float CCorvantisQuerySet::GetFieldFloat(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    if (!value || value->IsNullOrEmpty())
        return 0;
    try {
        // A float holds about seven digits: 16777217 comes back as 16777216.
        return static_cast<float>(value->ToDouble());
    } catch (const ado::ComError&) {
        return 0;
    }
}

bool CCorvantisQuerySet::IsFieldNull(int32_t tableId, int32_t fieldId)
{
    const _variant_t* value = FieldValue(tableId, fieldId);
    // A failed read also gives false, so false does not prove that a value is there.
    return value && value->IsNull();
}

// ---- writing ----

bool CCorvantisQuerySet::SetFieldVar(_variant_t& value, int32_t tableId, int32_t fieldId)
{
    // Works on a copy, so the caller's value stays whole; TakeFieldVar may move its argument away.
    return TakeFieldVar(_variant_t(value), tableId, fieldId);
}

bool CCorvantisQuerySet::TakeFieldVar(_variant_t&& value, int32_t tableId, int32_t fieldId)
{
    if (!m_bOpen || !m_pRecordWriter)
        return false;
    try {
        // The writer gets both the ids and the place in the list, which is -1 for a field that was
        // not selected.
        m_pRecordWriter->TakeFieldValue(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId),
                                        GetFieldIndex(tableId, fieldId), std::move(value));
        return true;
    } catch (const ado::ComError& e) {
        LogWriteError(e);
        return false;
    }
}

void CCorvantisQuerySet::LogWriteError(const ado::ComError& e) const
{
    CXLOG_REPORT(CXLOG_ERROR, e.Description());
    // The connection's errors are listed before they are cleared; the other way round there would
    // be nothing to list.
    LogAdoErrorList(m_pDB ? m_pDB->GetConnection() : nullptr);
    ClearConnectionErrors();
}

bool CCorvantisQuerySet::RunQueryAsDelete(CString& error)
{
    error.Empty();
    if (!m_pDB || (m_bOpen && !Close()))
        return false;
    // The mode is on just while the text is composed. With no restrictions GetWhereText adds no
    // condition, and the statement then reaches all rows of the table.
    m_bDeleteMode = true;
    const CString sql = GetSQLQuery();
    m_bDeleteMode = false;
    LogStatement(sql);
    if (!m_strRefusal.empty()) {
        error = m_strRefusal;
        CXLOG_REPORT(CXLOG_ERROR, m_strRefusal);
        return false;
    }
    std::string text;
    // GetSQLQuery has left the statement's own values in m_params, not those of the writer's
    // filter, so they match its placeholders.
    const bool ok = m_params.empty() ? m_pDB->ExecuteNoRecords(sql.str(), &text)
                                     : m_pDB->ExecuteNoRecords(sql.str(), m_params, &text);
    error = text;
    return ok;
}
