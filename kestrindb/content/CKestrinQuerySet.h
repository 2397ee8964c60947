#pragma once
// The base of every query set over a case table: it refuses to open while its case database
// is closed, reads the current row after every successful move, raises the change events of
// tables that have an event class around saves and deletes (the after-events only when the
// save or delete succeeded), keeps the current row's object id
// and sets its order from the default sorter.
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"

#include <cstdint>
#include <vector>

class CZelEvent;
class IKestrinDB;

class CKestrinQuerySet : public CCorvantisUpdateableQuerySet {
public:
    explicit CKestrinQuerySet(IKestrinDB* database);

    bool Open(bool useWriter = false) override;
    bool ReQuery() override;
    bool MoveFirst() override;
    bool MoveLast() override;
    bool MoveNext() override;
    bool MovePrevious() override;
    bool Move(long rows) override;
    bool MoveTo(long rowIndex) override;
    bool FindNum(int32_t fieldId, int32_t tableId, unsigned long value) override;
    bool FindString(int32_t fieldId, int32_t tableId, const char* text, bool like) override;
    bool Update() override;
    bool AddNew() override;
    bool DeleteCurrentRecord() override;
    bool StayOnRowAtEnds() override { return false; }
    bool TruncateStrings() override { return true; }

    // The content kind of the rows; -1: the set raises no events.
    virtual int GetDataType() const = 0;
    virtual int GetSortContext() const { return 1; }
    // The number whose event class the events carry, from the data type; -1 for none.
    virtual int GetEventTableId() const;
    virtual void ResetCurrentRecord() { m_nObjectId = 0; }
    virtual void OnBeforeSave(bool inserting) {}
    virtual void OnAfterSave(bool inserting) {}
    virtual void OnBeforeDelete() {}
    virtual void OnAfterDelete() {}
    virtual CZelEvent* CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType);
    // The object id of the row just inserted: field 0 of the first table as the record set read
    // it back; a set that writes by statements has no row, so it gives the id its insert read
    // back, or the object id the set was given when the table has no identity.
    virtual uint32_t GetInsertedObjectId();

    // The given item replaces every sort item; without one the default sorter's items for the
    // table, else the field ascending.
    void SetSortInfo(int32_t tableId, int32_t fieldId, const CSortInfo* sort);
    // Rows whose field is one of the ids; an empty list matches no row.
    void AddIdListRestriction(int32_t tableId, int32_t fieldId, const std::vector<unsigned long>& ids);

    IKestrinDB* GetKestrinDB() const { return m_pKestrinDB; }
    // The case's project id (CaseId) as the database read it; 1 without a database.
    int GetCaseProjectId() const;
    void SendEvent(CZelEvent* event);

    uint32_t m_nObjectId = 0;
    bool m_bSendEvents = true;

private:
    void Raise(int eventNumber, uint32_t objectId);
    void DropPendingEdit();
    IKestrinDB* m_pKestrinDB;
};

// The object ids of the set's rows in row order; always true.
bool CollectObjectIds(CKestrinQuerySet& set, std::vector<unsigned long>& ids);
