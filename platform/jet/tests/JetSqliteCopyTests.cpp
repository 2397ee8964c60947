// The mapping of Jet rows into SQLite, through the row interface with a reader of our own.
#include "platform/jet/JetSqliteCopy.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {
using jet::Column;
using jet::ColumnKind;
using jet::Value;

// A table held in memory. The width of a row is not checked against the columns, which lets a test
// hand over a row that is too short.
struct FakeTable {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    // Counts from 0; the default -1 matches no row.
    int failAtRow = -1; // the reader fails instead of giving this row
};

// Plays the reader's side of the copy: OpenTable picks a table and sets the cursor to its start,
// then NextRow answers 1 with a row, 0 at the end or -1 with a reason. m_open points into
// m_tables, so that vector must not change once a table is open.
class FakeReader : public jet::ITableReader {
public:
    explicit FakeReader(std::vector<FakeTable> tables) : m_tables(std::move(tables)) {}
    bool TableNames(std::vector<std::string>& names, std::string&) override
    {
        for (const auto& t : m_tables)
            names.push_back(t.name);
        return true;
    }
    bool OpenTable(const std::string& name, std::vector<Column>& columns, std::string& error) override
    {
        // The first match wins, so of two tables with one name the first is opened both times.
        for (auto& t : m_tables)
            if (t.name == name) {
                m_open = &t;
                m_next = 0;
                columns = t.columns;
                return true;
            }
        error = "no table " + name;
        return false;
    }
    int NextRow(std::vector<Value>& row, std::string& error) override
    {
        // Tested before the end of the rows, so a failAtRow equal to the row count fails where the
        // table would otherwise end. With failAtRow 1, row 0 is given and the second call fails.
        if (m_open->failAtRow == static_cast<int>(m_next)) {
            error = "damaged page";
            return -1;
        }
        if (m_next >= m_open->rows.size())
            return 0;
        row = m_open->rows[m_next++];
        return 1;
    }

private:
    std::vector<FakeTable> m_tables;
    FakeTable* m_open = nullptr;
    size_t m_next = 0;
};

// A default Value is null, so each of these helpers clears isNull and fills the one field its
// column kinds are read from; Bytes serves text, binary and GUID columns alike.
Value Int(int64_t v)
{
    Value x;
    x.isNull = false;
    x.integer = v;
    return x;
}
Value Real(double v)
{
    Value x;
    x.isNull = false;
    x.real = v;
    return x;
}
Value Bytes(const std::string& v)
{
    Value x;
    x.isNull = false;
    x.bytes = v;
    return x;
}

// Removes its folder in the destructor, so a test that an ASSERT ends early still cleans up.
class Folder {
public:
    Folder()
    {
        char pattern[] = "/tmp/jetcopytest.XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~Folder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Compares the common length without regard to ASCII case, then puts the shorter text first: "ab"
// against "ABC" is equal over 2 bytes and gives 2 - 3 = -1.
int Nocase(void*, int a, const void* x, int b, const void* y)
{
    const int c = sqlite3_strnicmp(static_cast<const char*>(x), static_cast<const char*>(y), a < b ? a : b);
    return c ? c : a - b;
}

// Every value of the table as text ("NULL" for null), row by row, with its storage class.
std::vector<std::string> Dump(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    // A file that does not open, like a statement that does not prepare, gives an empty list,
    // which then differs from what the test expects. The handle is closed here too, since SQLite
    // may hand one out even when opening fails.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    // SQLite knows collations per connection, not per file; a statement that needs an unregistered
    // one would not prepare.
    sqlite3_create_collation(db, "TAVREL_NOCASE", SQLITE_UTF8, nullptr, &Nocase);
    sqlite3_create_collation(db, "TAVREL_GUID", SQLITE_UTF8, nullptr, &Nocase);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // Indexed by SQLite's type codes, which run from 1 for integer to 5 for null;
                // entry 0 only fills the gap.
                static const char* kinds[] = {"", "int:", "real:", "text:", "blob:", "NULL"};
                // The type has to be taken before sqlite3_column_text, which may convert the value
                // and leave its type undefined.
                const int type = sqlite3_column_type(st, i);
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // The byte count keeps zero bytes inside a blob, and the null test comes first
                // because a NULL column has no text pointer to build a string from.
                out.push_back(std::string(kinds[type]) +
                              (type == SQLITE_NULL ? "" : std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, i)))));
            }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(JetSqliteCopy, ValuesOfEveryKind)
{
    struct Case {
        ColumnKind kind;
        Value value;
        std::string stored;
    };
    // In an OLE date the whole part counts days from 1899-12-30 and the fraction is the time of
    // day, forward even for negative dates: -1.25 is one day back, then 06:00. 2.0 - 1e-9 lies
    // less than a millisecond before midnight, so rounding to seconds must carry into the next
    // day. The binary text has length 8, five for "blob:" and three for the bytes.
    const Case cases[] = {
        {ColumnKind::Bool, Int(-1), "int:1"},     // Jet's Yes
        {ColumnKind::Bool, Int(1), "int:1"},
        {ColumnKind::Bool, Int(0), "int:0"},
        {ColumnKind::Integer, Int(4294967295LL), "int:4294967295"},
        {ColumnKind::Integer, Int(-7), "int:-7"},
        {ColumnKind::Real, Real(2.5), "real:2.5"},
        {ColumnKind::DateTime, Real(45000.5), "text:2023-03-15 12:00:00"},
        {ColumnKind::DateTime, Real(0), "text:1899-12-30 00:00:00"},
        {ColumnKind::DateTime, Real(-1.25), "text:1899-12-29 06:00:00"},
        {ColumnKind::DateTime, Real(2.0 - 1e-9), "text:1900-01-01 00:00:00"}, // rounds up a day
        {ColumnKind::Text, Bytes("Gr\xC3\xB6\xC3\x9F" "e 'x'"), "text:Gr\xC3\xB6\xC3\x9F" "e 'x'"},
        {ColumnKind::Text, Bytes(""), "text:"},
        {ColumnKind::Text, Value(), "NULL"},
        {ColumnKind::Binary, Bytes(std::string("\0\1\2", 3)), std::string("blob:\0\1\2", 8)},
        {ColumnKind::Guid, Bytes("{0000-00-00-00000001}"), "text:{0000-00-00-00000001}"},
    };
    // Starts with one empty row; the loop gives it one column and one value per case, so a single
    // SELECT checks them all in order.
    FakeTable table{"Values", {}, {{}}};
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        table.columns.push_back({"c" + std::to_string(i), cases[i].kind});
        table.rows[0].push_back(cases[i].value);
        expected.push_back(cases[i].stored);
    }
    Folder folder;
    FakeReader reader({table});
    std::string error;
    const std::string target = folder.Path() + "/copy.sqlite";
    ASSERT_TRUE(jet::CopyTablesToSqlite(reader, target, error)) << error;
    EXPECT_EQ(Dump(target, "SELECT * FROM \"Values\""), expected);
}

