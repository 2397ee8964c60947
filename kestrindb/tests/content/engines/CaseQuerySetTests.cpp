// The case query-set base on every engine: a closed case opens nothing, the change events of
// saves and deletes (the after-events only when the work was done), the id-list restriction,
// the sort order, and the shell that reaches a case database.
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/tests/support/CaseFixture.h"

using kestrintest::CaseTest;
using E = kestrintest::CEventRecorder::SEvent;

namespace {

namespace KS = KestrinSchema;

// A set over the case locations whose data type and write failure a test chooses.
class CProbeSet : public CKestrinQuerySet {
public:
    // Both columns must be added here, because LoadCurrentRecord and SetDataToRecordset read and
    // write them by the same table and field numbers.
    CProbeSet(IKestrinDB* db, int dataType) : CKestrinQuerySet(db), m_nDataType(dataType)
    {
        AddField(KS::CASELOCATIONS, KS::CLS_LOCATIONID);
        AddField(KS::CASELOCATIONS, KS::CLS_LOCATION);
    }
    // The events follow this answer and not the table the set reads, so a set over locations can
    // raise events of another class.
    int GetDataType() const override { return m_nDataType; }
    // Copies the current row into the members, so after a move the tests can read the text
    // directly. The object id taken here is also the one the update and delete events carry.
    bool LoadCurrentRecord() override
    {
        m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::CASELOCATIONS, KS::CLS_LOCATIONID));
        m_strText = GetFieldString(KS::CASELOCATIONS, KS::CLS_LOCATION);
        return true;
    }
    // When a failure is asked for, the && stops before the field is touched, so the save is
    // refused without any text being written.
    bool SetDataToRecordset() override
    {
        return !m_bFailWrite && SetFieldString(m_strText, KS::CASELOCATIONS, KS::CLS_LOCATION);
    }
    int m_nDataType;
    bool m_bFailWrite = false;
    CString m_strText;
};

// Fixture with a case of five locations, "a" to "e", opened with events on, and a recorder for the
// six change events of the annotations' class.
class CaseQuerySet : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it must be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        AddCaseRow();
        // The rows go in one by one in letter order, so ids rise with the letters. The tests rely
        // on this when they reach a row by its distance from the id of "a".
        for (const char* l : {"a", "b", "c", "d", "e"})
            Exec(std::string("INSERT INTO CaseLocations (Location) VALUES ('") + l + "')");
        ASSERT_TRUE(OpenCase(m_db));
        // In the events the tests expect, 8 and 9 frame a delete, 10 and 11 an insert, and 12 and
        // 13 an update, the even number coming before the work.
        for (int n : {8, 9, 10, 11, 12, 13})
            m_recorder.Subscribe(GetEventClass(KS::ANNOTATION), n);
    }
    void TearDown() override
    {
        // The case is closed before the event sender is released, and the base fixture is torn
        // down last. gtest also calls TearDown after a skipped SetUp, so this may run on a case
        // that was not opened.
        m_db.Close();
        ReleaseKestrinDBEventSender();
        CaseTest::TearDown();
    }
    std::vector<std::string> Texts(CProbeSet& set)
    {
        // MoveFirst has already loaded a row, so the loop stores a text before it moves on. A set
        // that does not open or has no rows gives an empty list.
        std::vector<std::string> texts;
        if (set.Open(false) && set.MoveFirst())
            do
                texts.push_back(set.m_strText.str());
            while (set.MoveNext());
        return texts;
    }
    // The lambda fills in the parameters inside the initializer, because the event flag has to be
    // set before the case object is constructed.
    CKestrinDB m_db{[] {
        SKestrinDBParams p;
        p.bRaiseEvents = true;
        return p;
    }()};
    kestrintest::CEventRecorder m_recorder;
};

} // namespace

