// The issue writer on every engine: nothing to save, new issues with a parent after its child,
// changed and deleted issues with the annotations they touch, a long deletion list, the
// refusal of an unsaved parent and a fault part way through; the merger's issues stored
// through it; and the issue links of annotations.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/issues/CIssueDbWriter.h"
#include "kestrindb/issues/CIssueMerger.h"
#include "kestrindb/issues/IssueIdListTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <map>

namespace {
namespace KS = KestrinSchema;

// Builds an issue in memory and writes nothing to the case. The default id marks it as new, while
// a real id makes it stand for a stored row. Colour 5 differs from the 1 that AddIssue stores.
std::shared_ptr<CIssueData> Issue(const std::string& name, int32_t rank, const std::string& numbering,
                                  std::shared_ptr<CIssueData> parent = nullptr, uint32_t id = kUnsavedIssueId)
{
    auto issue = std::make_shared<CIssueData>();
    issue->m_nId = id;
    issue->m_strName = name;
    issue->m_nColor = 5;
    issue->m_nRank = rank;
    issue->m_strNumbering = numbering;
    // The child shares ownership of its parent. Both lead to the same object, so an id the save
    // gives the parent can be read through the child as well.
    issue->m_pParent = std::move(parent);
    return issue;
}

// The list shares the issues with the caller and does not copy them, so a test can read the id
// given by a save from its own pointer, as it does with "More".
CIssueDataList List(std::initializer_list<std::shared_ptr<CIssueData>> issues)
{
    CIssueDataList list;
    list.insert(list.end(), issues.begin(), issues.end());
    return list;
}

// Fixture for the writer, the merger and the issue links. AddIssue and AddAnnotation put the
// starting rows in with plain SQL, m_writer then changes the case, and the short readers below
// fetch the result from the tables, so the writer is not asked to confirm its own work.
class IssueWriter : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::ANNOTATION, KS::ISSUEANNOTATION}; }

    uint32_t AddIssue(const std::string& name, long parent = 0, int rank = 1)
    {
        // Numbering '1.0' and an empty SortOrder are the same for all rows made here, so another
        // value found after a save was put there by the writer.
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (1, " + Quoted(name) + ", '1.0', '')");
        const long id = Scalar("SELECT MAX(IssueId) FROM Issue");
        Exec("INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (" + std::to_string(id) + ", " +
             (parent ? std::to_string(parent) : std::string("NULL")) + ", " + std::to_string(rank) + ")");
        return static_cast<uint32_t>(id);
    }
    // An annotation with that primary issue (0: none), linked to each listed issue.
    uint32_t AddAnnotation(uint32_t primary, const std::vector<uint32_t>& links = {}, long transcript = 0)
    {
        const std::string f = Bool(false);
        // The primary issue is not compared with the links. Tests use this to make annotations
        // whose primary issue has no link row. Transcript 0 is stored as NULL.
        Exec("INSERT INTO Annotation (UserId, DocumentId, TranscriptId, Comments, Attachment, FollowUpFlag, "
             "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
             "RepresentativeTextCache, IsQuickMark, PrimaryIssue) VALUES (1, 1, " +
             (transcript ? std::to_string(transcript) : std::string("NULL")) + ", '', '', " + f +
             ", 0, 0, 0, 0, 0, 0, '', " + f + ", " + (primary ? std::to_string(primary) : std::string("NULL")) + ")");
        const auto id = static_cast<uint32_t>(Scalar("SELECT MAX(AnnotationId) FROM Annotation"));
        for (uint32_t issue : links)
            Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (" + std::to_string(issue) + ", " +
                 std::to_string(id) + ")");
        return id;
    }
    // The tests expect -1 from this for an annotation left without a primary issue.
    long Primary(uint32_t annotation)
    {
        return Scalar("SELECT PrimaryIssue FROM Annotation WHERE AnnotationId = " + std::to_string(annotation));
    }
    long Count(const std::string& table) { return Scalar("SELECT COUNT(*) FROM " + table); }
    // Joins parent and rank as "parent/rank" so that one comparison checks both. A root of rank 3
    // reads "<null>/3".
    std::string Relationship(uint32_t issue)
    {
        return Text("SELECT ParentIssueId FROM IssueRelationship WHERE IssueId = " + std::to_string(issue)) + "/" +
               Text("SELECT Rank FROM IssueRelationship WHERE IssueId = " + std::to_string(issue));
    }

    // Takes the message boxes the writer raises and keeps a record of them, which the tests read
    // with CallsOf.
    uitest::CScriptedUIServices m_ui;
    CIssueDbWriter m_writer;
};

} // namespace

