// Case locations and the category walk, content lookups by id and name, and attaching a local
// data file, on every engine.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "kestrindb/content/CaseLocationQuerySets.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <filesystem>

namespace {
// Fixture for tests that start with an opened case and run once per engine. Locations are added
// through the query set under test, while categories are written as plain rows, so a test can
// build trees that are broken on purpose.
class CaseLocations : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {}; }
    // The check is an EXPECT because gtest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one. After a failed insert the caller still gets whatever id
    // the set answered.
    unsigned long AddLocation(const char* folder)
    {
        CaseLocationQuerySet set(&m_db);
        unsigned long id = 0;
        EXPECT_TRUE(set.AddLocation(folder, id));
        return id;
    }
    // An empty parent and a location id of 0 are both stored as NULL, meaning a root and a
    // category without a folder of its own. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void AddCategory(const std::string& id, const std::string& parent, long locationId)
    {
        std::vector<_variant_t> values{_variant_t(id), parent.empty() ? _variant_t::Null() : _variant_t(parent),
                                       locationId ? _variant_t(static_cast<int32_t>(locationId)) : _variant_t::Null()};
        std::string error;
        ASSERT_TRUE(m_setup->ExecuteNoRecords("INSERT INTO NavigationCategory (NC_Id, NC_ParentId, LocId, NC_Name, NC_Flags) VALUES (?, ?, ?, 'c', 0)",
                                              values, &error))
            << error;
    }
};

// The category whose branch falls back to the case's Exhibits folder when no category on the way
// up has a location.
constexpr const char* kExhibits = "{D5633862-93B5-4D93-BBD4-1F77E042C420}";
} // namespace

TEST_P(CaseLocations, LocationsAreAddedReadAndDeletedWithTheirEvents)
{
    const unsigned long a = AddLocation("/cases/a"), b = AddLocation("/cases/b");
    EXPECT_NE(a, b);
    CaseLocationQuerySet set(&m_db);
    CString folder;
    EXPECT_TRUE(set.GetLocation(b, folder));
    EXPECT_EQ("/cases/b", folder.str());
    EXPECT_TRUE(set.DeleteLocation(b));
    // The sink is emptied so that the count of 1 covers just the lookup of the deleted location.
    m_home->sink->Clear();
    EXPECT_FALSE(set.GetLocation(b, folder));
    EXPECT_EQ(1, Lines("Location not available", CXLOG_ERROR));
    // Two locations were added and b was deleted, so only a is left.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM CaseLocations"));

    // Inserts raise the before and after events of class 31800; the new id travels with the second.
    SKestrinDBParams params;
    // The flag has to be set before the case object is built from these parameters, which is why a
    // second object is opened here beside the fixture's own.
    params.bRaiseEvents = true;
    CKestrinDB raising(params);
    ASSERT_TRUE(OpenCase(raising));
    kestrintest::CEventRecorder recorder;
    recorder.Subscribe(31800, eBeforeInsert);
    recorder.Subscribe(31800, eAfterInsert);
    CaseLocationQuerySet events(&raising);
    unsigned long id = 0;
    ASSERT_TRUE(events.AddLocation("/cases/c", id));
    using E = kestrintest::CEventRecorder::SEvent;
    // Comparing the whole list checks the order and also that nothing else was raised. The first
    // event carries id 0 because the row has no id until it is inserted.
    EXPECT_EQ((std::vector<E>{{31800, 10, 0, 52}, {31800, 11, static_cast<uint32_t>(id), 52}}), recorder.events);
    raising.Close();
    // The event sender is released by a free function, apart from the case object, and only after
    // the case that raises through it is closed.
    ReleaseKestrinDBEventSender();

    // A failed insert answers the failure id.
    Exec("DROP TABLE CaseLocations");
    // With its table gone the insert cannot succeed. This part stands last because nothing after
    // it could use the locations.
    CaseLocationQuerySet broken(&m_db);
    m_home->sink->Clear();
    EXPECT_FALSE(broken.AddLocation("/x", id));
    // The variable still held the id of the earlier successful insert, so this shows that the
    // failing call overwrites it.
    EXPECT_EQ(0xFFFFFFFFul, id);
    EXPECT_EQ(1, Lines("Failed to insert record into CaseLocation table.", CXLOG_ERROR));
}