TEST_P(CaseQuerySet, AfterEventsFollowOnlyTheSavesAndDeletesThatSucceeded)
{
    const int annotations = GetEventClass(KS::ANNOTATION); // data type 16 carries the annotations' class
    CProbeSet set(&m_db, 16);
    ASSERT_TRUE(set.Open(true) && set.MoveFirst());
    const uint32_t first = set.m_nObjectId;
    set.m_strText = "changed";
    ASSERT_TRUE(set.Update());
    set.m_bFailWrite = true;
    EXPECT_FALSE(set.Update());
    // The refused insert has already raised its before-event when the write fails, so it leaves a
    // lone 10 in the list.
    EXPECT_FALSE(set.AddNew());
    set.m_bFailWrite = false;
    set.m_strText = "new";
    ASSERT_TRUE(set.AddNew());
    const uint32_t added = set.m_nObjectId;
    EXPECT_EQ(Scalar("SELECT MAX(LocationId) FROM CaseLocations"), static_cast<long>(added));
    // The good update gives 12 and 13 and the refused one only 12. The refused insert gives only
    // 10, and the good one 10 with id 0, then 11 with the new id.
    EXPECT_EQ((std::vector<E>{{annotations, 12, first, 16},
                              {annotations, 13, first, 16},
                              {annotations, 12, first, 16},
                              {annotations, 10, 0, 16},
                              {annotations, 10, 0, 16},
                              {annotations, 11, added, 16}}),
              m_recorder.events);
    EXPECT_EQ("changed", Text("SELECT Location FROM CaseLocations WHERE LocationId = " + std::to_string(first)));

    m_recorder.events.clear();
    CProbeSet closed(&m_db, 16); // never opened: its delete cannot run
    // The id is set by hand because no row was ever loaded. It lets the before-event of the
    // failing delete carry a known value.
    closed.m_nObjectId = first;
    EXPECT_FALSE(closed.DeleteCurrentRecord());
    // The insert left the set's object id at the new row, so the first row has to be found again
    // before the delete.
    ASSERT_TRUE(set.FindNum(KS::CLS_LOCATIONID, KS::CASELOCATIONS, first));
    ASSERT_TRUE(set.DeleteCurrentRecord());
    EXPECT_EQ((std::vector<E>{{annotations, 8, first, 16}, {annotations, 8, first, 16}, {annotations, 9, first, 16}}),
              m_recorder.events);
    // Five rows, one added and one deleted, make five again.
    EXPECT_EQ(5, Scalar("SELECT COUNT(*) FROM CaseLocations"));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM CaseLocations WHERE Location = 'new'")); // the refused row stayed out

    // Data type -1: no events at all.
    m_recorder.events.clear();
    CProbeSet silent(&m_db, -1);
    ASSERT_TRUE(silent.Open(true) && silent.MoveFirst());
    EXPECT_TRUE(silent.Update());
    EXPECT_TRUE(m_recorder.events.empty());
}

TEST_P(CaseQuerySet, ClosedCaseOpensNothingAndMovesReadTheirRow)
{
    CProbeSet set(&m_db, -1);
    ASSERT_TRUE(set.Open(false));
    EXPECT_TRUE(set.MoveLast());
    EXPECT_EQ("e", set.m_strText.str());
    EXPECT_TRUE(set.MovePrevious());
    EXPECT_EQ("d", set.m_strText.str());
    // This step goes from "d" back to the last row, "e", so the next one runs off the end.
    EXPECT_TRUE(set.MoveNext());
    EXPECT_FALSE(set.MoveNext()); // past the end it stays there
    EXPECT_TRUE(set.IsEOF());
    EXPECT_FALSE(set.MoveNext());
    EXPECT_TRUE(set.IsEOF());
    // The set is closed before the case it reads from.
    set.Close();

    m_db.Close();
    CProbeSet closed(&m_db, 16);
    EXPECT_FALSE(closed.Open(false));
    EXPECT_FALSE(closed.IsOpen());
}