TEST_P(IssueWriter, NothingToSaveStoresNothingAndKeepsTheOutList)
{
    // The 7 is a marker. With nothing to save the call succeeds without clearing the list, whereas
    // a save that changes or deletes issues replaces what the list held.
    std::vector<uint32_t> out{7};
    EXPECT_TRUE(m_writer.SaveIssues(m_db, {}, {}, {}, out));
    EXPECT_EQ(std::vector<uint32_t>{7}, out);
    EXPECT_EQ(0, Count("Issue"));
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
}

TEST_P(IssueWriter, NewIssuesTakeTheirOwnIdsAndParentsInAnyOrder)
{
    const uint32_t stored = AddIssue("Stored");
    // This issue serves as a parent and is in none of the lists passed to the save. Its id alone
    // is enough for "Under stored" to be placed below it.
    auto storedIssue = Issue("Stored", 1, "1.0", nullptr, stored);
    auto parent = Issue("O'Brien", 3, "3");
    auto child = Issue("Child", 1, "3.1", parent);
    auto grandChild = Issue("Grandchild", 2, "3.1.2", child);
    auto underStored = Issue("Under stored", 1, "1.1", storedIssue);
    CIssueDataList added;
    // The deepest issue comes first on purpose. A relationship row needs the parent's id, which
    // the parent does not have until it is inserted, so working straight down the list would fail
    // on the first entry.
    added.push_back(grandChild);
    added.push_back(child);
    added.push_back(parent);
    added.push_back(underStored);
    std::vector<uint32_t> out{99};
    ASSERT_TRUE(m_writer.SaveIssues(m_db, added, {}, {}, out));
    EXPECT_EQ(std::vector<uint32_t>{99}, out) << "new issues touch no annotation";

    for (const auto& issue : added) {
        // The save writes the new ids back into the caller's issues, and the name read under each
        // id shows that no two were swapped.
        ASSERT_NE(kUnsavedIssueId, issue->m_nId);
        EXPECT_EQ(issue->m_strName, Text("SELECT Name FROM Issue WHERE IssueId = " + std::to_string(issue->m_nId)));
    }
    // The parent was given numbering "3" and is stored as "3.0": a single number gets ".0" added.
    EXPECT_EQ("3.0", Text("SELECT Numbering FROM Issue WHERE IssueId = " + std::to_string(parent->m_nId)));
    // The sort order is derived from the numbering, so the caller does not supply it.
    EXPECT_EQ(CIssueData::GetSortOrderKey("3.1.2"),
              Text("SELECT SortOrder FROM Issue WHERE IssueId = " + std::to_string(grandChild->m_nId)));
    EXPECT_EQ("<null>/3", Relationship(parent->m_nId));
    EXPECT_EQ(std::to_string(parent->m_nId) + "/1", Relationship(child->m_nId));
    EXPECT_EQ(std::to_string(child->m_nId) + "/2", Relationship(grandChild->m_nId));
    EXPECT_EQ(std::to_string(stored) + "/1", Relationship(underStored->m_nId));
    // The quote must arrive as one character. The doubled quote here is just how SQL writes it
    // inside a literal.
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM Issue WHERE Name = 'O''Brien'"));

    // AddIssues is the same save without changed or deleted issues.
    auto more = Issue("More", 4, "4.0");
    EXPECT_TRUE(m_writer.AddIssues(m_db, List({more})));
    EXPECT_EQ("<null>/4", Relationship(more->m_nId));
}

