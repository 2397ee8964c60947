// Insert statements built from a case-event query set's values on every engine: the columns
// taken, the literals and markers, and the statements that are not made.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/queryset/CorvantisSQLValueExtractor.h"
#include "kestrindb/services/CaseEventQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;
using CCaseEventExtractor = CCorvantisSQLValueExtractor<CCaseEventQuerySet>;

// A set whose row write fails after writing some of its values.
class CRefusingSet : public CCaseEventQuerySet {
public:
    using CCaseEventQuerySet::CCaseEventQuerySet;
    // The base writes its values first and only then is failure reported, so an extractor has
    // values in hand that it must not turn into a statement.
    bool SetDataToRecordset() override
    {
        CCaseEventQuerySet::SetDataToRecordset();
        return false;
    }
};

class ValueExtractor : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::CASEEVENT});
        AddCaseRow();
        // The case is opened last, on tables and a case row that m_setup has already made.
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        m_db.Close();
        CaseTest::TearDown();
    }
    CKestrinDB m_db;
};

} // namespace

TEST_P(ValueExtractor, StatementInsertsTheRowWithLiteralsOrMarkers)
{
    CCaseEventExtractor extractor(&m_db);
    // With TimeStamp out of the statement the column's default fills it, which the IS NOT NULL
    // count below relies on.
    extractor.ExcludeField(KS::CASEEVENT, KS::CE_TIMESTAMP);
    extractor.m_strClientID = "client";
    extractor.m_nEventClass = 9200;
    extractor.m_nEvent = 16;
    // The quote must come out doubled. Otherwise it would end the literal and the rest of the text
    // would be read as SQL.
    extractor.m_strText = "it's; DROP TABLE CaseEvent --";
    extractor.m_dtDate = COleDateTime(2024, 3, 5, 14, 30, 15);
    // EventId is the identity and TimeStamp excluded: in neither list.
    EXPECT_EQ("ClientID,EventClass,Event,ObjectId,ContentID,ContentType,GUID,Text,Date,RawLocation1,RawLocation2,"
              "RawLocation3,RawLocation4,DisplayLocation,Color,Flags",
              extractor.GetColumnList().str());
    const std::string values = extractor.GetValueList().str();
    // The values follow the column order: 'client' for ClientID, 9200 for EventClass, 16 for
    // Event. The expected text stops after the seconds without a closing quote, so whatever an
    // engine's date literal has behind them is not compared.
    EXPECT_EQ(0u, values.find("'client',9200,16,0,0,0,'','it''s; DROP TABLE CaseEvent --','2024-03-05 14:30:15"))
        << values;

    // Values of another table are refused; a captured identity value stays out.
    _variant_t other(int32_t(5));
    EXPECT_FALSE(extractor.SetFieldVar(other, KS::OUTLINE, 1));
    EXPECT_TRUE(extractor.SetFieldVar(other, KS::CASEEVENT, KS::CE_EVENTID));
    // Reading a field yields nothing, even for a column in the list: the extractor collects values
    // and does not supply them.
    EXPECT_FALSE(extractor.GetFieldVar(other, KS::CASEEVENT, KS::CE_EVENT));
    EXPECT_EQ(-1, extractor.GetDataType());

    const CString insert = extractor.GetInsertStatement();
    // EventId was accepted a moment ago, yet the list still begins with ClientID.
    EXPECT_EQ(0, insert.str().find("INSERT INTO CaseEvent (ClientID,"));
    std::string error;
    ASSERT_TRUE(m_db.ExecuteNoRecords(insert.str(), &error)) << error;

    CString marked;
    std::vector<_variant_t> params;
    // A different event number tells the row written with parameters from the literal one, so the
    // query for Event = 17 below finds just that row.
    extractor.m_nEvent = 17;
    ASSERT_TRUE(extractor.GetInsertStatement(marked, params));
    // One parameter and one marker for each of the sixteen columns listed above.
    EXPECT_EQ(16u, params.size());
    EXPECT_NE(std::string::npos, marked.str().find("VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    ASSERT_TRUE(m_db.ExecuteNoRecords(marked.str(), params, &error)) << error;

    // Both rows as written, stamped by the column's default.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM CaseEvent WHERE Text = 'it''s; DROP TABLE CaseEvent --' AND "
                        "EventClass = 9200 AND TimeStamp IS NOT NULL"));
    // Read back over the set-up connection, not the one that wrote the rows.
    CSimpleQuerySet rows(m_setup.get());
    CString sqlError;
    ASSERT_TRUE(rows.Open("SELECT Date FROM CaseEvent WHERE Event = 17", sqlError)) << sqlError.str();
    ASSERT_TRUE(rows.MoveFirst());
    COleDateTime date;
    rows.GetFieldDate(date, "Date");
    EXPECT_EQ("2024-03-05 14:30:15", date.Format("%Y-%m-%d %H:%M:%S"));
}

TEST_P(ValueExtractor, NoStatementWithoutFieldsOrWhenTheRowCannotBeWritten)
{
    CCaseEventExtractor empty(&m_db);
    empty.ClearFieldsAndTables();
    EXPECT_TRUE(empty.GetInsertStatement().IsEmpty());
    EXPECT_TRUE(empty.GetColumnList().IsEmpty());
    EXPECT_TRUE(empty.GetValueList().IsEmpty());
    // Starts filled, so the check below shows that a refused statement also empties the caller's
    // text.
    CString marked = "old";
    std::vector<_variant_t> params;
    EXPECT_FALSE(empty.GetInsertStatement(marked, params));
    EXPECT_TRUE(marked.IsEmpty());

    CCorvantisSQLValueExtractor<CRefusingSet> refusing(&m_db);
    // The column list needs no row write and is still made. The value list does need one, so it
    // stays empty although the base class wrote values, and both forms of the insert are refused.
    EXPECT_FALSE(refusing.GetColumnList().IsEmpty());
    EXPECT_TRUE(refusing.GetValueList().IsEmpty());
    EXPECT_TRUE(refusing.GetInsertStatement().IsEmpty());
    EXPECT_FALSE(refusing.GetInsertStatement(marked, params));
}

// Parameterized tests run only for a suite that is instantiated, so this line must stay with the
// fixture.
TAVREL_ENGINE_SUITE(ValueExtractor);