TEST_P(CaseLocations, CategoryWalkFindsTheNearestFolderUpTheTree)
{
    // Category ids are GUIDs (uuid on PostgreSQL).
    const std::string kOwn = "{C0DE0000-0000-4000-8000-000000000001}";
    const std::string kGrandparent = "{C0DE0001-0000-4000-8000-000000000002}";
    const std::string kParent = "{C0DE0002-0000-4000-8000-000000000003}";
    const std::string kChild = "{C0DE0003-0000-4000-8000-000000000004}";
    const std::string kPlain = "{C0DE0004-0000-4000-8000-000000000005}";
    const std::string kOrphan = "{C0DE0005-0000-4000-8000-000000000006}";
    const std::string kUnknownRoot = "{C0DE0006-0000-4000-8000-000000000007}";
    const std::string kLoopA = "{C0DE0007-0000-4000-8000-000000000008}";
    const std::string kLoopB = "{C0DE0008-0000-4000-8000-000000000009}";
    const std::string kEmptyLocation = "{C0DE0009-0000-4000-8000-00000000000A}";
    const std::string kNoSuchCategory = "{C0DE000A-0000-4000-8000-00000000000B}";
    AddCategory(kExhibits, "", 0);
    AddCategory(kOwn, kExhibits, AddLocation("/own"));
    AddCategory(kGrandparent, kExhibits, AddLocation("/grand"));
    // Neither the parent nor the child has a location, so a walk from the child passes both and
    // stops at the grandparent's "/grand", not at the Exhibits root above it.
    AddCategory(kParent, kGrandparent, 0);
    AddCategory(kChild, kParent, 0);
    AddCategory(kPlain, kExhibits, 0);
    // This row names a parent that is inserted only on the next line, and the first loop row does
    // the same, so the table has to accept parent ids that have no row yet.
    AddCategory(kOrphan, kUnknownRoot, 0);
    // This root exists but has no location and is not the Exhibits category, so a walk that ends
    // here finds no folder.
    AddCategory(kUnknownRoot, "", 0);
    // The two rows are each other's parent. The walk goes from A to B and back to A, and must
    // notice the return, or it would never end.
    AddCategory(kLoopA, kLoopB, 0);
    AddCategory(kLoopB, kLoopA, 0);
    AddCategory(kEmptyLocation, "", AddLocation(""));
    struct Case {
        std::string category;
        bool found;
        std::string folder;
    };
    const Case cases[] = {
        {kOwn, true, "/own"},
        {kChild, true, "/grand"}, // two levels up
        {kPlain, true, m_db.GetExhibitsFolder()},
        {kExhibits, true, m_db.GetExhibitsFolder()},
        {kOrphan, false, ""},
        {kLoopA, false, ""},
        {kEmptyLocation, false, ""},
        {kNoSuchCategory, false, ""},
    };
    for (const Case& c : cases) {
        // A new directory and a new string for each row keep an earlier answer from passing as
        // this one's.
        CCaseDirectory directory(&m_db);
        CString location;
        EXPECT_EQ(c.found, directory.GetCategoryLocation(location, c.category)) << c.category;
        EXPECT_EQ(c.folder, location.str()) << c.category;
        std::string folder;
        // The case object offers the same lookup, and it must agree with the directory on whether
        // a folder is found.
        EXPECT_EQ(c.found, m_db.GetCategoryFolder(c.category, folder)) << c.category;
    }
    EXPECT_EQ(m_db.GetCaseFolder() + "/Exhibits/", m_db.GetExhibitsFolder());
    // The path joins the folder found by the walk, "/grand" from two levels up, with the name and
    // the .pex extension.
    EXPECT_EQ("/grand/x.pex", m_db.GetCustomNavigationCategoryContentFile(kChild, "x"));
    // The table above has already walked the orphan and the loop and logged their errors, so the
    // sink is emptied before single lines are counted.
    m_home->sink->Clear();
    CCaseDirectory directory(&m_db);
    CString location;
    EXPECT_FALSE(directory.GetCategoryLocation(location, kOrphan));
    // The message names the category where the walk ended, the root without a folder, and not the
    // orphan that was asked for.
    EXPECT_EQ(1, Lines("Can't locate case directory " + kUnknownRoot, CXLOG_ERROR));
    EXPECT_FALSE(directory.GetCategoryLocation(location, kLoopA));
    EXPECT_EQ(1, Lines("come back to", CXLOG_ERROR));
}