TEST_P(IssueWriter, ChangedAndDeletedIssuesListTheAnnotationsTheyTouch)
{
    // C starts below A with rank 2. The first case moves it below B with rank 7, and the second
    // then deletes B.
    const uint32_t a = AddIssue("A"), b = AddIssue("B"), c = AddIssue("C", a, 2);
    const uint32_t onA = AddAnnotation(a, {a, c});
    const uint32_t onB = AddAnnotation(b, {b, a});
    const uint32_t onC = AddAnnotation(c, {c});
    // Linked to A but without a primary issue, so it turns up in neither out list.
    AddAnnotation(0, {a});

    struct Case {
        const char* name;
        bool changeC;
        std::vector<uint32_t> deleted;
        std::vector<uint32_t> out;
    };
    // Run in order: each works on what the one before left.
    const Case cases[] = {
        {"changed only", true, {}, {onC}},
        {"deleted only", false, {b}, {onB}},
    };
    for (const Case& k : cases) {
        CIssueDataList changed;
        if (k.changeC)
            changed.push_back(Issue("C renamed", 7, "2", Issue("B", 1, "1.0", nullptr, b), c));
        // The marker 1234 must be gone afterwards, since a save that touches issues fills the list
        // anew.
        std::vector<uint32_t> out{1234};
        ASSERT_TRUE(m_writer.SaveIssues(m_db, {}, changed, k.deleted, out)) << k.name;
        EXPECT_EQ(k.out, out) << k.name;
    }
    EXPECT_EQ("C renamed", Text("SELECT Name FROM Issue WHERE IssueId = " + std::to_string(c)));
    EXPECT_EQ("2.0", Text("SELECT Numbering FROM Issue WHERE IssueId = " + std::to_string(c)));
    // C's parent was B, deleted since: the row keeps the id it was given.
    EXPECT_EQ(std::to_string(b) + "/7", Relationship(c));
    // onB was linked to B and A. With B deleted its primary issue moves to A.
    EXPECT_EQ(static_cast<long>(a), Primary(onB)) << "the lowest remaining link";
    EXPECT_EQ(static_cast<long>(a), Primary(onA));
    // Deleting an issue clears its own row, its links and its relationship row; rows left in any
    // of the three tables would point at nothing.
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM Issue WHERE IssueId = " + std::to_string(b)));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE IssueId = " + std::to_string(b)));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM IssueRelationship WHERE IssueId = " + std::to_string(b)));
}

TEST_P(IssueWriter, LongDeletionListsMoveEveryPrimaryIssueToTheLowestOneLeft)
{
    std::vector<uint32_t> issues;
    for (int i = 0; i < 260; ++i)
        issues.push_back(AddIssue("Issue " + std::to_string(i)));
    // Deleted: every issue but ten, picked from across the id range, so that the parts of the
    // list (500 a statement) and the survivors interleave.
    std::vector<uint32_t> deleted, kept;
    // Positions 5, 31, 57 and so on up to 239 are kept, which makes 10 of 260 and leaves 250 to
    // delete.
    for (size_t i = 0; i < issues.size(); ++i)
        (i % 26 == 5 ? kept : deleted).push_back(issues[i]);
    ASSERT_EQ(250u, deleted.size());
    // Reversed, the list runs from the highest id to the lowest, so the writer cannot count on
    // getting ids in rising order. deleted[0] is now the last issue added.
    std::reverse(deleted.begin(), deleted.end());

    // Annotations on a deleted issue: linked to kept ones (highest first), to deleted ones only,
    // or to nothing; one on a kept issue that no deletion touches.
    const uint32_t toLowestKept = AddAnnotation(deleted[0], {deleted[0], kept[9], kept[3], deleted[200]});
    const uint32_t toNone = AddAnnotation(deleted[10], {deleted[10], deleted[249]});
    const uint32_t unlinked = AddAnnotation(deleted[249]);
    // One of its links is deleted, but its primary issue stays, so it must not be in the out list.
    const uint32_t untouched = AddAnnotation(kept[0], {kept[0], deleted[5]});
    std::vector<uint32_t> touched;
    for (int i = 0; i < 40; ++i)
        touched.push_back(AddAnnotation(deleted[static_cast<size_t>(i * 6)], {kept[static_cast<size_t>(i % 10)]}));

    std::vector<uint32_t> out;
    const uint64_t before = m_db.GetConnection()->Engine().Counts().statements;
    ASSERT_TRUE(m_writer.SaveIssues(m_db, {}, {}, deleted, out));
    // Set statements over the whole list, not one a deleted issue or a touched annotation.
    EXPECT_LT(m_db.GetConnection()->Engine().Counts().statements - before, 40u);
    std::vector<uint32_t> expected = touched;
    expected.insert(expected.end(), {toLowestKept, toNone, unlinked});
    // The out list is expected in rising id order. The last three were added to the case before
    // the forty, so they belong at the front.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, out);

    EXPECT_EQ(static_cast<long>(kept[3]), Primary(toLowestKept));
    // With no kept issue to move to, the primary issue is cleared and not left on a deleted id.
    EXPECT_EQ(-1, Primary(toNone));
    EXPECT_EQ(-1, Primary(unlinked));
    EXPECT_EQ(static_cast<long>(kept[0]), Primary(untouched));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(static_cast<long>(kept[static_cast<size_t>(i % 10)]), Primary(touched[static_cast<size_t>(i)]));
    EXPECT_EQ(10, Count("Issue"));
    EXPECT_EQ(10, Count("IssueRelationship"));
    // Both links of this annotation led to deleted issues, so no link row of it remains.
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(toNone)));
}

