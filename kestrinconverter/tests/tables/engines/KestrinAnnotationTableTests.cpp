// Annotations on every engine: the set filled from the two- and the four-table join (authors,
// file names, descriptions, issues, offline state), the kinds of load, the save that resolves
// author and transcript and keeps the issue rows in step, the count, the move to another
// transcript, the transcript's cascade and the dump.
#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tests/tables/support/KestrinContentFixture.h"

using namespace KestrinConv;

namespace {

// Saves, loads, moves and deletes annotations through one CAnnotationTable that shares the
// fixture's connection and owner, then checks the result in the loaded sets and in the rows read
// by plain SQL. SetUp makes the table, its placeholder row and the defaults, and seeds the id
// counters of the offline and issue tables before a test saves into them. AddAnnotation and
// Offline write the data and Load turns a set into sorted texts, so that the two join forms can be
// compared as whole lists. The owner's computerName decides which offline rows count, so tests
// change it between loads.
class KestrinAnnotationTable : public kestrinconvtest::KestrinContentTest {
protected:
    void SetUp() override
    {
        KestrinContentTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here; without this the table calls would run on an engine that is not
        // there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(annotations.CreateTable());
        ASSERT_TRUE(annotations.InsertPlaceholder(1));
        ASSERT_TRUE(annotations.CreateDefaults());
        ASSERT_TRUE(owner.offlineDocs.SeedNextId());
        ASSERT_TRUE(owner.issuesList.SeedNextId());
    }
    // An annotation of the transcript file saved in case 1 with its author and issues.
    uint32_t AddAnnotation(const std::string& file, const std::string& author, const std::vector<uint32_t>& issues,
                           const std::string& comment = "c")
    {
        // The function returns a value, so it has to use EXPECT_TRUE: the ASSERT macros work in
        // void functions only. The id returned is the one Save wrote into the object.
        CKestrinAnnotation annotation;
        annotation.TranscriptFile = file;
        annotation.UserName = author;
        annotation.Comments = comment;
        annotation.Date = 20240102;
        annotation.SetRange(CTranscriptPoint(3, 4, 0), CTranscriptPoint(3, 6, 255));
        for (uint32_t id : issues)
            annotation.Issues->Add(id);
        EXPECT_TRUE(annotations.Save(1, &annotation)) << file;
        return annotation.ID;
    }
    void Offline(uint32_t transcript, uint32_t inactive, const std::string& computer)
    {
        COfflineDocAccessor row{1, 0, transcript, inactive, computer};
        ASSERT_TRUE(owner.offlineDocs.AddRow(row));
    }
    // The set of a load, as (id, author, file, description, offline, issues) texts.
    std::vector<std::string> Load(uint32_t type, bool twoTable, uint32_t transcript = 0, bool expect = true)
    {
        // The set gets no filter, so it has no transcript of its own; kSetTranscript is refused
        // for it, which callers announce with expect = false.
        CAnnotationSet set(nullptr, 0, 1, 0, 0, false);
        EXPECT_EQ(expect, annotations.LoadSet(1, &set, type, transcript, twoTable));
        std::vector<std::string> out;
        for (int i = 0; i < set.GetCount(); ++i) {
            const auto* a = dynamic_cast<const CKestrinAnnotation*>(set.GetAt(i));
            std::string issues;
            // Issue ids are joined in the order the set gives them, not sorted: issues added as
            // {3, 1} must come back as "3,1,".
            for (uint32_t id : a->Issues->GetIds())
                issues += std::to_string(id) + ",";
            out.push_back(std::to_string(a->ID) + " " + a->UserName + " " + a->TranscriptFile + " " +
                          a->TranscriptTitle + " " + std::to_string(a->IsOffline) + " " + issues + " " + a->Comments +
                          " " + std::to_string(a->TranscriptItemID));
        }
        // The order of the objects in a set is not part of what is compared. The sort is by text,
        // which agrees with the order of the ids as long as they have the same number of digits,
        // as 21 to 23 do.
        std::sort(out.begin(), out.end());
        return out;
    }

