// Conditions, sort items and query sets on every engine: the statements they compose, the rows
// each condition selects, moving, finding, reading and writing rows.
#include "CorvantisDB/connection/DbDialects.h"
#include "kestrinconverter/tables/CConverterUpdateableQuerySet.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <algorithm>

using namespace KestrinConv;

namespace {

// Gives the query sets under test one shared connection and takes the dialect from that
// connection's engine, so the same test body composes SQL for whichever engine the suite runs on.
class TestDatabase : public CKestrinQueryDatabase {
public:
    explicit TestDatabase(std::shared_ptr<ado::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_conn; }
    const CDbDialect& GetDialect() const override { return DbDialects::For(m_conn->GetEngineKind()); }
    int32_t GetOpenState() const override { return 1; }
    uint32_t GetCaseId() const override { return 1; }
    std::string GetCaseGuid() const override { return "{00000000-0000-0000-0000-000000000001}"; }
    // A flag column of the test's own, for the boolean comparison.
    std::string GetFieldName(int32_t tableId, int32_t fieldId) const override
    {
        // Table 6, field 4 is answered here and other pairs go to the base's schema. The name must
        // match the column SetUp creates.
        return tableId == 6 && fieldId == 4 ? "Flagged" : CKestrinQueryDatabase::GetFieldName(tableId, fieldId);
    }

private:
    std::shared_ptr<ado::Connection> m_conn;
};

// Table ids of the schema: 6 is IssueCX, written with the alias Iu in the statements, and 7 is
// IssuesListCX with the alias Il.
enum { kIssue = 6, kIssueList = 7 };
// Field numbers follow the column order of IssueCX, from 0. The last one, 4, resolves through
// TestDatabase's override.
enum { kCase = 0, kIssueId = 1, kColour = 2, kName = 3, kFlagged = 4 };

class QuerySet : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so without this check the
        // lines below would still run.
        if (IsSkipped())
            return;
        m_conn = std::make_shared<ado::Connection>();
        m_conn->Open(ConnectionString());
        m_conn->Execute("CREATE TABLE IssueCX (CaseItemID INTEGER NOT NULL, IssueItemID INTEGER NOT NULL, "
                        "ColorIndex INTEGER, IssueName VARCHAR(255), Flagged BOOLEAN, PRIMARY KEY (CaseItemID, IssueItemID))");
        m_conn->Execute("CREATE TABLE IssuesListCX (CaseItemID INTEGER NOT NULL, IssueListItemID INTEGER NOT NULL, "
                        "IssueItemID INTEGER, IssueListID INTEGER, ReportItemID INTEGER, "
                        "PRIMARY KEY (CaseItemID, IssueListItemID))");
        // Names with the characters a condition's text must keep literal.
        const char* names[] = {"Alpha", "O'Brien", "50% off", "a_b", "", nullptr, "Gamma"};
        // Ids run from 1 to 7 and colours are three times the index: i = 2 gives case 1, issue 3,
        // colour 6, "50% off", flagged. Issue 3 is the one flagged row, issue 5 has an empty name,
        // issue 6 a NULL one, and issue 7 alone belongs to case 2. The expected id lists below
        // rest on these values.
        for (int i = 0; i < 7; ++i)
            m_conn->ExecuteWithParams("INSERT INTO IssueCX VALUES (?, ?, ?, ?, ?)",
                                      {ado::Variant(i < 6 ? 1 : 2), ado::Variant(i + 1), ado::Variant(i * 3),
                                       names[i] ? ado::Variant(names[i]) : ado::Variant::Null(), ado::Variant(i == 2)});
        // The two list rows point at issues 2 and 4, which the joined select later matches one to
        // one.
        m_conn->Execute("INSERT INTO IssuesListCX VALUES (1, 10, 2, 100, 0)");
        m_conn->Execute("INSERT INTO IssuesListCX VALUES (1, 11, 4, 100, 0)");
        m_db = std::make_unique<TestDatabase>(m_conn);
    }

    // The issue ids a condition selects, in id order.
    std::vector<uint32_t> Selected(const CQueryCondition& condition)
    {
        CConverterQuerySet set(m_db.get());
        set.AddField(kIssue, kIssueId);
        EXPECT_TRUE(set.AddModifier(&condition));
        CQuerySortItem sort(kIssue, kIssueId);
        // Without an ORDER BY the engine may return rows in any order, and the exact comparison of
        // id lists would be unreliable.
        set.AddModifier(&sort);
        std::vector<uint32_t> ids;
        EXPECT_TRUE(set.Open()) << set.BuildSelect();
        // MoveNext answers false on the last row and stays there, so its result ends the loop;
        // IsEOF would not turn true. The EOF test at the start covers a condition that selects
        // nothing.
        for (bool more = set.MoveFirst() && !set.IsEOF(); more; more = set.MoveNext())
            ids.push_back(set.GetFieldLong(kIssue, kIssueId));
        return ids;
    }

    std::string Text(const CQueryCondition& c) const { return c.GetText(*m_db); }

    std::shared_ptr<ado::Connection> m_conn;
    std::unique_ptr<TestDatabase> m_db;
};