TEST_P(IssueWriter, AnUnsavedParentOutsideTheNewListIsRefusedBeforeWriting)
{
    const uint32_t a = AddIssue("A");
    // Neither stored nor in the list of new issues, so no id for it could be known by the time "A"
    // is written.
    auto unsaved = Issue("Nowhere", 1, "9.0");
    // Nothing is wrong with "New" itself. It is here to show that the refusal comes before the
    // first insert: the issue count stays 1 and its id stays unsaved.
    CIssueDataList added = List({Issue("New", 2, "2.0")});
    CIssueDataList changed = List({Issue("A", 1, "9.1", unsaved, a)});
    std::vector<uint32_t> out{3};
    EXPECT_FALSE(m_writer.SaveIssues(m_db, added, changed, {}, out));
    EXPECT_EQ(1, Count("Issue"));
    EXPECT_EQ("1.0", Text("SELECT Numbering FROM Issue WHERE IssueId = " + std::to_string(a)));
    EXPECT_EQ(kUnsavedIssueId, added[0]->m_nId);
    EXPECT_EQ(std::vector<uint32_t>{3}, out);
    // The log names both the parent and the issue, which lets a user find the pair at fault.
    EXPECT_EQ(1, Lines("the parent \"Nowhere\" of the issue \"A\" is not saved", CXLOG_ERROR));
    // So is a changed issue that was never stored: its update would change no row.
    EXPECT_FALSE(m_writer.SaveIssues(m_db, added, List({Issue("Never stored", 1, "1.0")}), {}, out));
    EXPECT_EQ(1, Lines("the changed issue \"Never stored\" has never been saved", CXLOG_ERROR));
    EXPECT_EQ(1, Count("Issue"));
}

TEST_P(IssueWriter, AFaultPartWayThroughLeavesTheCaseAsItWas)
{
    const uint32_t a = AddIssue("A"), b = AddIssue("B");
    const uint32_t onB = AddAnnotation(b, {b, a});
    struct Fault {
        const char* name;
        const char* drop; // the table dropped before the save
    };
    // Dropping IssueRelationship fails the save after the first issue was inserted; dropping
    // IssueAnnotation fails it in the deletions, after the inserts and updates.
    for (const Fault& f : {Fault{"relationship insert", "IssueRelationship"}, Fault{"deletion", "IssueAnnotation"}}) {
        // Counted before the rename, because in the second round this is the very table that goes
        // away.
        const long links = Count("IssueAnnotation");
        // A rename makes the writer's statement fail just as a drop would, but keeps the rows so
        // that they can be put back and compared.
        Exec(std::string("ALTER TABLE ") + f.drop + " RENAME TO Dropped");
        // Built anew in each round, so that the id check below starts from an unsaved issue.
        CIssueDataList added = List({Issue("New", 3, "3.0")});
        CIssueDataList changed = List({Issue("A changed", 1, "1.0", nullptr, a)});
        std::vector<uint32_t> out{42};
        // Without this the second round would also count the first round's message box.
        m_ui.ClearCalls();
        EXPECT_FALSE(m_writer.SaveIssues(m_db, added, changed, {b}, out)) << f.name;
        // The name must be restored before the checks, which read IssueAnnotation, and before the
        // next round, which needs the name Dropped to be free.
        Exec(std::string("ALTER TABLE Dropped RENAME TO ") + f.drop);

        // Two are A and B. The insert of "New" had already been made when the fault came, so it
        // must have been rolled back.
        EXPECT_EQ(2, Count("Issue")) << f.name;
        EXPECT_EQ("A", Text("SELECT Name FROM Issue WHERE IssueId = " + std::to_string(a))) << f.name;
        EXPECT_EQ(static_cast<long>(b), Primary(onB)) << f.name;
        EXPECT_EQ(links, Count("IssueAnnotation")) << f.name;
        // The issue in memory goes back with the tables. Keeping an id here would make a later
        // save treat it as stored.
        EXPECT_EQ(kUnsavedIssueId, added[0]->m_nId) << f.name;
        EXPECT_EQ(std::vector<uint32_t>{42}, out) << f.name;
        const auto boxes = m_ui.CallsOf("MessageBox");
        ASSERT_EQ(1u, boxes.size()) << f.name;
        EXPECT_EQ("An error occurred while saving changes!", boxes[0].text);
    }
    // The case takes the same save once the fault is gone.
    std::vector<uint32_t> out;
    EXPECT_TRUE(m_writer.SaveIssues(m_db, {}, {}, {b}, out));
    // The list holds onB again, which shows that the two failed rounds left B and its annotation
    // in place.
    EXPECT_EQ(std::vector<uint32_t>{onB}, out);
}

