// The case database object on every engine: opening on the server and closing with their
// events, the case information checks, the minor-version column, the status and plain flags,
// the stored version, the issue tree synchronisation and the case upgrade seam.
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/database/KestrinDBVersionCheck.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

using kestrintest::CaseTest;
using kestrintest::CEventRecorder;

namespace {
// Adds nothing to CaseTest; the separate type gives these tests a suite name of their own, to
// which the engine parameters are attached at the end.
class CaseDatabase : public CaseTest {};

// These texts are matched against logged errors, and kNoVersion is also compared by address in the
// case table below, so table entries must use the constants themselves and not repeated literals.
constexpr const char* kNoRow = "Tried to open project with no case table or an empty case table.";
constexpr const char* kManyRows = "Tried to open project with multiple records in the case table.";
constexpr const char* kNoVersion = "Tried to open project with no matching version number.";
} // namespace

TEST_P(CaseDatabase, OpensOnTheServerVerifiedAndSendsItsEventsOnlyWhenAskedTo)
{
    AddCaseRow(22, 1);
    // Both passes open the same stored row; the recorder and the database are new in each, so
    // events of one pass cannot be counted in the other.
    for (bool raise : {false, true}) {
        CEventRecorder recorder;
        recorder.Subscribe(kDatabaseEventClass, eDatabaseOpened);
        recorder.Subscribe(kDatabaseEventClass, eDatabaseClosed);
        SKestrinDBParams params;
        params.bRaiseEvents = raise;
        CKestrinDB db(params);
        ASSERT_TRUE(OpenCase(db));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(&db, db.GetDB(IKestrinDBManager::eDefaultUsage));
        EXPECT_EQ("case-guid", db.GetCaseGuid());
        EXPECT_EQ(1, db.GetCaseId());
        EXPECT_EQ(255u, db.GetAutoTagColor());
        EXPECT_EQ("Case", db.GetDatabaseName());
        EXPECT_EQ(Temp() + "/Case.mdf", db.GetDatabasePath());
        EXPECT_TRUE(CKestrinDBVersionCheck::IsVersionCurrent(&db));
        EXPECT_FALSE(db.IsAttachedLocalFile());
        EXPECT_TRUE(db.Close());
        EXPECT_FALSE(db.IsOpen());
        // Closing also resets the path, and the version check answers false for a closed database
        // instead of failing.
        EXPECT_EQ("", db.GetDatabasePath());
        EXPECT_FALSE(CKestrinDBVersionCheck::IsVersionAtLeast3_5(&db));
        using E = CEventRecorder::SEvent;
        // With raising on, exactly two events must arrive, the opening before the closing. The
        // comparison therefore stands after Close.
        const std::vector<E> expected = raise ? std::vector<E>{{3000, 21, 0, 3000}, {3000, 22, 0, 3000}}
                                              : std::vector<E>{};
        EXPECT_EQ(expected, recorder.events) << "raise " << raise;
    }
    ReleaseKestrinDBEventSender();
}

TEST_P(CaseDatabase, FailedConnectionIsTheCallBacksMessage)
{
    CKestrinDB db;
    UpgradeCallbackPtr callback = std::make_shared<IDatabaseUpgradeCallBackDefault>(
        std::make_shared<CDBUpgradeRules>(0));
    // A catalog that does not exist makes Open return false without throwing; the reason is then
    // read from the call-back, which the test keeps alive through its shared pointer.
    EXPECT_FALSE(db.Open(m_user.c_str(), m_password.c_str(), "NoSuchCatalog_x", m_server.c_str(), false, "", "x", true,
                         callback));
    EXPECT_FALSE(callback->GetMessageText().empty());
}