CQueryCondition Cond(int32_t field, int32_t value, int32_t code)
{
    return CQueryCondition(kIssue, field, value, code);
}

// The text travels in TextValue, and the numeric value stays 0 because these comparisons do not
// use it.
CQueryCondition TextCond(int32_t code, std::string text)
{
    CQueryCondition c(kIssue, kName, 0, code);
    c.TextValue = std::move(text);
    return c;
}

TEST_P(QuerySet, ConditionTextsAndRows)
{
    // PostgreSQL takes boolean literals where the other engine compares with 1 and 0, so the
    // expected text depends on the engine.
    const std::string t = IsPg() ? "TRUE" : "1";
    const std::string f = IsPg() ? "FALSE" : "0";
    CQueryCondition boolTrue(kIssue, kFlagged, 0, 1);
    boolTrue.BoolValue = true;
    // This constructor takes a second table and field in place of a value, and code 8 compares the
    // two columns. No row can match: issue i + 1 has colour 3i, and no whole i makes them equal.
    CQueryCondition columnEqual(kIssue, kIssueId, kIssue, kColour, 8);
    struct Case {
        CQueryCondition condition;
        std::string text;
        std::vector<uint32_t> rows;
    };
    // The trailing space in each text lets the set append the next part directly. In LIKE, '!'
    // makes a searched % or _ literal, so "%" finds just "50% off". Codes 16 and 17 test a bit by
    // division: for mask 4, colour 12 gives 12 / 4 = 3 and 3 % 2 = 1, so issue 5 has the bit,
    // while colour 9 gives 2 and 0. Code 13 accepts NULL or empty (5 and 6), code 18 NULL alone
    // (6).
    const Case cases[] = {
        {TextCond(0, "O'Brien"), "Iu.IssueName = 'O''Brien' ", {2}},
        {Cond(kFlagged, 0, 1), "Iu.Flagged = " + f + " ", {1, 2, 4, 5, 6, 7}},
        {boolTrue, "Iu.Flagged = " + t + " ", {3}},
        {Cond(kColour, 6, 2), "Iu.ColorIndex = 6 ", {3}},
        {Cond(kColour, 6, 3), "Iu.ColorIndex <> 6 ", {1, 2, 4, 5, 6, 7}},
        {Cond(kColour, 6, 4), "Iu.ColorIndex > 6 ", {4, 5, 6, 7}},
        {Cond(kColour, 6, 5), "Iu.ColorIndex < 6 ", {1, 2}},
        {Cond(kColour, 6, 6), "Iu.ColorIndex >= 6 ", {3, 4, 5, 6, 7}},
        {Cond(kColour, 6, 7), "Iu.ColorIndex <= 6 ", {1, 2, 3}},
        {columnEqual, "Iu.IssueItemID = Iu.ColorIndex ", {}},
        {TextCond(11, "%"), "Iu.IssueName LIKE '%!%%' ESCAPE '!' ", {3}},
        {TextCond(11, "_"), "Iu.IssueName LIKE '%!_%' ESCAPE '!' ", {4}},
        {TextCond(11, "Bri"), "Iu.IssueName LIKE '%Bri%' ESCAPE '!' ", {2}},
        {TextCond(12, ""), "Iu.IssueName IS NOT NULL AND Iu.IssueName <> '' ", {1, 2, 3, 4, 7}},
        {TextCond(13, ""), "(Iu.IssueName IS NULL OR Iu.IssueName = '') ", {5, 6}},
        {TextCond(14, "1, 3,5"), "Iu.IssueName IN ( 1, 3,5 ) ", {}},
        {Cond(kColour, 4, 16), "( ( ( (Iu.ColorIndex) / 4 ) % 2 ) = 1) ", {3, 5, 6}},
        {Cond(kColour, 4, 17), "( ( ( (Iu.ColorIndex) / 4 ) % 2 ) = 0) ", {1, 2, 4, 7}},
        {Cond(kName, 0, 18), "(Iu.IssueName IS NULL) ", {6}},
        {Cond(kName, 0, 19), "(Iu.IssueName IS NOT NULL) ", {1, 2, 3, 4, 5, 7}},
        {Cond(kIssueId, 3, 25), "Iu.IssueItemID = 3 ", {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.condition), c.text) << c.condition.Comparison;
        if (c.condition.Comparison == 14)
            continue; // a list of numbers against a text column: the engines disagree on the cast
        EXPECT_EQ(Selected(c.condition), c.rows) << c.text;
    }
    // The list condition skipped in the loop gets its rows checked here, against a numeric column.
    CQueryCondition in(kIssue, kIssueId, 0, 14);
    in.TextValue = "1, 3,5";
    EXPECT_EQ(Selected(in), (std::vector<uint32_t>{1, 3, 5}));
    // Code 15 negates the same list, so the result is the rest of 1 to 7.
    in.Comparison = 15;
    EXPECT_EQ(Selected(in), (std::vector<uint32_t>{2, 4, 6, 7}));
}