TEST_P(CaseLocations, ContentIsFoundByIdAndByNameWithItsValuesBound)
{
    // Engines spell boolean literals differently, so the dialect supplies them for the statements
    // that are put together as text.
    const std::string f = m_setup->GetDialect().BoolLiteral(false), t = m_setup->GetDialect().BoolLiteral(true);
    // The doubled quote is SQL's way to write one apostrophe, so the stored name is O'Brien day 1.
    // Of the four flags only HasVideo is true.
    Exec("INSERT INTO Transcript (GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, Name) VALUES ('tg', " +
         f + ", " + f + ", " + f + ", " + t + ", 0, 'O''Brien day 1')");
    Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage, NavCatID) VALUES ('dg', 'O''Brien letter', " + f + ", " +
         f + ", 1)");
    Exec("INSERT INTO Research (IsVorbex, GUID, Title, IsImage, HasOCR, NavCatID) VALUES (" + f + ", 'rg', 'Notes', " +
         f + ", " + f + ", 1)");
    const long doc = Scalar("SELECT DocumentId FROM Document");
    EXPECT_EQ("dg", m_db.GetGuidFromId(CKestrinDataTypes::eDocument, doc));
    EXPECT_EQ("rg", m_db.GetGuidFromId(CKestrinDataTypes::eResearch, 1));
    // The table has a single row, so an id 100 higher matches nothing and the answer is an empty
    // GUID.
    EXPECT_EQ("", m_db.GetGuidFromId(CKestrinDataTypes::eDocument, doc + 100));
    EXPECT_EQ("", m_db.GetGuidFromId(CKestrinDataTypes::eVideo, 1));
    struct Case {
        int kind;
        const char* name;
        std::string guid;
    };
    // The fourth name would turn the condition true for every row if it were pasted into the SQL,
    // and the letter's GUID would come back. Bound as a value it is just a name that no document
    // has. The last row asks for a name that exists under another kind, which must not be found.
    for (const Case& c : {Case{CKestrinDataTypes::eTranscript, "O'Brien day 1", "tg"},
                          Case{CKestrinDataTypes::eDocument, "O'Brien letter", "dg"},
                          Case{CKestrinDataTypes::eResearch, "Notes", "rg"},
                          Case{CKestrinDataTypes::eDocument, "x' OR '1'='1", ""},
                          Case{CKestrinDataTypes::eOutline, "Notes", ""}}) {
        int32_t id = -5;
        EXPECT_EQ(c.guid, m_db.GetGuidAndIdFromName(c.kind, c.name, id)) << c.name;
        // Each table holds one row, whose id is 1. When nothing is found the id keeps the -5 it
        // was given.
        EXPECT_EQ(c.guid.empty() ? -5 : 1, id) << c.name;
    }
    EXPECT_TRUE(m_db.TranscriptHasVideo("tg"));
    EXPECT_FALSE(m_db.TranscriptHasVideo("tg' OR '1'='1"));
    Exec("DROP TABLE Transcript");
    EXPECT_FALSE(m_db.TranscriptHasVideo("tg")); // a count that cannot run tells of no video
}