TEST_P(IssueWriter, MergedIssuesAreStoredAndMapped)
{
    CIssueMerger merger;
    // Incoming ids 101 to 110 carry the names "Issue A" to "Issue J".
    for (uint32_t i = 1; i <= 10; ++i)
        merger.AddIncomingIssue(100 + i, "Issue " + std::string(1, static_cast<char>('A' + i - 1)), 3);
    // Equal to "Issue C" apart from case, so the eleven incoming issues make ten new ones.
    merger.AddIncomingIssue(200, "issue c", 4);
    merger.MergeIssues();
    ASSERT_EQ(10u, merger.GetNewIssues().size());
    ASSERT_TRUE(m_writer.AddIssues(m_db, merger.GetNewIssues()));

    std::map<uint32_t, uint32_t> ids;
    // Read after AddIssues, since the new issues have no ids of the case before that. The map has
    // keys 101 to 110; the doubled 200 has no entry.
    merger.GetNewIssueIdMap(ids);
    ASSERT_EQ(10u, ids.size());
    for (uint32_t i = 1; i <= 10; ++i) {
        const uint32_t id = ids.at(100 + i);
        EXPECT_EQ("Issue " + std::string(1, static_cast<char>('A' + i - 1)),
                  Text("SELECT Name FROM Issue WHERE IssueId = " + std::to_string(id)));
        // Numbers follow the order of arrival: 101 gets "1.0" and 110 gets "10.0".
        EXPECT_EQ(std::to_string(i) + ".0", Text("SELECT Numbering FROM Issue WHERE IssueId = " + std::to_string(id)));
        // Starts as true so that the false expected below must have been set by the call. False
        // means that the issue was new and not found in the case.
        bool matched = true;
        EXPECT_EQ(id, merger.LookupMergedId(100 + i, matched));
        EXPECT_FALSE(matched);
    }
    EXPECT_EQ(10, Count("IssueRelationship"));
}

TEST_P(IssueWriter, MergerMatchesTheCasesIssues)
{
    const uint32_t damages = AddIssue("Damages", 0, 1);
    const uint32_t liability = AddIssue("Liability", 0, 2);
    // Its rank 1 counts below "Damages" only. The top-level ranks in use are 1 and 2, which makes
    // 3 the next free one.
    AddIssue("Lost profits", damages, 1);

    CIssueMerger merger;
    ASSERT_TRUE(merger.LoadKnownIssues(&m_db));
    // The known issues include the nested one, so incoming names can be compared with all levels.
    ASSERT_EQ(3u, merger.GetKnownIssues().size());
    merger.AddIncomingIssue(7, "LIABILITY", 1);
    merger.AddIncomingIssue(8, "Causation", 1);
    merger.MergeIssues();
    bool matched = false;
    EXPECT_EQ(liability, merger.LookupMergedId(7, matched));
    EXPECT_TRUE(matched) << "a stored issue is matched by name without regard to case";
    ASSERT_EQ(1u, merger.GetNewIssues().size());
    EXPECT_EQ(3, merger.GetNewIssues()[0]->m_nRank) << "the next free rank after the case's top-level issues";
    EXPECT_EQ("3.0", merger.GetNewIssues()[0]->m_strNumbering);
    ASSERT_TRUE(m_writer.AddIssues(m_db, merger.GetNewIssues()));
    EXPECT_EQ(4, Count("Issue"));

    // An unreadable case leaves the known list empty.
    Exec("DROP TABLE IssueRelationship");
    CIssueMerger unread;
    EXPECT_FALSE(unread.LoadKnownIssues(&m_db));
    EXPECT_TRUE(unread.GetKnownIssues().empty());
    EXPECT_FALSE(unread.LoadKnownIssues(nullptr));
}

