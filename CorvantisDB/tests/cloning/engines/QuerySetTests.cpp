// Query sets, simple query sets, stored SQL and table maintenance on every engine of the run.
#include "CorvantisDB/tests/support/DbEngineTest.h"
#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"
#include "CorvantisDB/queryset/COpenQuerySet.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "CorvantisDB/cloning/CTriggerSuspender.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "CorvantisDB/tests/support/SchemaDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace schematest;

namespace {

// A read set and an updateable set over the users, reading and writing members.
class UserSet : public CCorvantisUpdateableQuerySet {
public:
    // Truncation is fixed for the object's life here, while m_bStay is a public member a test can
    // switch while the set is open.
    explicit UserSet(CCorvantisDB* db, bool truncate = false) : CCorvantisUpdateableQuerySet(db), m_bTruncate(truncate)
    {
        // The note column is left out on purpose: one test reads it as a field the set does not
        // have, and two others add it themselves.
        for (int f : {uId, uName, uFlag, uLogin, uAge, uBorn, uAmount})
            AddField(kUsers, f);
    }
    // Copies the members into the row, so a test sets members and then calls AddNew or Update. The
    // && chain stops at the first refused value, and the login comes last: when it is refused,
    // name, flag, age and born are already in the row. An empty login is written as NULL, not as
    // an empty text. Id and Amount are not written.
    bool SetDataToRecordset() override
    {
        return SetFieldString(name, kUsers, uName) && SetFieldBool(flag, kUsers, uFlag) &&
               SetFieldLong(age, kUsers, uAge) && SetFieldDate(born, kUsers, uBorn) &&
               (login.IsEmpty() ? SetFieldVar(nullValue, kUsers, uLogin) : SetFieldString(login, kUsers, uLogin));
    }
    bool TruncateStrings() override { return m_bTruncate; }
    // While true, a move past either end fails and keeps the row at that end current. When false,
    // the same move leaves the set at EOF or BOF.
    bool StayOnRowAtEnds() override { return m_bStay; }

    CString name = "ann", login;
    bool flag = false;
    long age = 0;
    COleDateTime born = COleDateTime(2014, 3, 7, 15, 4, 59);
    _variant_t nullValue = _variant_t::Null();
    bool m_bTruncate;
    bool m_bStay = true;
};

// Gives each test an open database with the same three users and a log kept in memory. The
// expected ids and counts in the tests start from these rows, so a change to the seed changes
// numbers throughout: the next generated user id is 4, and the ages are 30, 40 and 50.
class QuerySets : public corvantistest::DbEngineTest {
protected:
    // Opens the database, creates the tables and adds the three users. The base class runs first
    // because it can skip the test, and a skip there only returns to this method, so it has to be
    // asked for before anything is opened.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The time zone belongs to the whole process, and one test changes it. Setting it again
        // before each test keeps date results independent of the order in which tests run.
        setenv("TZ", "UTC", 1);
        tzset();
        // The logger gets the sink before the database is opened, at debug level, so that the
        // statements and messages the tests search for arrive in m_sink.
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        std::unique_ptr<IDBConnParamsInterface> params = Params(Database());
        std::string error;
        ASSERT_TRUE(m_db.Open(params.get(), &error)) << error;
        // Added text columns are citext, as in the databases the creator makes.
        if (IsPg()) {
            ASSERT_TRUE(m_db.ExecuteNoRecords("CREATE EXTENSION IF NOT EXISTS citext", nullptr));
        }
        CreateTables(m_db);
        // The engines do not share one way of writing a boolean, so the dialect supplies the text
        // for the INSERT statements below.
        const std::string yes = m_db.GetDialect().BoolLiteral(true), no = m_db.GetDialect().BoolLiteral(false);
        // Inserted one by one, so the ids are 1 for ann, 2 for bob and 3 for cy's. Login and Born
        // are not given and read as NULL, which the tests on missing values use. The doubled quote
        // in 'cy''s' stores a single one.
        for (const std::string& row : {"('ann', " + yes + ", 30)", "('bob', " + no + ", 40)", "('cy''s', " + yes + ", 50)"})
            ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name, Flag, Age) VALUES " + row, nullptr));
    }
    // Undoes SetUp in reverse: the database is closed while the logger still exists, and the base
    // class goes last. The test framework calls this after a skipped SetUp too, so each step also
    // runs when the database was not opened.
    void TearDown() override
    {
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    // Reads one number straight from the database, past the set under test. NULL or no value gives
    // -1, which a count cannot return. A failing statement marks the test as failed but does not
    // stop it.
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : v.ToLong();
    }
    // Counts lines, not occurrences: a line holding the text twice counts once. The count covers
    // everything since SetUp or the last Clear of the sink, so a test that expects exactly one
    // line may have to clear first.
    int LinesWith(const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }

    // Shared with the logger, so the lines can still be read here while the logger writes to them.
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    SchemaDB m_db;
};

TEST_P(QuerySets, OpenMoveAndReadWithEndRules)
{
    UserSet set(&m_db);
    // Without a sort the engine may return the rows in any order. By age, row 0 is ann, row 1 is
    // bob and row 2 is cy's, and the moves below count on that.
    CSortInfo byAge(kUsers, uAge, true);
    set.AddModifier(&byAge);
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(3u, set.GetSize());
    EXPECT_EQ(3u, set.GetCount());
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_EQ("ann", set.GetFieldString(kUsers, uName).str());
    EXPECT_TRUE(set.GetFieldBool(kUsers, uFlag));
    EXPECT_EQ(30, set.GetFieldLong(kUsers, uAge));
    EXPECT_TRUE(set.IsFieldNull(kUsers, uLogin));
    // A NULL text reads as an empty string, so only IsFieldNull can tell the two apart.
    EXPECT_EQ("", set.GetFieldString(kUsers, uLogin).str());
    // Starts as a valid date, so the invalid status afterwards must come from reading the NULL
    // column.
    COleDateTime born(2000, 1, 1, 0, 0, 0);
    set.GetFieldDate(born, kUsers, uBorn);
    EXPECT_EQ(COleDateTime::invalid, born.GetStatus());
    set.GetFieldDate(born, kUsers, uNote); // not in the field list
    // A field the set does not have differs from a NULL one: the date becomes valid with value 0.0
    // instead of invalid.
    EXPECT_EQ(COleDateTime::valid, born.GetStatus());
    EXPECT_EQ(0.0, born.GetDate());

    // Rows are numbered from 0, so 2 is the last of three and 3 is out of range.
    EXPECT_TRUE(set.MoveTo(2));
    EXPECT_EQ(2, set.GetCurrentRow());
    EXPECT_TRUE(set.MoveTo(2)); // already there
    EXPECT_FALSE(set.MoveTo(3));
    EXPECT_FALSE(set.MoveNext()); // past the last row: the last row stays current
    EXPECT_FALSE(set.IsEOF());
    EXPECT_EQ("cy's", set.GetFieldString(kUsers, uName).str());

    set.m_bStay = false; // as case sets: the set stays at its end
    EXPECT_FALSE(set.MoveNext());
    EXPECT_TRUE(set.IsEOF());
    // Having run past the end does not use the set up: MoveFirst goes back to the first row, and a
    // step back from there reaches BOF.
    EXPECT_TRUE(set.MoveFirst());
    EXPECT_FALSE(set.MovePrevious());
    EXPECT_TRUE(set.IsBOF());

    EXPECT_TRUE(set.FindString(uName, kUsers, "cy's", false));
    EXPECT_EQ(50, set.GetFieldLong(kUsers, uAge));
    // The set stands on the row with age 50, the last one, yet finds the 40 before it. A search is
    // therefore not limited to the rows after the current one.
    EXPECT_TRUE(set.FindNum(uAge, kUsers, 40));
    EXPECT_EQ("bob", set.GetFieldString(kUsers, uName).str());
    // No user is 41. With m_bStay off, a search that finds nothing leaves the set at EOF, not on
    // the row it started from.
    EXPECT_FALSE(set.FindNum(uAge, kUsers, 41));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.Close());
    EXPECT_FALSE(set.MoveFirst());
}

