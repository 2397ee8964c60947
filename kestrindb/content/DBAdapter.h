#pragma once
// Records of case content and the adapters that move their members to and from the columns of
// a row. A record keeps two flag words, changed and set, one bit per field index; an adapter
// answers, for each (table, field) of the columns it knows, how that column's value reaches the
// record and back (RouteAction).
#include "platform/ado/AdoVariant.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>

class DB_SCHEMA;

class IDBDataObj {
public:
    virtual void Clear() = 0;
    virtual bool IsValid() const = 0;
    virtual bool IsFieldChanged(int index) const = 0;
    virtual bool AnyFieldChanged() const = 0;
    virtual bool IsFieldSet(int index) const = 0;
    virtual void ClearChanged() = 0;
    virtual void MarkAllChanged() = 0;

protected:
    // Records are destroyed as their own type (through their shared pointer's control block).
    ~IDBDataObj() = default;
};

class CDBDataObj : public IDBDataObj {
public:
    void Clear() override { m_nChanged = m_nSet = 0; }
    bool IsFieldChanged(int index) const override { return Bit(index) & m_nChanged; }
    bool AnyFieldChanged() const override { return m_nChanged != 0; }
    bool IsFieldSet(int index) const override { return Bit(index) & m_nSet; }
    void ClearChanged() override { m_nChanged = 0; }
    void MarkAllChanged() override { m_nChanged = ~0u; }
    uint32_t* GetChangedFlags() { return &m_nChanged; }
    virtual ~CDBDataObj() = default;

    // Marks the field changed and set (an index above 31 marks nothing).
    void MarkField(int index)
    {
        m_nChanged |= Bit(index);
        m_nSet |= Bit(index);
    }
    void MarkSet(int index) { m_nSet |= Bit(index); }

    // The setters' rule: the value is stored and the field marked only when it differs or the
    // field was never set. Texts compare with regard to case (a change of case is a change to
    // save), dates within half a second.
    template <class T>
    void SetField(int index, T& member, const T& value)
    {
        if (IsFieldSet(index) && Same(member, value))
            return;
        member = value;
        MarkField(index);
    }
    static bool Same(const CString& a, const CString& b) { return a.str() == b.str(); }
    static bool Same(const COleDateTime& a, const COleDateTime& b);
    template <class T>
    static bool Same(const T& a, const T& b)
    {
        return a == b;
    }

protected:
    static uint32_t Bit(int index) { return index >= 0 && index < 32 ? 1u << index : 0u; }
    uint32_t m_nChanged = 0;
    uint32_t m_nSet = 0;
};

class IDBAdapter {
public:
    virtual ~IDBAdapter() = default;
    virtual bool ShouldWriteField(int table, int field) = 0;
    virtual bool PrepareValue(int table, int field, bool forWrite, _variant_t* value) = 0;
    virtual bool SetRecordValue(int table, int field, _variant_t* value) = 0;
    virtual bool GetRecordValue(int table, int field, _variant_t* value) = 0;
    virtual std::shared_ptr<IDBDataObj> GetRecord() = 0;
    virtual void SetRecord(std::shared_ptr<IDBDataObj> record) = 0;
    virtual void SetInserting(bool inserting) = 0;
};

class CBaseDBAdapter : public IDBAdapter {
public:
    enum EAdapterAction : int {
        eReadIntoRecord = 0,
        eWriteFromRecord = 1,
        ePrepareRead = 2,
        ePrepareWrite = 3,
        eGetFieldIndex = 4,
    };

    explicit CBaseDBAdapter(std::shared_ptr<IDBDataObj> record);

    // Updating: a changed column that is no key. Inserting: every column but the identity that
    // was set or may not stay null.
    bool ShouldWriteField(int table, int field) override;
    bool PrepareValue(int table, int field, bool forWrite, _variant_t* value) override;
    bool SetRecordValue(int table, int field, _variant_t* value) override;
    bool GetRecordValue(int table, int field, _variant_t* value) override;
    std::shared_ptr<IDBDataObj> GetRecord() override { return m_pRecord; }
    void SetRecord(std::shared_ptr<IDBDataObj> record) override { m_pRecord = std::move(record); }
    void SetInserting(bool inserting) override { m_bInserting = inserting; }

    // Moves one column: false (logged) for a column the adapter does not know.
    virtual bool RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex) = 0;

protected:
    // One known column of the record: field index, member, and for texts the column's size in
    // characters (from the schema). A null variant reads as the member's empty value; a value
    // of the wrong kind raises the variant's COM error.
    bool Route(int table, int field, int index, EAdapterAction action, _variant_t* value, int* fieldIndex,
               CString& member);
    bool Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, uint32_t& member);
    bool Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, int32_t& member);
    bool Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, bool& member);
    // A null date column, or day 0, reads as a null date; a date that is not valid is written
    // as NULL.
    bool Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, COleDateTime& member);
    // The answer for a column the adapter does not know: logged, false.
    bool Unknown(const char* signature) const;
    // The record being moved; the set flag of a field read from a row is raised.
    CDBDataObj* Record() const { return dynamic_cast<CDBDataObj*>(m_pRecord.get()); }

    const DB_SCHEMA* m_pSchema;
    std::shared_ptr<IDBDataObj> m_pRecord;
    bool m_bInserting = false;

private:
    bool Begin(int index, EAdapterAction action, int* fieldIndex) const;
};
