// Designations and their types on every engine: the default types, the selections, writing and
// reading a designation with its events, the description, and deleting a type.
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <functional>

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;

// Page goes into the high 16 bits, line into bits 8 to 15 and column into the low 8, so comparing
// two results as plain integers orders them by page, then line, then column. P(18, 10, 5) is 18 *
// 65536 + 10 * 256 + 5 = 1182213. Nothing is masked: a line above 255 would spill into the page.
constexpr uint32_t P(uint32_t page, uint32_t line, uint32_t column = 0)
{
    return page << 16 | line << 8 | column;
}

// One row of DesignationType without its id, which the engine hands out. The defaulted comparison
// covers all four fields, so a list of these pins the content and order of the whole table.
struct SType {
    uint32_t sortOrder;
    std::string name;
    uint32_t color, pattern;
    bool operator==(const SType&) const = default;
};

class Designations : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to look for
        // it and return before it touches the engine.
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::DESIGNATION, KS::DESIGNATIONTYPE});
        AddCaseRow();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a case
        // that did not open.
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, when m_db was never opened. The case is closed before
        // the base fixture takes down what it stands on.
        m_db.Close();
        CaseTest::TearDown();
    }
    std::vector<SType> TypesBySortOrder()
    {
        // A failed open and an empty table both give an empty list. The callers all expect at
        // least one row, so neither can pass for a match.
        CDesignationTypeByOrderQuerySet set(&m_db);
        std::vector<SType> types;
        if (set.Open(false) && set.MoveFirst())
            while (!set.IsEOF()) {
                types.push_back({set.m_nSortOrder, set.m_strName.str(), set.m_nColor, set.m_nPattern});
                set.MoveNext();
            }
        return types;
    }
    // Stores one designation through the query set and returns the id the engine gave it. The
    // start and end are passed twice, filling both pairs of positions the data class takes. The
    // checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    uint32_t AddDesignation(uint32_t transcript, uint32_t start, uint32_t end, const COleDateTime& date, uint32_t type = 1,
                            const char* notes = "")
    {
        CTranscriptDesignationQuerySet set(&m_db);
        EXPECT_TRUE(set.Open(true));
        // The leading 0 stands for an id not yet given; AddNew leaves the real one in
        // set.m_nDesignationId. The last argument is the user id.
        CTranscriptDesignationData d(0, transcript, notes, start, end, start, end, type, 1);
        d.m_dtDateTime = date;
        set.SetTranscriptDesignationData(d);
        EXPECT_TRUE(set.AddNew());
        return set.m_nDesignationId;
    }
    CKestrinDB m_db;
};

// Ordered by sort order, so the index equals the sortOrder field. The deletion test relies on
// this: removing sort order 1 must leave kDefaults[0] and kDefaults[2].
const SType kDefaults[] = {{0, "Plaintiff", 255, 12}, {1, "Defendant", 16711680, 0}, {2, "Plaintiff Objection", 255, 2}};

} // namespace

