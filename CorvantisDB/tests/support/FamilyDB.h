#pragma once
// A database with a small family of tables for copies and keys: "Parent" (1, with a boss
// among the parents), "Child" (2)
// with a trigger that writes a line into "Stamp" (3) for every new child, and a unique index on
// the child's title. The tables are made on the engine of the connection.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"

#include <stdexcept>

namespace familytest {

enum { kParent = 1, kChild = 2, kStamp = 3 };
enum { pId = 0, pName, pFlag, pBorn, pAmount, pNote, pShown, pBossId };
enum { cId = 0, cParentId, cTitle, cOtherId };

inline const DB_FIELD kParentFields[] = {
    {pId, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
    {pName, "Name", DBF_TEXT, 0, 10, 0, nullptr},
    {pFlag, "Flag", DBF_BIT, 0, 0, 0, nullptr},
    {pBorn, "Born", DBF_DATETIME_NULL, 0, 0, 0, nullptr},
    {pAmount, "Amount", DBF_DECIMAL_NULL, 0, 0, 0, nullptr},
    {pNote, "Note", DBF_TEXT_NULL, 0, 200, 0, nullptr},
    {pShown, "Shown", DBF_TEXT_NULL, 0x8000000, 20, 0, nullptr}, // not stored: no column
    {pBossId, "BossId", DBF_INT_NULL, 0, 0, 0, nullptr},
};
inline const DB_FIELD kChildFields[] = {
    {cId, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},
    {cParentId, "ParentId", DBF_INT_NULL, 0, 0, 0, nullptr},
    {cTitle, "Title", DBF_TEXT_NULL, 0, 20, 0, nullptr},
    {cOtherId, "OtherId", DBF_INT_NULL, 0, 0, 0, nullptr},
};
inline const DB_FIELD kStampFields[] = {
    {0, "Line", DBF_TEXT_NULL, 0, 40, 0, nullptr},
};
inline const DB_OBJECT kChildObjects[] = {{DBOBJ_TRIGGER, "ChildStamp", nullptr, 0},
                                          {DBOBJ_INDEX, "ChildTitle", nullptr, 0},
                                          {DBOBJ_END, nullptr, nullptr, 0}};
inline const DB_TABLE kParentTable = {kParent, "Parent", "P", 8, kParentFields, 1, nullptr, 0, 0};
inline const DB_TABLE kChildTable = {kChild, "Child", "C", 4, kChildFields, 1, kChildObjects, 0, 0};
inline const DB_TABLE kStampTable = {kStamp, "Stamp", "S", 1, kStampFields, 1, nullptr, 0, 0};

class FamilyDB : public CCorvantisDB {
public:
    FamilyDB()
    {
        m_schema.AddTable(&kParentTable);
        m_schema.AddTable(&kChildTable);
        m_schema.AddTable(&kStampTable);
    }
    std::string GetTableAlias(unsigned long t) override { return m_schema.GetTableAlias(t).str(); }
    std::string GetTableName(unsigned long t) override { return m_schema.GetTableName(t).str(); }
    std::string GetFieldName(unsigned long t, unsigned long f) override { return m_schema.GetFieldName(t, f).str(); }
    int GetFieldKind(unsigned long t, unsigned long f) override { return m_schema.GetFieldKind(t, f); }
    int GetFieldSize(unsigned long t, unsigned long f) override { return m_schema.GetFieldSize(t, f); }
    uint32_t GetFieldDefault(unsigned long t, unsigned long f) override { return m_schema.GetFieldDefault(t, f); }
    const DB_TABLE* GetTableDef(unsigned long t) override { return m_schema.GetTableDef(t); }
    const DB_FIELD* GetFieldDef(unsigned long t, unsigned long f) override { return m_schema.GetFieldDef(t, f); }

    void Run(const std::string& sql)
    {
        std::string error;
        if (!ExecuteNoRecords(sql, &error))
            throw std::runtime_error(sql + ": " + error);
    }
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        if (!ExecuteScalar(sql, v))
            throw std::runtime_error(sql);
        return v.IsNullOrEmpty() ? -1 : v.ToLong();
    }

    // The tables, made with the types both engines read; only the trigger is written per
    // engine (PostgreSQL's runs a function).
    void CreateTables(bool pg)
    {
        const std::string id = GetDialect().IdentityColumn();
        Run("CREATE TABLE Parent (Id " + id +
            ", Name VARCHAR(10) NOT NULL, Flag BOOLEAN DEFAULT FALSE, Born TIMESTAMP, Amount DECIMAL(18,3), "
            "Note VARCHAR(200), BossId INTEGER)");
        Run("CREATE TABLE Child (Id " + id + ", ParentId INTEGER, Title VARCHAR(20), OtherId INTEGER DEFAULT NULL)");
        Run("CREATE UNIQUE INDEX ChildTitle ON Child (Title)");
        Run("CREATE TABLE Stamp (Line VARCHAR(40))");
        if (pg) {
            Run("CREATE FUNCTION child_stamp() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO Stamp (Line) "
                "VALUES (NEW.Title); RETURN NEW; END $$");
            Run("CREATE TRIGGER ChildStamp AFTER INSERT ON Child FOR EACH ROW EXECUTE FUNCTION child_stamp()");
        } else {
            Run("CREATE TRIGGER ChildStamp AFTER INSERT ON Child BEGIN INSERT INTO Stamp (Line) VALUES (NEW.Title); "
                "END");
        }
    }

    DB_SCHEMA m_schema;
};

} // namespace familytest
