// The field handler of a local case copied into the repository, over every field of every case
// table: the eight user columns get the new owner, CaseInfo gets a new GUID, nothing else is
// written, and a field it cannot write is logged and left to the copy.
#include "CorvantisDB/connection/CDirectSQLUpdateableRecordset.h"
#include "kestrindb/content/CGuidAndUserSubFieldHandler.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <set>

namespace {
namespace KS = KestrinSchema;

class CloneSubFieldHandler : public kestrintest::OpenedCaseTest {
protected:
    // The value the handler gave the field of a new row of the table; empty when it wrote none.
    std::string Written(ISubClassHandler& handler, int tableId, int field, bool number)
    {
        CCXCloneTableQuerySet set(&m_db, tableId);
        set.UseDirectSQLUpdates();
        EXPECT_TRUE(set.Open(true));
        EXPECT_TRUE(set.MakeNewRecord());
        const bool handled = number ? handler.HandleNumberField(&set, field) : handler.HandleStringField(&set, field);
        std::vector<_variant_t> params;
        auto* writer = dynamic_cast<CDirectSQLUpdateableRecordset*>(set.GetRecordWriter());
        if (!writer)
            return "<no writer>";
        std::string sql;
        try {
            sql = writer->InsertStatement(params);
        } catch (const ado::ComError&) {
            // No values at all: nothing was written.
        }
        if (!handled)
            return params.empty() ? "" : "<written although refused>";
        const std::string column = m_db.GetFieldName(static_cast<uint32_t>(tableId), static_cast<uint32_t>(field));
        if (params.size() != 1 || sql.find(column) == std::string::npos)
            return "<wrong write: " + sql + ">";
        return params[0].ToString();
    }
};

} // namespace

TEST_P(CloneSubFieldHandler, EveryFieldOfEveryTable)
{
    const std::set<std::pair<int, int>> users = {
        {KS::ANNOTATION, 1},        {KS::KEYFACT, 5},     {KS::AUTOTAG, 2},     {KS::OUTLINE, 9},
        {KS::TRANSCRIPTSUMMARY, 8}, {KS::TVRITEMNOTE, 7}, {KS::DESIGNATION, 2}, {KS::NAVIGATIONCATEGORYORDER, 1},
    };
    CGuidAndUserSubFieldHandler handler(42);
    int tables = 0, userFields = 0;
    std::set<std::string> guids;
    for (int tableId = 0; tableId < 100; ++tableId) {
        if (m_db.GetTableName(static_cast<uint32_t>(tableId)).empty())
            continue;
        ++tables;
        for (int field = 0; m_db.GetFieldKind(tableId, field) != 0; ++field) {
            const bool user = users.count({tableId, field}) != 0;
            userFields += user ? 1 : 0;
            EXPECT_EQ(user ? "42" : "", Written(handler, tableId, field, true)) << tableId << "/" << field;
            const bool guid = tableId == KS::CASEINFO && field == KS::CA_GUID;
            const std::string text = Written(handler, tableId, field, false);
            if (guid) {
                EXPECT_EQ(36u, text.size()) << text; // the GUID text
                guids.insert(text);
                guids.insert(Written(handler, tableId, field, false));
            } else {
                EXPECT_EQ("", text) << tableId << "/" << field;
            }
        }
    }
    EXPECT_GT(tables, 50);
    EXPECT_EQ(8, userFields);
    EXPECT_EQ(2u, guids.size()); // every clone a new GUID

    // A field the handler cannot write is logged and answered false, so the copy writes it.
    CCXCloneTableQuerySet closedAnnotation(&m_db, KS::ANNOTATION);
    m_home->sink->Clear();
    EXPECT_FALSE(handler.HandleNumberField(&closedAnnotation, 1));
    EXPECT_EQ(1, Lines("CGuidAndUserSubFieldHandler:: Unable to save number in field 1 of table " +
                           std::to_string(KS::ANNOTATION) + ".",
                       CXLOG_ERROR));
    CCXCloneTableQuerySet closedCase(&m_db, KS::CASEINFO);
    EXPECT_FALSE(handler.HandleStringField(&closedCase, KS::CA_GUID));
    EXPECT_EQ(1, Lines("CGuidAndUserSubFieldHandler:: Unable to save string in field 3 of table 20.", CXLOG_ERROR));
    EXPECT_FALSE(handler.HandleNumberField(nullptr, 1));
}

TAVREL_ENGINE_SUITE(CloneSubFieldHandler);