TEST_P(QuerySet, ModifiersRefusedParenthesesAndCopies)
{
    CConverterQuerySet set(m_db.get());
    EXPECT_FALSE(set.AddModifier(nullptr));
    // Codes 9 and 10 name two columns as code 8 does, but a set does not take them as modifiers.
    for (int code : {9, 10}) {
        CQueryCondition outer(kIssue, kIssueId, kIssueList, 2, code);
        EXPECT_FALSE(set.AddModifier(&outer)) << code;
    }
    // The list goes into the statement as written, so AddModifier has to refuse text that is not
    // numbers parted by single commas: empty, a trailing or doubled comma, a missing comma,
    // letters or further SQL.
    for (const char* list : {"", "1,", "1; DROP TABLE IssueCX", "1 2", "a", "1,,2"}) {
        CQueryCondition in(kIssue, kIssueId, 0, 14);
        in.TextValue = list;
        EXPECT_FALSE(set.AddModifier(&in)) << list;
        in.Comparison = 15;
        EXPECT_FALSE(set.AddModifier(&in)) << list;
    }

    CQueryCondition c = Cond(kIssueId, 1, 2);
    // The counts are written out as given, here two opened and one closed. Balancing them across a
    // set's conditions is up to the caller.
    c.OpenParentheses = 2;
    c.CloseParentheses = 1;
    EXPECT_EQ(Text(c), "( ( Iu.IssueItemID = 1 ) ");

    // The set keeps its own copies: the caller's objects change or go away afterwards.
    CConverterQuerySet copies(m_db.get());
    copies.AddField(kIssue, kIssueId);
    {
        auto sort = std::make_unique<CQuerySortItem>(kIssue, kIssueId, false);
        EXPECT_TRUE(copies.AddModifier(sort.get()));
        // Adding the same sort again is not merged; the column appears twice in ORDER BY below.
        EXPECT_TRUE(copies.AddModifier(sort.get()));
        CQueryCondition cond = Cond(kColour, 6, 4);
        EXPECT_TRUE(copies.AddModifier(&cond));
        // Had the set kept a pointer, the condition would now read "> 0" and select six rows, not
        // the four counted below.
        cond.LongValue = 0;
    }
    // No field of this table was added to the set, so the statement below has neither this sort
    // nor its table.
    CQuerySortItem otherTable(kIssueList, 1, false);
    copies.AddModifier(&otherTable);
    EXPECT_EQ(copies.BuildSelect(), "SELECT Iu.IssueItemID  FROM IssueCX AS Iu  WHERE Iu.ColorIndex > 6  "
                                    "ORDER BY Iu.IssueItemID DESC , Iu.IssueItemID DESC  ");
    ASSERT_TRUE(copies.Open());
    ASSERT_TRUE(copies.MoveFirst());
    EXPECT_EQ(copies.GetFieldLong(kIssue, kIssueId), 7u);
    EXPECT_EQ(copies.GetRecordCount(), 4u);
}

