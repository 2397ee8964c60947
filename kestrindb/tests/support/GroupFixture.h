/*
 * Extends the opened case with what data groups need and lets a test describe a group tree in a
 * few calls. The override of ItemTables adds the tables, and SetUp then creates the views and
 * functions from the stored SQL of the engine in use. The helpers insert through the setup
 * connection, not through m_db, so they bypass the case database object. AddGroup returns the id
 * that the other helpers take.
 */
#pragma once
// A case with the tables, views and functions of data groups, and helpers that write groups,
// relationships, category flags and member rows straight to the tables.
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/core/KestrinSqlIds.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <string>

namespace kestrintest {

class GroupCaseTest : public OpenedCaseTest {
protected:
    // This list replaces the one of OpenedCaseTest, so TVRITEM has to be named again.
    std::vector<int32_t> ItemTables() const override
    {
        namespace KS = KestrinSchema;
        // Transcripts, documents, pleadings, research and the navigation categories are made
        // with every case.
        return {KS::TVRITEM,   KS::KEYFACT,      KS::CHARACTER,          KS::OUTLINE,
                KS::STRUCTURE, KS::QVGROUP,      KS::GROUPMEMBERS,       KS::GROUPCATEGORYFLAGS,
                KS::TVRGROUPRELATIONSHIP};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        if (IsSkipped())
            return;
        // Runs after the base SetUp because the views read tables that it creates.
        for (const auto& [id, name] : std::vector<std::pair<uint32_t, std::string>>{
                 {KestrinSql::kGroupItemView, "TVRGroupItemView"},
                 {KestrinSql::kGetGroupPath, "TVRGetGroupPath"},
                 {KestrinSql::kGroupPathView, "TVRGroupPathView"},
                 {KestrinSql::kGetGroupsForItem, "TVRGetGroupsForItem"},
                 {KestrinSql::kGetCustAllSelected, "TVRGetCustAllSelected"},
                 {KestrinSql::kContentView, "TVRContentView"}})
            CreateObject(id, name);
    }
    void CreateObject(uint32_t id, const std::string& name)
    {
        std::string text = LoadStoredSql(id, m_setup->GetDialect().StoredSqlEngine()).str();
        ASSERT_FALSE(text.empty()) << id;
        // Looks for a line that is neither blank nor a -- comment. A text such as "-- none" leaves
        // the flag false and nothing is created. The test fails only when the text is wholly
        // empty.
        bool statement = false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const size_t first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos && line.compare(first, 2, "--") != 0)
                statement = true;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (!statement)
            return; // the engine keeps no such object
        // Each pass searches from the start again, so the name must not itself contain
        // @ObjectName, which is 11 characters long.
        for (size_t at; (at = text.find("@ObjectName")) != std::string::npos;)
            text.replace(at, 11, name);
        Exec(text);
    }

    // At most one All column is set, the one whose name equals allColumn exactly; other text
    // leaves them all false. A parent of 0 means that no relationship row is written.
    long AddGroup(const std::string& name, long parent = 0, bool visible = true, const std::string& allColumn = "")
    {
        std::string columns = "Name, AllTx, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible, AllOutline, "
                              "AllItemNotes";
        std::string values = Quoted(name);
        // The values must follow the order of the column list, where IsVisible stands between
        // AllNotes and AllOutline. With AllDoc, the seven flags here are false, true and five
        // times false.
        for (const char* c : {"AllTx", "AllDoc", "AllPle", "AllRes", "AllKF", "AllChar", "AllNotes"})
            values += ", " + Bool(allColumn == c);
        values += ", " + Bool(visible) + ", " + Bool(allColumn == "AllOutline") + ", " +
                  Bool(allColumn == "AllItemNotes");
        Exec("INSERT INTO QvGroup (" + columns + ") VALUES (" + values + ")");
        const long id = Scalar("SELECT MAX(GroupId) FROM QvGroup");
        if (parent != 0)
            Relate(id, parent);
        return id;
    }
    void Relate(long group, long parent)
    {
        Exec("INSERT INTO TVRGroupRelationship (GroupId, ParentGroupId) VALUES (" + std::to_string(group) + ", " +
             std::to_string(parent) + ")");
    }
    // The column is put into the statement unquoted and must be a column of GroupMembers. Each
    // call adds a row with that one member.
    void AddMember(long group, const std::string& column, long id)
    {
        Exec("INSERT INTO GroupMembers (GroupId, " + column + ") VALUES (" + std::to_string(group) + ", " +
             std::to_string(id) + ")");
    }
    // Inserts a row and does not update one that exists for the same group and category.
    void SetCategoryFlag(long group, long category, bool all)
    {
        Exec("INSERT INTO GroupCategoryFlags (GroupId, NavCatId, AllSelected) VALUES (" + std::to_string(group) +
             ", " + std::to_string(category) + ", " + Bool(all) + ")");
    }
    long Count(const std::string& sql) { return Scalar(sql); }
};

} // namespace kestrintest
