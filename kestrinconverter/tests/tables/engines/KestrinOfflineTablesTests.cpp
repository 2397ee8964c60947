// The offline tables on every engine: which transcripts and published exhibits are offline on
// which computer, the questions answered from the row cache, and the writes that clear it.
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// Checks which transcripts and published exhibits count as offline on a computer. Questions are
// answered from rows cached for one case and computer, so the tests switch between cases and
// computers and write between questions to catch stale answers. Both tables are created and seeded
// before each test, which makes 21 the first id drawn in case 1.
class KestrinOfflineTables : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        // Without this check the tables would be created on a connection the base SetUp may not
        // have opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(docs.CreateTable());
        ASSERT_TRUE(exhibits.CreateTable());
        // Puts the case 1 counter at 20. Rows added with an id of their own do not move it.
        ASSERT_TRUE(docs.SeedNextId());
        ASSERT_TRUE(exhibits.SeedNextId());
    }
    // The case comes last so that it can default to 1, though it is the first field of the row.
    void AddDoc(uint32_t id, uint32_t transcript, uint32_t inactive, const std::string& computer, uint32_t caseId = 1)
    {
        COfflineDocAccessor row{caseId, id, transcript, inactive, computer};
        // A fatal assertion in a helper ends only the helper; the test goes on. AddRow may also
        // change the row's id, which is lost here, so tests that need the id call AddRow
        // themselves.
        ASSERT_TRUE(docs.AddRow(row)) << computer;
    }

    COfflineDocTable docs{m_connection};
    COfflineExTable exhibits{m_connection};
};

TEST_P(KestrinOfflineTables, QuestionsAnswerForTheirOwnCaseAndComputer)
{
    // Without rows the two questions differ: nothing is inactive, so the first is true, but
    // nothing is active either.
    EXPECT_TRUE(docs.NoneInactive(1, "A")) << "no rows: none inactive";
    EXPECT_FALSE(docs.AnyActive(1, "A"));
    // The four rows overlap on purpose: transcript 10 is active on A and inactive on B, 11 is
    // inactive on A, and case 2 has its own 10 on A. An answer taken from the wrong case or
    // computer therefore comes out different.
    AddDoc(1, 10, 0, "A");
    AddDoc(2, 11, 1, "A");
    AddDoc(3, 10, 1, "B");
    AddDoc(4, 10, 0, "A", 2);

    EXPECT_TRUE(docs.IsActive(1, 10, "A"));
    EXPECT_FALSE(docs.IsActive(1, 11, "A")) << "inactive";
    // HasRow ignores the inactive flag, while IsActive needs a row whose flag is 0.
    EXPECT_TRUE(docs.HasRow(1, 11, "A"));
    // The cache was filled for A; B is read again, not answered from A's rows.
    EXPECT_FALSE(docs.IsActive(1, 10, "B"));
    EXPECT_TRUE(docs.HasRow(1, 10, "B"));
    EXPECT_FALSE(docs.HasRow(1, 11, "B"));
    EXPECT_FALSE(docs.AnyActive(1, "B"));
    EXPECT_FALSE(docs.NoneInactive(1, "B"));
    EXPECT_FALSE(docs.HasRow(3, 10, "A")) << "another case is read again too";
    EXPECT_TRUE(docs.IsActive(2, 10, "A"));
    EXPECT_TRUE(docs.AnyActive(1, "A"));
    EXPECT_FALSE(docs.NoneInactive(1, "A"));

    // A write clears the cache: the next question sees it.
    CKestrinOfflineDoc entry;
    // Asked once more so that the cache holds the active row just before the write; a cache left
    // in place would still answer true below.
    ASSERT_TRUE(docs.IsActive(1, 10, "A"));
    // The id alone picks the row to deactivate.
    entry.ID = 1;
    ASSERT_TRUE(docs.Deactivate(1, &entry));
    EXPECT_FALSE(docs.IsActive(1, 10, "A"));
    EXPECT_TRUE(docs.NoneInactive(3, "A")) << "a computer without rows";
}