TEST_P(QuerySet, SelectStatements)
{
    CConverterQuerySet bare(m_db.get());
    bare.AddField(kIssue, kIssueId);
    bare.AddField(kIssue, kName);
    EXPECT_EQ(bare.BuildSelect(), "SELECT Iu.IssueItemID , Iu.IssueName  FROM IssueCX AS Iu  ");

    CConverterQuerySet joined(m_db.get());
    // FROM lists the tables in the order the fields first name them, so Il comes before Iu.
    joined.AddField(kIssueList, 1);
    joined.AddField(kIssue, kName);
    joined.AddField(kIssueList, 2);
    CQueryCondition a = Cond(kIssueId, 2, 2), b = Cond(kIssueId, 4, 2);
    CQueryCondition link(kIssueList, 2, kIssue, kIssueId, 8);
    // OrWithNext picks the word after its condition, with AND as the default. The parentheses
    // matter because AND binds tighter than OR: without them issue 2 would pair with both list
    // rows and the select would return three rows, not two.
    a.OpenParentheses = 1;
    a.OrWithNext = true;
    b.CloseParentheses = 1;
    link.OrWithNext = true; // the last condition's flag is not used
    joined.AddModifier(&a);
    joined.AddModifier(&b);
    joined.AddModifier(&link);
    EXPECT_EQ(joined.BuildSelect(),
              "SELECT Il.IssueListItemID , Iu.IssueName , Il.IssueItemID  FROM IssuesListCX AS Il , IssueCX AS Iu  "
              "WHERE ( Iu.IssueItemID = 2 OR Iu.IssueItemID = 4 ) AND Il.IssueItemID = Iu.IssueItemID  ");
    ASSERT_TRUE(joined.Open());
    EXPECT_EQ(joined.GetRecordCount(), 2u);

    CConverterQuerySet three(m_db.get());
    three.AddField(kIssue, kIssueId);
    CQueryCondition x = Cond(kIssueId, 1, 2), y = Cond(kIssueId, 2, 2), z = Cond(kIssueId, 3, 2);
    // With three conditions, the first two flags write the two ORs and the third has nothing to
    // join.
    x.OrWithNext = y.OrWithNext = z.OrWithNext = true;
    three.AddModifier(&x);
    three.AddModifier(&y);
    three.AddModifier(&z);
    EXPECT_EQ(three.BuildSelect(), "SELECT Iu.IssueItemID  FROM IssueCX AS Iu  "
                                   "WHERE Iu.IssueItemID = 1 OR Iu.IssueItemID = 2 OR Iu.IssueItemID = 3  ");
}