// ---- issue links of annotations ----

using IssueLinks = IssueWriter;

TEST_P(IssueLinks, LinksAreAddedOnceAndReadBack)
{
    const uint32_t annotation = AddAnnotation(0);
    // The doubled 3 must give one row. Issues 3, 5 and 8 have no rows in Issue, as these calls
    // work on the link table.
    EXPECT_TRUE(CBasicIssueIdListQuerySet::AddIssuesToAnnotation(&m_db, annotation, {3, 3, 5}));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE IssueId = 3"));
    EXPECT_TRUE(CBasicIssueIdListQuerySet::AddIssuesToAnnotation(&m_db, annotation, {}));
    // The 5 is there already and is passed over while 8 is added, which makes three rows: 3, 5 and
    // 8.
    EXPECT_TRUE(CBasicIssueIdListQuerySet::AddIssuesToAnnotation(&m_db, annotation, {5, 8}));
    EXPECT_EQ(3, Count("IssueAnnotation"));

    CBasicIssueIdListQuerySet set(&m_db);
    set.AssociateIssueWithAnnotation(annotation, 8);
    set.AssociateIssueWithAnnotation(annotation, 8);
    // The repeated pair above adds nothing, but this one is new and makes four rows, although 9999
    // has no Annotation row.
    set.AssociateIssueWithAnnotation(9999, 8);
    EXPECT_EQ(4, Count("IssueAnnotation"));

    const long transcript = AddTranscript("Deposition"), other = AddTranscript("Hearing");
    AddAnnotation(0, {4, 6}, transcript);
    AddAnnotation(0, {7}, other);
    const std::vector<unsigned long> none, both{annotation, 9999};
    struct Case {
        const char* name;
        std::unique_ptr<CBasicIssueIdListQuerySet> set;
        std::vector<uint32_t> ids;
    };
    // Match keeps the given issue and negative match keeps the others. For two annotations the 8
    // comes twice, once for each, so the list is not reduced to distinct ids. The transcript set
    // must leave out 7, which belongs to the other transcript.
    Case cases[] = {
        {"annotation", std::make_unique<CAnnotIssueIdListQuerySet>(&m_db, annotation), {3, 5, 8}},
        {"match", std::make_unique<CAnnotIssueMatchIssueIdListQuerySet>(&m_db, annotation, 5), {5}},
        {"negative match", std::make_unique<CAnnotIssueNegativeMatchIssueIdListQuerySet>(&m_db, annotation, 5), {3, 8}},
        {"annotations", std::make_unique<CAnnotsIssueIdListQuerySet>(&m_db, both), {3, 5, 8, 8}},
        {"no annotations", std::make_unique<CAnnotsIssueIdListQuerySet>(&m_db, none), {}},
        {"transcript", std::make_unique<CTxAnnotsIssueIdListQuerySet>(&m_db, static_cast<uint32_t>(transcript)), {4, 6}},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.set->Open(false)) << c.name;
        CIssueIDList ids;
        // 77 is in none of the expected lists: GetIssueIDList replaces what the list held.
        ids.Add(77);
        c.set->GetIssueIDList(ids);
        std::vector<uint32_t> got = ids.GetIds();
        // The order of the rows is not part of what is checked here, so both sides are compared in
        // rising order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(c.ids, got) << c.name;
    }
    // The set stays on the row it was on.
    CAnnotIssueIdListQuerySet onRow(&m_db, annotation);
    ASSERT_TRUE(onRow.Open(false));
    // Reading the whole list has to visit all three rows. Starting from the second one shows that
    // the position is put back, which it would not show from the first.
    ASSERT_TRUE(onRow.MoveFirst() && onRow.MoveNext());
    const uint32_t second = onRow.GetIssueId();
    CIssueIDList ids;
    onRow.GetIssueIDList(ids);
    EXPECT_EQ(3, ids.GetCount());
    EXPECT_EQ(second, onRow.GetIssueId());
    EXPECT_EQ(annotation, onRow.GetAnnotationId());

    // A closed case refuses the association with the system's exception.
    m_db.Close();
    try {
        set.AssociateIssueWithAnnotation(annotation, 9);
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ("Failed to associated issue with annotation!", e.Text());
    }
    EXPECT_FALSE(CBasicIssueIdListQuerySet::AddIssuesToAnnotation(&m_db, annotation, {9}));
}