TEST_P(Designations, DefaultTypesGoOnlyIntoAnEmptyTableAndTypesAreDeletedById)
{
    ASSERT_TRUE(CDesignationTypeQuerySet::AddDefaultTypes(&m_db));
    EXPECT_EQ(std::vector<SType>(std::begin(kDefaults), std::end(kDefaults)), TypesBySortOrder());

    // A table that holds types is left as it is.
    m_home->sink->Clear();
    ASSERT_TRUE(CDesignationTypeQuerySet::AddDefaultTypes(&m_db));
    EXPECT_EQ(3, Scalar("SELECT COUNT(*) FROM DesignationType"));
    // The sink was cleared just before the second call, so this one line comes from that call
    // alone. Finding types already there still counts as success.
    EXPECT_EQ(1, Lines("Designation Types already exist", CXLOG_INFO));
    Exec("DELETE FROM DesignationType");
    // A single foreign row is enough to keep the defaults out: what counts is whether the table is
    // empty, not whether the default names are present. The values here run color, name, pattern,
    // sort order, which becomes {5, "Own", 1, 0} in SType order.
    Exec("INSERT INTO DesignationType (Color, Name, Pattern, SortOrder) VALUES (1, 'Own', 0, 5)");
    ASSERT_TRUE(CDesignationTypeQuerySet::AddDefaultTypes(&m_db));
    EXPECT_EQ((std::vector<SType>{{5, "Own", 1, 0}}), TypesBySortOrder());

    // Deleting by id takes that row only; the name look-up then leaves its output alone.
    Exec("DELETE FROM DesignationType");
    ASSERT_TRUE(CDesignationTypeQuerySet::AddDefaultTypes(&m_db));
    // The id is looked up by sort order, because after the earlier inserts and deletes the ids
    // need not start at 1.
    const long defendant = Scalar("SELECT TypeId FROM DesignationType WHERE SortOrder = 1");
    CString name;
    EXPECT_TRUE(GetDesignationTypeName(&m_db, defendant, name));
    EXPECT_EQ("Defendant", name.str());
    CDesignationTypeQuerySet types(&m_db);
    // The set has not been opened: Delete works from the database and the id alone.
    EXPECT_TRUE(types.Delete(defendant));
    EXPECT_EQ((std::vector<SType>{kDefaults[0], kDefaults[2]}), TypesBySortOrder());
    // A marker value, to tell an output left untouched from one that was emptied.
    name = "kept";
    EXPECT_FALSE(GetDesignationTypeName(&m_db, defendant, name));
    EXPECT_EQ("kept", name.str());

    // Failures are logged and answered false.
    Exec("DROP TABLE DesignationType");
    m_home->sink->Clear();
    EXPECT_FALSE(CDesignationTypeQuerySet::AddDefaultTypes(&m_db));
    EXPECT_EQ(1, Lines("Failed to open CDesignationTypeQuerySet", CXLOG_ERROR));
    // The same unopened set now meets a missing table. The two failures log different texts, so
    // each count of 1 stands for its own call.
    EXPECT_FALSE(types.Delete(1));
    EXPECT_EQ(1, Lines("Failed to delete designation type: ", CXLOG_ERROR));
}

TEST_P(Designations, WrittenDesignationReadsBackWithItsEventsAndDescription)
{
    // Events are asked for when the database object is constructed, so the write goes through a
    // second connection to the same case instead of the fixture's m_db.
    SKestrinDBParams params;
    params.bRaiseEvents = true;
    CKestrinDB raising(params);
    ASSERT_TRUE(OpenCase(raising));
    kestrintest::CEventRecorder recorder;
    recorder.Subscribe(30800, eBeforeInsert);
    recorder.Subscribe(30800, eAfterInsert);

    CTranscriptDesignationQuerySet set(&raising);
    ASSERT_TRUE(set.Open(true));
    // The apostrophe would break a statement that pasted the text in unescaped, the two trailing
    // blanks show the trimming, and the start column 5 shows that the low byte of a position
    // survives.
    CTranscriptDesignationData written(0, 7, "O'Brien's note  ", P(18, 10, 5), P(19, 2), P(18, 10, 5), P(19, 2), 3, 2);
    written.m_dtDateTime = COleDateTime(2020, 3, 4, 5, 6, 7);
    set.SetTranscriptDesignationData(written);
    ASSERT_TRUE(set.AddNew());
    const uint32_t id = set.m_nDesignationId;
    EXPECT_EQ(static_cast<long>(id), Scalar("SELECT DesignationId FROM Designation"));
    using E = kestrintest::CEventRecorder::SEvent;
    // The comparison fixes both the number and the order of the events. The one before the insert
    // carries id 0, since the engine has not given one yet; the one after carries the new id.
    EXPECT_EQ((std::vector<E>{{30800, 10, 0, 43}, {30800, 11, id, 43}}), recorder.events);
    raising.Close();
    ReleaseKestrinDBEventSender();

    // Reading goes through the other connection, so the values come from the stored row and not
    // from the fields the writing set still holds.
    CTranscriptDesignationQuerySet byId(&m_db, CTranscriptDesignationQuerySet::EById::eDesignation, id);
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    CTranscriptDesignationData read;
    byId.GetTranscriptDesignationData(read);
    // The written data still has id 0, so the generated id is filled in before the two are
    // compared as a whole.
    written.m_nDesignationId = id;
    written.m_strNotes = "O'Brien's note"; // trailing blanks are trimmed on reading
    EXPECT_TRUE(read == written);
    // The user id and the time are pinned on their own, so they are checked whatever operator==
    // takes into account.
    EXPECT_EQ(2u, read.m_nUserId);
    EXPECT_EQ("2020-03-04 05:06:07", read.m_dtDateTime.Format("%Y-%m-%d %H:%M:%S"));

    // Engines spell boolean literals differently, so the dialect supplies the four flags; the
    // plain 0 after them is the document type.
    Exec("INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name) VALUES ('t', " +
         m_setup->GetDialect().BoolLiteral(false) + ", " + m_setup->GetDialect().BoolLiteral(false) + ", " +
         m_setup->GetDialect().BoolLiteral(false) + ", " + m_setup->GetDialect().BoolLiteral(false) +
         ", 0, 'Smith day 1')");
    // The designation was written for transcript 7, so it is pointed at the transcript just
    // inserted. No WHERE is needed, as the table holds this one row.
    Exec("UPDATE Designation SET TranscriptId = " + std::to_string(Scalar("SELECT TranscriptId FROM Transcript")));
    CString title = "x", range = "x";
    GetDesignationDescription(&m_db, id, title, range);
    EXPECT_EQ("Smith day 1", title.str());
    // The range shows page and line without padding and drops the start column: 18:10:5 appears as
    // 18:10.
    EXPECT_EQ("18:10 - 19:2", range.str());
    // An unknown id empties both outputs, unlike GetDesignationTypeName, which leaves its output
    // as it was.
    GetDesignationDescription(&m_db, id + 1, title, range);
    EXPECT_EQ("", title.str());
    EXPECT_EQ("", range.str());

    // A closed case database opens no set.
    m_db.Close();
    CTranscriptDesignationQuerySet closed(&m_db);
    // Constructing a set on a closed database is allowed; the failure shows only at Open.
    EXPECT_FALSE(closed.Open(false));
}