// Turns off the staying on the last row that the plain set shows, so a move past the end leaves
// this one at EOF.
class LeavingSet : public CConverterQuerySet {
public:
    using CConverterQuerySet::CConverterQuerySet;
    bool StayInRange() const override { return false; }
};

// Shared by the plain, leaving and writing sets. The case condition keeps out issue 7 of case 2,
// which leaves issues 1 to 6 in id order.
template <class Set>
void AddIssueFields(Set& set)
{
    for (int f : {kCase, kIssueId, kColour, kName})
        set.AddField(kIssue, f);
    CQueryCondition inCase = Cond(kCase, 1, 2);
    set.AddModifier(&inCase);
    CQuerySortItem byId(kIssue, kIssueId);
    set.AddModifier(&byId);
}

TEST_P(QuerySet, MovesFindsAndReads)
{
    CConverterQuerySet set(m_db.get());
    AddIssueFields(set);
    // Before Open a set reports no rows, stands at EOF and refuses to move.
    EXPECT_EQ(set.GetRecordCount(), 0u);
    EXPECT_TRUE(set.IsEOF());
    EXPECT_FALSE(set.MoveFirst());
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(set.GetRecordCount(), 6u);

    ASSERT_TRUE(set.MoveLast());
    // Stepping past either end answers false but keeps the current row, so its fields stay
    // readable.
    EXPECT_FALSE(set.MoveNext());
    EXPECT_FALSE(set.IsEOF());
    EXPECT_EQ(set.GetFieldLong(kIssue, kIssueId), 6u);
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_FALSE(set.MovePrevious());
    EXPECT_EQ(set.GetFieldLong(kIssue, kIssueId), 1u);

    // Rows count from 0: row 3 is issue 4, and with six rows 5 is the highest valid position.
    EXPECT_TRUE(set.MoveTo(3));
    EXPECT_EQ(set.GetCurrentRow(), 3);
    EXPECT_EQ(set.GetFieldLong(kIssue, kIssueId), 4u);
    EXPECT_TRUE(set.MoveTo(0));
    EXPECT_EQ(set.GetFieldLong(kIssue, kIssueId), 1u);
    EXPECT_FALSE(set.MoveTo(6));
    EXPECT_FALSE(set.MoveTo(-1));

    EXPECT_TRUE(set.FindLong(kIssue, kColour, 9));
    EXPECT_EQ(set.GetFieldLong(kIssue, kIssueId), 4u);
    EXPECT_FALSE(set.FindLong(kIssue, kColour, 10));
    EXPECT_TRUE(set.FindText(kIssue, kName, "Alpha", false));
    EXPECT_EQ(set.GetFieldString(kIssue, kName), "Alpha");
    EXPECT_FALSE(set.FindText(kIssue, kName, "O'Brien", false));
    EXPECT_TRUE(m_conn->GetErrors().empty());

    // Issue 6 has a NULL name and issue 5 an empty one; GetFieldString gives "" for both, so it
    // cannot tell them apart.
    EXPECT_TRUE(set.FindLong(kIssue, kIssueId, 6));
    EXPECT_EQ(set.GetFieldString(kIssue, kName), "");
    EXPECT_TRUE(set.FindLong(kIssue, kIssueId, 5));
    EXPECT_EQ(set.GetFieldString(kIssue, kName), "");

    ado::Variant v;
    EXPECT_FALSE(set.GetFieldVar(v, kIssueList, 1)); // not among the fields
    EXPECT_TRUE(m_conn->GetErrors().empty());

    EXPECT_TRUE(set.Requery());
    EXPECT_EQ(set.GetRecordCount(), 6u);
    EXPECT_TRUE(set.Close());
    EXPECT_EQ(set.GetRecordCount(), 0u);
    EXPECT_EQ(set.GetPosition(), 0);

    LeavingSet leaving(m_db.get());
    AddIssueFields(leaving);
    ASSERT_TRUE(leaving.Open());
    ASSERT_TRUE(leaving.MoveLast());
    // The answer is false as with the plain set; the difference is the EOF state that follows.
    EXPECT_FALSE(leaving.MoveNext());
    EXPECT_TRUE(leaving.IsEOF());

    // A set may be built without a database; Open then answers false.
    CConverterQuerySet none(nullptr);
    none.AddField(kIssue, kIssueId);
    EXPECT_FALSE(none.Open());
}