TEST_P(QuerySets, ConditionsCountsAndEmptyResults)
{
    UserSet set(&m_db);
    // The list is quoted by QuoteTextList, so the apostrophe in cy's has to survive as part of the
    // value. Two of the three names match.
    CDataRestriction names(kUsers, uName, CDataRestriction::QuoteTextList({"ann", "cy's"}), rkInText);
    set.AddModifier(&names);
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(2u, set.GetSize());
    // Conditions add up over repeated calls of Open. If the name list stayed, it would exclude
    // bob, the one row the next two conditions select.
    set.ClearModifiers();

    CDataRestriction flag(kUsers, uFlag, true);
    CDataRestriction bit(kUsers, uAge, 2, rkBitClear); // 30/2 = 15 odd, 40/2 even, 50/2 odd
    // The pattern has a capital B and the stored name is bob, so the match must ignore case.
    // Together with the bit condition, which leaves only age 40, one row remains.
    CDataRestriction like(kUsers, uName, "B%", true);
    for (const CDataRestriction* r : {&bit, &like})
        set.AddModifier(r);
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(1u, set.GetSize());
    set.ClearModifiers();
    set.AddModifier(&flag);
    set.SetCountQuery(-1, -1, false);
    ASSERT_TRUE(set.Open());
    // The flag is true for ann and cy's. Only this condition is in force, as the bit and name
    // conditions were removed before it.
    EXPECT_EQ(2u, set.GetCount());

    UserSet none(&m_db);
    // A list without values must select no rows. It must neither make the statement fail nor drop
    // the condition, which would return all three users.
    CDataRestriction empty(kUsers, uId, std::vector<int32_t>{}, rkInValues);
    none.AddModifier(&empty);
    ASSERT_TRUE(none.Open());
    // Cleared after Open, so that the check two lines on covers only MoveFirst and IsEmpty:
    // finding no rows is an ordinary result and logs nothing.
    m_sink->Clear();
    EXPECT_FALSE(none.MoveFirst());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(m_sink->Lines().empty());
    // Without a current row a number reads as 0, the same as a stored 0. Callers that must tell
    // them apart ask IsEmpty or look at the result of the move.
    EXPECT_EQ(0, none.GetFieldLong(kUsers, uAge));

    UserSet refused(&m_db);
    // This kind of comparison is refused when the set is opened: Open returns false and one log
    // line gives the reason.
    CDataRestriction outer(kUsers, uId, kDocs, dParentId, rkFieldLeftOuter);
    refused.AddModifier(&outer);
    EXPECT_FALSE(refused.Open());
    EXPECT_EQ(1, LinesWith("outer-join comparison"));

    UserSet top(&m_db);
    // The window lets through two of the three users. There is no sort here, so only the number of
    // rows is checked, not which ones.
    CQueryWindow window(2, 0, 0, 0);
    top.AddModifier(&window);
    ASSERT_TRUE(top.Open());
    EXPECT_EQ(2u, top.GetSize());

    ASSERT_TRUE(top.FindMax(uAge, kUsers));
    EXPECT_EQ(50, Scalar("SELECT MAX(Age) FROM Users"));
}

TEST_P(QuerySets, NumberConditionsAreBoundSoOneTextServesEveryValue)
{
    // Ages 30 (ann), 40 (bob) and 50 (cy's). Each kind of condition is composed with two
    // numbers: the statement's text is the same (so the engine keeps one prepared statement)
    // and each finds its own rows.
    struct Case {
        ERestrictionKind kind;
        int32_t first;
        // The names found, in order of age and separated by one blank. An empty text means no row
        // matches, as for an age of 51 or more.
        const char* firstNames;
        int32_t second;
        const char* secondNames;
    } cases[] = {
        {rkEquals, 40, "bob", 50, "cy's"},
        {rkNotEquals, 40, "ann cy's", 30, "bob cy's"},
        {rkGreater, 30, "bob cy's", 40, "cy's"},
        {rkLess, 50, "ann bob", 40, "ann"},
        {rkGreaterOrEqual, 40, "bob cy's", 51, ""},
        {rkLessOrEqual, 30, "ann", 40, "ann bob"},
        {rkBitsSet, 2, "ann cy's", 8, "ann bob"}, // 30 = 11110, 40 = 101000, 50 = 110010
    };
    // Runs one condition on the age and returns the matching names, with the composed statement
    // handed back through sql. The sort makes the joined text predictable: for rkGreater with 30
    // it is "bob cy's", never the other way round.
    auto names = [&](ERestrictionKind kind, int32_t number, std::string& sql) {
        UserSet set(&m_db);
        const CDataRestriction condition(kUsers, uAge, number, kind);
        const CSortInfo byAge(kUsers, uAge, true);
        set.AddModifier(&condition);
        set.AddModifier(&byAge);
        sql = set.GetSQLQuery().str();
        std::string found;
        EXPECT_TRUE(set.Open()) << sql;
        // The if covers the empty result, where a do loop alone would read a row that does not
        // exist. MoveNext returns false on the last row and stays there, so each name is added
        // once.
        if (set.MoveFirst())
            do
                found += (found.empty() ? "" : " ") + set.GetFieldString(kUsers, uName).str();
            while (set.MoveNext());
        return found;
    };
    for (const Case& c : cases) {
        std::string firstSql, secondSql;
        EXPECT_EQ(c.firstNames, names(c.kind, c.first, firstSql)) << firstSql << " with " << c.first;
        EXPECT_EQ(c.secondNames, names(c.kind, c.second, secondSql)) << secondSql << " with " << c.second;
        // Equal texts for two different numbers show that the number is not written into the
        // statement. If it were, 40 and 50 would give two texts.
        EXPECT_EQ(firstSql, secondSql);
    }
}