    CAnnotationTable annotations{m_connection, &owner};
};

TEST_P(KestrinAnnotationTable, BothFormsGiveTheSameObjects)
{
    const uint32_t smith = AddTranscript("smith", "Smith deposition");
    const uint32_t live = AddTranscript("live", "Live feed", 5, true);
    const uint32_t alice = AddUser("alice");
    ASSERT_NE(0u, alice);
    AddAnnotation("smith.ptx", "alice", {3, 1});
    // Save finds the transcript by name without regard to letter case or extension, so "SMITH.rtx"
    // lands on smith.ptx. The unknown author "nobody" becomes "Default" in the loaded object.
    AddAnnotation("SMITH.rtx", "nobody", {});
    AddAnnotation("live.rtx", "alice", {2});
    // No transcript has this name. The save still succeeds, but the annotation goes to the
    // placeholder transcript and stays out of the loads below.
    AddAnnotation("gone.ptx", "alice", {});
    // Written with InsertRow because Save would resolve the transcript itself. The test has not
    // called AddForeignKeys, so a row may name transcript 77 although there is none.
    CAnnotationAccessor orphan;
    orphan.dwProjID = 1;
    orphan.dwID = 40;
    orphan.dwFileID = 77; // no such transcript
    ASSERT_TRUE(annotations.InsertRow(orphan));
    // Four saved annotations and the orphan make five; the condition leaves out the placeholder
    // row, whose id is 0.
    EXPECT_EQ(5, Count("SELECT count(*) FROM AnnotationCX WHERE AnnotationItemID > 0"));
    Offline(live, 0, "HERE");
    Offline(smith, 0, "ELSEWHERE");

    // Ids start at 21 and follow the order of the saves. Annotation 24 (gone.ptx) and 40 (the
    // orphan) are in the table but not in this list. The offline flag is 1 for the live transcript
    // alone, because the row for smith belongs to another computer.
    const std::vector<std::string> expected = {
        "21 alice smith.ptx Smith deposition 0 3,1, c " + std::to_string(smith),
        "22 Default smith.ptx Smith deposition 0  c " + std::to_string(smith),
        "23 alice live.rtx Live feed 1 2, c " + std::to_string(live),
    };
    EXPECT_EQ(expected, Load(CAnnotationTable::kAll, false)) << "those of the placeholder and of a missing transcript are left out";
    EXPECT_EQ(expected, Load(CAnnotationTable::kAll, true));
    const std::vector<std::string> offline = {expected[2]};
    EXPECT_EQ(offline, Load(CAnnotationTable::kOffline, false)) << "only this computer's active offline rows";
    EXPECT_EQ(offline, Load(CAnnotationTable::kOffline, true));
    EXPECT_EQ((std::vector<std::string>{expected[0], expected[1]}), Load(CAnnotationTable::kTranscript, false, smith));
    EXPECT_EQ((std::vector<std::string>{expected[0], expected[1]}), Load(CAnnotationTable::kTranscript, true, smith));

    // Another computer sees the other offline row; an inactive one counts for none.
    owner.computerName = "ELSEWHERE";
    // The two are annotations 21 and 22, both of the smith transcript, whose offline row names
    // this computer.
    EXPECT_EQ(2u, Load(CAnnotationTable::kOffline, false).size());
    EXPECT_EQ(2u, Load(CAnnotationTable::kOffline, true).size());
    // An apostrophe would end a text literal if the name were pasted into the statement. Load also
    // expects success, so an empty result here means that the query ran and found no rows.
    owner.computerName = "O'Brien";
    EXPECT_TRUE(Load(CAnnotationTable::kOffline, false).empty()) << "a name with a quote selects its own rows";

    // The set's own transcript comes from its filter; a set without one is refused.
    owner.computerName = "HERE";
    EXPECT_TRUE(Load(CAnnotationTable::kSetTranscript, false, 0, false).empty());
    // The filter names the live transcript, so the transcript argument of both loads can stay 0.
    // The same set is loaded twice to show that the second load replaces the first: appending
    // would give 2.
    CAnnotationSet own(std::make_unique<CKestrinAnnotationFilter>(live), 0, 1, 0, 0, false);
    ASSERT_TRUE(annotations.LoadSet(1, &own, CAnnotationTable::kSetTranscriptOffline, 0));
    EXPECT_EQ(1, own.GetCount());
    ASSERT_TRUE(annotations.LoadSet(1, &own, CAnnotationTable::kSetTranscript, 0, true));
    EXPECT_EQ(1, own.GetCount()) << "emptied first";
    EXPECT_FALSE(annotations.LoadSet(1, nullptr, CAnnotationTable::kAll, 0));

    uint32_t count = 0;
    // Counts annotations 21, 22 and 23, the same ones that kAll loads, so the count and the load
    // must keep the same conditions.
    ASSERT_TRUE(annotations.Count(1, &count));
    EXPECT_EQ(3u, count) << "not the placeholder, nor those of the placeholder or a missing transcript";
    EXPECT_FALSE(annotations.Count(1, nullptr));
}

TEST_P(KestrinAnnotationTable, ALoadRunsTheSameStatementsWhateverItReads)
{
    const uint32_t first = AddTranscript("first");
    AddUser("alice");
    AddAnnotation("first.ptx", "alice", {1});
    // Gives the number of statements the engine ran for one load, as the difference of its running
    // counter. The offline cache is emptied first; otherwise a later load could be cheaper than
    // the first and the numbers would not compare.
    const auto statements = [&](bool twoTable, const std::string& computer) {
        owner.computerName = computer;
        owner.offlineDocs.ResetCache();
        const uint64_t before = m_connection.GetAdoConnection()->Engine().Counts().statements;
        CAnnotationSet set(nullptr, 0, 1, 0, 0, false);
        EXPECT_TRUE(annotations.LoadSet(1, &set, CAnnotationTable::kAll, 0, twoTable));
        return m_connection.GetAdoConnection()->Engine().Counts().statements - before;
    };
    Offline(first, 0, "HERE");
    // Four measurements with a single annotation: both join forms, each for a computer with an
    // offline row and for one without.
    std::vector<uint64_t> small;
    for (bool twoTable : {false, true})
        for (const char* computer : {"HERE", "NOWHERE"})
            small.push_back(statements(twoTable, computer));
    // Thirty more annotations with two issues each, on thirty transcripts. One query per
    // annotation, per issue list or per transcript would raise the second series by at least 30.
    for (int i = 0; i < 30; ++i) {
        AddTranscript("t" + std::to_string(i));
        AddAnnotation("t" + std::to_string(i) + ".ptx", "alice", {1, 2});
    }
    std::vector<uint64_t> large;
    for (bool twoTable : {false, true})
        for (const char* computer : {"HERE", "NOWHERE"})
            large.push_back(statements(twoTable, computer));
    EXPECT_EQ(small, large) << "no statement per annotation, with or without offline rows here";
}

TEST_P(KestrinAnnotationTable, SavingKeepsTheIssueRowsInStep)
{
    AddTranscript("smith", "Smith deposition");
    AddUser("alice");
    const uint32_t id = AddAnnotation("smith.ptx", "alice", {5, 6, 7});
    // Reads the row ids for issues 5, 6 and 7, with -1 where there is no row. Ids tell more than a
    // count: deleting and inserting all rows again would leave the right number of them but with
    // new ids.
    const auto rows = [&] {
        std::vector<int64_t> out;
        for (uint32_t issue : {5, 6, 7})
            out.push_back(Count("SELECT IssueListItemID FROM IssuesListCX WHERE IssueListID = " + std::to_string(id) +
                                " AND IssueItemID = " + std::to_string(issue)));
        return out;
    };
    const std::vector<int64_t> before = rows();
    ASSERT_TRUE(before[0] > 0 && before[1] > 0 && before[2] > 0);

    CAnnotationSet set(nullptr, 0, 1, 0, 0, false);
    ASSERT_TRUE(annotations.LoadSet(1, &set, CAnnotationTable::kAll, 0));
    ASSERT_EQ(1, set.GetCount());
    auto* annotation = dynamic_cast<CKestrinAnnotation*>(set.GetAt(0));
    // The change is made on an object read back from the table, so Save has to compare its issues
    // with the stored rows and remove the one for 6.
    annotation->Issues->RemoveId(6);
    annotation->Comments = "changed";
    // Emptied so that the text checked after the save can come only from the transcript that Save
    // looked up.
    annotation->TranscriptTitle.clear();
    ASSERT_TRUE(annotations.Save(1, annotation));
    EXPECT_EQ("Smith deposition", annotation->TranscriptTitle) << "the description found is stored back";
    EXPECT_EQ((std::vector<int64_t>{before[0], -1, before[2]}), rows()) << "exactly the dropped issue's row went";
    EXPECT_EQ(1, Count("SELECT count(*) FROM AnnotationCX WHERE Comments = 'changed' AND UserID > 0"));

    // Deleting the annotation takes its remaining issue rows, 5 and 7, along. The second call
    // finds no annotation and gives false.
    EXPECT_TRUE(annotations.Delete(1, annotation));
    EXPECT_EQ(0, Count("SELECT count(*) FROM IssuesListCX"));
    EXPECT_FALSE(annotations.Delete(1, annotation));
    EXPECT_FALSE(annotations.Save(1, nullptr));
}

TEST_P(KestrinAnnotationTable, MovesAndCascades)
{
    const uint32_t from = AddTranscript("from");
    const uint32_t to = AddTranscript("to");
    AddAnnotation("from.ptx", "", {});
    AddAnnotation("from.ptx", "", {});
    AddAnnotation("to.ptx", "", {});
    ASSERT_TRUE(annotations.MoveToTranscript(1, from, to));
    EXPECT_EQ(3, Count("SELECT count(*) FROM AnnotationCX WHERE TranscriptItemID = " + std::to_string(to)));
    // Moving nothing counts as success, so callers need not check first whether the transcript has
    // annotations.
    EXPECT_TRUE(annotations.MoveToTranscript(1, from, to)) << "none left: true";

    // Added only now: the refusal of transcript 999 and the deletions below both depend on these
    // keys.
    ASSERT_TRUE(annotations.AddForeignKeys());
    EXPECT_FALSE(annotations.MoveToTranscript(1, to, 999)) << "no such transcript";
    EXPECT_EQ(3, Count("SELECT count(*) FROM AnnotationCX WHERE TranscriptItemID = " + std::to_string(to)));
    // On PostgreSQL a failed statement blocks an open transaction until it is rolled back, so this
    // move would fail if the refused one had left a transaction behind.
    ASSERT_TRUE(annotations.MoveToTranscript(1, to, from)) << "the connection takes work again";
    // Puts all three annotations back on the transcript that is deleted next, so that the cascade
    // has rows to remove.
    ASSERT_TRUE(annotations.MoveToTranscript(1, from, to));
    CKestrinTranscript gone;
    gone.ID = to;
    ASSERT_TRUE(owner.transcripts.Delete(1, &gone));
    EXPECT_EQ(0, Count("SELECT count(*) FROM AnnotationCX WHERE AnnotationItemID > 0")) << "through fk_AnnotTx";
    CKestrinFolder transcripts;
    // Folder 5 is where AddTranscript put "from", as no other folder was given. Deleting it must
    // reach the new annotation through two keys, folder to transcript and transcript to
    // annotation.
    transcripts.ID = 5;
    AddAnnotation("from.ptx", "", {});
    ASSERT_TRUE(folders.Delete(1, &transcripts));
    EXPECT_EQ(0, Count("SELECT count(*) FROM AnnotationCX WHERE AnnotationItemID > 0")) << "folder, transcript, note";
}

TEST_P(KestrinAnnotationTable, Dump)
{
    CAnnotationAccessor row;
    row.dwProjID = 1;
    row.dwID = 30;
    row.dwUserID = 2;
    row.dwFileID = 0;
    row.dwStartPoint = 5;
    row.dwEndPoint = 6;
    row.dwDate = 7;
    row.szComment = "note";
    // Weight is set but has no line in the expected dump.
    row.Weight = 9;
    ASSERT_TRUE(annotations.InsertRow(row));
    const std::string path = Temp() + "/dump.txt";
    annotations.Dump(path, 1);
    // The first block is the placeholder row from SetUp, with id 0 and empty values; a dump lists
    // it like the others. A blank line follows each comment text.
    EXPECT_EQ("Dump of Table AnnotationCX\n"
              "dwProjID: 1\ndwID: 0\ndwUserID: 0\ndwFileID: 0\ndwStartPoint: 0\ndwEndPoint: 0\ndwDate: 0\nszComment: \n\n"
              "dwProjID: 1\ndwID: 30\ndwUserID: 2\ndwFileID: 0\ndwStartPoint: 5\ndwEndPoint: 6\ndwDate: 7\n"
              "szComment: note\n\n",
              ReadText(path));
}

} // namespace

// Cases written with TEST_P do not run until their suite is instantiated with parameters, so the
// suite has to be named here.
TAVREL_ENGINE_SUITE(KestrinAnnotationTable);