TEST_P(CaseDatabase, CaseInformationChecksRefuseTheCaseWithTheirTexts)
{
    // Each row pair is Version and MinorVersion. checkPasses is the result of a verified open, and
    // setCaseInfoText is the error SetCaseInfo must log, null where it must succeed.
    struct Case {
        std::vector<std::pair<int, int>> rows;
        bool checkPasses;
        const char* setCaseInfoText;
    };
    // Covers no row, two rows, a version below and one above the accepted 22, and the current pair
    // 22 and 1. Two rows are refused even though each alone would pass.
    const Case cases[] = {
        {{}, false, kNoRow},
        {{{22, 1}, {22, 1}}, false, kManyRows},
        {{{21, 0}}, false, kNoVersion},
        {{{23, 0}}, false, kNoVersion},
        {{{22, 1}}, true, nullptr},
    };
    for (const Case& c : cases) {
        // Rows of the previous entry must go first: the two left by the second entry would
        // otherwise turn the single-row entries after it into the many-rows case.
        Exec("DELETE FROM CaseInfo");
        for (auto [v, m] : c.rows)
            AddCaseRow(v, m, 4);
        CKestrinDB db;
        m_home->sink->Clear();
        EXPECT_EQ(c.checkPasses, OpenCase(db)) << c.rows.size();
        // The open's own check reads the row as SetCaseInfo does (its version test is the
        // upgrade rules').
        if (c.setCaseInfoText && c.setCaseInfoText != kNoVersion) {
            EXPECT_EQ(1, Lines(c.setCaseInfoText, CXLOG_ERROR));
        }
        db.Close();
        m_home->sink->Clear();
        // Opened without verification, which succeeds for every entry, so that SetCaseInfo can be
        // called directly on rows a verified open refuses.
        ASSERT_TRUE(OpenCase(db, false));
        EXPECT_EQ(c.setCaseInfoText == nullptr, db.SetCaseInfo());
        if (c.setCaseInfoText) {
            EXPECT_EQ(1, Lines(c.setCaseInfoText, CXLOG_ERROR)) << c.setCaseInfoText;
        }
        // HasFlag answers false whenever the row cannot be read, and tests the bits otherwise.
        const bool oneRow = c.rows.size() == 1;
        // The rows were stored with flags 4. One row is enough for the flag to be read, so
        // versions 21 and 23 answer true as well; a mask of 0 is false even then.
        EXPECT_EQ(oneRow, db.HasFlag(4));
        EXPECT_FALSE(db.HasFlag(0));
    }
}

TEST_P(CaseDatabase, EnsureMinorVersionAddsTheColumnToAnOlderCaseInfo)
{
    Exec("DROP TABLE CaseInfo");
    // The table lacks MinorVersion on purpose. CaseId is given in the insert because a plain
    // INTEGER PRIMARY KEY gets no generated value on PostgreSQL.
    Exec("CREATE TABLE CaseInfo (CaseId INTEGER PRIMARY KEY, Version INT NOT NULL, Flags INT NOT NULL, GUID "
         "VARCHAR(40) NOT NULL, AutoTagColor INT NOT NULL, EncStatus VARCHAR(255))");
    Exec("INSERT INTO CaseInfo (CaseId, Version, Flags, GUID, AutoTagColor) VALUES (1, 22, 0, 'g', 0)");
    CKestrinDB db;
    ASSERT_TRUE(OpenCase(db, false));
    // The column is already there before EnsureMinorVersion is called below: the unverified open
    // added it, and the existing row reads 0.
    EXPECT_EQ(0, Scalar("SELECT MinorVersion FROM CaseInfo"));
    EXPECT_TRUE(db.EnsureMinorVersion()); // a second time changes nothing
    int version = -1, minor = -1;
    EXPECT_TRUE(ReadCaseVersion(&db, version, minor));
    EXPECT_EQ(22, version);
    EXPECT_EQ(0, minor);
}

TEST_P(CaseDatabase, ReadCaseVersionReadsTheMinorVersionOnlyAbove21)
{
    AddCaseRow(21, 5);
    CKestrinDB db;
    ASSERT_TRUE(OpenCase(db, false));
    int version = -1, minor = -1;
    EXPECT_TRUE(ReadCaseVersion(&db, version, minor));
    EXPECT_EQ(21, version);
    // The stored 5 is ignored for version 21 and 0 is returned in its place.
    EXPECT_EQ(0, minor);
    Exec("DROP TABLE CaseInfo");
    EXPECT_FALSE(ReadCaseVersion(&db, version, minor));
    // A failed read resets the version to 0, so the 21 of the earlier call does not survive in the
    // caller's variable.
    EXPECT_EQ(0, version);
}