TEST_P(QuerySets, StatementLogIsCutAfterBlanks)
{
    UserSet set(&m_db);
    ASSERT_TRUE(set.Open());
    const auto lines = m_sink->Lines();
    size_t first = 0;
    // Other lines may come before the statement, so the header line is searched for. The statement
    // itself starts on the line after it.
    while (first < lines.size() && lines[first].text.find("CCorvantisQuerySet SQL: ") == std::string::npos)
        ++first;
    // Requires at least two lines after the header and stops the test if they are missing, before
    // the loop indexes into them.
    ASSERT_LT(first + 2, lines.size());
    std::string joined;
    for (size_t i = first + 1; i < lines.size() && lines[i].text.find("Connection") == std::string::npos; ++i) {
        // The limit of 80 includes the blank at the end of the piece. As each piece keeps its
        // blank, the pieces can be joined again without a separator.
        EXPECT_LE(lines[i].text.size(), 80u);
        EXPECT_EQ(' ', lines[i].text.back());
        joined += lines[i].text;
    }
    // The last piece also ends in a blank, although the statement does not, hence the added " "
    // and the + 1. Only the start of joined is compared, because lines that are not part of the
    // statement may have been collected after it.
    EXPECT_EQ(set.GetSQLQuery().str() + " ", joined.substr(0, set.GetSQLQuery().GetLength() + 1));
}

TEST_P(QuerySets, InsertChangeAndDeleteThroughTheRecordSet)
{
    UserSet set(&m_db);
    // No user has id -1, so the set opens without rows and serves only for adding one.
    CDataRestriction nobody(kUsers, uId, -1);
    set.AddModifier(&nobody);
    ASSERT_TRUE(set.Open());
    set.name = "dee";
    set.login = "dee@x";
    set.age = 7;
    // The row is in the table as soon as AddNew returns: the query that follows finds it without a
    // further save or move.
    ASSERT_TRUE(set.AddNew());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Name = 'dee' AND Age = 7 AND Login = 'dee@x'"));

    UserSet change(&m_db);
    CDataRestriction dee(kUsers, uName, "dee", false);
    change.AddModifier(&dee);
    ASSERT_TRUE(change.Open());
    ASSERT_TRUE(change.MoveFirst());
    // Update writes all the members again, not just the changed one. Without this line the default
    // name "ann" would replace dee. The login is left empty here, so the row's login becomes NULL.
    change.name = "dee";
    change.age = 8;
    ASSERT_TRUE(change.Update());
    EXPECT_EQ(8, Scalar("SELECT Age FROM Users WHERE Name = 'dee'"));
    ASSERT_TRUE(change.DeleteCurrentRecord());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Users WHERE Name = 'dee'"));

    // The plain query set can be opened and read but refuses AddNew.
    CCorvantisQuerySet readOnly(&m_db);
    readOnly.AddField(kUsers, uId);
    ASSERT_TRUE(readOnly.Open());
    EXPECT_FALSE(readOnly.AddNew());
    // This set was never opened, so there is no row to take a value and the write is refused.
    UserSet closed(&m_db);
    _variant_t v(1);
    EXPECT_FALSE(closed.SetFieldVar(v, kUsers, uAge));
}

TEST_P(QuerySets, ConcurrentChangeIsReportedAsNotStored)
{
    UserSet set(&m_db);
    CDataRestriction bob(kUsers, uName, "bob", false);
    set.AddModifier(&bob);
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    // Changes the row behind the set's back, after it was read with age 40. Using the same
    // connection makes no difference to the outcome.
    ASSERT_TRUE(m_db.ExecuteNoRecords("UPDATE Users SET Age = 99 WHERE Name = 'bob'", nullptr));
    set.name = "bob";
    set.age = 41;
    // The stored age is now 99 and no longer the 40 that was read, so the update is refused and
    // logged. The other change stays: 99, not 41.
    EXPECT_FALSE(set.Update());
    EXPECT_EQ(1, LinesWith("Concurrency error '"));
    EXPECT_EQ(99, Scalar("SELECT Age FROM Users WHERE Name = 'bob'"));
}

TEST_P(QuerySets, DirectSqlWriterInsertsUpdatesAndDeletes)
{
    UserSet set(&m_db);
    // From here on the set writes through INSERT, UPDATE and DELETE statements of its own, so
    // values have to survive being part of SQL. The name below therefore holds a quote and a line
    // break.
    set.UseDirectSQLUpdates();
    ASSERT_TRUE(set.OpenMainTable(true));
    set.name = "it's\r\nme";
    set.login = "";
    ASSERT_TRUE(set.AddNew());
    const long id = set.GetRecordWriter()->GetNewRecordId();
    // Three users exist already, so the first generated id is 4. The queries below use that number
    // directly.
    EXPECT_EQ(4, id);
    _variant_t name;
    ASSERT_TRUE(m_db.ExecuteScalar("SELECT Name FROM Users WHERE Id = 4", name));
    EXPECT_EQ("it's\r\nme", name.ToString());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Id = 4 AND Login IS NULL"));

    // Changes and deletes go to the rows the conditions select.
    CDataRestriction four(kUsers, uId, 4);
    set.AddModifier(&four);
    ASSERT_TRUE(set.Open(true));
    set.age = 12;
    set.name = "me";
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(12, Scalar("SELECT Age FROM Users WHERE Id = 4"));
    // Row 1 still has its 30, which shows that the update was limited to the row with id 4.
    EXPECT_EQ(30, Scalar("SELECT Age FROM Users WHERE Id = 1"));
    ASSERT_TRUE(set.DeleteCurrentRecord());
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM Users"));

    // Without conditions an UPDATE would change every row: it is refused, and the next row
    // starts with no values left over.
    set.ClearModifiers();
    ASSERT_TRUE(set.Open(true));
    EXPECT_FALSE(set.Update());
    // The age member is still 12 and the row that had 12 is deleted. The count must therefore be
    // 0, and 0 + 1 equals the expected 1. An update that ran after all would have put 12 into the
    // remaining rows.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Age = 12") + 1);
    ASSERT_TRUE(set.DeleteCurrentRecord()); // no WHERE text: nothing deleted
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM Users"));

    CCorvantisUpdateableQuerySet docs(&m_db);
    docs.AddField(kDocs, dParentId);
    docs.AddField(kDocs, dKind);
    docs.AddTable(kUsers); // two tables: the first is written, and a line says so
    docs.UseDirectSQLUpdates();
    ASSERT_TRUE(docs.Open(true));
    // The path without SetDataToRecordset: begin a row, set its fields, then save. Nothing reaches
    // the table before SaveCurrentRecordset, and its id can be asked for only after that.
    ASSERT_TRUE(docs.MakeNewRecord());
    ASSERT_TRUE(docs.SetFieldLong(1, kDocs, dParentId) && docs.SetFieldLong(2, kDocs, dKind));
    ASSERT_TRUE(docs.SaveCurrentRecordset());
    EXPECT_EQ(1, docs.GetRecordWriter()->GetNewRecordId());
    EXPECT_EQ(1, LinesWith("We picked Docs from Docs AS D , Users AS T  as the primary table"));
}

