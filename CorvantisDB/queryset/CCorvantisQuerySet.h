#pragma once
// The base of every query set over a record set: derived sets name their fields and tables by
// id and receive modifiers (conditions, joins, sort items, count mode, a row window); the set
// composes one statement from them whenever it is opened or run as a delete, in the SQL of its
// database's engine, then moves over the rows and reads and writes columns by id.
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "CorvantisDB/connection/CUpdateableRecordset.h"
#include "CorvantisDB/queryset/IQueryComposer.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/mfc/OleDateTimeZone.h"
#include "platform/mfc/OleDecimal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCorvantisDB;
class CDbDialect;

struct SCorvantisDBField {
    SCorvantisDBField() = default;
    SCorvantisDBField(int32_t tableId, int32_t fieldId) : m_nTableId(tableId), m_nFieldId(fieldId) {}
    SCorvantisDBField(const SCorvantisDBField&) = default;
    SCorvantisDBField& operator=(const SCorvantisDBField&) = default;
    virtual ~SCorvantisDBField() = default;
    bool operator==(const SCorvantisDBField& other) const
    {
        return m_nTableId == other.m_nTableId && m_nFieldId == other.m_nFieldId;
    }
    bool operator!=(const SCorvantisDBField& other) const { return !(*this == other); }
    int32_t m_nTableId = 0;
    int32_t m_nFieldId = 0;
};

// The 32-bit FNV-1a hash of the table id's four bytes in memory order, exclusive-or the hash of
// the field id's four bytes.
struct SCorvantisDBFieldHash {
    static uint32_t Fnv1a(int32_t value)
    {
        uint32_t hash = 0x811C9DC5u;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
        return hash;
    }
    size_t operator()(const SCorvantisDBField& field) const
    {
        return Fnv1a(field.m_nTableId) ^ Fnv1a(field.m_nFieldId);
    }
};

// An ordered list of table ids: one table, or a table together with further ones.
class CTableIdRelation {
public:
    explicit CTableIdRelation(int32_t tableId) : m_tableIds{tableId} {}
    CTableIdRelation(int32_t first, int32_t second) : m_tableIds{first, second} {}
    explicit CTableIdRelation(std::vector<int32_t> tableIds) : m_tableIds(std::move(tableIds)) {}
    virtual ~CTableIdRelation() = default;
    bool operator==(const CTableIdRelation& other) const { return m_tableIds == other.m_tableIds; }
    int32_t GetFirst() const { return m_tableIds.at(0); }
    int32_t GetSecond() const { return m_tableIds.at(1); }
    std::vector<int32_t> m_tableIds;
};
using CTableIdRelationVector = std::vector<CTableIdRelation>;

// Logs each entry of a connection's error list at error level ("Error number: %x\t%s\n").
void LogAdoErrorList(const _ConnectionPtr& connection);
// The 32-bit content of a number read from a column (engines answer counts and some integer
// columns in 64 bits); false for a value that is no number.
bool Int32Of(const _variant_t& value, int32_t& out);

class CCorvantisQuerySet : public IQueryComposer {
public:
    explicit CCorvantisQuerySet(CCorvantisDB* database);
    CCorvantisQuerySet(const CCorvantisQuerySet&) = delete;
    CCorvantisQuerySet& operator=(const CCorvantisQuerySet&) = delete;
    virtual ~CCorvantisQuerySet();