TEST_P(CaseQuerySet, IdListRestrictionAndSortOrder)
{
    // The id of "a" is read from the table and not assumed, and the others are counted from it:
    // "d" is three further on.
    const long a = Scalar("SELECT LocationId FROM CaseLocations WHERE Location = 'a'");
    const unsigned long ida = static_cast<unsigned long>(a);
    struct SCase {
        std::vector<unsigned long> ids;
        std::vector<std::string> texts;
    } cases[] = {
        {{}, {}},
        {{ida + 3}, {"d"}},
        {{ida + 4, ida, ida + 2}, {"a", "c", "e"}},
    };
    // An empty id list must give no rows, not an unrestricted set. In the last row the ids are
    // given as e, a, c, and the texts come back sorted, so the order of the list does not matter.
    for (const SCase& c : cases) {
        CProbeSet set(&m_db, -1);
        set.AddIdListRestriction(KS::CASELOCATIONS, KS::CLS_LOCATIONID, c.ids);
        set.SetSortInfo(KS::CASELOCATIONS, KS::CLS_LOCATION, nullptr);
        EXPECT_EQ(c.texts, Texts(set)) << c.ids.size();
    }
    CProbeSet one(&m_db, -1);
    one.AddIdListRestriction(KS::CASELOCATIONS, KS::CLS_LOCATIONID, {7});
    // A single id becomes a plain comparison with a bound parameter. The set is never opened, so
    // no row with id 7 needs to exist.
    EXPECT_NE(std::string::npos, one.GetSQLQuery().str().find("( CLS.LocationId = ? )")) << one.GetSQLQuery().str();
    ASSERT_EQ(1u, one.GetSQLParameters().size());
    EXPECT_EQ(7, one.GetSQLParameters()[0].ToLong());

    // A given item replaces the earlier ones.
    CProbeSet sorted(&m_db, -1);
    sorted.SetSortInfo(KS::CASELOCATIONS, KS::CLS_LOCATION, nullptr);
    CSortInfo descending(KS::CASELOCATIONS, KS::CLS_LOCATION, false);
    sorted.SetSortInfo(KS::CASELOCATIONS, KS::CLS_LOCATIONID, &descending);
    // If the first, ascending item were still in front, the list would start with "a".
    EXPECT_EQ((std::vector<std::string>{"e", "d", "c", "b", "a"}), Texts(sorted));

    // The Issue table has a stored default (its name descending), whatever field is given.
    struct CIssues : CKestrinQuerySet {
        // The set adds one field and is never opened, since only the text of its query is looked
        // at.
        explicit CIssues(IKestrinDB* db) : CKestrinQuerySet(db) { AddField(KS::ISSUE, 0); }
        int GetDataType() const override { return -1; }
    } issues(&m_db);
    issues.SetSortInfo(KS::ISSUE, 0, nullptr);
    EXPECT_NE(std::string::npos, issues.GetSQLQuery().str().find("ORDER BY IU.Name DESC")) << issues.GetSQLQuery().str();
    CDefaultSorter::ReleaseDefaultSorter();
}

TEST_P(CaseQuerySet, ShellReachesTheCaseByPointerByManagerAndByRegistry)
{
    // A shell with no case, manager or registry answers null and reports itself as not open.
    CKestrinDBShell none;
    EXPECT_EQ(nullptr, none.GetDB(IKestrinDBManager::eDefaultUsage));
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(nullptr, none.GetManager());

    CKestrinDBShell direct(&m_db);
    EXPECT_EQ(&m_db, direct.GetDB(IKestrinDBManager::eDefaultUsage));
    EXPECT_TRUE(direct.IsOpen());
    std::shared_ptr<IKestrinDBManager> copy = direct.GetManager();
    ASSERT_NE(nullptr, copy);
    // Another usage gets the same case, since this manager came from a shell that was given only
    // that one.
    EXPECT_EQ(&m_db, copy->GetDB(IKestrinDBManager::eTimerUsage));

    CKestrinDBShell forwarding(copy);
    EXPECT_EQ(&m_db, forwarding.GetDB(IKestrinDBManager::eDefaultUsage));
    // A shell that was given a manager hands back that same object.
    EXPECT_EQ(copy, forwarding.GetManager());

    // A shell given itself as its manager does not ask itself.
    auto self = std::make_shared<CKestrinDBShell>();
    self->SetManager(self);
    EXPECT_EQ(nullptr, self->GetDB(IKestrinDBManager::eDefaultUsage));
    EXPECT_FALSE(self->IsOpen());
    // A shell that holds a shared pointer to itself would never be destroyed, so the manager is
    // cleared before the variable goes out of scope.
    self->SetManager(nullptr);

    auto registry = ObjReg::CObjectRegistry::Create();
    CKestrinDBShell byRegistry(registry);
    EXPECT_EQ(nullptr, byRegistry.GetDB(IKestrinDBManager::eDefaultUsage));
    registry->Register(&byRegistry); // registered itself, it still looks past itself
    EXPECT_EQ(nullptr, byRegistry.GetDB(IKestrinDBManager::eDefaultUsage));
    // The cast makes the case register under the manager interface. The shell is registered
    // already, so the lookup has to pass over it to reach the case.
    registry->Register(static_cast<IKestrinDBManager*>(&m_db));
    EXPECT_EQ(&m_db, byRegistry.GetDB(IKestrinDBManager::eDefaultUsage));
    EXPECT_TRUE(byRegistry.IsOpen());
    ASSERT_NE(nullptr, byRegistry.GetManager());
    EXPECT_EQ(&m_db, byRegistry.GetManager()->GetDB(IKestrinDBManager::eDefaultUsage));
    // Closing the case directly shows through both shells at once, so they must ask the case for
    // its state each time and not remember an earlier answer.
    m_db.Close();
    EXPECT_FALSE(byRegistry.IsOpen());
    EXPECT_FALSE(direct.IsOpen());
}

TAVREL_ENGINE_SUITE(CaseQuerySet);
