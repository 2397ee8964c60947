#pragma once
// The database a query set is built on: its connection, its SQL dialect, and the schema that
// names tables and fields by number (alias, table name, column name).
#include "platform/ado/AdoConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDbDialect;
class CZelEvent;

namespace KestrinConv {

// One table of the numbered schema: its SQL name, alias and column names by field id.
struct KestrinQueryTable {
    int32_t Id;
    const char* Name;
    const char* Alias;
    std::vector<std::string> Columns;
};

// The schema's entry of a table id, or null.
const KestrinQueryTable* FindQueryTable(int32_t tableId);
// Whether the schema names that field of that table: only such pairs become SQL text when they
// come from outside (the sort settings of the registry).
bool QuerySchemaKnows(int32_t tableId, int32_t fieldId);

class CKestrinQueryDatabase {
public:
    virtual ~CKestrinQueryDatabase() = default;

    // The open connection the query sets run on (null when none is open).
    virtual std::shared_ptr<ado::Connection> GetConnection() const = 0;
    virtual const CDbDialect& GetDialect() const = 0;
    // By the schema table; an unknown id answers an empty text.
    virtual std::string GetTableAlias(int32_t tableId) const;
    virtual std::string GetTableName(int32_t tableId) const;
    virtual std::string GetFieldName(int32_t tableId, int32_t fieldId) const;
    // 1 while the database is open.
    virtual int32_t GetOpenState() const = 0;
    virtual uint32_t GetCaseId() const = 0;
    virtual std::string GetCaseGuid() const = 0;

    // A change event of its data sets: with the database's event flag set it goes to the
    // converter's event sender (true); with the flag clear nothing is sent (false).
    virtual bool SendChangeEvent(CZelEvent& event);
    bool GetSendEvents() const { return m_sendEvents; }
    // Progress of long work over the data sets (a code, a number, a text); nothing by default.
    virtual void ReportProgress(int32_t code, int32_t value, const std::string& text)
    {
        (void)code;
        (void)value;
        (void)text;
    }
    void SetSendEvents(bool send) { m_sendEvents = send; }

    // A 7.0 database draws the new ids of its data sets through its table record sets
    // (CKestrinTable::AllocateId: the counter advanced, then used), the one rule of every writer
    // of a case's counters there. A database without that allocator answers false from
    // HasIdAllocator, and its data sets draw from the schema's NextIds table instead.
    virtual bool HasIdAllocator() const { return false; }
    virtual bool AllocateId(int32_t tableId, uint32_t& id);

private:
    bool m_sendEvents = true;
};

} // namespace KestrinConv
