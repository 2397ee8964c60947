// The case schema's descriptions and lookups, and the key lists, without a database.
#include "CorvantisDB/keys/CForeignKey.h"
#include "CorvantisDB/schema/CTypesCXDB.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinSchema.h"

#include <gtest/gtest.h>

#include <set>

namespace KS = KestrinSchema;

TEST(KestrinSchema, LookupsByIdAndNameAndTheEmptyAnswersPastTheLastId)
{
    const DB_SCHEMA& s = GetKestrinSchema();
    EXPECT_TRUE(s.Validate());
    EXPECT_EQ(70u, s.GetTableCount());
    EXPECT_EQ(70u, s.Tables().size());
    struct Case {
        uint32_t id;
        const char* name;
        const char* alias;
    };
    for (const Case& c : {Case{0, "Transcript", "TX"}, Case{6, "QvUser", "US"}, Case{20, "CaseInfo", "CA"},
                          Case{22, "CaseEvent", "CE"}, Case{41, "TVRItemLegacyView", "IL"},
                          Case{57, "CaseLocations", "CLS"}, Case{58, "NavigationCategory", "NC"},
                          Case{61, "uspCreateDocumetFromPleading", "P1"}, Case{66, "ExhibitLinkView", "EL"},
                          Case{68, "#QVRptIssues", "RI1"}, Case{69, "#QVRptDsgTypes", "RD1"}}) {
        EXPECT_EQ(c.name, s.GetTableName(c.id).str()) << c.id;
        EXPECT_EQ(c.alias, s.GetTableAlias(c.id).str()) << c.id;
        EXPECT_EQ(static_cast<int32_t>(c.id), KS::FindTableId(c.name)) << c.name;
    }
    EXPECT_EQ(KS::CASEINFO, KS::FindTableId("caseinfo")); // names compare without regard to case
    EXPECT_EQ(-1, KS::FindTableId("NoSuchTable"));

    // Id 70 and a field past a table's last: empty text, 0, null.
    EXPECT_EQ("", s.GetTableName(70).str());
    EXPECT_EQ("", s.GetTableAlias(70).str());
    EXPECT_EQ(nullptr, s.GetTableDef(70));
    EXPECT_EQ(0, s.GetFieldKind(70, 0));
    EXPECT_EQ("", s.GetFieldName(KS::CASEINFO, 7).str());
    EXPECT_EQ(nullptr, s.GetFieldDef(KS::CASEINFO, 7));

    EXPECT_EQ("MinorVersion", s.GetFieldName(KS::CASEINFO, KS::CA_MINORVERSION).str());
    EXPECT_EQ(255, s.GetFieldSize(KS::CASEINFO, KS::CA_ENCSTATUS));
    EXPECT_EQ("EventData", s.GetFieldName(KS::CASEEVENT, KS::CE_EVENTDATA).str());
    EXPECT_EQ("Location", s.GetFieldName(KS::CASELOCATIONS, KS::CLS_LOCATION).str());
    EXPECT_EQ(1, s.GetFieldDefault(KS::CASEEVENT, KS::CE_TIMESTAMP)); // the current UTC time
}

TEST(KestrinSchema, BuildOrderObsoleteColumnsAndObjectOnlyIds)
{
    const uint32_t* order = KS::BuildOrder();
    const std::vector<uint32_t> seen(order, order + KS::kTableCount);
    EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()).size(), 70u);
    EXPECT_EQ(68u, seen[37]);
    EXPECT_EQ(std::vector<uint32_t>({37, 39, 38, 40, 47, 41}), std::vector<uint32_t>(seen.begin() + 38, seen.begin() + 44));
    EXPECT_EQ(69u, seen[53]);

    const DB_SCHEMA& s = GetKestrinSchema();
    // Kept in the descriptions for their field ids, never created.
    for (auto [table, field, name] : {std::tuple{KS::TRANSCRIPT, 9, "Comment"}, std::tuple{KS::RESEARCH, 7, "Category"},
                                      std::tuple{KS::RESEARCH, 8, "Comments"}}) {
        EXPECT_EQ(name, s.GetFieldName(table, field).str());
        EXPECT_EQ(CTypesCXDB::kNotStoredField, s.GetFieldDef(table, field)->nFlags);
    }
    // Views, stored procedures and the report tables make no table of their own.
    for (uint32_t id : {41u, 43u, 44u, 45u, 46u, 61u, 62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u})
        EXPECT_EQ(0, s.GetTableDef(id)->nKindFlags & 1) << id;
    for (uint32_t id : {61u, 62u, 63u, 64u, 65u, 67u}) {
        EXPECT_EQ(0, s.GetTableDef(id)->nFieldCount) << id;
        EXPECT_EQ(nullptr, s.GetTableDef(id)->pObjects) << id;
    }
}

TEST(KestrinForeignKeys, SeventyEightKeysOfWhichTwentyFiveShortAllOnFieldZeroOfTheirParents)
{
    CXDBForeignKey::CForeignKeyMgr all, shortNames;
    KestrinForeignKeys::CollectCaseForeignKeys(all);
    KestrinForeignKeys::CollectShortNameKeys(shortNames);
    ASSERT_EQ(78u, all.Keys().size());
    EXPECT_EQ(25u, shortNames.Keys().size());
    const DB_SCHEMA& s = GetKestrinSchema();
    for (const auto* k : all.Keys()) {
        EXPECT_EQ(0, k->m_nParentField);
        EXPECT_NE("", s.GetFieldName(k->m_nChildTable, k->m_nChildField).str()) << k->m_nChildTable;
        EXPECT_NE(nullptr, s.GetTableDef(k->m_nParentTable));
    }
    for (const auto* k : shortNames.Keys())
        EXPECT_NE(nullptr, all.FindKey(*k));
    // No two keys alike.
    for (size_t i = 0; i < all.Keys().size(); ++i)
        for (size_t j = i + 1; j < all.Keys().size(); ++j)
            EXPECT_FALSE(all.Keys()[i]->IsSameKey(*all.Keys()[j])) << i << " " << j;
}