TEST_P(QuerySet, FailingStatementLeavesNoError)
{
    CConverterQuerySet set(m_db.get());
    set.AddField(99, 0); // a table the schema does not know
    EXPECT_FALSE(set.Open());
    EXPECT_FALSE(set.IsOpen());
    // An error left on the shared connection would show up in the next check of GetErrors, though
    // it belongs to this statement.
    EXPECT_TRUE(m_conn->GetErrors().empty());
}

// A set that writes its bound record (id and name) into the row.
struct IssueRecord {
    uint32_t id = 0;
    std::string name;
};

class IssueWriter : public CConverterUpdateableQuerySet {
public:
    using CConverterUpdateableQuerySet::CConverterUpdateableQuerySet;
    bool BeforeInsert() override { return true; }
    // The chain stops at the first setter that fails and returns false. Case 1 and colour 0 are
    // constants here, so an update writes them over the row's values too.
    bool WriteRecord() override
    {
        // The cast is unchecked, so the record bound with SetRecord must be an IssueRecord.
        auto* r = static_cast<IssueRecord*>(GetRecord());
        return SetFieldULong(1, kIssue, kCase) && SetFieldULong(r->id, kIssue, kIssueId) &&
               SetFieldULong(0, kIssue, kColour) && SetFieldString(r->name, kIssue, kName);
    }
};

TEST_P(QuerySet, UpdateableSetWrites)
{
    // Declared outside the block so that it outlives the set, which is given its address once and
    // sees later assignments through it.
    IssueRecord record;
    {
        IssueWriter set(m_db.get());
        AddIssueFields(set);
        set.SetRecord(&record);
        EXPECT_FALSE(set.InsertRecord()); // closed
        ASSERT_TRUE(set.Open());
        record = {20, "Added"};
        EXPECT_TRUE(set.InsertRecord());
        ASSERT_TRUE(set.FindLong(kIssue, kIssueId, 1));
        // The update goes to the current row and writes the id as well, so the record must carry
        // the id of the row just found.
        record = {1, "Renamed"};
        EXPECT_TRUE(set.UpdateRecord());
        ASSERT_TRUE(set.FindLong(kIssue, kIssueId, 2));
        // Deletes the current row, issue 2, although the record still holds id 1.
        EXPECT_TRUE(set.DeleteRecord());
        ASSERT_TRUE(set.MoveLast());
        EXPECT_FALSE(set.MoveNext());
        // A duplicate key fails and leaves no error behind.
        record = {3, "Twice"};
        EXPECT_FALSE(set.InsertRecord());
        EXPECT_TRUE(m_conn->GetErrors().empty());
    }
    // Reads the table through a fresh statement after the set is gone, so the values come from the
    // database and not from the set's rows.
    auto rs = m_conn->Execute("SELECT IssueItemID, IssueName FROM IssueCX WHERE CaseItemID = 1 ORDER BY IssueItemID");
    std::vector<std::pair<int, std::string>> rows;
    // NULL is shown as "-", which keeps issue 6 distinct from the empty name of issue 5.
    for (; !rs->GetadoEOF(); rs->MoveNext())
        rows.emplace_back(rs->GetFields()[0L].GetValue().ToLong(),
                          rs->GetFields()[1L].GetValue().IsNull() ? "-" : rs->GetFields()[1L].GetValue().ToString());
    const std::vector<std::pair<int, std::string>> expected = {{1, "Renamed"}, {3, "50% off"}, {4, "a_b"},
                                                               {5, ""},        {6, "-"},       {20, "Added"}};
    EXPECT_EQ(rows, expected);
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated.
TAVREL_ENGINE_SUITE(QuerySet);