TEST_P(CaseDatabase, StatusFlagsAreStoredEncipheredAnewOnEverySave)
{
    AddCaseRow();
    CKestrinDB db;
    ASSERT_TRUE(OpenCase(db));
    EXPECT_EQ(1, IsUnsecuredCase(&db)); // null EncStatus: flags 0
    // Each set replaces the stored flags: bits set before are cleared.
    for (uint32_t flags : {3u, 0u, 2u}) {
        std::string texts[2];
        // The same flags are saved twice, so the two stored texts can differ only through the
        // enciphering.
        for (std::string& text : texts) {
            CCaseQuerySet set(&db, true);
            ASSERT_TRUE(set.Open(false) && set.MoveFirst());
            set.SetStatusFlags(flags);
            ASSERT_TRUE(set.Update());
            text = Text("SELECT EncStatus FROM CaseInfo");
            EXPECT_EQ(std::string::npos, text.find('!'));
        }
        EXPECT_NE(texts[0], texts[1]) << flags;
        EXPECT_EQ((flags & 1) ? 1 : 0, IsOfflineCase(&db)) << flags;
        EXPECT_EQ((flags & 2) ? 1 : 0, IsSecureCase(&db)) << flags;
        EXPECT_EQ((flags & 1) != 0, db.IsCaseOffline());
    }
    // A change adds or removes its bits and keeps the others.
    CCaseQuerySet(&db, true).ChangeStatusFlags(eOfflineCase, "ctx", false);
    // The loop ended with flags 2 stored; adding the offline bit gives 3, and removing the secure
    // bit afterwards leaves 1.
    EXPECT_EQ(1, IsOfflineCase(&db));
    EXPECT_EQ(1, IsSecureCase(&db));
    CCaseQuerySet(&db, true).RemoveStatusFlags(eSecureCase, "ctx");
    EXPECT_EQ(1, IsOfflineCase(&db));
    EXPECT_EQ(0, IsSecureCase(&db));
    Exec("UPDATE CaseInfo SET EncStatus = ''");
    // An empty text counts as no flags set, unlike an unreadable one, which gives -1.
    EXPECT_EQ(0, IsOfflineCase(&db));

    // A text that was not written with the status key leaves the status unknown: refused.
    for (const char* garbled : {"@@@@", "QUJDREVGR0g=", "not base 64!"}) {
        Exec(std::string("UPDATE CaseInfo SET EncStatus = '") + garbled + "'");
        m_home->sink->Clear();
        EXPECT_EQ(-1, IsSecureCase(&db)) << garbled;
        // Counted before the next query reads the same text, so the single line belongs to
        // IsSecureCase alone.
        EXPECT_EQ(1, Lines("The case status could not be read", CXLOG_ERROR));
        EXPECT_EQ(-1, IsUnsecuredCase(&db)) << garbled;
        CCaseQuerySet set(&db, true);
        // A change has to know the present bits to keep the others, so with an unknown status it
        // throws.
        EXPECT_THROW(set.RemoveStatusFlags(2, "ctx"), CCXException);
    }
    Exec("DELETE FROM CaseInfo");
    EXPECT_EQ(-1, IsOfflineCase(&db));
    EXPECT_EQ(-1, IsUnsecuredCase(&db));
    // Without a database the answer is 0, not the -1 given for a case whose row is missing.
    EXPECT_EQ(0, QueryCaseStatusFlag(nullptr, 1));
}

// A case without the index of the annotations' primary issue (an issue's deletion looks its
// annotations up by it) gets it when it is opened; a later open finds it there.
TEST_P(CaseDatabase, OpeningACaseGivesItThePrimaryIssueIndex)
{
    AddCaseRow();
    kestrintest::CreateCaseTables(*m_setup, {KestrinSchema::ANNOTATION});
    auto indexed = [&] {
        return Scalar(IsPg() ? "SELECT count(*) FROM pg_indexes WHERE indexname = 'annotationprimaryissueindex' "
                               "AND indexdef LIKE '%ON %annotation %(primaryissue)'"
                             : "SELECT count(*) FROM pragma_index_info('AnnotationPrimaryIssueIndex') "
                               "WHERE name = 'PrimaryIssue'");
    };
    // Shows that creating the table did not bring the index, so the 1 found later comes from the
    // open.
    ASSERT_EQ(0, indexed());
    for (int open = 0; open < 2; ++open) {
        CKestrinDB db;
        ASSERT_TRUE(OpenCase(db)) << open;
        EXPECT_EQ(1, indexed()) << open;
    }
}

