// Bundles on every engine: ids drawn or kept, dates with their flags, texts cut to their
// columns, the look-up by GUID matching exactly and binding the text, and the dump.
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// Saves bundles through one CBundleTable and reads them back as objects, as raw row counts and as
// a dump. SetUp creates the table and seeds its id counter, which has to happen before the first
// save draws an id. The expected ids and counter values follow from the order of the saves within
// a test, so an extra save or insert shifts the later numbers.
class KestrinBundleTable : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(bundles.CreateTable());
        ASSERT_TRUE(bundles.SeedNextId());
    }
    CBundleTable bundles{m_connection, &owner};
};

TEST_P(KestrinBundleTable, IdsDatesAndTexts)
{
    CKestrinBundle bundle;
    bundle.SetTitleClientGuid("Smith v Jones", "Smith", "guid-1");
    bundle.CaseNumber = "42";
    // Longer than the column: 300 characters go in, and the load below gives back the first 255.
    // The save cuts the text and does not fail.
    bundle.CompanyName = std::string(300, 'c');
    bundle.SetDateCreated(20240101, true);
    // The flag is separate from the date: an invalid date is still stored with its value.
    bundle.SetDateImported(20240202, false);
    ASSERT_TRUE(bundles.Save(1, &bundle));
    EXPECT_EQ(21u, bundle.ID);
    EXPECT_EQ(21u, Counter("dwBundle"));
    bundle.Phone = "555";
    // The bundle now has id 21, so this save updates its row. It still uses up a number: the
    // counter goes from 21 to 22 although no row gets id 22.
    ASSERT_TRUE(bundles.Save(1, &bundle));
    EXPECT_EQ(1, Count("SELECT count(*) FROM BundleCX")) << "the second save updated the row";
    EXPECT_EQ(22u, Counter("dwBundle")) << "the check drew one more";
    EXPECT_EQ(1, Count("SELECT count(*) FROM BundleCX WHERE DateImportedValid = 0 AND DateImported = 20240202"));

    CKestrinBundle loaded;
    ASSERT_TRUE(bundles.Load(1, 21, &loaded));
    EXPECT_EQ(std::string(255, 'c'), loaded.CompanyName);
    EXPECT_EQ("Smith v Jones", loaded.CaseTitle);
    EXPECT_EQ("Smith", loaded.Client);
    EXPECT_EQ("42", loaded.CaseNumber);
    EXPECT_EQ("555", loaded.Phone);
    uint32_t date = 0;
    // Starts as true so that the false read below must come from the loaded bundle; the next call
    // then has to turn it back to true.
    bool valid = true;
    loaded.GetDateImported(date, valid);
    EXPECT_EQ(20240202u, date);
    EXPECT_FALSE(valid);
    loaded.GetDateCreated(date, valid);
    EXPECT_TRUE(valid);
    EXPECT_FALSE(bundles.Load(1, 99, &loaded));

    CKestrinBundle high;
    // An id given by the caller is kept. It lies beyond the counter, which must move up to it, or
    // later bundles would in time be given an id already in use.
    high.SetID(50);
    ASSERT_TRUE(bundles.Save(1, &high));
    CKestrinBundle next;
    ASSERT_TRUE(bundles.Save(1, &next));
    EXPECT_EQ(51u, next.ID) << "the counter was raised past the given id";

    CKestrinBundleList list;
    ASSERT_TRUE(bundles.LoadAll(1, &list));
    // The bundles with ids 21, 50 and 51.
    EXPECT_EQ(3, list.GetCount());
    ASSERT_TRUE(bundles.LoadAll(2, &list));
    EXPECT_EQ(0, list.GetCount()) << "emptied, and true without bundles";
    EXPECT_FALSE(bundles.LoadAll(1, nullptr));
    EXPECT_TRUE(bundles.Delete(1, &high));
    EXPECT_FALSE(bundles.Delete(1, &high));
    EXPECT_FALSE(bundles.Save(1, nullptr));
}

TEST_P(KestrinBundleTable, LookUpByGuidMatchesExactlyAndBindsTheText)
{
    // Letter case, both kinds of quote, the SQL comment mark and a text that reads like a
    // condition: each would fail or find other rows if it were pasted into the statement instead
    // of being bound.
    const std::vector<std::string> guids = {"AbC-1", "o\"quote", "o'apostrophe", "a--b", "x\" OR \"1\"=\"1"};
    for (const std::string& guid : guids) {
        CKestrinBundle bundle;
        // The title repeats the GUID, so the title of the bundle found shows which row the look-up
        // chose.
        bundle.SetTitleClientGuid(guid, "", guid);
        ASSERT_TRUE(bundles.Save(1, &bundle)) << guid;
    }
    for (const std::string& guid : guids) {
        CKestrinBundle found;
        ASSERT_TRUE(bundles.LoadByGuid(1, guid, &found)) << guid;
        EXPECT_EQ(guid, found.CaseTitle);
    }
    CKestrinBundle found;
    // The database files compare texts without regard to case, so a plain equality in SQL would
    // find "AbC-1" here; the look-up has to be stricter than that.
    EXPECT_FALSE(bundles.LoadByGuid(1, "abc-1", &found)) << "letter case counts";
    EXPECT_FALSE(bundles.LoadByGuid(1, "ABC-1", &found));
    // The start of a stored GUID is not enough, and below, the right GUID under another case id
    // finds nothing either.
    EXPECT_FALSE(bundles.LoadByGuid(1, "x", &found));
    EXPECT_FALSE(bundles.LoadByGuid(2, "AbC-1", &found));
    EXPECT_EQ(5, Count("SELECT count(*) FROM BundleCX"));
}

TEST_P(KestrinBundleTable, Dump)
{
    CKestrinBundle bundle;
    bundle.SetTitleClientGuid("T", "C", "G");
    bundle.SetDateUpdated(7, true);
    bundle.SchedulingPage = "http://x";
    ASSERT_TRUE(bundles.Save(1, &bundle));
    CBundleRow row;
    row.CaseItemID = 1;
    row.GUID = "I";
    ASSERT_TRUE(bundles.Insert(row));
    // Insert writes the id it drew back into the row; 21 went to the bundle saved before.
    EXPECT_EQ(22u, row.BundleID) << "an insert always takes a new id";
    // Removes the inserted row again, so that the dump has one bundle to show.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM BundleCX WHERE BundleID = 22", nullptr));
    const std::string path = Temp() + "/dump.txt";
    bundles.Dump(path, 1);
    // Dates that were not set appear as 0 with the flag 0. Text fields are followed by a blank
    // line, numbers are not.
    EXPECT_EQ("Dump of Table BundleCX\n"
              "dwProjID: 1\ndwID: 21\nGUID: G\n\nDateCreated: 0\nDateCreatedValid: 0\nDateImported: 0\n"
              "DateImportedValid: 0\nDateUpdated: 7\nDateUpdatedValid: 1\nCaseTitle: T\n\nCaseNumber: \n\n"
              "CaseType: \n\nClient: C\n\nReference: \n\nVersion: \n\nCompanyName: \n\nPhone: \n\nFax: \n\n"
              "Email: \n\nSchedulingPage: http://x\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinBundleTable);
