#pragma once
// The query set over one table being copied from one database into another: it selects every
// stored field of the table and, when a record is added, copies every field from the current
// record of its master set (the same table in the source database).
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

#include <cstddef>
#include <functional>
#include <vector>

class CCXCloneTableQuerySet;
class CInsertRecordWriter;

// Writes chosen fields of a new destination record itself; a field it answers true for is not
// copied.
class ISubClassHandler {
public:
    // The cloner owns its handler and deletes it through this interface.
    virtual ~ISubClassHandler() = default;
    virtual bool HandleStringField(CCXCloneTableQuerySet* set, int field) = 0;
    virtual bool HandleNumberField(CCXCloneTableQuerySet* set, int field) = 0;
};

class CCXCloneTableQuerySet : public CCorvantisUpdateableQuerySet {
public:
    CCXCloneTableQuerySet(CCorvantisDB* db, int tableId);

    void SetMaster(CCXCloneTableQuerySet* master) { m_pMaster = master; }
    CCXCloneTableQuerySet* GetMaster() const { return m_pMaster; }
    void SetHandler(ISubClassHandler* handler) { m_pHandler = handler; }
    bool HasIdentityField() const { return m_bHasIdentity; }
    int GetIdentityField() const { return m_nIdentityField; }
    int GetTableId() const { return m_nTableId; }

    // Whether the identity field is copied from the master (else the destination numbers the
    // new rows itself).
    void SetCopyIdentityValues(bool copy) { m_bCopyIdentity = copy; }
    // From now on new records are written in batches of many rows to a statement. Rows whose
    // identity the destination assigns are written one by one, so that it can be read back.
    void UseBatchedInserts();
    // Writes the records still waiting in a batch; false (logged) when that failed.
    bool FlushInserts();

    // Opens the set to be copied from: its rows are read as they are copied, forward only, and
    // let go behind, so that copying a long table takes the memory of a few rows. The count of
    // its rows comes from a count of the same statement, run first.
    bool OpenToCopyFrom(unsigned long& count);
    bool StayOnRowAtEnds() override { return !m_bCopiedFrom; }
    // The count of the rows the set would copy from, as OpenToCopyFrom counts them, without
    // opening it.
    bool CountToCopyFrom(unsigned long& count);

    // Whether the master's rows can go straight from its engine into this set's table: both
    // sets copy the same whole table as it is (plain sets, no handler, identity values kept).
    bool CanCopyStraightFromMaster() const;
    // The same, except that the master may choose its rows by its statement's restrictions (a
    // subclass that does only that says so): the rows it selects can go straight.
    bool CanCopySelectedFromMaster() const;
    // Copies every row the master selects that way, calling afterRow after each (its
    // number from 0; false stops the copy there with the rows so far written). Answers 1 when
    // done or stopped, 0 when it failed (logged), -1 when the engines have no such copy
    // between them and nothing was written. expectedRows: the master's rows as counted (0: not
    // counted), for the engine to choose how to carry them.
    int CopyStraightFromMaster(const std::function<bool(size_t row)>& afterRow, size_t expectedRows = 0);

    // Copies the master's current record into the record being added.
    bool SetDataToRecordset() override;
    // Copied texts longer than the destination column are cut to fit.
    bool TruncateStrings() override { return true; }

protected:
    // Whether a master of this class gives just the rows its statement selects, each field as
    // stored: this class does, and a subclass that only restricts the statement.
    virtual bool SelectsByStatementOnly() const;

private:
    struct CloneField {
        int field;
        int kind;
    };
    bool CopyField(const CloneField& f);
    bool CanCopyFromMaster(bool selectedRows) const;
    bool CountRows(const CString& sql, const std::vector<_variant_t>& params, unsigned long& count);
    // Writes a value of the master's row into the row being added as it was read.
    bool PutAsRead(const _variant_t& value, int32_t field);

    CCXCloneTableQuerySet* m_pMaster = nullptr;
    ISubClassHandler* m_pHandler = nullptr;
    CInsertRecordWriter* m_pBatchWriter = nullptr; // owned as the set's record writer
    int m_nTableId;
    bool m_bHasIdentity = false;
    int m_nIdentityField = -1;
    bool m_bCopyIdentity = true;
    bool m_bCopiedFrom = false; // open through OpenToCopyFrom
    // The stored fields, in select-list order.
    std::vector<CloneField> m_cloneFields;
};