TEST_P(KestrinOfflineTables, ComputerNamesSelectExactlyThemselves)
{
    // An apostrophe ends a text in SQL, so this name finds its row only if it is treated as data.
    // The second computer, O, is what would be left if the name were cut at the apostrophe.
    const std::string odd = "O'Neil's PC";
    AddDoc(1, 10, 0, odd);
    AddDoc(2, 11, 0, "O");
    AddDoc(3, 12, 0, "x' OR '1'='1");
    EXPECT_TRUE(docs.HasRow(1, 10, odd));
    EXPECT_FALSE(docs.HasRow(1, 11, odd));
    EXPECT_FALSE(docs.HasRow(1, 12, odd));
    // Transcript 10 belongs to another computer; the answer would be true if the OR in the name
    // became part of the condition.
    EXPECT_FALSE(docs.HasRow(1, 10, "x' OR '1'='1"));
    EXPECT_TRUE(docs.HasRow(1, 12, "x' OR '1'='1"));
    EXPECT_EQ(3, Count("SELECT count(*) FROM OfflineDocCX"));

    std::vector<uint32_t> seen;
    // The table object remembers the position between calls: each call gives the next entry, and
    // null marks the end. Leaving the loop early would leave the iteration unfinished.
    while (auto entry = docs.NextForComputer(1, odd)) {
        seen.push_back(entry->GetTranscriptItemID());
        EXPECT_EQ(odd, entry->ComputerName);
        EXPECT_TRUE(entry->IsActive());
    }
    EXPECT_EQ(std::vector<uint32_t>{10}, seen);
    EXPECT_EQ(nullptr, docs.NextForComputer(1, "nobody")) << "an iteration without rows ends at once";
    auto again = docs.NextForComputer(1, odd);
    ASSERT_NE(nullptr, again) << "a finished iteration starts anew";
    EXPECT_EQ(1u, again->ID);
}

TEST_P(KestrinOfflineTables, AddRowSkipsWhatIsOfflineAndMovesATakenId)
{
    AddDoc(5, 10, 0, "A");
    // The id and the flag differ, but case, transcript and computer are the same, and these
    // decide. The call answers true without inserting, so true does not mean that a row was
    // written.
    COfflineDocAccessor same{1, 9, 10, 1, "A"};
    ASSERT_TRUE(docs.AddRow(same));
    EXPECT_EQ(1, Count("SELECT count(*) FROM OfflineDocCX")) << "already offline on A: nothing inserted";
    // Transcript 10 is not yet offline on B, so this row is inserted, but id 5 is taken. The drawn
    // 21 is written back into the caller's row.
    COfflineDocAccessor collides{1, 5, 10, 0, "B"};
    ASSERT_TRUE(docs.AddRow(collides));
    EXPECT_EQ(21u, collides.OfflineDocItemID) << "the taken id 5 was replaced by a drawn one";
    EXPECT_EQ(1, Count("SELECT count(*) FROM OfflineDocCX WHERE OfflineDocItemID = 21 AND ComputerName = 'B'"));

    ASSERT_TRUE(docs.DeleteByTranscript(1, 10));
    EXPECT_EQ(0, Count("SELECT count(*) FROM OfflineDocCX")) << "every computer's row went";
    EXPECT_TRUE(docs.DeleteByTranscript(1, 10)) << "nothing to delete is no failure";
}

