/*
 * Checks the repository's table and field definitions twice: directly on the shared schema object,
 * then through the lookup methods of CRepositoryDB. The database object is never opened, so the
 * lookups must be answered from the definitions alone. Table ids start at 0, which makes 24 the
 * last of the 25 tables.
 */
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositorySchema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace RS = RepositorySchema;

TEST(RepositorySchema, HoldsTwentyFiveOrderedTables)
{
    const DB_SCHEMA& schema = RS::Get();
    EXPECT_EQ(25u, schema.GetTableCount());
    EXPECT_TRUE(schema.Validate());
    std::set<std::string> names, aliases;
    for (const auto& [id, table] : schema.Tables()) {
        EXPECT_EQ(id, table->nTableId);
        EXPECT_EQ(1, table->nKindFlags);
        names.insert(table->pszName);
        aliases.insert(table->pszAlias);
    }
    // A set drops duplicates, so a size of 25 proves that no two tables share a name; the alias
    // set works the same way.
    EXPECT_EQ(25u, names.size());
    EXPECT_EQ(25u, aliases.size()); // a query may join any two tables
    EXPECT_EQ(99u, RepositoryDefaults::kEventCategoryCount);
    EXPECT_STREQ("VRTAD", RepositoryDefaults::kEventCategories[1].code);
    EXPECT_STREQ("CMOV", RepositoryDefaults::kEventCategories[4].code);
}

// The lookups of the database layer answered from the schema, unknown ids included.
TEST(RepositorySchema, LookupsByTableAndFieldId)
{
    CRepositoryDB db;
    struct Row {
        unsigned long table, field;
        const char* name;
        int kind, size;
    } rows[] = {
        {3, 17, "C_CATALOG", DBF_TEXT_NULL, 512},
        {11, 7, "R_MINORVERSION", DBF_INT_NULL, 0},
        {4, 2, "CL_TYPE", DBF_INT_NULL, 0},
        {14, 16, "U_GUID", DBF_TEXT, 40},
        {14, 5, "U_PASSWORD", DBF_TEXT, 128},
        {16, 0, "CU_CUID", DBF_INT, 0},
        {16, 2, "CU_DATE", DBF_BIGINT, 0}, // lease times in seconds beyond 2038
        {17, 0, "WS_SESSIONID", DBF_GUID, 0},
        {23, 1, "AA_ASUID", DBF_INT_NULL, 0}, // takes NULL: audit rows without a session are kept
        {25, 0, "", 0, 0},
        {11, 8, "", 0, 0},
        {4, 3, "", 0, 0},
        {14, 17, "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.table) + "." + std::to_string(r.field));
        EXPECT_EQ(r.name, db.GetFieldName(r.table, r.field));
        EXPECT_EQ(r.kind, db.GetFieldKind(r.table, r.field));
        EXPECT_EQ(r.size, db.GetFieldSize(r.table, r.field));
        EXPECT_EQ(0u, db.GetFieldDefault(r.table, r.field));
        // An empty name in a row marks an unknown id, and the definition must be null for exactly
        // those rows. Field 7 of table 11 is known and field 8 is not, which pins the end of that
        // table.
        EXPECT_EQ(*r.name == 0, db.GetFieldDef(r.table, r.field) == nullptr);
    }
    // An id one past the last table gives an empty name and a null definition.
    EXPECT_EQ("", db.GetTableName(25));
    EXPECT_EQ(nullptr, db.GetTableDef(25));
    EXPECT_EQ("QVWEBSESSIONAUDIT", db.GetTableName(24));
    EXPECT_EQ("wsa", db.GetTableAlias(24));
    EXPECT_EQ("qr", db.GetTableAlias(6));
    EXPECT_EQ("qur", db.GetTableAlias(9));
    EXPECT_EQ("aus", db.GetTableAlias(20));
    EXPECT_EQ(23, db.GetTableDef(24)->nReserved1);
    EXPECT_EQ(20, db.GetTableDef(14)->nReserved1);
    EXPECT_EQ(19, db.GetTableDef(0)->nReserved1);
}