TEST_P(QuerySets, InsertOnlyWritesStoreWhatTheRecordSetStores)
{
    // The same rows through the record set and through the insert writer: the same stored
    // values (texts, a cut text, NULL, bit, date), each row's new identity read back.
    struct Row {
        // The second name is cut to its first ten characters. Its literal is in two parts because
        // b, c and d are hex digits: written together, they would be taken as part of the \xA9
        // escape.
        const char* name;
        const char* login; // "" for NULL
        bool flag;
        long age;
    } rows[] = {{"it's\r\nme", "", true, 7}, {"\xC3\xA9" "bcdefghijklm", "lg", false, -3}};
    std::vector<long> ids[2];
    // Road 0 writes through the record set, road 1 through the insert writer. Both add the same
    // two rows, with truncation on so that the long name is cut and not refused.
    for (int road = 0; road < 2; ++road) {
        UserSet set(&m_db, true);
        if (road == 1) {
            ASSERT_TRUE(set.UseInsertOnlyWrites());
        }
        ASSERT_TRUE(set.OpenForInsert());
        for (const Row& r : rows) {
            set.name = r.name;
            set.login = r.login;
            set.flag = r.flag;
            set.age = r.age;
            ASSERT_TRUE(set.AddNew());
            // The insert writer reports the id itself. For the record set the highest id is taken,
            // which is the row just added because nothing else writes to the table.
            ids[road].push_back(road == 1 ? set.GetRecordWriter()->GetNewRecordId()
                                          : static_cast<long>(Scalar("SELECT MAX(Id) FROM Users")));
        }
    }
    ASSERT_EQ(2u, ids[1].size());
    // The ids run on without gaps, 4 and 5 from the first road and 6 and 7 from the second, so
    // neither road used up an id for a row it did not store.
    EXPECT_EQ(ids[0][1] + 1, ids[1][0]);
    EXPECT_EQ(ids[1][0] + 1, ids[1][1]);
    for (size_t i = 0; i < 2; ++i) {
        const std::string pair = " FROM Users a, Users b WHERE a.Id = " + std::to_string(ids[0][i]) +
                                 " AND b.Id = " + std::to_string(ids[1][i]);
        // Both rows are compared inside the database, so no conversion on reading can hide a
        // difference. The logins need the extra IS NULL test because NULL = NULL is not true in
        // SQL.
        EXPECT_EQ(1, Scalar("SELECT count(*)" + pair +
                            " AND a.Name = b.Name AND a.Flag = b.Flag AND a.Age = b.Age AND a.Born = b.Born AND "
                            "(a.Login = b.Login OR (a.Login IS NULL AND b.Login IS NULL))"))
            << i;
    }
    // The comparison above would also pass if both roads had stored an empty text. This makes sure
    // the empty login really became NULL.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Id = " + std::to_string(ids[1][0]) + " AND Login IS NULL"));

    // A field one row gives and the next leaves out is the column's default in the second.
    struct SparseSet : UserSet {
        using UserSet::UserSet;
        // Unlike UserSet, this leaves the login out altogether when it is empty instead of writing
        // NULL.
        bool SetDataToRecordset() override
        {
            return SetFieldString(name, kUsers, uName) && (login.IsEmpty() || SetFieldString(login, kUsers, uLogin));
        }
    } sparse(&m_db);
    ASSERT_TRUE(sparse.UseInsertOnlyWrites());
    ASSERT_TRUE(sparse.OpenForInsert());
    // The row without a login stands between two that have one. It shows that gil's value is not
    // carried into the next row, and that the field is written again for hal after being left out
    // once.
    for (const char* login : {"gil", "", "hal"}) {
        sparse.name = (std::string("by ") + login).c_str();
        sparse.login = login;
        ASSERT_TRUE(sparse.AddNew()) << login;
    }
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Name = 'by ' AND Login IS NULL"));
    // The names are "by gil" and "by hal". substr counts from 1, so position 4 is where the login
    // starts, and each row must hold its own.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Users WHERE Name IN ('by gil', 'by hal') AND Login = substr(Name, 4)"));

    // It only adds rows; a set over two tables keeps its writer.
    UserSet set(&m_db);
    ASSERT_TRUE(set.UseInsertOnlyWrites());
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_FALSE(set.Update());
    EXPECT_FALSE(set.DeleteCurrentRecord());
    CCorvantisUpdateableQuerySet docs(&m_db);
    docs.AddField(kDocs, dParentId);
    docs.AddField(kUsers, uName);
    EXPECT_FALSE(docs.UseInsertOnlyWrites());
}