TEST_P(CaseDatabase, SetFlagChangesTheFlagsColumnAndTurnsFailuresIntoFalse)
{
    AddCaseRow(22, 1, 1);
    CKestrinDB db;
    ASSERT_TRUE(OpenCase(db));
    // Setting ORs the mask in: 1 with 8 gives 9. Clearing with mask 9 then removes both bits at
    // once.
    EXPECT_TRUE(db.SetFlag(true, 8));
    EXPECT_EQ(9, Scalar("SELECT Flags FROM CaseInfo"));
    EXPECT_TRUE(db.HasFlag(8));
    EXPECT_TRUE(db.SetFlag(false, 9));
    EXPECT_EQ(0, Scalar("SELECT Flags FROM CaseInfo"));
    EXPECT_FALSE(db.HasFlag(9));
    Exec("DELETE FROM CaseInfo");
    m_home->sink->Clear();
    EXPECT_FALSE(db.SetFlag(true, 8));
    EXPECT_EQ(1, Lines("Exception @ CKestrinDB::SetFlag: CKestrinDB::SetFlag Unable to open destination database.",
                       CXLOG_ERROR));
}

TEST_P(CaseDatabase, VerifyingGivesIssuesWithoutARelationshipRowOneAfterTheLargestRank)
{
    AddCaseRow();
    // The mixed case and the insertion order matter: a byte-wise sort would put Beta before alpha,
    // and insertion order would do the same.
    for (const char* name : {"Beta", "alpha", "Gamma", "Delta"})
        Exec(std::string("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (0, '") + name + "', '', '')");
    const long delta = Scalar("SELECT IssueId FROM Issue WHERE Name = 'Delta'");
    Exec("INSERT INTO IssueRelationship (IssueId, Rank) VALUES (" + std::to_string(delta) + ", 7)");
    CKestrinDB db;
    ASSERT_TRUE(OpenCase(db));
    EXPECT_EQ(4, Scalar("SELECT count(*) FROM IssueRelationship"));
    auto rankOf = [&](const char* name) {
        return Scalar(std::string("SELECT Rank FROM IssueRelationship r JOIN Issue i ON i.IssueId = r.IssueId "
                                  "WHERE i.Name = '") + name + "'");
    };
    // Delta keeps its rank 7; the other three follow from 8 in name order without regard to case.
    EXPECT_EQ(7, rankOf("Delta"));
    EXPECT_EQ(8, rankOf("alpha"));
    EXPECT_EQ(9, rankOf("Beta"));
    EXPECT_EQ(10, rankOf("Gamma"));
    db.Close();
    // A second verified open finds a row for each issue and adds none.
    ASSERT_TRUE(OpenCase(db));
    EXPECT_EQ(4, Scalar("SELECT count(*) FROM IssueRelationship"));
}

TEST_P(CaseDatabase, OlderCaseGoesToTheUpgradeCallBackWithTheCopyMarkAndPath)
{
    AddCaseRow(22, 0);
    using namespace KestrinDBUpgradeCallBacks;
    auto descriptor = std::make_shared<SCaseDescriptor>();
    descriptor->path = "/cases/original.mdf";
    UpgradeCallbackPtr callback =
        std::make_shared<CKestrinDBUpgradeCallBack_NoUI>(std::make_shared<CDBUpgradeRulesForDravonClients>(descriptor));
    CKestrinDB db;
    // The mark is set before the open, and the path expected afterwards is the descriptor's, not
    // that of the opened file.
    db.SetOpenedFromCopy(true);
    // The upgrade itself is the upgrader's (its own tests); here only what reaches it.
    OpenCase(db, callback);
    EXPECT_EQ("/cases/original.mdf", db.GetOpenedFromPath());
    EXPECT_EQ(1, Lines("CKestrinDBUpgrader::Upgrade", CXLOG_DEBUG));

    // Without a call-back the default rules refuse any upgrade; an unmarked database keeps no path.
    // (The upgrade above brought the case to the current pair: it is made older again.)
    Exec("UPDATE CaseInfo SET MinorVersion = 0");
    CKestrinDB plain;
    EXPECT_FALSE(OpenCase(plain));
    EXPECT_EQ(1, Lines("Failed to process upgrade.", CXLOG_ERROR));
    EXPECT_EQ("", plain.GetOpenedFromPath());
}

// TEST_P bodies run only for the parameters an instantiation supplies; this line supplies the
// engines for the whole suite.
TAVREL_ENGINE_SUITE(CaseDatabase);
