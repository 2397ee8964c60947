// Table-of-contents entries on every engine: trees built below a transcript whatever the order
// of the rows, duplicates refused, subtrees saved and deleted, exhibit entries handed over,
// the one-byte action, the transcript's cascade and the dump.
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tests/tables/support/KestrinContentFixture.h"

using namespace KestrinConv;

namespace {

// Receives the entries that the table reads for exhibits and keeps their ids in order of arrival,
// so that a test can compare which rows were handed over. The other tests work on trees instead:
// they put rows in directly and load them below a transcript node, or build nodes and save them.
class CCollect : public ITOCEntryReceiver {
public:
    // The entry comes by unique_ptr and is destroyed when this returns, so only the id may be
    // kept, not a pointer.
    void TakeEntry(std::unique_ptr<CKestrinTOCEntry> entry) override { ids.push_back(entry->ID); }
    std::vector<uint32_t> ids;
};

// Gives each test an entry table with its placeholder and one transcript to hang entries on. The
// placeholder has id 0, which is why the row counts ask for ids above 0.
class KestrinTOCEntryTable : public kestrinconvtest::KestrinContentTest {
protected:
    void SetUp() override
    {
        KestrinContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(entries.CreateTable());
        ASSERT_TRUE(entries.AddForeignKeys());
        ASSERT_TRUE(entries.InsertPlaceholder(1));
        ASSERT_TRUE(entries.CreateDefaults());
        // Row uses this id for its entries, so the transcript has to be there before a test adds
        // one.
        transcript = AddTranscript("tx");
    }
    // An entry row of the transcript under its own id.
    void Row(uint32_t id, uint32_t parent, uint32_t top, uint32_t type = 1, uint32_t exhibit = 0, uint32_t tx = 0)
    {
        CTOCEntryAccessor row;
        row.dwProjID = 1;
        row.dwID = id;
        row.dwParentsID = parent;
        // "top" as page and line: page top / 10, line top % 10, the whole line.
        row.dwTopRaw = CTranscriptPoint(top / 10, top % 10, 0).GetPacked();
        row.dwBottomRaw = CTranscriptPoint(top / 10, top % 10, 255).GetPacked();
        // 0 stands for the fixture's own transcript; a test passes another id to put an entry
        // elsewhere.
        row.dwTranscriptID = tx ? tx : transcript;
        row.dwEntryType = type;
        row.dwPubExhibitId = exhibit;
        row.szEntry = "e" + std::to_string(id);
        // Takes the id as given and fails if it is used. A failed assertion leaves only this
        // helper: the test is marked as failed but goes on.
        ASSERT_TRUE(entries.InsertRowWithId(row, id)) << id;
    }
    // The tree as "id(children...)" texts.
    static std::string Shape(const CKestrinNode* node)
    {
        std::string out;
        // Calls itself for each child that has children. The space is written only between
        // siblings, so two equal trees give equal texts.
        for (const CKestrinNode* c = node->FirstChild; c; c = c->Next) {
            out += std::to_string(c->ID);
            if (c->FirstChild)
                out += "(" + Shape(c) + ")";
            out += c->Next ? " " : "";
        }
        return out;
    }

