// The case database object without a server: schema answers, version tests, colours, the
// report call-back and the OCR options question.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/IOCROptionsManager.h"
#include "kestrindb/database/KestrinDBVersionCheck.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
// Members are built in this order and destroyed in reverse: home needs the folder's path, and db
// goes away before the home and the folder it may still use.
struct KestrinDBObject : ::testing::Test {
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
    CKestrinDB db;
};

// Answers with one fixed recognition option, so that a test can change the answer of
// UsesOCROptionTwo just by changing which object is registered.
struct COCROptions : IOCROptionsManager {
    explicit COCROptions(int option) { options.nRecognitionOption = option; }
    SOCROptions GetCurrentOptions() const override { return options; }
    SOCROptions options;
};

// Three different values, so that a getter wired to the wrong colour shows up as a wrong number.
struct CColors : IKestrinColorProvider {
    uint32_t GetColor1() const override { return 1; }
    uint32_t GetColor2() const override { return 2; }
    uint32_t GetColor3() const override { return 3; }
};
} // namespace

TEST_F(KestrinDBObject, SchemaAnswersComeFromTheCaseSchemaAndUnknownsAreEmpty)
{
    EXPECT_EQ("CaseInfo", db.GetTableName(20));
    EXPECT_EQ("CA", db.GetTableAlias(20));
    EXPECT_EQ("EncStatus", db.GetFieldName(20, 5));
    EXPECT_EQ(255, db.GetFieldSize(20, 5));
    EXPECT_EQ(20, db.GetTableId("CaseInfo"));
    // Names are matched with their letter case: "CaseInfo" gives 20 but "caseinfo" gives -1, and
    // the same goes for field names below.
    EXPECT_EQ(-1, db.GetTableId("caseinfo"));
    EXPECT_EQ(6, db.GetFieldIndex(20, "MinorVersion"));
    EXPECT_EQ(-1, db.GetFieldIndex(20, "minorversion"));
    EXPECT_EQ(0, db.GetFirstKeyField(20));
    // 70 equals the table count with reports checked below, so it is the first id past the end;
    // 1000 lies far outside. Each getter then has its own neutral answer: empty text, 0, nullptr,
    // or -1 for an index, since 0 is a valid field index.
    for (unsigned long id : {70ul, 1000ul}) {
        EXPECT_EQ("", db.GetTableName(id));
        EXPECT_EQ("", db.GetTableAlias(id));
        EXPECT_EQ("", db.GetFieldName(id, 0));
        EXPECT_EQ(0, db.GetFieldKind(id, 0));
        EXPECT_EQ(0, db.GetFieldSize(id, 0));
        EXPECT_EQ(nullptr, db.GetTableDef(id));
        EXPECT_EQ(nullptr, db.GetFieldDef(id, 0));
        EXPECT_EQ(-1, db.GetFieldIndex(id, "x"));
        EXPECT_EQ(-1, db.GetFirstKeyField(id));
    }
    // A valid table with a field index equal to the bound of 35, so the first one out of range.
    EXPECT_EQ("", db.GetFieldName(20, 35));
    EXPECT_EQ(70, db.GetTableCountWithReports());
    EXPECT_EQ(68, db.GetCaseTableCount());
    EXPECT_EQ(35, db.GetFieldIndexBound());
}

TEST_F(KestrinDBObject, VersionTestsUseThePairTheObjectHolds)
{
    struct Case {
        unsigned major, minor;
        bool atLeast3_5, atLeastCurrent, current;
    };
    // The rows sit on both sides of each threshold: 18.21 fails and 18.22 passes the first test,
    // 22.0 fails and 22.1 passes the second. 19.0 passes the first although its minor number is
    // below 22, so the major number decides before the minor one. 23.0 is at least current but not
    // current, which takes an exact match.
    const Case cases[] = {
        {0, 0, false, false, false},   {18, 21, false, false, false}, {18, 22, true, false, false},
        {18, 30, true, false, false},  {19, 0, true, false, false},   {22, 0, true, false, false},
        {22, 1, true, true, true},     {23, 0, true, true, false},
    };
    for (const Case& c : cases) {
        db.SetResourceVersion(c.major, c.minor);
        EXPECT_EQ(c.atLeast3_5, CKestrinDBVersionCheck::IsVersionAtLeast3_5(&db)) << c.major << "." << c.minor;
        EXPECT_EQ(c.atLeastCurrent, CKestrinDBVersionCheck::IsVersionAtLeastCurrent(&db)) << c.major << "." << c.minor;
        EXPECT_EQ(c.current, CKestrinDBVersionCheck::IsVersionCurrent(&db)) << c.major << "." << c.minor;
    }
    // Cleared so that the count below covers the null call alone, which must answer false and log
    // one error line.
    home.sink->Clear();
    EXPECT_FALSE(CKestrinDBVersionCheck::IsVersionCurrent(nullptr));
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "db not valid", CXLOG_ERROR));
}

