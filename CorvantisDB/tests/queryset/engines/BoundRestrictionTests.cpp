// The texts of the query composer's conditions reach the engine as bound values, in reads,
// requeries, deletes and the direct writer's filters: apostrophes, backslashes and markers in a
// text find only that text, LIKE keeps the caller's "%" and "_" as wildcards, a NUL is refused,
// and no value stands in the statement (nor in its log line).
#include "CorvantisDB/tests/support/DbEngineTest.h"
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"
#include "CorvantisDB/tests/support/SchemaDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXLogger.h"

#include <set>

using namespace schematest;

namespace {

// Each text has a near twin that a quoting or pattern fault would confuse it with.
const char* const kLogins[] = {"O'Brien", "O''Brien", "back\\slash", "back\\\\slash", "100%",
                               "100_",    "1000",     "x'); DELETE FROM Users; --", "\\'", "'", "?"};

class LoginSet : public CCorvantisUpdateableQuerySet {
public:
    explicit LoginSet(CCorvantisDB* db) : CCorvantisUpdateableQuerySet(db)
    {
        AddField(kUsers, uId);
        AddField(kUsers, uName);
        AddField(kUsers, uLogin);
    }
    bool SetDataToRecordset() override { return SetFieldString(name, kUsers, uName); }

    // The names of the rows the set reads, after opening it with the condition.
    std::set<std::string> Names(const CDataRestriction& r)
    {
        ClearModifiers();
        AddModifier(&r);
        std::set<std::string> names;
        if (!Open())
            return {"(not opened)"};
        for (bool more = MoveFirst(); more; more = MoveNext())
            names.insert(GetFieldString(kUsers, uName).str());
        return names;
    }

    CString name;
};

class BoundRestrictions : public corvantistest::DbEngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        std::unique_ptr<IDBConnParamsInterface> params = Params(Database());
        std::string error;
        ASSERT_TRUE(m_db.Open(params.get(), &error)) << error;
        CreateTables(m_db);
        int n = 0;
        for (const char* login : kLogins)
            ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name, Login) VALUES (?, ?)",
                                              {_variant_t("r" + std::to_string(++n)), _variant_t(login)}, &error))
                << error;
    }
    void TearDown() override
    {
        m_db.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    // The row name of a login: "r" and its place in kLogins, from 1.
    static std::string Row(const char* login)
    {
        for (size_t i = 0; i < std::size(kLogins); ++i)
            if (std::string(kLogins[i]) == login)
                return "r" + std::to_string(i + 1);
        return "?";
    }
    long Count(const std::string& where)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar("SELECT count(*) FROM Users " + where, v)) << where;
        return v.IsNullOrEmpty() ? -1 : v.ToLong();
    }

    schematest::SchemaDB m_db;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
};

TEST_P(BoundRestrictions, EachTextFindsOnlyItselfAndStaysOutOfTheStatement)
{
    LoginSet set(&m_db);
    for (const char* login : kLogins)
        EXPECT_EQ(std::set<std::string>{Row(login)}, set.Names(CDataRestriction(kUsers, uLogin, login, false))) << login;
    // Without regard to case, as on SQL Server.
    EXPECT_EQ(std::set<std::string>{"r1"}, set.Names(CDataRestriction(kUsers, uLogin, "o'BRIEN", false)));

    // A requery runs the statement again with the same values.
    CDataRestriction hostile(kUsers, uLogin, "x'); DELETE FROM Users; --", false);
    ASSERT_EQ(1u, set.Names(hostile).size());
    ASSERT_TRUE(m_db.ExecuteNoRecords("INSERT INTO Users (Name, Login) VALUES ('twin', ?)",
                                      {_variant_t("x'); DELETE FROM Users; --")}, nullptr));
    ASSERT_TRUE(set.ReQuery());
    EXPECT_EQ(2u, set.GetSize());
    EXPECT_EQ(static_cast<long>(std::size(kLogins)) + 1, Count(""));

    // The statement log writes a statement in pieces cut after blanks: they are read joined.
    std::string log;
    for (const CCXMemorySink::Line& line : m_sink->Lines())
        log += line.text;
    EXPECT_EQ(std::string::npos, log.find("DELETE FROM Users")) << log;
}