TEST_P(QuerySets, RunQueryAsDelete)
{
    UserSet set(&m_db);
    CDataRestriction bob(kUsers, uName, "bob", false);
    set.AddModifier(&bob);
    // Filled beforehand to show that a successful delete empties the text and leaves no old
    // message behind.
    CString error = "stale";
    ASSERT_TRUE(set.RunQueryAsDelete(error)) << error.str();
    EXPECT_EQ("", error.str());
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Users"));

    CJoinRestriction join(kUsers, uId, kDocs, dParentId, jtInner);
    set.AddModifier(&join);
    // With a join among the conditions the delete is refused and the reason is put in error. The
    // condition on bob is still there, so the join is what makes the difference.
    EXPECT_FALSE(set.RunQueryAsDelete(error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_P(QuerySets, LongTextsAreRefusedUnlessTruncationIsOn)
{
    // The same long name is written twice, once by a set that refuses it and once by one that cuts
    // it.
    struct Case {
        bool truncate;
        bool written;
        const char* stored;
    } cases[] = {{false, false, nullptr}, {true, true, "\xC3\xA9" "bcdefghij"}};
    for (const Case& c : cases) {
        UserSet set(&m_db, c.truncate);
        set.UseDirectSQLUpdates();
        ASSERT_TRUE(set.OpenMainTable(true));
        // Length counts characters, not bytes. The first character takes two bytes in UTF-8, so
        // the cut value has ten characters but eleven bytes.
        set.name = "\xC3\xA9" "bcdefghijklm"; // 13 characters into a column of 10
        m_sink->Clear();
        EXPECT_EQ(c.written, set.AddNew());
        // The line is logged in both cases, so it alone does not say whether the row was stored.
        // The result of AddNew does.
        EXPECT_EQ(1, LinesWith("DB String Length Violation"));
        if (c.stored) {
            EXPECT_EQ(1, Scalar(std::string("SELECT count(*) FROM Users WHERE Name = '") + c.stored + "'"));
        }
    }
    // Three users from SetUp and one cut row. The refused row left nothing behind.
    EXPECT_EQ(4, Scalar("SELECT count(*) FROM Users"));

    UserSet set(&m_db);
    set.AddField(kUsers, uNote);
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_TRUE(set.SetFieldString(std::string(150, 'x'), kUsers, uNote)); // no defined size: whole
}

TEST_P(QuerySets, TheLengthRuleHoldsForEveryRowAndAfterTheFieldsChange)
{
    // One set adds rows through its record set, the long one refused after two that fit; then
    // the same set, its fields made again in another order (the note, of no defined size, where
    // the name was), measures each text by its own column.
    UserSet set(&m_db);
    ASSERT_TRUE(set.OpenForInsert());
    for (const char* name : {"dee", "eve", "far too long"}) {
        set.name = name;
        // "far too long" has 12 characters, over the limit of 10; the other two fit. A refusal
        // must come even though earlier rows passed through the same set.
        EXPECT_EQ(std::strlen(name) <= 10, set.AddNew()) << name;
    }
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Users WHERE Name IN ('dee', 'eve')"));
    EXPECT_EQ(5, Scalar("SELECT count(*) FROM Users"));

    // Before this the name was the second field, and now the note is. A limit remembered by
    // position would refuse the 150 characters of the note and let the long name through.
    set.ClearFieldsAndTables();
    for (int f : {uId, uNote, uName})
        set.AddField(kUsers, f);
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_TRUE(set.SetFieldString(std::string(150, 'x'), kUsers, uNote)); // no defined size: whole
    EXPECT_FALSE(set.SetFieldString("far too long", kUsers, uName));
    // The refusal just before does not block the field: a text that fits is accepted in the same
    // row.
    EXPECT_TRUE(set.SetFieldString("fits", kUsers, uName));
}

TEST_P(QuerySets, ARowWithARefusedValueIsNotStoredAndTheNextGoesInWhole)
{
    // The login, written last, is refused after the other values went into the row: none of
    // them may be stored, by the next AddNew or a move, and the next row is stored whole, on
    // each of the set's writers.
    const std::string tooLong(41, 'x');
    // Road 0 is the record set, 1 the insert writer and 2 direct SQL. Road 2 is also opened
    // differently, through OpenMainTable.
    for (int road = 0; road < 3; ++road) {
        SCOPED_TRACE(road);
        UserSet set(&m_db);
        if (road == 1) {
            ASSERT_TRUE(set.UseInsertOnlyWrites());
        } else if (road == 2) {
            set.UseDirectSQLUpdates();
        }
        ASSERT_TRUE(road == 2 ? set.OpenMainTable(true) : set.OpenForInsert());
        // Gives each road its own names, bad0 and eve0, then bad1 and eve1. A count for one road
        // cannot be met by a row from another.
        const std::string tag = std::to_string(road);
        set.name = ("bad" + tag).c_str();
        set.login = tooLong.c_str();
        EXPECT_FALSE(set.AddNew());
        set.name = ("eve" + tag).c_str();
        set.login = "lg";
        set.age = 61;
        // Must succeed on the same set right after the refusal. Name, login and age are then
        // checked together in one row, so a mix of the two rows would be noticed.
        EXPECT_TRUE(set.AddNew());
        EXPECT_EQ(0, Scalar("SELECT count(*) FROM Users WHERE Name = 'bad" + tag + "'"));
        EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Name = 'eve" + tag + "' AND Login = 'lg' AND Age = 61"));
    }
    // Three users and one good row for each of the three roads. The total would also reveal a
    // refused row stored under some other name.
    EXPECT_EQ(6, Scalar("SELECT count(*) FROM Users"));

    // A change of a row read, refused, is not saved when the set moves on.
    UserSet set(&m_db);
    CDataRestriction ann(kUsers, uName, "ann", false);
    set.AddModifier(&ann);
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    set.name = "zed";
    set.login = tooLong.c_str();
    EXPECT_FALSE(set.Update());
    // A record set can save a pending change when it leaves the row, so the move is what puts the
    // refused update to the test. There is only one row, so the result of the move does not
    // matter.
    set.MoveNext();
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Users WHERE Name = 'zed'"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Users WHERE Name = 'ann'"));
}

TEST_P(QuerySets, TypedValuesRoundTrip)
{
    CCorvantisUpdateableQuerySet set(&m_db);
    for (int f : {uName, uBorn, uAmount, uLogin})
        set.AddField(kUsers, f);
    set.UseDirectSQLUpdates();
    ASSERT_TRUE(set.OpenMainTable(true));
    DECIMAL amount;
    ASSERT_TRUE(DecimalFromText("-12.500", amount));
    ASSERT_TRUE(set.MakeNewRecord());
    ASSERT_TRUE(set.SetFieldString("guid", kUsers, uName));
    ASSERT_TRUE(set.SetFieldDate(COleDateTime(2014, 3, 7, 15, 4, 59), kUsers, uBorn));
    ASSERT_TRUE(set.SetFieldDecimal(amount, kUsers, uAmount));
    ASSERT_TRUE(set.SetFieldGuidString("0a1b-2c", kUsers, uLogin));
    ASSERT_TRUE(set.SaveCurrentRecordset());

    CDataRestriction guid(kUsers, uName, "guid", false);
    set.AddModifier(&guid);
    // Opened again with a condition, so the values below are read back from the table and not from
    // the row just written.
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    COleDateTime born;
    set.GetFieldDate(born, kUsers, uBorn);
    EXPECT_EQ("2014-03-07 15:04:59", born.Format("%Y-%m-%d %H:%M:%S"));
    DECIMAL read;
    set.GetFieldDecimal(read, kUsers, uAmount);
    EXPECT_EQ("-12.500", DecimalToText(read)); // at the column's scale, 3
    // The identifier is stored with braces around it. Read as a plain string it keeps them;
    // GetFieldGuidString takes them off, giving back the text that was passed in.
    EXPECT_EQ("{0a1b-2c}", set.GetFieldString(kUsers, uLogin).str());
    EXPECT_EQ("0a1b-2c", set.GetFieldGuidString(kUsers, uLogin).str());
}

TEST_P(QuerySets, SchemaMaintenance)
{
    // Describes the Docs table with columns the database does not have yet. Both arrays are
    // static, so the pointers given to SetTable stay valid as long as m_db, which outlives the
    // test body.
    static const DB_FIELD extra[] = {
        {0, "Id", DBF_IDENTITY, 1, 0, 0, nullptr},       {1, "Label", DBF_TEXT, 0, 10, 0, nullptr},
        {2, "Shown", DBF_BIT, 0, 0, 2, nullptr},         {3, "Short", DBF_TEXT_NULL, 0, 0, 0, nullptr},
        {4, "Note", DBF_TEXT_NULL, 0, 30, 0, "NULL"},   {5, "Level", DBF_INT, 0, 0, 0, nullptr},
        {6, "Rank", DBF_INT_NULL, 0, 0, 3, nullptr},    {7, "Cost", DBF_DECIMAL_NULL, 0, 0, 0, nullptr},
    };
    static const DB_TABLE table = {40, "Docs", "D", 8, extra, 1, nullptr, 0, 0};
    m_db.m_schema.SetTable(40, &table);

    // The table exists already, and a text column that allows no NULL is not added to it. The call
    // fails and logs a line.
    EXPECT_FALSE(m_db.EnsureColumn(40, 1));
    EXPECT_EQ(1, LinesWith("Tried to add non-nullable field Label to existing database table Docs"));
    EXPECT_FALSE(m_db.EnsureColumn(40, 3)); // nullable text without a size
    EXPECT_TRUE(m_db.EnsureColumn(40, 2));
    EXPECT_TRUE(m_db.EnsureColumn(40, 2)); // already there
    EXPECT_TRUE(m_db.EnsureColumn(40, 4));
    EXPECT_TRUE(m_db.EnsureColumn(40, 6));
    EXPECT_TRUE(m_db.EnsureColumn(40, 7));
    // Rank is a whole number that may be NULL, and EnsureNumberColumn does not take it as a number
    // column. Level, which allows no NULL, is accepted below.
    EXPECT_FALSE(m_db.EnsureNumberColumn(40, 6, 1));
    EXPECT_EQ(1, LinesWith("Table Docs Column Rank is not number type"));
    // The last argument is the value for rows that do not give one: the INSERT that follows leaves
    // Level out and reads back 4.
    EXPECT_TRUE(m_db.EnsureNumberColumn(40, 5, 4));
    ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Docs (ParentId, Kind, Cost) VALUES (1, 2, " +
                                          m_db.GetDialect().VariantToSqlLiteral(_variant_t::Decimal("2.5")) + ")",
                                      nullptr));
    EXPECT_EQ(1, Scalar(std::string("SELECT count(*) FROM Docs WHERE Shown = ") + m_db.GetDialect().BoolLiteral(false) +
                        " AND Level = 4 AND Rank = 3 AND Note IS NULL"));
    // An added decimal column is a bare decimal: scale 0, as SQL Server makes it.
    _variant_t cost;
    ASSERT_TRUE(m_db.ExecuteScalar("SELECT Cost FROM Docs", cost));
    // 2.5 without decimals becomes 3, so the half is rounded up and not to the even 2.
    EXPECT_EQ("3", cost.Text());

    // Removes only the rows with this age: ann is gone, and bob and cy's remain.
    m_db.DeleteAllFromTable(kUsers, uAge, 30, "Test");
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Users"));
    m_db.DeleteAllFromTable(kUsers, uAge, 4294967295u, "Test"); // written as -1
    try {
        // There is no table 99. This failure comes as an exception and not as a return value, and
        // its text begins with the context passed by the caller.
        m_db.DeleteAllFromTable(99, "Ctx");
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(2, e.Kind());
        EXPECT_EQ("Ctx Could not modify local Repository.", e.Text());
    }
    // Without a field and a value, every row of the table is deleted.
    m_db.DeleteAllFromTable(kUsers, "Test");
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Users"));
}