// Links of new annotations gathered over several statements' worth (PostgreSQL: COPY) are all
// there after the flush, each pair once; a pair already there fails the flush, and what it held
// is gone with it.
TEST_P(IssueLinks, NewAnnotationLinksAreWrittenWholeByTheFlush)
{
    // Annotation 7 gets no issues and each of the other 1200 gets two distinct ones, so 2 * 1200 =
    // 2400 rows are expected.
    constexpr uint32_t kAnnotations = 1201;
    {
        CNewAnnotationIssueLinks links(m_db);
        for (uint32_t annotation = 1; annotation <= kAnnotations; ++annotation)
            ASSERT_TRUE(links.Add(annotation, annotation == 7 ? std::vector<uint32_t>{} : std::vector<uint32_t>{3, 3, 5}));
        // Some rows are still held in memory at this point, so a caller that left out the flush
        // would lose them.
        EXPECT_GT(2 * (kAnnotations - 1), static_cast<uint32_t>(Count("IssueAnnotation"))) << "the last batch waits";
        ASSERT_TRUE(links.Flush());
        // A flush with nothing waiting is a success and writes nothing.
        EXPECT_TRUE(links.Flush());
    }
    EXPECT_EQ(2 * (kAnnotations - 1), static_cast<uint32_t>(Count("IssueAnnotation")));
    EXPECT_EQ(kAnnotations - 1, static_cast<uint32_t>(Scalar("SELECT COUNT(DISTINCT AnnotationId) FROM IssueAnnotation "
                                                             "WHERE IssueId = 5")));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = 7"));
    // The last annotation belongs to the rows that waited for the flush, so it would be the first
    // to be missing.
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE AnnotationId = " + std::to_string(kAnnotations)));

    // A batch longer than one statement, refused at its last row, leaves none of its rows.
    CNewAnnotationIssueLinks again(m_db);
    for (uint32_t annotation = kAnnotations + 1; annotation <= kAnnotations + 100; ++annotation)
        ASSERT_TRUE(again.Add(annotation, {8}));
    // Annotation 1 already has issue 3 from the first part. Added after a hundred good rows, the
    // pair is met when the others may already have been sent.
    ASSERT_TRUE(again.Add(1, {3}));
    EXPECT_FALSE(again.Flush());
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM IssueAnnotation WHERE IssueId = 8"));
    // The failed rows were dropped and are not kept for another try, so a caller that wants them
    // must add them again.
    EXPECT_TRUE(again.Flush()) << "nothing is left to write";
}

TEST_P(IssueLinks, OlderIssueListsOfMoreThanOneItem)
{
    Exec("CREATE TABLE IssuesListCX (IssueListID INTEGER, IssueItemID INTEGER)");
    Exec("INSERT INTO IssuesListCX (IssueListID, IssueItemID) VALUES (1, 10)");
    Exec("INSERT INTO IssuesListCX (IssueListID, IssueItemID) VALUES (2, 10)");
    Exec("INSERT INTO IssuesListCX (IssueListID, IssueItemID) VALUES (2, 11)");
    Exec("INSERT INTO IssuesListCX (IssueListID, IssueItemID) VALUES (3, 12)");
    // Item 10 is in lists 1 and 2, but list 1 holds nothing else, so 2 alone is reported. Item 12
    // has a list to itself and 99 is in none, and both still count as success.
    const std::pair<uint32_t, std::vector<uint32_t>> cases[] = {{10, {2}}, {11, {2}}, {12, {}}, {99, {}}};
    for (const auto& [item, lists] : cases) {
        std::vector<uint32_t> got = {7};
        ASSERT_TRUE(GetMultiIssueAnnotationIds(&m_db, item, got)) << item;
        std::vector<uint32_t> expected = {7};
        expected.insert(expected.end(), lists.begin(), lists.end());
        EXPECT_EQ(expected, got) << "appended to what the list held, item " << item;
    }
    // On a closed case the call returns false and leaves the list as it was, here empty.
    m_db.Close();
    std::vector<uint32_t> none;
    EXPECT_FALSE(GetMultiIssueAnnotationIds(&m_db, 10, none));
    EXPECT_TRUE(none.empty());
}

TAVREL_ENGINE_SUITE(IssueWriter);
// TEST_P files its tests under the name written in it, so the alias needs a line of its own
// although the fixture class is the same.
TAVREL_ENGINE_SUITE(IssueLinks);