TEST_P(BoundRestrictions, LikeKeepsTheCallersWildcardsAndABackslashIsItself)
{
    struct Case {
        const char* pattern;
        std::set<std::string> rows;
    } cases[] = {
        {"100%", {Row("100%"), Row("100_"), Row("1000")}},
        {"100_", {Row("100%"), Row("100_"), Row("1000")}},
        {"back\\slash", {Row("back\\slash")}},
        {"back\\\\slash", {Row("back\\\\slash")}},
        {"o''%", {Row("O''Brien")}},
        {"%'", {Row("\\'"), Row("'")}},
        {"\\%", {Row("\\'")}},
        {"?", {Row("?")}},
    };
    LoginSet set(&m_db);
    for (const Case& c : cases)
        EXPECT_EQ(c.rows, set.Names(CDataRestriction(kUsers, uLogin, c.pattern, true))) << c.pattern;
}

TEST_P(BoundRestrictions, InListsBindEachText)
{
    LoginSet set(&m_db);
    const std::vector<CString> some = {"O'Brien", "\\'", "?", "1000"};
    EXPECT_EQ((std::set<std::string>{Row("O'Brien"), Row("\\'"), Row("?"), Row("1000")}),
              set.Names(CDataRestriction(kUsers, uLogin, CDataRestriction::QuoteTextList(some), rkInText)));
    std::vector<CString> all(std::begin(kLogins), std::end(kLogins));
    all.erase(all.begin() + 2);
    EXPECT_EQ(std::set<std::string>{Row("back\\slash")},
              set.Names(CDataRestriction(kUsers, uLogin, CDataRestriction::QuoteTextList(all), rkNotInText)));
}

TEST_P(BoundRestrictions, DeletesAndTheDirectWriterBindTheirFilters)
{
    LoginSet remove(&m_db);
    CDataRestriction hostile(kUsers, uLogin, "x'); DELETE FROM Users; --", false);
    remove.AddModifier(&hostile);
    CString error;
    ASSERT_TRUE(remove.RunQueryAsDelete(error)) << error.str();
    EXPECT_EQ(static_cast<long>(std::size(kLogins)) - 1, Count(""));
    EXPECT_EQ(0, Count("WHERE Name = '" + Row("x'); DELETE FROM Users; --") + "'"));

    LoginSet writer(&m_db);
    writer.UseDirectSQLUpdates();
    CDataRestriction quote(kUsers, uLogin, "'", false);
    writer.AddModifier(&quote);
    ASSERT_TRUE(writer.Open(true));
    writer.name = "it's";
    ASSERT_TRUE(writer.Update());
    EXPECT_EQ(1, Count("WHERE Name = 'it''s'"));
    EXPECT_EQ(1, Count("WHERE Name = 'it''s' AND Login = ''''"));
    ASSERT_TRUE(writer.DeleteCurrentRecord());
    EXPECT_EQ(0, Count("WHERE Login = ''''"));
    EXPECT_EQ(static_cast<long>(std::size(kLogins)) - 2, Count(""));
}

TEST_P(BoundRestrictions, ATextHoldingANulIsRefused)
{
    LoginSet set(&m_db);
    CDataRestriction r(kUsers, uLogin, "", false);
    r.m_strValue = CString(std::string("O'Brien\0x", 9));
    set.AddModifier(&r);
    EXPECT_FALSE(set.Open());
    bool told = false;
    for (const CCXMemorySink::Line& line : m_sink->Lines())
        told = told || line.text.find("holds a NUL character") != std::string::npos;
    EXPECT_TRUE(told);
}

} // namespace

TAVREL_ENGINE_SUITE(BoundRestrictions);