    virtual bool Open(bool useWriter = false);
    // Opens the set for adding rows: its statement reads no row (the engine stops before the
    // first), so an insert costs the same whatever the table holds. The set then holds only
    // the rows it adds; ReQuery reads the whole set.
    bool OpenForInsert();
    virtual bool ReQuery();
    virtual bool Close();
    virtual bool CanOpenTable() { return true; }
    virtual bool MoveFirst();
    virtual bool MoveLast();
    virtual bool MoveNext();
    virtual bool MovePrevious();
    virtual bool Move(long rows);
    virtual bool MoveTo(long rowIndex);
    virtual long GetAbsolutePosition();
    virtual unsigned long GetSize();
    // Note the order: field id first.
    virtual bool FindNum(int32_t fieldId, int32_t tableId, unsigned long value);
    virtual bool FindString(int32_t fieldId, int32_t tableId, const char* text, bool like);
    virtual bool LoadCurrentRecord() { return false; }
    virtual bool Update() { return false; }
    virtual bool AddNew() { return false; }
    virtual bool DeleteCurrentRecord() { return false; }
    // Writes a copy of the value (through TakeFieldVar); the value stays as it was.
    bool SetFieldVar(_variant_t& value, int32_t tableId, int32_t fieldId);
    virtual bool GetFieldVar(_variant_t& value, int32_t tableId, int32_t fieldId);
    // The value of a field of the current row where the record set holds it, without a copy:
    // valid until the set moves or changes. Null when it cannot be read (logged as GetFieldVar
    // logs it). The typed readers below read through it.
    virtual const _variant_t* FieldValue(int32_t tableId, int32_t fieldId);
    virtual unsigned long GetCount();
    CString GetTableAlias(int32_t tableId) const override;
    CString GetTableName(int32_t tableId) const override;
    CString GetFieldName(int32_t tableId, int32_t fieldId) const override;
    virtual bool RunQueryAsDelete(CString& error);
    virtual int GetFieldSize(int32_t tableId, int32_t fieldId) const;
    virtual CString GetSQLQuery();
    virtual bool AddField(const int32_t& tableId, const int32_t& fieldId);
    virtual bool AddFieldDescriptor(const SCorvantisDBField* field);
    virtual bool AddTable(const int32_t& tableId);
    virtual int GetFieldIndex(int32_t tableId, int32_t fieldId) const;
    virtual CString GetSelectText();
    virtual CString GetFromText();
    virtual void AppendAfterJoins(CString& statement) {}
    virtual void AppendAtEnd(CString& statement) {}
    virtual bool GetWhereText(CString& out, bool continuation);
    virtual bool GetJoinText(CString& out);
    virtual bool GetOrderByText(CString& out, bool continuation);
    virtual bool SetDataToRecordset() { return false; }
    virtual bool GetNullBool(int32_t tableId, int32_t fieldId) { return false; }
    virtual int GetCursorLocation() { return ado::adUseClient; }
    virtual int GetCursorType() { return ado::adOpenStatic; }
    virtual int GetLockType() { return ado::adLockReadOnly; }
    virtual int GetCommandOptions() { return ado::adCmdText; }
    virtual int GetTableCursorType() { return GetCursorType(); }
    virtual int GetTableLockType() { return GetLockType(); }
    virtual int GetTableCommandOptions() { return ado::adCmdTable; }
    // Whether a move past either end steps back so that the end row stays current.
    virtual bool StayOnRowAtEnds() { return true; }
    // Whether texts longer than their column are cut to fit (else they are refused).
    virtual bool TruncateStrings() { return false; }

    // Modifiers: a copy (or clone) is kept; the caller keeps its object.
    bool AddModifier(const CDataModifier* modifier);
    void ClearSortInfo();
    void ClearModifiers();
    // Count mode on with the counted column; a table id below 0 counts all rows.
    void SetCountQuery(int32_t tableId, int32_t fieldId, bool distinct);
    void ClearFieldsAndTables();
    bool HasTable(int32_t tableId) const;
    // The table's name while a DELETE is composed, otherwise its alias.
    CString GetTableQualifier(int32_t tableId) const override;
    int GetFieldKind(int32_t tableId, int32_t fieldId) const override;

    // Whole tables: by name or id; OpenMainTable opens the first table of the table list.
    bool OpenTable(const char* tableName, bool useWriter = false);
    bool OpenTable(int32_t tableId, bool useWriter = false);
    bool OpenMainTable(bool useWriter = false);
    bool FindMax(int32_t fieldId, int32_t tableId);

    bool IsEOF();
    bool IsBOF();
    bool IsEmpty();
    bool IsOpen() const { return m_bOpen; }
    long GetCurrentRow() const { return m_nCurrentRow; }

    // Typed readers of the current row; each is for columns of its own type.
    long GetFieldLong(int32_t tableId, int32_t fieldId);
    long GetLong(int32_t tableId, int32_t fieldId) { return GetFieldLong(tableId, fieldId); }
    // A 64-bit integer field (type code 17); 0 for NULL or a value that is no number.
    int64_t GetFieldInt64(int32_t tableId, int32_t fieldId);
    bool GetFieldInt(int* out, int32_t tableId, int32_t fieldId);
    bool GetFieldULong(unsigned long* out, int32_t tableId, int32_t fieldId);
    CString GetFieldString(int32_t tableId, int32_t fieldId);
    CString GetFieldGuidString(int32_t tableId, int32_t fieldId);
    bool GetFieldBool(int32_t tableId, int32_t fieldId);
    void GetFieldDate(COleDateTime& out, int32_t tableId, int32_t fieldId, bool toLocal = false);
    void GetFieldDecimal(DECIMAL& out, int32_t tableId, int32_t fieldId);
    float GetFieldFloat(int32_t tableId, int32_t fieldId);
    bool IsFieldNull(int32_t tableId, int32_t fieldId);

    // The dialect the statements are composed in: the one given to ComposeWith, else the
    // database's engine; a set without a database composes the T-SQL forms.
    const CDbDialect& GetSqlDialect() const override;
    // Composes in the given dialect (DbDialects::Reference() for the T-SQL forms) instead of
    // the database's.
    void ComposeWith(const CDbDialect& dialect) { m_pComposeDialect = &dialect; }
    // Marks the statement being composed as one its engine cannot run, with the reason.
    void RefuseComposition(const std::string& reason) const override;
    // The reason the last composition was refused; empty when it was not.
    const std::string& GetCompositionRefusal() const { return m_strRefusal; }
    // Puts a value into the statement being composed as a bound value, never as SQL text:
    // answers the "?" marker that stands in its place.
    std::string BindValue(const _variant_t& value) const override;
    // The values bound to the "?" markers of the statement GetSQLQuery composed last, in the
    // order of the markers (Open, ReQuery and the delete bind them).
    const std::vector<_variant_t>& GetSQLParameters() const { return m_params; }