    CTOCEntryTable entries{m_connection};
    uint32_t transcript = 0;
};

TEST_P(KestrinTOCEntryTable, TreesAreBuiltWhateverTheOrderOfTheRows)
{
    Row(30, 31, 300);  // before its parent
    Row(31, 0, 100);
    Row(32, 31, 200);
    Row(33, 99, 400);  // no such parent: dropped
    Row(34, 0, 50);    // directly below the transcript
    // Each is the other's parent, so neither is ever reached from the transcript and both must be
    // missing from the tree.
    Row(40, 41, 500);  // these two name each other
    Row(41, 40, 600);
    Row(35, 30, 700);  // below the waiting child

    // The direct load and the build from cached rows must give the same tree, each below a fresh
    // node.
    for (bool fromCache : {false, true}) {
        CKestrinTranscript node;
        node.ID = transcript;
        if (fromCache) {
            CTOCEntryRowCache cache;
            ASSERT_TRUE(entries.CacheAll(1, cache));
            EXPECT_TRUE(entries.BuildTreeFromCache(&node, cache)) << "true after a build";
        } else {
            EXPECT_TRUE(entries.LoadTree(1, &node));
        }
        // 34 (point 50) comes before 31 (100), and below 31 comes 32 (200) before 30 (300),
        // although 30 was inserted first. 35 hangs below 30. The rows 33, 40 and 41 do not appear.
        EXPECT_EQ("34 31(32 30(35))", Shape(&node)) << "children in the order of their points";
        // The second child of the transcript is 31, and its first child is 32.
        const auto* child = dynamic_cast<const CKestrinTOCEntry*>(node.FirstChild->Next->FirstChild);
        ASSERT_NE(nullptr, child);
        // An entry further down still points to the transcript at the top, not to its direct
        // parent.
        EXPECT_EQ(&node, child->Transcript);
        EXPECT_EQ("e32", child->Name);
    }
    CTOCEntryRowCache cache;
    EXPECT_FALSE(entries.BuildTreeFromCache(nullptr, cache));
    EXPECT_FALSE(entries.LoadTree(1, nullptr));
    CKestrinTranscript empty;
    empty.ID = 777;
    // A transcript without entries is no failure: the load answers true and adds no child.
    EXPECT_TRUE(entries.LoadTree(1, &empty));
    EXPECT_EQ(nullptr, empty.FirstChild);
}

TEST_P(KestrinTOCEntryTable, InsertsRefuseDuplicatesAndTakenIds)
{
    CTOCEntryAccessor row;
    row.dwProjID = 1;
    row.dwID = 5;
    row.dwTranscriptID = transcript;
    row.dwTopRaw = 10;
    row.dwBottomRaw = 20;
    row.dwParentsID = 999; // no entry: there is no parent constraint
    ASSERT_TRUE(entries.InsertRow(row));
    EXPECT_EQ(5u, row.dwID);
    // A copy with another id and another title but the same points. Neither id nor title makes it
    // a new entry.
    CTOCEntryAccessor same = row;
    same.dwID = 6;
    same.szEntry = "again";
    EXPECT_TRUE(entries.InsertRow(same)) << "the same points: true";
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID > 0")) << "and nothing added";
    // Still asks for id 5, but a different top point makes it a new entry, so it is inserted and
    // only its id changes.
    CTOCEntryAccessor taken = row;
    taken.dwTopRaw = 11;
    ASSERT_TRUE(entries.InsertRow(taken));
    EXPECT_EQ(21u, taken.dwID) << "a taken id is replaced and written back";
    EXPECT_FALSE(entries.InsertRowWithId(taken, 5)) << "a taken id fails the insert";
    // The row with id 21 has the very same points, yet this succeeds: InsertRowWithId looks at the
    // id and does not turn duplicates away as InsertRow does.
    EXPECT_TRUE(entries.InsertRowWithId(taken, 50));

    CKestrinTOCEntry probe(row, nullptr);
    EXPECT_TRUE(entries.Exists(1, &probe));
    // The action is among the values compared, so changing it alone makes the entry unknown.
    probe.Action = 3;
    EXPECT_FALSE(entries.Exists(1, &probe));
    EXPECT_FALSE(entries.Exists(1, nullptr));
}

TEST_P(KestrinTOCEntryTable, SubtreesAreSavedAndDeletedChildrenFirst)
{
    CKestrinTranscript node;
    node.ID = transcript;
    auto* a = node.CreateTOCEntry("A", "", 1, 1, 0);
    auto* b = new CKestrinTOCEntry(a, &node, "B", "", 1, 2, 0);
    a->InsertChildByLocation(b);
    auto* c = new CKestrinTOCEntry(a, &node, "C", "", 1, 3, 0);
    a->InsertChildByLocation(c);
    auto* d = new CKestrinTOCEntry(b, &node, "D", "", 1, 4, 0);
    b->InsertChildByLocation(d);
    node.CreateTOCEntry("E", "", 2, 1, 0);

    std::deque<CKestrinNode*> order;
    // Started at A, the walk also takes in E, A's next sibling. DeleteTree(a) further down, in
    // contrast, leaves E alone.
    CTOCEntryTable::EnqueueSubtree(order, node.FirstChild);
    std::string names;
    for (const CKestrinNode* n : order)
        names += dynamic_cast<const CKestrinTOCEntry*>(n)->Name;
    EXPECT_EQ("ABDCE", names) << "pre-order";

    ASSERT_TRUE(entries.SaveTree(1, &node));
    EXPECT_EQ(5, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID > 0"));
    // D's row holds the id that B has after the save, so a parent's id must be known before its
    // children are written.
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE ParentItemID = " + std::to_string(b->ID) +
                       " AND EntryTitle = 'D'"));
    CKestrinTranscript loaded;
    loaded.ID = transcript;
    ASSERT_TRUE(entries.LoadTree(1, &loaded));
    // The texts hold ids and nesting, so this compares both between the saved and the loaded tree.
    EXPECT_EQ(Shape(&node), Shape(&loaded));

