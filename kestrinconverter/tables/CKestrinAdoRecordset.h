#pragma once
// The data sets of the Kestrin database: updatable query sets that open only on an open
// database, take the default sort orders of their data type when requeried, read their row after
// every move, announce every insert, update and delete as a pair of change events, restrict a
// column to a list of values and draw the ids of new rows; and the data set of the schema's
// NextIds row that gives those ids where the database has no allocator of its own.
#include "CorvantisDB/connection/CZelEvent.h"
#include "kestrinconverter/tables/CConverterUpdateableQuerySet.h"

#include <memory>
#include <vector>

namespace KestrinConv {

// Categories (event numbers) of the change events; the event class is 4000 + 100 × table index.
enum EKestrinChange : int32_t {
    kBeforeDelete = 8,
    kAfterDelete = 9,
    kBeforeInsert = 10,
    kAfterInsert = 11,
    kBeforeUpdate = 12,
    kAfterUpdate = 13,
};

// One change of a data set's row: its id and the data set's event key.
class CKestrinChangeEvent : public CZelEvent {
public:
    CKestrinChangeEvent(int32_t category, int32_t tableIndex, uint32_t rowId, int32_t eventKey);
    CZelEvent* Clone() const override { return new CKestrinChangeEvent(*this); }

    uint32_t RowId;
    int32_t EventKey;
};

// What SetSortOrder sorts by: a column, or a ready item that is taken as it is.
struct SKestrinSortSpec {
    int32_t TableId = 0;
    int32_t FieldId = 0;
    const CQuerySortItem* Item = nullptr;
};

class CKestrinAdoRecordset : public CConverterUpdateableQuerySet {
public:
    CKestrinAdoRecordset(CKestrinQueryDatabase* db, uint8_t flag = 0);

    // False unless the database's open state is 1.
    bool Open() override;
    // Replaces the default items of the last requery by those of the data type and the sort
    // mode (2 and 3 only) after the caller's own items, then opens again.
    bool Requery() override;
    virtual bool IsValid() const { return true; }

    // The move or find, then LoadRow: false when either fails.
    bool MoveFirst() override;
    bool MoveLast() override;
    bool MoveNext() override;
    bool MovePrevious() override;
    bool Move(int32_t rows) override;
    bool FindLong(int32_t tableId, int32_t fieldId, int32_t value) override;
    bool FindText(int32_t tableId, int32_t fieldId, const std::string& text, bool like) override;
    // Copies the current row into the data set's record; the base has none.
    virtual bool LoadRow() { return false; }

    // Each write between its before and after event and hooks; the answer is the write's.
    bool UpdateRecord() override;
    bool InsertRecord() override;
    bool DeleteRecord() override;
    // A new row's id, drawn before it is written.
    bool BeforeInsert() override { return AllocateRowId(); }

    // The new row's id into RowId: at once when IdAllocated is set; false without a database.
    virtual bool AllocateRowId();
    virtual int32_t GetEventKey() const = 0;
    // 1: no default sort; 2 and 3: the view whose defaults Requery and SetSortOrder take.
    virtual int32_t GetSortMode() const { return 1; }
    // The data type of the rows: the key column's table.
    virtual int32_t GetTableIndex() const { return KeyTableId; }
    bool FindById(uint32_t id) { return FindLong(KeyTableId, KeyFieldId, static_cast<int32_t>(id)); }

    // Hooks around the writes (insert true for an insert, false for an update).
    virtual void BeforeWrite(bool insert) { (void)insert; }
    virtual void AfterWrite(bool insert) { (void)insert; }
    virtual void BeforeDelete() {}
    virtual void AfterDelete() {}
    virtual std::unique_ptr<CKestrinChangeEvent> MakeChangeEvent(int32_t category, int32_t tableIndex, uint32_t rowId,
                                                                 int32_t eventKey) const;

    // Replaces every sort item: the sort's own item; else the default primary (and secondary) of
    // its table in this sort mode; else its column ascending.
    void SetSortOrder(const SKestrinSortSpec& spec);
    // Only rows whose column holds one of the values; none at all for an empty list.
    void RestrictToList(int32_t tableId, int32_t fieldId, const std::vector<int32_t>& values);
    // The concrete sets ask before they work; nothing they need is missing here.
    bool IsReady() const { return true; }
    // The case the rows belong to: the database's, 1 without one.
    uint32_t GetCaseId() const;

    uint32_t RowId = 0;
    // Set when the caller gave the new row its id.
    bool IdAllocated = false;
    bool EventsEnabled = true;
    const uint8_t ConstructionFlag;

protected:
    CKestrinQueryDatabase* GetDatabase() const { return m_db; }

private:
    bool Loaded(bool moved) { return moved && LoadRow(); }
    void Send(int32_t category, uint32_t rowId);

    CKestrinQueryDatabase* m_db;
    // The items the last Requery added, replaced by the next one.
    std::vector<const CQuerySortItem*> m_defaultItems;
};

// The data set of the schema's NextIds row (dwProjID 1): the counter of each data type, read and
// advanced to give a new row its id.
class CNextIdsRecordset : public CKestrinAdoRecordset {
public:
    explicit CNextIdsRecordset(CKestrinQueryDatabase* db);

    bool LoadRow() override { return true; }
    // The counters are set in place before the update.
    bool WriteRecord() override { return true; }
    int32_t GetEventKey() const override { return -1; }
    int32_t GetTableIndex() const override { return kNextIdsTable; }

    // A new id of the table: its counter when above 20, else 20; the counter is left one past
    // it. False for a table without a counter (nothing is opened), when the row cannot be read
    // or written, and for a counter at its end, which has no id left to give.
    bool AllocateFromNextIds(int32_t tableIndex, uint32_t& id);
    uint32_t GetRowId() const { return RowId; }

    // The NextIds field of a table's counter; -1 for a table without one.
    static int32_t CounterOf(int32_t tableIndex);

    static constexpr int32_t kNextIdsTable = 3;
};

} // namespace KestrinConv