TEST_P(QuerySets, TriggersAreSuspendedAndRestored)
{
    // The two engines reach the same result differently. PostgreSQL changes the new row before it
    // is stored, SQLite updates it afterwards. Either way, an inserted user ends up with age 77
    // while the trigger is active.
    const std::string trigger =
        IsPg() ? "CREATE FUNCTION stamp() RETURNS trigger AS $$ BEGIN NEW.Age := 77; RETURN NEW; END $$ LANGUAGE "
                 "plpgsql; CREATE TRIGGER UsersStamp BEFORE INSERT ON Users FOR EACH ROW EXECUTE FUNCTION stamp()"
               : "CREATE TRIGGER UsersStamp AFTER INSERT ON Users BEGIN UPDATE Users SET Age = 77 WHERE Id = NEW.Id; END";
    ASSERT_TRUE(m_db.ExecuteNoRecords(trigger, nullptr));
    {
        // Suspends the triggers until the end of this block, where its destructor turns them on
        // again. The inner braces are therefore part of the test.
        CTriggerSuspender suspender(&m_db, kUsers);
        EXPECT_TRUE(suspender.IsOk());
        ASSERT_EQ(1u, suspender.GetSuspendedNames().size());
        ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name, Age) VALUES ('quiet', 1)", nullptr));
    }
    ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name, Age) VALUES ('loud', 1)", nullptr));
    // Both rows were inserted with age 1. The quiet one kept it, and the loud one, inserted after
    // the block, was set to 77 by the restored trigger.
    EXPECT_EQ(1, Scalar("SELECT Age FROM Users WHERE Name = 'quiet'"));
    EXPECT_EQ(77, Scalar("SELECT Age FROM Users WHERE Name = 'loud'"));

    CTriggerSuspender none(&m_db, kDocs); // no objects: nothing to do
    EXPECT_TRUE(none.IsOk());
    EXPECT_TRUE(none.GetSuspendedNames().empty());
}

TEST_P(QuerySets, ExplicitIdsUnderTheAutoNumberSuspender)
{
    {
        // Allows ids to be given explicitly while it lives. The block ends before the next insert,
        // so that one has to generate its id again.
        CAutoNumberSuspender suspender(true, &m_db, kUsers);
        EXPECT_TRUE(suspender.IsOk());
        ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Id, Name) VALUES (10, 'ten')", nullptr));
    }
    // The next generated id follows the explicit one.
    ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name) VALUES ('next')", nullptr));
    EXPECT_EQ(11, Scalar("SELECT Id FROM Users WHERE Name = 'next'"));

    CAutoNumberSuspender missing(true, &m_db, 99);
    EXPECT_FALSE(missing.IsOk());
    EXPECT_EQ(1, LinesWith("Unable to turn off AutoNumber property in Table 99."));
    // Removes the message just checked. Otherwise the count of 0 below, for a suspender that is
    // switched off and does nothing, would find the earlier line.
    m_sink->Clear();
    { CAutoNumberSuspender off(false, &m_db, 99); }
    EXPECT_EQ(0, LinesWith("AutoNumber"));
}