    // D's row is gone: deleting A's subtree removes B, fails at D and keeps D's sibling C and A.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "DELETE FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = " + std::to_string(d->ID), nullptr));
    EXPECT_FALSE(entries.DeleteTree(1, a));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = " + std::to_string(b->ID)));
    // The 0 in the list matches the placeholder, so three rows mean A, C and the placeholder.
    EXPECT_EQ(3, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID IN (" + std::to_string(a->ID) +
                       ", " + std::to_string(c->ID) + ", 0)"));
    ASSERT_TRUE(entries.SaveTree(1, &node)) << "saved again: B and D come back under their ids";
    EXPECT_TRUE(entries.DeleteTree(1, a));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID > 0")) << "E";
    EXPECT_FALSE(entries.DeleteTree(1, nullptr));
    EXPECT_FALSE(entries.SaveTree(1, nullptr));
}

TEST_P(KestrinTOCEntryTable, ExhibitEntriesMovesAndCascades)
{
    const uint32_t other = AddTranscript("other");
    Row(30, 0, 100, 4, 7);
    Row(31, 0, 200, 4, 8);
    // Names exhibit 7 but has type 1. Only entries of type 4 are handed over, so this one must be
    // missing from the lists below.
    Row(32, 0, 300, 1, 7);
    Row(33, 0, 400, 4, 7, other);
    CCollect all, seven, onOther;
    ASSERT_TRUE(entries.ForAllExhibitEntries(1, &all));
    // The entries 30, 31 and 33, from both transcripts.
    EXPECT_EQ(3u, all.ids.size());
    ASSERT_TRUE(entries.ForExhibitEntries(1, &seven, 7));
    std::sort(seven.ids.begin(), seven.ids.end());
    EXPECT_EQ((std::vector<uint32_t>{30, 33}), seven.ids);
    ASSERT_TRUE(entries.ForTranscriptExhibitEntries(1, &onOther, other));
    EXPECT_EQ((std::vector<uint32_t>{33}), onOther.ids);
    EXPECT_FALSE(entries.ForAllExhibitEntries(1, nullptr));
    CTOCEntryRowCache cache;
    ASSERT_TRUE(entries.CacheExhibitEntries(1, cache, 7));
    EXPECT_EQ(2u, cache.GetCount());
    EXPECT_TRUE(entries.DeleteExhibitEntries(1, 8));
    // Entry 31 was the only one for exhibit 8. A second call finds nothing and answers false.
    EXPECT_FALSE(entries.DeleteExhibitEntries(1, 8));

    ASSERT_TRUE(entries.MoveToTranscript(1, transcript, other));
    // 30 and 32 have moved to join 33; 31 was deleted before. The type does not matter for a move.
    EXPECT_EQ(3, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TranscriptItemID = " + std::to_string(other)));
    CKestrinTranscript node;
    node.ID = other;
    EXPECT_TRUE(entries.DeleteByTranscript(1, &node));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID > 0"));

    Row(34, 0, 100);
    // Both rows name the transcript themselves, so the cascade reaches the child 35 without any
    // key between parent and child.
    Row(35, 34, 200);
    CKestrinTranscript gone;
    gone.ID = transcript;
    ASSERT_TRUE(owner.transcripts.Delete(1, &gone));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID > 0")) << "through fk_EntryTx";
}

TEST_P(KestrinTOCEntryTable, ActionsAboveOneByteAreRefusedNotCut)
{
    Row(30, 0, 100);
    Row(31, 0, 200);
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE TranscriptTOCEntryCX SET ActionID = 255 WHERE TOCEntryItemID = 30", nullptr));
    CKestrinTranscript node;
    node.ID = transcript;
    ASSERT_TRUE(entries.LoadTree(1, &node));
    // 255 is the largest value one byte holds and must come through unchanged. Entry 30 is the
    // first child because its point lies before that of 31.
    EXPECT_EQ(255, dynamic_cast<const CKestrinTOCEntry*>(node.FirstChild)->Action);

    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "UPDATE TranscriptTOCEntryCX SET ActionID = 256 WHERE TOCEntryItemID = 31", nullptr));
    CKestrinTranscript refused;
    refused.ID = transcript;
    // Entry 30 could still be read, but one row out of range fails the whole load.
    EXPECT_FALSE(entries.LoadTree(1, &refused));
    EXPECT_EQ(CTOCEntryTable::kDataOverflow, entries.GetLastResult());
    EXPECT_EQ(nullptr, refused.FirstChild) << "no tree with an action it cannot hold";
    CTOCEntryRowCache cache;
    EXPECT_FALSE(entries.CacheAll(1, cache));
    CTOCEntryRow row;
    row.nAction = 256;
    CTOCEntryAccessor buffer;
    buffer.nAction = 9;
    EXPECT_FALSE(row.To(buffer));
    // The conversion answers false and leaves the buffer as it was. Cut to one byte, 256 would
    // have become 0, which looks like a proper action.
    EXPECT_EQ(9, buffer.nAction);
}

