#pragma once
// A database's schema description: static table descriptions addressed by table id, each with
// its field descriptions addressed by field id (the field's position in the table).
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>

// Field kinds and the columns they stand for.
enum EDBFieldKind : int32_t {
    DBF_TEXT = 1,           // nvarchar(size), not null
    DBF_INT = 2,            // int, not null
    DBF_BIT = 3,            // bit, nullable as its default says
    DBF_DATETIME = 4,       // datetime, not null
    DBF_IDENTITY = 5,       // int identity key
    DBF_INT_NULL = 6,       // int, nullable
    DBF_TEXT_NULL = 7,      // nvarchar(size), nullable
    DBF_DATETIME_NULL = 8,  // datetime, nullable
    DBF_TEXT_KEY = 9,       // nvarchar(size), not null, in the primary key
    DBF_GUID = 10,          // uniqueidentifier
    DBF_XML = 11,           // xml, not null
    DBF_XML_NULL = 12,      // xml, nullable
    DBF_DECIMAL = 15,       // decimal, not null
    DBF_DECIMAL_NULL = 16,  // decimal, nullable
    DBF_BIGINT = 17,        // 64-bit integer, not null (times in seconds that outlive 2038)
};

// Kinds of the objects listed with a table.
enum EDBObjectKind : int32_t {
    DBOBJ_END = 0,
    DBOBJ_SCRIPT = 1,
    DBOBJ_TRIGGER = 2,
    DBOBJ_INDEX = 3,
    DBOBJ_VIEW = 4,
    DBOBJ_PROCEDURE = 6,
};

struct DB_FIELD {
    int32_t nFieldId;          // equal to the field's position in its table
    const char* pszName;       // column name
    int32_t nKind;             // EDBFieldKind
    int32_t nFlags;            // 1 on the identity key column; further bits belong to table creation
    int32_t nSize;             // length of text kinds
    int32_t nDefault;          // number and bit kinds: the default (0 none)
    const char* pszConstraint; // text and XML kinds: the column-constraint text, or null
};

struct DB_OBJECT {
    int32_t nKind;          // EDBObjectKind; DBOBJ_END ends a table's list
    const char* pszName;    // the object's name
    const char* pszScript;  // its script, or null
    uint32_t nScriptId;     // or the number of the stored SQL text that holds it (0 none)
};

struct DB_TABLE {
    uint32_t nTableId;
    const char* pszName;
    const char* pszAlias;       // short alias (two letters in the system's tables)
    int32_t nFieldCount;
    const DB_FIELD* pFields;
    int32_t nKindFlags;         // read by table creation
    const DB_OBJECT* pObjects;  // ended by an object of kind DBOBJ_END; may be null
    int32_t nReserved1;
    int32_t nReserved2;
};

// True for the kinds whose columns take NULL: 6, 7, 8, 12 and 16.
bool IsNullableKind(int kind);

// The ADO data type of a field kind.
int GetADOTypeOfKind(int kind);

class DB_SCHEMA {
public:
    // Tables by id; a table id may be given a null description (which Validate refuses).
    void AddTable(const DB_TABLE* table);
    void SetTable(uint32_t tableId, const DB_TABLE* table);
    // One more than the highest table id given.
    uint32_t GetTableCount() const { return m_nTableCount; }
    const std::map<uint32_t, const DB_TABLE*>& Tables() const { return m_tables; }

    // Lookups: unknown tables, and field ids not below the table's field count, give the
    // empty answers ("", 0, null).
    const DB_TABLE* GetTableDef(uint32_t tableId) const;
    const DB_FIELD* GetFieldDef(uint32_t tableId, uint32_t fieldId) const;
    CString GetTableAlias(uint32_t tableId) const;
    CString GetTableName(uint32_t tableId) const;
    CString GetFieldName(uint32_t tableId, uint32_t fieldId) const;
    int GetFieldKind(uint32_t tableId, uint32_t fieldId) const;
    // The size of text kinds (1 and 7); 0 for the others.
    int GetFieldSize(uint32_t tableId, uint32_t fieldId) const;
    int GetFieldDefault(uint32_t tableId, uint32_t fieldId) const;

    // Checks that every field description stands at the position of its id; logs each one
    // that does not. False at once for a table id without a description.
    bool Validate() const;

private:
    std::map<uint32_t, const DB_TABLE*> m_tables;
    uint32_t m_nTableCount = 0;
};