TEST_P(QuerySets, SimpleQuerySetReadsColumnsByName)
{
    // Without a database Open returns false with a message and does not fail in some harsher way.
    CSimpleQuerySet none(nullptr);
    CString error;
    EXPECT_FALSE(none.Open("SELECT 1", error));
    EXPECT_EQ("The database has not been set for this query object.", error.str());

    CSimpleQuerySet set(&m_db);
    ASSERT_TRUE(set.Open("SELECT Name, Age, Login, Born, Flag FROM Users ORDER BY Age", error)) << error.str();
    EXPECT_EQ(3u, set.GetRecordCount());
    ASSERT_TRUE(set.MoveFirst());
    // Filled beforehand to show when the getter writes. It returns 1 for a value read, 2 for NULL
    // and 0 for a column that is not there; with 2 the text keeps what it had.
    CString text = "unchanged";
    EXPECT_EQ(1, set.GetFieldString(text, "NAME"));
    EXPECT_EQ("ann", text.str());
    EXPECT_EQ(30, set.GetFieldLong("age"));
    text = "unchanged";
    EXPECT_EQ(2, set.GetFieldString(text, "Login"));
    EXPECT_EQ("unchanged", text.str());
    long out = 5;
    EXPECT_EQ(2, set.GetFieldLongOut(out, "Login"));
    // This form has no result code, so a NULL comes back as 0 and looks like a stored 0.
    // GetFieldLongOut tells them apart.
    EXPECT_EQ(0, set.GetFieldLong("Login"));
    COleDateTime born;
    EXPECT_EQ(2, set.GetFieldDate(born, "Born", true));
    EXPECT_EQ(COleDateTime::invalid, born.GetStatus());
    bool flag = false;
    EXPECT_TRUE(set.GetFieldBool(flag, "Flag"));
    EXPECT_TRUE(flag);
    EXPECT_EQ(0, set.GetFieldString(text, "NoSuchColumn"));
    EXPECT_EQ(1, set.GetFieldString(text, "Age")); // numbers read as text
    EXPECT_EQ("30", text.str());
    while (set.MoveNext()) {
    }
    EXPECT_TRUE(set.IsEOF());
    // This set only goes forward: once it has run to the end, MoveFirst cannot bring it back. A
    // set from CCorvantisUpdateableQuerySet can return from EOF.
    EXPECT_FALSE(set.MoveFirst());

    // The same object can be opened again with another statement. One that finds no rows still
    // opens successfully.
    ASSERT_TRUE(set.Open("SELECT Name FROM Users WHERE Age > 100", error));
    EXPECT_FALSE(set.MoveFirst());
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.IsEmpty());
    // The column exists here but there is no row, and the result is 0, the same as for an unknown
    // column.
    EXPECT_EQ(0, set.GetFieldString(text, "Name"));
    EXPECT_EQ(0, set.GetFieldLong("Name"));
}

// A column found once by name, without regard to case, is read by its place row after row; a
// column the set does not have, or no current row, reads as no value.
TEST_P(QuerySets, SimpleQuerySetReadsAColumnFoundOnceByItsPlace)
{
    CSimpleQuerySet set(&m_db);
    EXPECT_EQ(-1, set.ColumnIndex("Age")) << "not open";
    CString error;
    ASSERT_TRUE(set.Open("SELECT Name, Age FROM Users ORDER BY Age", error)) << error.str();
    const long name = set.ColumnIndex("NAME"), age = set.ColumnIndex("age");
    EXPECT_EQ(0, name);
    EXPECT_EQ(1, age);
    EXPECT_EQ(-1, set.ColumnIndex("NoSuchColumn"));
    // The "not found" result of ColumnIndex can be passed straight on and gives a null pointer, so
    // a caller may check once, at the value.
    EXPECT_EQ(nullptr, set.ValueAt(-1));
    std::vector<std::string> read;
    for (bool on = set.MoveFirst(); on; on = set.MoveNext()) {
        // The value is asked for again on each row. Only the column's place is kept from one row
        // to the next, not the pointer.
        const _variant_t* n = set.ValueAt(name);
        const _variant_t* a = set.ValueAt(age);
        ASSERT_TRUE(n && a);
        read.push_back(n->ToString() + "/" + a->ToString());
    }
    EXPECT_EQ((std::vector<std::string>{"ann/30", "bob/40", "cy's/50"}), read);
    // The place is still a valid one, but no row is current, so a null pointer comes back here
    // too.
    EXPECT_EQ(nullptr, set.ValueAt(name)) << "past the last row";
}

// Column positions are found once per statement: names in any case and any order, one name
// spelt two ways, a name buffer reused for another name, and a new statement with the columns
// in another order or without the column.
TEST_P(QuerySets, SimpleQuerySetFindsColumnsAgainPerStatement)
{
    CSimpleQuerySet set(&m_db);
    CString error;
    ASSERT_TRUE(set.Open("SELECT Name, Age FROM Users ORDER BY Age", error)) << error.str();
    ASSERT_TRUE(set.MoveFirst());
    CString text;
    char asked[16];
    const std::vector<std::string> names = {"ann", "bob", "cy's"};
    for (size_t row = 0; row < names.size(); ++row) {
        // Even rows ask for the name first and odd rows for the age, with changed spelling. A
        // lookup that relied on the order of the calls would give wrong columns from the second
        // row on.
        if (row % 2 == 0) {
            EXPECT_EQ(1, set.GetFieldString(text, "name"));
            EXPECT_EQ(static_cast<long>(30 + 10 * row), set.GetFieldLong("AGE"));
        } else {
            EXPECT_EQ(static_cast<long>(30 + 10 * row), set.GetFieldLong("Age"));
            EXPECT_EQ(1, set.GetFieldString(text, "NAME"));
        }
        EXPECT_EQ(names[row], text.str());
        // The buffer keeps its address while its text changes from aGe to Name. Recognising a name
        // by its pointer alone would return the age column for both.
        std::snprintf(asked, sizeof asked, "%s", "aGe");
        EXPECT_EQ(static_cast<long>(30 + 10 * row), set.GetFieldLong(asked));
        std::snprintf(asked, sizeof asked, "%s", "Name");
        EXPECT_EQ(1, set.GetFieldString(text, asked));
        EXPECT_EQ(names[row], text.str());
        EXPECT_EQ(0, set.GetFieldString(text, "Born2"));
        set.MoveNext();
    }
    // The two names are swapped against the first statement, so positions remembered from it would
    // give the text where the number 40 is expected.
    ASSERT_TRUE(set.Open("SELECT Age AS Name, Name AS Age FROM Users WHERE Age = 40", error)) << error.str();
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_EQ(40, set.GetFieldLong("name"));
    EXPECT_EQ(1, set.GetFieldString(text, "AGE"));
    EXPECT_EQ("bob", text.str());
    ASSERT_TRUE(set.Open("SELECT Flag FROM Users WHERE Age = 40", error)) << error.str();
    ASSERT_TRUE(set.MoveFirst());
    // The new statement has no such column, and the position found earlier must not be used for
    // it.
    EXPECT_EQ(0, set.GetFieldString(text, "Name"));
    // Starts as true, so the false checked below has to come from bob's row.
    bool flag = true;
    EXPECT_TRUE(set.GetFieldBool(flag, "FLAG"));
    EXPECT_FALSE(flag);
}