TEST_F(KestrinDBObject, ColoursReportCallBackAndOCROptions)
{
    EXPECT_EQ(0xFFFF00u, db.GetDefaultColor1());
    EXPECT_EQ(0xFFFFu, db.GetDefaultColor2());
    EXPECT_EQ(0xC0C0C0u, db.GetDefaultColor3());
    CColors colors;
    SKestrinDBParams params;
    params.pColorProvider = &colors;
    // The provider goes in with the construction parameters; colors is declared before this object
    // and therefore outlives it.
    CKestrinDB coloured(params);
    EXPECT_EQ(1u, coloured.GetDefaultColor1());
    EXPECT_EQ(3u, coloured.GetDefaultColor3());

    db.CallReportCallback(1, nullptr, "a", "b"); // none set: nothing happens
    // Static, so that the lambda can reach it without capturing anything.
    static int calls = 0;
    db.SetReportCallback([](uint32_t user, int code, int32_t* value, const char*, const char*) {
        calls += static_cast<int>(user) + code + (value ? *value : 0);
    }, 10);
    int32_t value = 100;
    db.CallReportCallback(3, &value, "a", "b");
    // 10 from the user value given at registration, 3 from the code and 100 read through the
    // pointer make 113, so all three arrive and the call-back ran once.
    EXPECT_EQ(113, calls);

    // No registry, or none holding an OCR options manager: true.
    EXPECT_TRUE(db.UsesOCROptionTwo());
    auto registry = ObjReg::CObjectRegistry::Create();
    db.SetObjectRegistry(registry);
    EXPECT_TRUE(db.UsesOCROptionTwo());
    ASSERT_TRUE(registry->Register(&db));
    // The object was registered as a database, yet it is found by the interface asked for, and as
    // the same pointer.
    EXPECT_EQ(&db, registry->Find<IKestrinDBManager>());
    COCROptions one(1), two(2);
    registry->Register(&one);
    EXPECT_FALSE(db.UsesOCROptionTwo());
    // The first manager leaves before the second comes, so the lookup has a single candidate and
    // the answer changes from false for option 1 to true for option 2.
    registry->Unregister(&one);
    registry->Register(&two);
    EXPECT_TRUE(db.UsesOCROptionTwo());
}

TEST_F(KestrinDBObject, OpenByPathRefusesADatabaseThatFailsItsCheck)
{
    const std::string path = folder / "Smith.mdf";
    {
        // The block ends the creator's life before anything else opens the file.
        CCorvantisDBCreator creator;
        ASSERT_TRUE(creator.CreateEmptyJetDb(path.c_str()));
    }
    SKestrinDBParams params;
    params.bRaiseEvents = true;
    CKestrinDB byPath(params);
    kestrintest::CEventRecorder recorder;
    // Subscribed before the first open, so that the refused open can be shown to raise no event
    // and the accepted one exactly one.
    recorder.Subscribe(3000, 21);
    EXPECT_FALSE(byPath.Open(path.c_str(), true)); // no CaseInfo table
    EXPECT_TRUE(recorder.events.empty());
    byPath.Close();
    // With false as second argument the same file opens, although it still has no CaseInfo table.
    ASSERT_TRUE(byPath.Open(path.c_str(), false));
    EXPECT_EQ("Smith", byPath.GetDatabaseName());
    EXPECT_EQ(path, byPath.GetDatabasePath());
    EXPECT_EQ(1u, recorder.events.size());
    kestrintest::CreateCaseTables(byPath, {20, 3, 33});
    // 22 and 1 are the pair that the version test above takes as current; with this row and its
    // table in place the plain Open below succeeds.
    ASSERT_TRUE(byPath.ExecuteSQL("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, MinorVersion) VALUES "
                                  "(22, 0, 'g', 0, 1)"));
    byPath.Close();
    EXPECT_TRUE(byPath.Open(path.c_str()));
    EXPECT_EQ("g", byPath.GetCaseGuid());
    // An empty name does not stick: GetName then answers the file's name without folder and
    // extension.
    byPath.SetName("");
    EXPECT_EQ("Smith", byPath.GetName());
    byPath.Close();
    ReleaseKestrinDBEventSender();
}
