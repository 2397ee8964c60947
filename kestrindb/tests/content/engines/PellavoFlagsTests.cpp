// Citation flags on every engine: names lower-cased on writing, reading and searching, long
// texts cut, and the events of the flags' own table.
#include "kestrindb/content/PellavoFlagsQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

using kestrintest::CaseTest;

namespace {

namespace KS = KestrinSchema;

// Opens the case with events switched on, so that a test can check both the stored row and the
// event a write raises.
class PellavoFlags : public CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::PELLAVOFLAGS});
        AddCaseRow();
        ASSERT_TRUE(OpenCase(m_db));
    }
    void TearDown() override
    {
        m_db.Close();
        // Released after the database that raises the events is closed, and before the base class
        // tears down.
        ReleaseKestrinDBEventSender();
        CaseTest::TearDown();
    }
    // The lambda runs at once and hands over the finished parameters, so bRaiseEvents is set
    // before the database object is built.
    CKestrinDB m_db{[] {
        SKestrinDBParams p;
        p.bRaiseEvents = true;
        return p;
    }()};
};

} // namespace

TEST_P(PellavoFlags, NamesAreLowerCaseOnWriteReadAndSearch)
{
    kestrintest::CEventRecorder recorder;
    recorder.Subscribe(GetEventClass(KS::PELLAVOFLAGS), 11);
    // Subscribed so that an event sent for the wrong table would be recorded and break the
    // comparison of the whole list below.
    recorder.Subscribe(GetEventClass(KS::TRANSCRIPT), 11);

    CPellavoFlagsQuerySet set(&m_db);
    ASSERT_TRUE(set.Open(true));
    set.m_strName = "BlueH";
    set.m_strFileName = std::string(40, 'f').c_str();
    set.m_strHelpText = "O'Brien's help";
    ASSERT_TRUE(set.AddNew());
    // AddNew also changes the name in the set itself, not only in the row.
    EXPECT_EQ("blueh", set.m_strName.str());
    const uint32_t id = set.m_nObjectId;
    EXPECT_EQ(Scalar("SELECT PellavoFlagId FROM PellavoFlags"), static_cast<long>(id));
    EXPECT_EQ("blueh", Text("SELECT Name FROM PellavoFlags"));
    // 40 characters go in and the first 32 are kept, without AddNew failing.
    EXPECT_EQ(std::string(32, 'f'), Text("SELECT FileName FROM PellavoFlags"));
    using E = kestrintest::CEventRecorder::SEvent;
    EXPECT_EQ((std::vector<E>{{GetEventClass(KS::PELLAVOFLAGS), 11, id, 24}}), recorder.events);

    // Plain SQL keeps the capitals, so the search for "REDflag" must disregard case on both sides.
    Exec("INSERT INTO PellavoFlags (Name, FileName, HelpText) VALUES ('RedFlag', 'redflag.bmp', 'red')");
    CPellavoFlagsByFlagNameQuerySet byName(&m_db, "REDflag");
    ASSERT_TRUE(byName.Open(false) && byName.MoveFirst());
    EXPECT_EQ("redflag", byName.m_strName.str()); // stored as written by another program, read lower
    EXPECT_EQ("redflag.bmp", byName.m_strFileName.str());
    CPellavoFlagsByFlagNameQuerySet quoted(&m_db, "o'brien");
    // The quote in the name must not break the statement: the set opens and is merely empty.
    ASSERT_TRUE(quoted.Open(false));
    EXPECT_FALSE(quoted.MoveFirst());

    CPellavoFlagsByIdQuerySet byId(&m_db, id);
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    EXPECT_EQ("O'Brien's help", byId.m_strHelpText.str());
    EXPECT_FALSE(byId.MoveNext());
}

TAVREL_ENGINE_SUITE(PellavoFlags);