TEST_P(QuerySets, SimpleQuerySetDateFromUtc)
{
    // Eastern time with its daylight saving rules, from the second Sunday in March to the first in
    // November. Under the UTC set by SetUp a conversion would not show.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    ASSERT_TRUE(m_db.ExecuteNoRecords("UPDATE Users SET Born = '2014-01-15 12:00:00' WHERE Name = 'ann'", nullptr));
    CSimpleQuerySet set(&m_db);
    CString error;
    ASSERT_TRUE(set.Open("SELECT Born FROM Users WHERE Name = 'ann'", error)) << error.str();
    COleDateTime local;
    // The stored value is taken as UTC and returned as local time. January is outside daylight
    // saving, five hours behind, so 12:00 becomes 07:00.
    EXPECT_EQ(1, set.GetFieldDate(local, "Born", true));
    EXPECT_EQ("2014-01-15 07:00:00", local.Format("%Y-%m-%d %H:%M:%S"));
}

// The stored texts of this test program are in tests/res/SQL: 7001 for every engine, 7002 as
// UTF-16, 7003 with a text per engine.
TEST_P(QuerySets, StoredSqlRunsWithItsParameters)
{
    CSqlProc proc(&m_db, 7001);
    proc.SetParamString("Name", "cy's");
    proc.SetParamLong("Min", 10);
    // With false the text goes in as it stands, so it brings its own quotes. Of its entries the
    // blank and empty ones, 0 and x are dropped when the list is read, leaving 5, 7 and 9.
    proc.SetParamString("Ids", "'5, ,7,,0,x,9'", false);
    ASSERT_TRUE(proc.Execute());
    EXPECT_EQ(1, proc.GetResultLong("Matches"));
    EXPECT_EQ(50, proc.GetResultLong("Oldest"));
    EXPECT_EQ("@Name", proc.GetResultString("Literal").str()); // literals of the text are left alone
    EXPECT_EQ((std::vector<long>{5, 7, 9}), proc.GetResultIdList("Ids"));
    // A missing result column gives -1 as a number, where CSimpleQuerySet's GetFieldLong gives 0.
    EXPECT_EQ(-1, proc.GetResultLong("Missing"));
    EXPECT_FALSE(proc.GetResultBool("Missing"));

    // A value that tries to end its literal stays a value.
    CSqlProc hostile(&m_db, 7001);
    hostile.SetParamString("Name", "x' OR 1=1 --");
    hostile.SetParamLong("Min", 0);
    hostile.SetParamLong("Ids", 0);
    ASSERT_TRUE(hostile.Execute());
    // Had the quote ended the literal, OR 1=1 would match every user. The count of 0 shows that
    // the whole text was compared as a name.
    EXPECT_EQ(0, hostile.GetResultLong("Matches"));

    CSqlProc utf16(&m_db, 7002);
    utf16.SetParamLong("V", 3);
    ASSERT_TRUE(utf16.Execute());
    EXPECT_EQ(3, utf16.GetResultLong("V"));

    CSqlProc missing(&m_db, 7999);
    // An id without a stored text gives an empty statement, and Execute then returns false.
    EXPECT_EQ("", missing.GetRawSQL().str());
    EXPECT_FALSE(missing.Execute());

    CSqlProc perEngine(&m_db, 7003);
    ASSERT_TRUE(perEngine.Execute());
    EXPECT_EQ(IsPg() ? "pg" : "sqlite", perEngine.GetResultString("Engine").str());
}

TEST_P(QuerySets, OpenQuerySetOverOwnText)
{
    COpenQuerySet set(&m_db);
    // The statement is the caller's own, but values are still read by table and field number, so
    // the field has to be added to match the selected column.
    set.AddField(kUsers, uName);
    ASSERT_TRUE(set.Open("SELECT Name FROM Users WHERE Age = 40", ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText));
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_EQ("bob", set.GetFieldString(kUsers, uName).str());
    // A statement the engine rejects makes Open return false; no exception reaches the caller.
    EXPECT_FALSE(set.Open("SELECT nothing FROM nowhere", ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText));
}

TAVREL_ENGINE_SUITE(QuerySets);

} // namespace

#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"

namespace {

TEST_P(QuerySets, MasterDatabaseOpensWithTheStoredLogin)
{
    if (!IsPg())
        GTEST_SKIP() << "a server's maintenance database exists on PostgreSQL only";
    adotest::TempFolder home;
    // Points the stored logins to a temporary folder, so the test starts with none and leaves
    // nothing behind in the real one.
    setenv("TAVREL_HOME", home.Path().c_str(), 1);
    const std::string server = Cluster().host + "," + Cluster().port;
    CMasterDB master;
    CString error;
    EXPECT_FALSE(master.Initialize(server, error, false)); // nothing stored yet
    // Position 0 means the message begins with this text; what follows it is left open.
    EXPECT_EQ(0u, error.str().find("Failed to access server: "));
    // Even after a failed Initialize there is a database object, so callers can ask for it without
    // a null check on that account.
    ASSERT_NE(nullptr, master.GetDB());

    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, password;
    writer.EncryptText(Cluster().user, login);
    writer.EncryptText(Cluster().password, password);
    // Stored under the server name with an instance name added, while Initialize gets the server
    // name alone. The login must be found all the same.
    ASSERT_TRUE(writer.WriteLoginInfo(server + "\\MSSQLSERVER", login, password, false));
    // The result is kept and checked only after the variable is removed: a failing ASSERT_TRUE
    // leaves the function at once, and later tests would then still see the temporary folder.
    const bool opened = master.Initialize(server, error, false);
    unsetenv("TAVREL_HOME");
    ASSERT_TRUE(opened) << error.str();
    _variant_t name;
    ASSERT_TRUE(master.GetDB()->ExecuteScalar("SELECT current_database()", name));
    // Shows that the connection really reached the maintenance database and not the one this test
    // run created.
    EXPECT_EQ("postgres", name.ToString());
}

} // namespace