    CCorvantisDB* GetDatabase() const { return m_pDB; }
    IUpdateableRecordset* GetRecordWriter() const { return m_pRecordWriter.get(); }

    // Runs one move of a record set under the COM error handler: an error is logged at debug
    // level and the connection's error list cleared, and the answer is false.
    static bool GuardedMove(const _RecordsetPtr& recordset, const _ConnectionPtr& connection,
                            const std::function<bool(ado::Recordset&)>& step);

protected:
    // Writes a value made for the write, which the write may take (the typed setters make one
    // per field of every row). Every write of a field's value comes here: a set that writes
    // values its own way overrides this and FieldSlot.
    virtual bool TakeFieldVar(_variant_t&& value, int32_t tableId, int32_t fieldId);
    // Where the value of the field at a position of the fields' list is written in place (the
    // writer's PendingValue), so that a typed setter makes no value to hand over; null when it
    // must go through TakeFieldVar (a writer that takes values only whole). A set that
    // overrides TakeFieldVar overrides this too. Raises as a write would.
    virtual _variant_t* FieldSlot(size_t position)
    {
        return m_pRecordWriter->PendingValue(static_cast<int>(position));
    }
    // What a write's COM error leaves: logged, the connection's error list cleared.
    void LogWriteError(const ado::ComError& e) const;
    // GetFieldSize of a field, asked of the schema once per open set: a set writing many rows
    // asks it for every text of every row. The field is given by its position in the fields'
    // list (FieldPosition) too.
    int FieldSizeAt(size_t at, int32_t tableId, int32_t fieldId) const
    {
        if (at < m_fieldSizes.size() && m_fieldSizes[at] != kSizeNotAsked)
            return m_fieldSizes[at];
        return AskFieldSize(at, tableId, fieldId);
    }
    // Where the field is in the fields' list (their size when it is not there), looked for
    // from where the last one was found: rows are written field after field in the list's
    // order, a few fields left out here and there (an annotation's video fields).
    size_t FieldPosition(int32_t tableId, int32_t fieldId) const
    {
        constexpr size_t kAhead = 8;
        auto is = [&](size_t i) { return m_fields[i].m_nTableId == tableId && m_fields[i].m_nFieldId == fieldId; };
        for (size_t i = m_nFieldHint, tries = 0; tries < kAhead && i < m_fields.size(); ++i, ++tries)
            if (is(i))
                return m_nFieldHint = i;
        return FieldPositionFromStart(tableId, fieldId);
    }
    // Writes the statement to the debug log in pieces of at most 80 characters.
    static void LogStatement(const CString& sql);
    // Logs a COM error's description at the level and clears the connection's error list.
    void LogAdoError(int level, const ado::ComError& e) const;
    void ClearConnectionErrors() const;
    void UpdateRowIndex();
    // Runs one move under the COM error handler; the row index follows when a row was reached.
    bool GuardedMove(const std::function<bool(ado::Recordset&)>& step);
    // Moves to the first row, then finds the next row meeting the criterion.
    bool FindFromFirst(const CString& criterion);
    ado::Recordset& Rs();

    _RecordsetPtr m_pRecordset;
    std::unique_ptr<IUpdateableRecordset> m_pRecordWriter;
    CCorvantisDB* m_pDB = nullptr;
    std::vector<SCorvantisDBField> m_fields;
    std::vector<int32_t> m_tables;
    std::vector<CDataRestriction> m_restrictions;
    std::vector<std::unique_ptr<CSortInfo>> m_sortInfo;
    std::vector<CJoinRestriction> m_joins;
    CQueryWindow m_window;
    bool m_bCount = false;
    int32_t m_nCountTableId = -1;
    int32_t m_nCountFieldId = -1;
    bool m_bCountDistinct = false;
    bool m_bOpen = false;
    bool m_bTableOpen = false;
    long m_nCurrentRow = 0;
    bool m_bDistinct = false;
    bool m_bDeleteMode = false;
    bool m_bNoRows = false;     // composing for OpenForInsert
    bool m_bInsertOnly = false; // open through OpenForInsert
    const CDbDialect* m_pComposeDialect = nullptr;
    mutable std::string m_strRefusal;
    mutable std::vector<_variant_t> m_params;

private:
    // FieldSizeOf of a field not asked yet, at its position.
    int AskFieldSize(size_t at, int32_t tableId, int32_t fieldId) const;
    size_t FieldPositionFromStart(int32_t tableId, int32_t fieldId) const;

    // FieldSizeOf's answers by position (kSizeNotAsked until asked), forgotten when the fields
    // change or the set closes; and where FieldPosition found the last field.
    static constexpr int kSizeNotAsked = -1;
    mutable std::vector<int> m_fieldSizes;
    mutable size_t m_nFieldHint = 0;
};
