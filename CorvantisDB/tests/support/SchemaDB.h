/*
 * Gives tests a database object that knows two tables both as a schema description and as real
 * tables on an engine. Constructing a SchemaDB registers the static table descriptions, and its
 * overrides then answer name, kind, size and default questions from them without touching the
 * engine. CreateTables is separate and works on an open connection: it asks that connection's
 * dialect for the column types that differ by engine and runs the CREATE statements. The
 * descriptions and the CREATE text are written independently, so a changed column has to be
 * changed in both.
 */
#pragma once
// A database that answers its schema questions from a small schema description, as the
// repository and case databases do from theirs: table 27 "Users" (alias T) and table 28 "Docs"
// (alias D).
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "CorvantisDB/schema/IDdlRenderer.h"

#include <stdexcept>

namespace schematest {

enum { kUsers = 27, kDocs = 28 };
// The values are positions in kUserFields: uAmount is 7, and row 7 there is "Amount". A field
// inserted in the middle shifts the numbers here and in the rows together.
enum { uId = 0, uName = 1, uFlag = 2, uLogin = 3, uAge = 4, uBorn = 5, uTimeSet = 6, uAmount = 7, uNote = 8 };
enum { dId = 0, dParentId = 1, dKind = 2, dTitle = 3 };

class SchemaDB : public CCorvantisDB {
public:
    SchemaDB();
    std::string GetTableAlias(unsigned long t) override { return m_schema.GetTableAlias(t).str(); }
    std::string GetTableName(unsigned long t) override { return m_schema.GetTableName(t).str(); }
    std::string GetFieldName(unsigned long t, unsigned long f) override { return m_schema.GetFieldName(t, f).str(); }
    int GetFieldKind(unsigned long t, unsigned long f) override { return m_schema.GetFieldKind(t, f); }
    int GetFieldSize(unsigned long t, unsigned long f) override { return m_schema.GetFieldSize(t, f); }
    uint32_t GetFieldDefault(unsigned long t, unsigned long f) override { return m_schema.GetFieldDefault(t, f); }
    const DB_TABLE* GetTableDef(unsigned long t) override { return m_schema.GetTableDef(t); }
    const DB_FIELD* GetFieldDef(unsigned long t, unsigned long f) override { return m_schema.GetFieldDef(t, f); }

    DB_SCHEMA m_schema;
};

// The tables of the schema, made on the database's engine.
void CreateTables(CCorvantisDB& db);

inline const DB_FIELD kUserFields[] = {
    {0, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
    {1, "Name", DBF_TEXT, 0, 10, 0, nullptr},
    {2, "Flag", DBF_BIT, 0, 0, 2, nullptr},
    {3, "Login", DBF_TEXT_NULL, 0, 40, 0, nullptr},
    {4, "Age", DBF_INT, 0, 0, 0, nullptr},
    {5, "Born", DBF_DATETIME_NULL, 0, 0, 0, nullptr},
    {6, "TimeSet", DBF_BIT, 0, 0, 0, nullptr},
    {7, "Amount", DBF_DECIMAL_NULL, 0, 0, 0, nullptr},
    {8, "Note", DBF_TEXT_NULL, 0, 0, 0, nullptr},
};
// The list carries no count; the DBOBJ_END entry marks its end and has to stay last.
inline const DB_OBJECT kUserObjects[] = {{DBOBJ_TRIGGER, "UsersStamp", nullptr, 0}, {DBOBJ_END, nullptr, nullptr, 0}};
// The 9 is the number of rows in kUserFields, written by hand, so it has to follow when a row is
// added or removed.
inline const DB_TABLE kUsersTable = {kUsers, "Users", "T", 9, kUserFields, 1, kUserObjects, 0, 0};

inline const DB_FIELD kDocFields[] = {
    {0, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
    {1, "ParentId", DBF_INT, 0, 0, 0, nullptr},
    {2, "Kind", DBF_INT, 0, 0, 0, nullptr},
    {3, "Title", DBF_TEXT_NULL, 0, 20, 0, nullptr},
};
inline const DB_TABLE kDocsTable = {kDocs, "Docs", "D", 4, kDocFields, 1, nullptr, 0, 0};

inline SchemaDB::SchemaDB()
{
    // The schema is given addresses. The descriptions are namespace-scope constants that live as
    // long as the program, so the pointers stay good for any SchemaDB.
    m_schema.AddTable(&kUsersTable);
    m_schema.AddTable(&kDocsTable);
}

inline void CreateTables(CCorvantisDB& db)
{
    const CDbDialect& d = db.GetDialect();
    const std::string id = d.IdentityColumn();
    // The columns as table creation declares them; Flag is NOT NULL with the default false.
    const auto column = [&](CTypesCXDB::EColumnKind kind, bool nullable) {
        SColumnDesc c;
        c.kind = kind;
        c.nullable = nullable;
        // Flag is asked for as a bool that is not nullable, so it gets a default; TimeSet is a
        // nullable bool and gets none.
        c.hasDefault = kind == CTypesCXDB::eColBool && !nullable;
        return d.Ddl().ColumnDeclaration(c, false);
    };
    const std::string users = "CREATE TABLE Users (Id " + id + ", Name VARCHAR(10) NOT NULL, Flag " +
                              column(CTypesCXDB::eColBool, false) + ", Login VARCHAR(40), Age " +
                              "INTEGER NOT NULL DEFAULT 0, Born " + column(CTypesCXDB::eColDateTime, true) +
                              ", TimeSet " + column(CTypesCXDB::eColBool, true) + ", Amount " +
                              column(CTypesCXDB::eColDecimal, true) + ", Note VARCHAR(200))";
    const std::string docs = "CREATE TABLE Docs (Id " + id + ", ParentId INTEGER NOT NULL, Kind INTEGER NOT NULL, "
                             "Title VARCHAR(20))";
    // Users is made first, and a failure throws with the engine's message, so Docs is not
    // attempted after a failed Users. The tables must not exist yet, because the statements are
    // plain CREATE TABLE.
    for (const std::string& sql : {users, docs}) {
        std::string error;
        if (!db.ExecuteNoRecords(sql, &error))
            throw std::runtime_error(error);
    }
}

} // namespace schematest