TEST_P(CaseLocations, LocalDataFileIsAttachedOnlyWithTheLocalInstance)
{
    if (IsPg())
        GTEST_SKIP() << "PostgreSQL servers show a client no files to attach";
    // A case database file of its own in a case folder.
    const std::string file = Temp() + "/Smith.mdf";
    {
        // The inner block ends the life of the creator and of this direct connection before the
        // same file is opened as a case below.
        CCorvantisDBCreator creator;
        ASSERT_TRUE(creator.CreateEmptyJetDb(file.c_str()));
        creator.ReleaseInterfaces();
        CCorvantisDB local;
        std::string error;
        ASSERT_TRUE(local.Open(file.c_str(), &error)) << error;
        // The tables have to exist before the CaseInfo row can be inserted.
        kestrintest::CreateCaseTables(local);
        ASSERT_TRUE(local.ExecuteNoRecords("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, MinorVersion) "
                                           "VALUES (22, 0, 'smith', 0, 1)",
                                           &error))
            << error;
    }
    const std::string instanceKey = "SOFTWARE\\Microsoft\\Microsoft SQL Server\\TALMERQUORVANE\\MSSQLServer\\CurrentVersion";
    CKestrinDB db;
    UpgradeCallbackPtr none;
    // This call and the next Open have the same arguments. The registry value written between them
    // is the only difference, so it alone decides that the file can be attached.
    EXPECT_FALSE(db.Open(m_user.c_str(), m_password.c_str(), "Smith", m_server.c_str(), true, file.c_str(), "Smith",
                         true, none));
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, instanceKey, "CurrentVersion", "15.0");
    ASSERT_TRUE(db.Open(m_user.c_str(), m_password.c_str(), "Smith", m_server.c_str(), true, file.c_str(), "Smith",
                        true, none));
    EXPECT_TRUE(db.IsAttachedLocalFile());
    EXPECT_EQ(1, db.GetCaseId());

    // A server refused the file (told by the file's error code; as root no file is refused, so
    // the answer is given here) points to the preferred case folder unless the file lies there.
    struct CRefused : CKestrinDB {
        bool IsAccessRefused(const std::string&, const std::string&) override { return true; }
    };
    struct Case {
        bool preferredSet;
        std::string file;
        std::string raisedDetail; // empty: no exception
    };
    const std::string cases = Temp() + "/Cases";
    const Case table[] = {
        {false, Temp() + "/Away/Gone.mdf",
         "Try moving the case to the preferred case folder C:\\VORBEX_TAVREL\\CASES."},
        {true, Temp() + "/Away/Gone.mdf", "Try moving the case to the preferred case folder " + cases + "."},
        {true, Temp() + "/CASES/Gone.mdf", ""}, // the folder's letter case does not count
    };
    for (const Case& c : table) {
        // The registry value stays set for the rows that follow, so the row that expects the
        // default folder has to come first.
        if (c.preferredSet)
            kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", cases);
        CRefused refused;
        try {
            const bool opened = refused.AttachLocalMDF(m_server.c_str(), m_user.c_str(), m_password.c_str(),
                                                       c.file.c_str(), "Gone");
            // Reaching this line means nothing was thrown, so a row that expects a detail fails on
            // the next check. In the same way, an exception on the row without a detail fails in
            // the handler, where the texts are compared.
            EXPECT_TRUE(opened) << c.file;
            EXPECT_EQ("", c.raisedDetail) << c.file;
        } catch (const CCXException& e) {
            EXPECT_EQ(3, e.Kind());
            EXPECT_EQ("Failed to open case.", e.Text());
            EXPECT_EQ(c.raisedDetail, e.Detail()) << c.file;
        }
    }
}

TAVREL_ENGINE_SUITE(CaseLocations);