TEST(JetSqliteCopy, NamesAreQuotedAndTextColumnsCaseBlind)
{
    FakeTable odd{"Odd \"Name\"; DROP TABLE x", {{"a b", ColumnKind::Text}, {"\"", ColumnKind::Integer}},
                  {{Bytes("one"), Int(1)}, {Bytes("two"), Int(2)}}};
    // No rows, yet the table itself has to be created: the count below is 0 instead of a failed
    // statement.
    FakeTable second{"Second", {{"id", ColumnKind::Integer}}, {}};
    Folder folder;
    FakeReader reader({odd, second});
    std::string error;
    const std::string target = folder.Path() + "/copy.sqlite";
    ASSERT_TRUE(jet::CopyTablesToSqlite(reader, target, error)) << error;
    // A quote inside a quoted name is doubled, so the column named by a single quote character is
    // written as four.
    EXPECT_EQ(Dump(target, "SELECT \"a b\", \"\"\"\" FROM \"Odd \"\"Name\"\"; DROP TABLE x\""),
              (std::vector<std::string>{"text:one", "int:1", "text:two", "int:2"}));
    EXPECT_EQ(Dump(target, "SELECT count(*) FROM Second"), std::vector<std::string>{"int:0"});
    EXPECT_EQ(Dump(target, "SELECT sql LIKE '%TAVREL_NOCASE%' FROM sqlite_master WHERE name LIKE 'Odd%'"),
              std::vector<std::string>{"int:1"});
}

TEST(JetSqliteCopy, FailuresLeaveNoFile)
{
    Folder folder;
    const std::string target = folder.Path() + "/copy.sqlite";
    std::string error;
    bool readFailed = false;
    {
        // Row 0 is handed over before the failure, so the copy has already begun when it must be
        // undone.
        FakeTable broken{"T", {{"id", ColumnKind::Integer}}, {{Int(1)}, {Int(2)}}, 1};
        FakeReader reader({broken});
        EXPECT_FALSE(jet::CopyTablesToSqlite(reader, target, error, &readFailed));
        EXPECT_TRUE(readFailed);
        EXPECT_EQ(error, "damaged page");
    }
    {
        // One value for two columns is counted as the reader's failure, not the writer's.
        FakeTable shortRow{"T", {{"a", ColumnKind::Integer}, {"b", ColumnKind::Integer}}, {{Int(1)}}};
        FakeReader reader({shortRow});
        EXPECT_FALSE(jet::CopyTablesToSqlite(reader, target, error, &readFailed));
        EXPECT_TRUE(readFailed);
    }
    {
        // Two tables of one name: the writer refuses the second.
        FakeTable t{"T", {{"a", ColumnKind::Integer}}, {}};
        FakeReader reader({t, t});
        EXPECT_FALSE(jet::CopyTablesToSqlite(reader, target, error, &readFailed));
        // The variable still holds true from the case before, so the call has to set it to false
        // itself.
        EXPECT_FALSE(readFailed);
    }
    // All three failures used this one target, so a leftover from the last of them, under either
    // name, shows here.
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    EXPECT_NE(access((target + ".~part").c_str(), F_OK), 0);

    // The reader below is sound, so only the existing target can cause the refusal, and its
    // content must survive.
    std::ofstream(target) << "there";
    FakeReader reader({FakeTable{"T", {{"a", ColumnKind::Integer}}, {}}});
    EXPECT_FALSE(jet::CopyTablesToSqlite(reader, target, error));
    std::string kept;
    std::getline(std::ifstream(target), kept);
    EXPECT_EQ(kept, "there");
}
} // namespace