TEST_P(KestrinTOCEntryTable, Dump)
{
    // Takes the placeholder away too, so the dump shows just the row inserted below.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM TranscriptTOCEntryCX", nullptr));
    CTOCEntryAccessor row;
    row.dwProjID = 1;
    row.dwEntryType = 4;
    // No entry 2 is needed, as parents are not under a constraint; the transcript is, so a real
    // one is used.
    row.dwParentsID = 2;
    row.dwTopRaw = 3;
    row.dwBottomRaw = 4;
    row.dwTranscriptID = transcript;
    row.dwPubExhibitId = 6;
    row.nAction = 7;
    row.szEntry = "Title";
    row.szMetaData = "meta";
    // The id comes from the argument: the row's own was not set, and the dump shows 30.
    ASSERT_TRUE(entries.InsertRowWithId(row, 30));
    const std::string path = Temp() + "/dump.txt";
    entries.Dump(path, 1);
    EXPECT_EQ("Dump of Table TranscriptTOCEntryCX\n"
              "dwProjID: 1\ndwID: 30\ndwEntryType: 4\ndwParentsID: 2\ndwTopRaw: 3\ndwBottomRaw: 4\ndwTranscriptID: " +
                  std::to_string(transcript) + "\ndwPubExhibitId: 6\nnAction: 7\nszEntry: Title\nszMetaData: meta\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinTOCEntryTable);