TEST_P(Designations, SelectionsFindTheirRowsInTheirOrder)
{
    const COleDateTime day(2020, 1, 2, 0, 0, 0), later(2020, 1, 3, 0, 0, 0);
    // Transcript 1: five stretches, the fourth starting where the third ends.
    const uint32_t d1 = AddDesignation(1, P(1, 1), P(1, 5), day, 1);
    const uint32_t d2 = AddDesignation(1, P(1, 3), P(2, 1), day, 2);
    const uint32_t d3 = AddDesignation(1, P(2, 5), P(3, 1), day, 1);
    const uint32_t d4 = AddDesignation(1, P(3, 1), P(4, 1), day, 2);
    const uint32_t d5 = AddDesignation(1, P(5, 1), P(6, 1), day, 1);
    // Transcript 2 covers everything; transcript 3 has three at one start, told apart by date, then id.
    const uint32_t d6 = AddDesignation(2, P(1, 1), P(9, 1), day, 3);
    // The later date goes to the row inserted first, which has the lowest id. Ordering by date
    // then id gives d8, d9, d7, which ordering by id alone would not.
    const uint32_t d7 = AddDesignation(3, P(1, 3), P(1, 4), later, 3);
    const uint32_t d8 = AddDesignation(3, P(1, 3), P(1, 4), day, 3);
    const uint32_t d9 = AddDesignation(3, P(1, 3), P(1, 4), day, 3);

    using Set = CTranscriptDesignationQuerySet;
    using Make = std::function<std::unique_ptr<Set>()>;
    // The sets receive pointers to these two, so they must outlive every set made from the cases
    // below.
    const CSortInfo byIdDescending(KS::DESIGNATION, 0, false), byEndDescending(KS::DESIGNATION, 7, false);
    struct Case {
        const char* name;
        // A factory rather than a finished set, so each set is built only when its turn comes in
        // the loop. The lambdas capture by reference and are called while the locals are still in
        // scope.
        Make make;
        std::vector<unsigned long> ids;
    };
    // Ends count as inside: the range 1:4 to 2:5 takes d3, which starts at 2:5, and location 3:1
    // lies in both d3, ending there, and d4, starting there. The last flag reads opposite ways:
    // true keeps the given designation for eContaining but leaves it out for ePreceding. For the
    // EFromLocation sets it means forward. From 2:5, eFrom includes d3, which starts there, while
    // eBeyond begins at d4.
    const Case cases[] = {
        {"by id", [&] { return std::make_unique<Set>(&m_db, Set::EById::eDesignation, d3); }, {d3}},
        {"by type", [&] { return std::make_unique<Set>(&m_db, Set::EById::eType, 2); }, {d2, d4}},
        {"by transcript", [&] { return std::make_unique<Set>(&m_db, Set::EById::eTranscript, 1); },
         {d1, d2, d3, d4, d5}},
        {"all, by the sort item alone", [&] { return std::make_unique<Set>(&m_db, &byIdDescending); },
         {d9, d8, d7, d6, d5, d4, d3, d2, d1}},
        {"overlapping, the third starting at the range's end",
         [&] { return std::make_unique<Set>(&m_db, 1, P(1, 4), P(2, 5)); }, {d1, d2, d3}},
        {"overlapping a range inside one", [&] { return std::make_unique<Set>(&m_db, 1, P(3, 2), P(3, 5)); }, {d4}},
        {"containing, at an end and a start",
         [&] { return std::make_unique<Set>(&m_db, Set::EAtLocation::eContaining, d4, 1, P(3, 1), true); },
         {d3, d4}},
        {"containing, the given one left out",
         [&] { return std::make_unique<Set>(&m_db, Set::EAtLocation::eContaining, d4, 1, P(3, 1), false); }, {d3}},
        {"containing, inside two",
         [&] { return std::make_unique<Set>(&m_db, Set::EAtLocation::eContaining, 0, 1, P(1, 4), true); },
         {d1, d2}},
        {"preceding, by end descending",
         [&] { return std::make_unique<Set>(&m_db, Set::EAtLocation::ePreceding, d4, 1, P(3, 1), false); },
         {d4, d3, d2, d1}},
        {"preceding, the given one left out",
         [&] { return std::make_unique<Set>(&m_db, Set::EAtLocation::ePreceding, d4, 1, P(3, 1), true); },
         {d3, d2, d1}},
        {"from a location forward",
         [&] { return std::make_unique<Set>(&m_db, Set::EFromLocation::eFrom, 1, P(2, 5), true); }, {d3, d4, d5}},
        {"from a location forward, by date then id",
         [&] { return std::make_unique<Set>(&m_db, Set::EFromLocation::eFrom, 3, P(1, 3), true); }, {d8, d9, d7}},
        {"from a location backward, all descending",
         [&] { return std::make_unique<Set>(&m_db, Set::EFromLocation::eFrom, 3, P(1, 3), false); }, {d7, d9, d8}},
        {"beyond a location forward",
         [&] { return std::make_unique<Set>(&m_db, Set::EFromLocation::eBeyond, 1, P(2, 5), true); }, {d4, d5}},
        {"beyond a location forward by the sort item",
         [&] {
             // The sort item changes the order but not the selection: d4 ends at 4:1 and d5 at
             // 6:1, so descending by end puts d5 first.
             return std::make_unique<Set>(&m_db, Set::EFromLocation::eBeyond, 1, P(2, 5), true, &byEndDescending);
         },
         {d5, d4}},
        {"beyond a location backward",
         [&] { return std::make_unique<Set>(&m_db, Set::EFromLocation::eBeyond, 1, P(2, 5), false); }, {d2, d1}},
        {"another transcript", [&] { return std::make_unique<Set>(&m_db, 2, P(4, 1), P(4, 2)); }, {d6}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Set> set = c.make();
        // A set that does not open stops the test, whereas a wrong id list below is only recorded,
        // so the remaining cases still run.
        ASSERT_TRUE(set->Open(false)) << c.name;
        std::vector<unsigned long> ids;
        CollectObjectIds(*set, ids);
        // The vectors are compared element by element, so a right selection in the wrong order
        // fails too.
        EXPECT_EQ(c.ids, ids) << c.name;
    }
}

TAVREL_ENGINE_SUITE(Designations);