TEST_P(KestrinOfflineTables, SavesOfEntries)
{
    // A new entry of id 0 draws its id; one with an id keeps it; names are cut to 15.
    CKestrinOfflineDoc fresh;
    fresh.SetTranscriptItemID(10);
    // Seventeen letters; the row read back ends at O, the fifteenth.
    fresh.ComputerName = "ABCDEFGHIJKLMNOPQ";
    fresh.SetActive(false);
    ASSERT_TRUE(docs.Save(1, &fresh));
    EXPECT_EQ(21u, fresh.ID);
    COfflineDocAccessor row;
    ASSERT_TRUE(docs.LoadRow(1, 21, row));
    EXPECT_EQ("ABCDEFGHIJKLMNO", row.ComputerName);
    EXPECT_EQ(1u, row.IsInactive);
    CKestrinOfflineDoc given;
    // This id is kept and no draw is needed.
    given.ID = 40;
    given.SetTranscriptItemID(11);
    given.ComputerName = "A";
    ASSERT_TRUE(docs.Save(1, &given));
    EXPECT_TRUE(docs.HasRow(1, 11, "A"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM OfflineDocCX WHERE OfflineDocItemID = 40"));

    // An existing document row is only made active again, whatever the entry says.
    CKestrinOfflineDoc again;
    // No id is set: the existing row is found by transcript and computer. The name is the cut one,
    // since that is what is stored.
    again.SetTranscriptItemID(10);
    again.ComputerName = "ABCDEFGHIJKLMNO";
    again.SetActive(false);
    ASSERT_TRUE(docs.Save(1, &again));
    ASSERT_TRUE(docs.LoadRow(1, 21, row));
    // The entry asked for inactive, yet the row went from 1 to 0.
    EXPECT_EQ(0u, row.IsInactive);
    // The rows with ids 21 and 40; the third save added none.
    EXPECT_EQ(2, Count("SELECT count(*) FROM OfflineDocCX"));
    EXPECT_FALSE(docs.Save(1, nullptr));

    // An existing exhibit row takes the entry's inactive flag.
    CKestrinOfflinePubExhibit ex;
    ex.PubExhibitID = 7;
    ex.ComputerName = "A";
    ASSERT_TRUE(exhibits.Save(1, &ex));
    EXPECT_EQ(21u, ex.ID);
    // Any value other than 0 is meant as inactive: 5 is stored as 1, and the Count below reads the
    // column itself.
    ex.IsInactive = 5;
    ASSERT_TRUE(exhibits.Save(1, &ex));
    EXPECT_EQ(1, Count("SELECT IsInactive FROM OfflineExCX WHERE OfflinePubExhibitItemID = 21"));
    EXPECT_FALSE(exhibits.IsActive(1, 7, "A"));
    // The way back: unlike a document, an exhibit follows its entry in both directions.
    ex.IsInactive = 0;
    ASSERT_TRUE(exhibits.Save(1, &ex));
    EXPECT_TRUE(exhibits.IsActive(1, 7, "A"));
    EXPECT_EQ(1, Count("SELECT count(*) FROM OfflineExCX"));
}

TEST_P(KestrinOfflineTables, FindForComputerAnswersOneExhibitsRow)
{
    // Row b shares the exhibit with a, and c shares the computer with a, so a search by only one
    // of the two could give the wrong row.
    COfflineExAccessor a{1, 1, 7, 0, "A"}, b{1, 2, 7, 1, "B"}, c{1, 3, 8, 0, "A"};
    ASSERT_TRUE(exhibits.AddRow(a));
    ASSERT_TRUE(exhibits.AddRow(b));
    ASSERT_TRUE(exhibits.AddRow(c));
    // The row is inactive and is found all the same; the flag is handed on in the entry.
    auto found = exhibits.FindForComputer(1, 7, "B");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(2u, found->ID);
    EXPECT_EQ(7u, found->PubExhibitID);
    EXPECT_EQ(1u, found->IsInactive);
    EXPECT_EQ(nullptr, exhibits.FindForComputer(1, 9, "A"));
    EXPECT_EQ(nullptr, exhibits.FindForComputer(2, 7, "A"));
    // Removes exhibit 7 from both computers; the row of exhibit 8 on A stays.
    ASSERT_TRUE(exhibits.DeleteByPubExhibit(1, 7));
    EXPECT_EQ(nullptr, exhibits.FindForComputer(1, 7, "A"));
    EXPECT_TRUE(exhibits.HasRow(1, 8, "A"));
    CKestrinOfflinePubExhibit gone;
    gone.ID = 99;
    EXPECT_FALSE(exhibits.Deactivate(1, &gone)) << "no row of the id: nothing written";
}

TEST_P(KestrinOfflineTables, KeysCountersAndDumps)
{
    // Having no key to add counts as success.
    EXPECT_TRUE(exhibits.AddForeignKeys()) << "the exhibit side has no key";
    // The transcript table is made by hand, with the case and the transcript as its primary key,
    // because the document table's foreign key has to refer to one.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "CREATE TABLE TranscriptCX (CaseItemID INTEGER NOT NULL, TranscriptItemID INTEGER NOT NULL, "
        "PRIMARY KEY (CaseItemID, TranscriptItemID))",
        nullptr));
    ASSERT_TRUE(docs.AddForeignKeys());
    // The transcript must exist before its offline row, as the key is now enforced.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO TranscriptCX VALUES (1, 10)", nullptr));
    AddDoc(1, 10, 0, "A");
    COfflineDocAccessor orphan{1, 2, 11, 0, "A"};
    EXPECT_FALSE(docs.AddRow(orphan)) << "no such transcript";
    // Only the transcript is deleted here; the key takes the offline row along.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM TranscriptCX", nullptr));
    EXPECT_EQ(0, Count("SELECT count(*) FROM OfflineDocCX")) << "deleted with its transcript";

    // Still the seeded 20: the rows of this test brought their own ids, and the refused one drew
    // nothing.
    EXPECT_EQ(20u, Counter("dwOfflineDocRef"));
    EXPECT_EQ(20u, Counter("dwOfflinePubExhibit"));
    // The transcript went with the delete above and has to be back before another offline row can
    // refer to it.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("INSERT INTO TranscriptCX VALUES (1, 10)", nullptr));
    AddDoc(3, 10, 1, "O'Neil");
    COfflineExAccessor ex{1, 4, 7, 0, "B"};
    ASSERT_TRUE(exhibits.AddRow(ex));
    const std::string path = Temp() + "/dump.txt";
    docs.Dump(path, 1);
    // Added to the file docs.Dump has begun, so the order of the two calls is the order of the
    // expected text.
    exhibits.Dump(path, 1);
    // The dump uses its own labels, such as dwDocID for the transcript, and the name appears with
    // its plain apostrophe.
    EXPECT_EQ("Dump of Table OfflineDocCX\n"
              "dwProjID: 1\ndwID: 3\ndwDocID: 10\ndwInactive: 1\nszComputerName: O'Neil\n\n"
              "Dump of Table OfflineExCX\n"
              "dwProjID: 1\ndwID: 4\ndwPubExhibitID: 7\ndwInactive: 0\nszComputerName: B\n\n",
              ReadText(path));
}

} // namespace

// Names the fixture whose TEST_P bodies are to be run; a test added above needs no entry of its
// own here.
TAVREL_ENGINE_SUITE(KestrinOfflineTables);
