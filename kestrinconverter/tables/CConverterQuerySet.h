#pragma once
// A read-only set of rows composed from numbered tables and fields, conditions and sort items,
// opened as a record set on the database's connection. A failing record-set call ends the
// operation with false (0 for counts) after the connection's error list is cleared: the layer's
// error never leaves the set.
#include "kestrinconverter/tables/CQueryCondition.h"
#include "kestrinconverter/tables/CQuerySortItem.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoRecordset.h"

#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrinQueryDatabase;

struct CQueryFieldRef {
    virtual ~CQueryFieldRef() = default;
    int32_t TableId = 0;
    int32_t FieldId = 0;
};

class CConverterQuerySet {
public:
    explicit CConverterQuerySet(CKestrinQueryDatabase* db);
    CConverterQuerySet(const CConverterQuerySet&) = delete;
    CConverterQuerySet& operator=(const CConverterQuerySet&) = delete;
    virtual ~CConverterQuerySet();

    virtual bool Open();
    virtual bool Requery();
    virtual bool Close();
    virtual bool MoveFirst();
    virtual bool MoveLast();
    virtual bool MoveNext();
    virtual bool MovePrevious();
    virtual bool Move(int32_t rows);
    virtual bool MoveTo(int32_t row);
    virtual bool FindLong(int32_t tableId, int32_t fieldId, int32_t value);
    virtual bool FindText(int32_t tableId, int32_t fieldId, const std::string& text, bool like);
    virtual bool ReadRecord() { return false; }
    virtual bool UpdateRecord() { return false; }
    virtual bool InsertRecord() { return false; }
    virtual bool DeleteRecord() { return false; }
    virtual std::string GetTableAlias(int32_t tableId) const;
    virtual std::string GetTableName(int32_t tableId) const;
    virtual std::string GetFieldName(int32_t tableId, int32_t fieldId) const;
    virtual bool AddField(int32_t tableId, int32_t fieldId);
    virtual bool AddFieldRef(const CQueryFieldRef& ref);
    virtual void AddTable(int32_t tableId);
    virtual std::string BuildSelect();
    virtual std::string BuildFieldList() const;
    virtual std::string BuildTableList() const;
    virtual void BeforeWhere(std::string&) {}
    virtual void AfterOrderBy(std::string&) {}
    virtual bool AppendWhere(std::string& sql, bool continued) const;
    virtual bool AppendOrderBy(std::string& sql, bool continued) const;
    virtual void SetRecord(void* record) { m_record = record; }
    virtual bool WriteRecord() { return false; }
    virtual ado::CursorLocationEnum GetCursorLocation() const { return ado::adUseClient; }
    virtual ado::CursorTypeEnum GetCursorType() const { return ado::adOpenStatic; }
    virtual ado::LockTypeEnum GetLockType() const { return ado::adLockReadOnly; }
    virtual long GetOpenOptions() const { return ado::adCmdText; }
    // A step past the last (first) row steps back onto it.
    virtual bool StayInRange() const { return true; }

    // Refused (false) when null or not valid; the set keeps its own copy.
    bool AddModifier(const CQueryModifier* modifier);

    bool GetFieldVar(ado::Variant& out, int32_t tableId, int32_t fieldId);
    // Empty for NULL or an empty value.
    std::string GetFieldString(int32_t tableId, int32_t fieldId);
    // 0 for NULL or an empty value.
    uint32_t GetFieldLong(int32_t tableId, int32_t fieldId);
    bool SetFieldVar(const ado::Variant& value, int32_t tableId, int32_t fieldId);
    bool SetFieldString(const std::string& text, int32_t tableId, int32_t fieldId);
    bool SetFieldULong(uint32_t value, int32_t tableId, int32_t fieldId);

    bool IsEOF() const;
    bool IsEmpty() const;
    int32_t GetPosition() const;
    uint32_t GetRecordCount() const;
    bool IsOpen() const { return m_open; }
    int32_t GetCurrentRow() const { return m_currentRow; }
    void* GetRecord() const { return m_record; }

    int32_t KeyFieldId = -1;
    int32_t KeyTableId = -1;

protected:
    // Runs a record-set call; a raised error clears the connection's error list and answers false.
    // A template, so that the calls of every row cost no wrapper of their own.
    template <class Call> bool Guarded(Call&& call) const
    {
        if (!m_recordset)
            return false;
        try {
            call();
            return true;
        } catch (const ado::ComError&) {
            ClearConnectionErrors();
            return false;
        }
    }
    void ClearConnectionErrors() const;
    void RefreshCurrentRow();
    int FieldIndex(int32_t tableId, int32_t fieldId) const;
    ado::Recordset* GetRecordset() const { return m_recordset.get(); }
    // The set's own copies in ORDER BY order; the data sets replace the ones they add themselves.
    std::vector<std::unique_ptr<CQuerySortItem>>& SortItems() { return m_sortItems; }

private:
    bool FindCriteria(const std::string& criteria);
    // The current row's value of that field, read in place (valid until the set moves); null
    // when the set is closed or the read fails.
    const ado::Variant* FieldValue(int32_t tableId, int32_t fieldId) const;

    std::unique_ptr<ado::Recordset> m_recordset;
    CKestrinQueryDatabase* m_db;
    std::vector<CQueryFieldRef> m_fields;
    std::vector<int32_t> m_tables;
    void* m_record = nullptr;
    std::vector<CQueryCondition> m_conditions;
    std::vector<std::unique_ptr<CQuerySortItem>> m_sortItems;
    bool m_open = false;
    int32_t m_currentRow = 0;
};

} // namespace KestrinConv
