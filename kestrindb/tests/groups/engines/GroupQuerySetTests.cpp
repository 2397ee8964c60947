// The group table sets, the member sets and the group views and functions on every engine.
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/groups/GroupMemberTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/tests/support/GroupFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <set>
#include <tuple>

namespace {

// Runs the query sets over the group tables: look-ups by id, name, parent and member, paths and
// item views, category flags, member rows with their events, and an older table layout. The tests
// write rows through the fixture or plain SQL, then walk a set and compare its fields, or let a
// set write and count the rows in the table. Most sets work on the fixture's m_db. The event test
// opens a second connection with raising switched on and needs its recorder in place before the
// first insert. Changes to the schema likewise come before the rows that depend on them.
class GroupSets : public kestrintest::GroupCaseTest {
protected:
    // Keeps order and repeats, so two groups of one name give two entries. The walk ends on a
    // failed MoveNext, and callers then read fields such as m_nGroupId from the same set, relying
    // on the last row's values still being there.
    template <class Set>
    std::vector<std::string> Names(Set& set)
    {
        std::vector<std::string> names;
        EXPECT_TRUE(set.Open());
        if (set.MoveFirst())
            do
                names.push_back(set.m_strName.str());
            while (set.MoveNext());
        return names;
    }
    using Names_t = std::vector<std::string>;

    // From now on the group names compare by letter case, as in a QvGroup table that another
    // program made. On PostgreSQL the path view, which reads the column, goes first.
    void MakeGroupNamesCaseSensitive()
    {
        // PostgreSQL refuses to change the type of a column that a view reads, hence the drop
        // first. The view is not made again, so a test that calls this can't query
        // TVRGroupPathView afterwards.
        if (IsPg()) {
            Exec("DROP VIEW TVRGroupPathView");
            Exec("ALTER TABLE QvGroup ALTER COLUMN Name TYPE varchar(255)");
            return;
        }
        // SQLite has no statement that changes a column's collation, so the stored CREATE TABLE
        // text is edited instead.
        std::string sql = Text("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'QvGroup'");
        const size_t name = sql.find("\"Name\"");
        const std::string collation = " COLLATE TAVREL_NOCASE";
        // The search starts at the Name column so that a collation on an earlier column is not cut
        // by mistake. If the column itself is missing, name is npos, this search finds nothing
        // either, and the assertion below stops the helper.
        const size_t at = sql.find(collation, name);
        ASSERT_NE(std::string::npos, at) << sql;
        sql.erase(at, collation.size());
        // Editing sqlite_master does not by itself make a connection drop the schema it has
        // already parsed. Writing a schema version one higher does, for example 12 becomes 13, so
        // the next statement sees the column without its collation.
        const long version = Scalar("PRAGMA schema_version");
        Exec("PRAGMA writable_schema = ON");
        Exec("UPDATE sqlite_master SET sql = " + Quoted(sql) + " WHERE type = 'table' AND name = 'QvGroup'");
        Exec("PRAGMA writable_schema = OFF");
        Exec("PRAGMA schema_version = " + std::to_string(version + 1));
    }
};

// Subscribes to the numbers 8 to 13 of event class 5 as soon as it is built, and stores what
// arrives in order of arrival. A test that compares events has to build it before the writes it
// wants to see.
class CEventRecorder : public CEventConsumer {
public:
    CEventRecorder()
    {
        for (int n = 8; n <= 13; ++n)
            Subscribe(GetEventClass(5), n);
    }
    std::string GetName() const override { return "CMemberEventRecorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        // The cast is to a reference, so an event of another type throws std::bad_cast instead of
        // being passed over.
        const auto& e = dynamic_cast<const CKestrinDBGroupMemberEvent&>(event);
        events.push_back({e.GetEventNumber(), e.m_nGroupId, e.m_nContentId, e.m_nContentDataType});
    }
    // Holds copies of the fields the tests compare, because the event itself is only lent to
    // OnEvent by reference.
    struct SEvent {
        int number;
        uint32_t group, content;
        int dataType;
        bool operator==(const SEvent&) const = default;
    };
    std::vector<SEvent> events;
};

} // namespace

TEST_P(GroupSets, GroupTableSetsFindByIdsNamesParentsAndMembers)
{
    // Two groups share a name at different depths, which tells the look-ups by name, by parent and
    // by root apart. The apostrophe in it would break a statement that put the name in unquoted.
    const long a = AddGroup("Alpha"), b = AddGroup("O'Brien", a), c = AddGroup("Hidden", 0, false);
    const long d = AddGroup("O'Brien");
    const long tx = AddTranscript("Depo"), doc = AddDocument("Scan");
    AddMember(a, "TranscriptId", tx);
    AddMember(a, "DocumentId", doc);
    AddMember(b, "TranscriptId", tx);

    // An empty id list means no groups, unlike the empty criteria further down, which mean all of
    // them.
    CBasicGroupByIdsQuerySet none(&m_db, {});
    EXPECT_TRUE(Names(none).empty());
    CBasicGroupByIdsQuerySet two(&m_db, {static_cast<unsigned long>(a), static_cast<unsigned long>(c)});
    EXPECT_EQ((Names_t{"Alpha", "Hidden"}), Names(two));

    CFindGroupByNameQuerySet byName(&m_db, "O'Brien");
    EXPECT_EQ(2u, Names(byName).size());
    // Parent 0 is no limit here, so the child and the root both match. In
    // CBasicGroupByParentQuerySet below, 0 asks for the roots.
    CFindGroupByNameAndParentQuerySet anyDepth(&m_db, "O'Brien", 0);
    EXPECT_EQ(2u, Names(anyDepth).size());
    CFindGroupByNameAndParentQuerySet underA(&m_db, "O'Brien", static_cast<int32_t>(a));
    ASSERT_EQ(1u, Names(underA).size());
    EXPECT_EQ(b, underA.m_nGroupId);
    CFindRootGroupByNameQuerySet root(&m_db, "O'Brien");
    ASSERT_EQ(1u, Names(root).size());
    EXPECT_EQ(d, root.m_nGroupId);
    // The root look-up by name passes over hidden groups, though the look-up by ids above does
    // return this one.
    CFindRootGroupByNameQuerySet hiddenRoot(&m_db, "Hidden");
    EXPECT_TRUE(Names(hiddenRoot).empty());

    CFindGroupByCriteriaQuerySet all(&m_db, {}, {});
    EXPECT_EQ(4u, Names(all).size());
    // Both lists must be met: O'Brien under Alpha holds the transcript but not the document, so
    // only Alpha remains.
    CFindGroupByCriteriaQuerySet both(&m_db, {static_cast<unsigned long>(tx)}, {static_cast<unsigned long>(doc)});
    EXPECT_EQ((Names_t{"Alpha"}), Names(both));
    CFindGroupByCriteriaQuerySet nobody(&m_db, {999}, {});
    EXPECT_TRUE(Names(nobody).empty());

    // Hidden is listed among the roots, so this set does not filter by visibility. O'Brien comes
    // once, for the root; the one under Alpha is left to the children query.
    CBasicGroupByParentQuerySet roots(&m_db, 0);
    EXPECT_EQ((Names_t{"Alpha", "Hidden", "O'Brien"}), Names(roots));
    CBasicGroupByParentQuerySet children(&m_db, static_cast<int32_t>(a));
    EXPECT_EQ((Names_t{"O'Brien"}), Names(children));
    EXPECT_EQ(a, children.m_nParentGroupId);

    CBasicGroupByIdQuerySet one(&m_db, static_cast<int32_t>(a));
    EXPECT_EQ((Names_t{"Alpha"}), Names(one));
    EXPECT_EQ(1, one.m_nChildCount);
    // A root has no parent group, and the field reads 0 for it.
    EXPECT_EQ(0, one.m_nParentGroupId);

    CGroupIdQuerySet ids(&m_db);
    ASSERT_TRUE(ids.Open());
    std::set<int32_t> seen;
    if (ids.MoveFirst())
        do
            seen.insert(ids.m_nGroupId);
        while (ids.MoveNext());
    EXPECT_EQ((std::set<int32_t>{2, 3}), seen); // ids 1 and 4 are left out as the system always did
}

// The look-ups by name ignore letter case as the insert's name check does, also where the
// column itself compares by case.
TEST_P(GroupSets, NameLookUpsIgnoreCaseLikeTheInsertCheck)
{
    // Has to run before the groups are added, as it rebuilds the column definition they are stored
    // under.
    MakeGroupNamesCaseSensitive();
    const long a = AddGroup("Alpha"), b = AddGroup("O'Brien", a), d = AddGroup("O'Brien");
    // Proves that the change took hold. If the column still ignored case, the look-ups below would
    // pass without folding the name themselves.
    ASSERT_EQ(0, Scalar("SELECT COUNT(*) FROM QvGroup WHERE Name = 'ALPHA'")) << "the column compares by case";
    for (const char* name : {"o'brien", "O'BRIEN"}) {
        CFindGroupByNameQuerySet byName(&m_db, name);
        EXPECT_EQ(2u, Names(byName).size()) << name;
        CFindGroupByNameAndParentQuerySet underA(&m_db, name, static_cast<int32_t>(a));
        ASSERT_EQ(1u, Names(underA).size()) << name;
        EXPECT_EQ(b, underA.m_nGroupId);
        CFindRootGroupByNameQuerySet root(&m_db, name);
        ASSERT_EQ(1u, Names(root).size()) << name;
        EXPECT_EQ(d, root.m_nGroupId);
    }
    // ALPHA differs from the stored Alpha only by case, and Save must refuse it as a duplicate by
    // throwing.
    CDataGroup again("ALPHA");
    EXPECT_THROW(again.Save(&m_db, nullptr, false), CCXException) << "the insert's check ignores case too";
}

TEST_P(GroupSets, GroupRowsWriteAndRaiseNamedEvents)
{
    CGroupQuerySet set(&m_db);
    ASSERT_TRUE(set.Open());
    // Puts the defaults in place, among them visible = true, so it must come before the fields are
    // filled in; the flags left alone are then written as false, as the check on AllTx shows.
    set.ResetCurrentRecord();
    EXPECT_TRUE(set.m_bVisible);
    set.m_strName = "New";
    set.m_bAllKF = true;
    set.m_bAllItemNotes = true;
    ASSERT_TRUE(set.AddNew());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QvGroup WHERE Name = 'New' AND AllKF = " + Bool(true) +
                       " AND AllItemNotes = " + Bool(true) + " AND AllTx = " + Bool(false)));

    CKestrinDBGroupEvent named(10, 4, 1, 3, "G"), after(9, 4, 1, 3, "");
    // CreateEvent hands back a raw pointer, which the unique_ptr frees. The name depends on the
    // number: event 9 carries none, while 13 takes it from the set's current row, which still
    // holds New after AddNew.
    std::unique_ptr<CZelEvent> e9(set.CreateEvent(9, 4, 1, 3));
    std::unique_ptr<CZelEvent> e13(set.CreateEvent(13, 4, 1, 3));
    EXPECT_TRUE(dynamic_cast<CKestrinDBGroupEvent&>(*e9).m_strName.IsEmpty());
    EXPECT_EQ("New", dynamic_cast<CKestrinDBGroupEvent&>(*e13).m_strName.str());
}

TEST_P(GroupSets, CategoryFlagsAndPathsRead)
{
    const long a = AddGroup("Top"), b = AddGroup("Mid", a), c = AddGroup("Leaf", b), h = AddGroup("Off", a, false);
    // One flag is stored as true and one as false for the same category, so the set has two rows
    // to return even though it is asked for group a alone.
    SetCategoryFlag(a, 25, true);
    SetCategoryFlag(b, 25, false);
    CBasicGroupWithCatFlgQuerySet flags(&m_db, static_cast<int32_t>(a));
    ASSERT_TRUE(flags.Open());
    EXPECT_EQ(2u, flags.GetCount()); // every row: the reader keeps its group's

    CGroupPathForGroupID path(&m_db, static_cast<int32_t>(c));
    ASSERT_TRUE(path.Open());
    ASSERT_TRUE(path.MoveFirst());
    EXPECT_EQ("Top\\Mid\\Leaf", path.m_strPath.str());
    // A hidden group has no path row: the set opens, but there is nothing to move to.
    CGroupPathForGroupID hidden(&m_db, static_cast<int32_t>(h));
    ASSERT_TRUE(hidden.Open());
    EXPECT_FALSE(hidden.MoveFirst());
    // A chain made from the bottom up: the ids and the names run against the depth, the path
    // still from the root down.
    const long z = AddGroup("z leaf"), y = AddGroup("y"), x = AddGroup("x"), w = AddGroup("W root");
    // The ids fall from root to leaf, with W root made last, so a path put together in id order
    // would come out backwards.
    Relate(z, y);
    Relate(y, x);
    Relate(x, w);
    CGroupPathForGroupID upward(&m_db, static_cast<int32_t>(z));
    ASSERT_TRUE(upward.Open());
    ASSERT_TRUE(upward.MoveFirst());
    EXPECT_EQ("W root\\x\\y\\z leaf", upward.m_strPath.str());
    EXPECT_EQ("W root\\x", Text("SELECT GroupPath FROM TVRGroupPathView WHERE GroupId = " + std::to_string(x)));

    // A stored cycle ends at the group already on the path.
    Exec("UPDATE TVRGroupRelationship SET ParentGroupId = " + std::to_string(c) + " WHERE GroupId = " +
         std::to_string(b));
    // Top now hangs below Leaf as well, so the chain has no root left. The walk from Leaf goes to
    // Mid, whose parent is Leaf again; it stops there and gives Mid\Leaf, without Top.
    Relate(a, c);
    CGroupPathForGroupID cycle(&m_db, static_cast<int32_t>(c));
    ASSERT_TRUE(cycle.Open());
    ASSERT_TRUE(cycle.MoveFirst());
    EXPECT_EQ("Mid\\Leaf", cycle.m_strPath.str());

    // PostgreSQL has a function for this. The SQLite statement reads the table directly and needs
    // COALESCE to turn a missing row into 0.
    EXPECT_EQ(1, Count("SELECT " + std::string(IsPg() ? "TVRGetCustAllSelected(" + std::to_string(a) + ", 25)"
                                                      : "COALESCE((SELECT AllSelected FROM GroupCategoryFlags "
                                                        "WHERE GroupId = " + std::to_string(a) + " AND NavCatId = 25), 0)")));
    if (IsPg()) {
        // Group b has a stored false and group c has no row at all; both must answer 0 and not
        // NULL.
        EXPECT_EQ(0, Count("SELECT TVRGetCustAllSelected(" + std::to_string(b) + ", 25)"));
        EXPECT_EQ(0, Count("SELECT TVRGetCustAllSelected(" + std::to_string(c) + ", 25)"));
    }
}

TEST_P(GroupSets, ItemViewListsMembersAndAllFlags)
{
    const long g = AddGroup("G"), all = AddGroup("AllDocs", 0, true, "AllDoc"), off = AddGroup("Off", 0, false);
    const long tx = AddTranscript("T"), d1 = AddDocument("D1"), d2 = AddDocument("D2"), d3 = AddDocument("Custom");
    // Moves the document out of the built-in category, so the AllDoc flag no longer reaches it and
    // only a flag for category 25 does.
    Exec("UPDATE Document SET NavCatID = 25 WHERE DocumentId = " + std::to_string(d3));
    AddMember(g, "TranscriptId", tx);
    AddMember(off, "DocumentId", d1);
    SetCategoryFlag(g, 25, true);
    auto pairs = [&](long group) {
        return Count("SELECT COUNT(*) FROM TVRGroupItemView WHERE GroupId = " + std::to_string(group));
    };
    EXPECT_EQ(2, pairs(g));   // the transcript member and the custom category's document
    EXPECT_EQ(2, pairs(all)); // the two built-in documents, not the custom one
    // The view does list the pairs of a hidden group. Leaving them out is up to the reader,
    // through the IsVisible column.
    EXPECT_EQ(1, pairs(off));
    // The view works with item ids, so the document id is translated through LegacyId first.
    const long item = Count("SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = " + std::to_string(d1));
    // D1 belongs to AllDocs by its flag and to Off by a member row. The PostgreSQL function drops
    // the hidden group itself, while the SQLite statement has to add the IsVisible condition, so
    // both give 1.
    const std::string groups = IsPg() ? "SELECT COUNT(*) FROM TVRGetGroupsForItem(" + std::to_string(item) + ")"
                                      : "SELECT COUNT(DISTINCT GroupId) FROM TVRGroupItemView WHERE ItemId = " +
                                            std::to_string(item) + " AND IsVisible <> 0";
    EXPECT_EQ(1, Count(groups)); // the hidden group's membership is not shown
    (void)d2;
}

TEST_P(GroupSets, MemberRowsReadWriteAndReport)
{
    const long g = AddGroup("G");
    const long tx = AddTranscript("T"), doc = AddDocument("D", false, "{DOC-GUID}");
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(tx));
    // A connection of its own with event raising switched on. The lambda sets that one parameter
    // and leaves the others at their defaults.
    CKestrinDB raising{[] {
        SKestrinDBParams p;
        p.bRaiseEvents = true;
        return p;
    }()};
    ASSERT_TRUE(OpenCase(raising));
    CEventRecorder recorder;
    CBasicGroupMemberQuerySet add(&raising);
    ASSERT_TRUE(add.OpenForInsert());
    // A zero means that the row names no item of that kind. The third row has only a research id
    // and the last has nothing, to see how such rows are stored and reported.
    struct {
        uint32_t tx, doc, research;
    } const rows[] = {{static_cast<uint32_t>(tx), 0, 0}, {0, static_cast<uint32_t>(doc), 0}, {0, 0, 7}, {0, 0, 0}};
    for (const auto& r : rows) {
        add.ResetCurrentRecord();
        add.m_nGroupId = static_cast<uint32_t>(g);
        add.m_nTranscriptId = r.tx;
        add.m_nDocumentId = r.doc;
        add.m_nResearchId = r.research;
        ASSERT_TRUE(add.AddNew());
    }
    using E = CEventRecorder::SEvent;
    const uint32_t G = static_cast<uint32_t>(g);
    // Four inserts give eight events, 10 and then 11 for each row. Only transcripts and documents
    // are named in them: the research row reports content 0 and type 0, just like the empty one.
    EXPECT_EQ((std::vector<E>{{10, G, uint32_t(tx), 0}, {11, G, uint32_t(tx), 0}, {10, G, uint32_t(doc), 12},
                              {11, G, uint32_t(doc), 12}, {10, G, 0, 0}, {11, G, 0, 0}, {10, G, 0, 0}, {11, G, 0, 0}}),
              recorder.events);
    // Zeros are stored as NULL. The research row keeps its 7, so only the fourth row matches.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM GroupMembers WHERE TranscriptId IS NULL AND DocumentId IS NULL AND "
                       "ResearchId IS NULL AND KeyFactId IS NULL"));

    recorder.events.clear();
    CBasicGroupMemberByIdQuerySet read(&raising, G);
    ASSERT_TRUE(read.Open());
    ASSERT_TRUE(read.MoveFirst());
    EXPECT_EQ(0u, read.m_nKeyFactId);
    // Changing a field of a row that was read has no effect: Update reports success, yet raises no
    // event and leaves the table as it was.
    read.m_nTranscriptId = 99;
    EXPECT_TRUE(read.Update()); // a read row is never rewritten
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupMembers WHERE TranscriptId = 99"));

    CBasicGroupMemberByIdQuerySet bad(&m_db, G);
    EXPECT_FALSE(bad.OpenByContentType(7));
    EXPECT_EQ(1, Lines("error attempting to open with invalid type"));
    // The 5 is there beforehand to show that GetMemberIds appends: research id 7 lands behind it.
    // A kind without members still succeeds and leaves the list at two entries.
    std::vector<unsigned long> ids{5};
    CBasicGroupMemberByIdQuerySet research(&m_db, G);
    EXPECT_TRUE(research.GetMemberIds(3, ids));
    EXPECT_EQ((std::vector<unsigned long>{5, 7}), ids);
    CBasicGroupMemberByIdQuerySet noKeyFacts(&m_db, G);
    EXPECT_TRUE(noKeyFacts.GetMemberIds(5, ids));
    EXPECT_EQ(2u, ids.size());

    CFTRGroupMemberByIdQuerySet files(&m_db, G);
    std::set<std::string> names;
    ASSERT_TRUE(files.Open());
    // The set also returns rows without a transcript or document, such as the research row, and
    // these are skipped because the comparison is about the files of those two kinds.
    if (files.MoveFirst())
        do
            if (files.m_nTranscriptId || files.m_nDocumentId)
                names.insert(files.m_strContentFileName.str());
        while (files.MoveNext());
    EXPECT_EQ((std::set<std::string>{"tx-T.rtx", "{DOC-GUID}.xml"}), names);

    EXPECT_TRUE(CBasicGroupMemberByGUIDAndGroupIdQuerySet::IsContentInGroup(&m_db, 4, "{DOC-GUID}"));
    EXPECT_FALSE(CBasicGroupMemberByGUIDAndGroupIdQuerySet::IsContentInGroup(&m_db, 1, "{DOC-GUID}"));
    EXPECT_TRUE(CBasicGroupMemberByGUIDAndGroupIdQuerySet::IsContentInGroup(&m_db, static_cast<int>(g), "tx-T"));
    // A GUID that no content has gives a plain false.
    EXPECT_FALSE(CBasicGroupMemberByGUIDAndGroupIdQuerySet::IsContentInGroup(&m_db, static_cast<int>(g), "nope"));

    CReportWizardGroupMemberQuerySet report(&m_db, G);
    ASSERT_TRUE(report.Open());
    // The transcript is expected as the first row, so this check relies on the order in which the
    // report set returns members.
    ASSERT_TRUE(report.MoveFirst());
    EXPECT_TRUE(report.m_bIsTranscript);
    EXPECT_EQ("T", report.m_strName.str());
    // The connection is closed before the shared event sender is released, so that nothing is
    // written through it after the sender has gone.
    raising.Close();
    ReleaseKestrinDBEventSender();
}

TEST_P(GroupSets, DeletingOneOfTwoEqualMemberRowsLeavesTheOther)
{
    const long g = AddGroup("G"), tx = AddTranscript("T"), doc = AddDocument("D");
    // The two rows are equal in all the columns the test sets. A delete that picked its row by
    // these values would remove both, so the set has to single out the current row in some other
    // way.
    AddMember(g, "TranscriptId", tx);
    AddMember(g, "TranscriptId", tx);
    AddMember(g, "DocumentId", doc);
    CBasicGroupMemberByIdOnlyTxQuerySet set(&m_db, static_cast<uint32_t>(g));
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.MoveFirst());
    ASSERT_TRUE(set.DeleteCurrentRecord());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM GroupMembers WHERE TranscriptId = " + std::to_string(tx)));
    EXPECT_EQ(1u, set.GetCount());
    // Positions the set again after the delete before the next one, since DeleteCurrentRecord
    // works on the current row.
    ASSERT_TRUE(set.MoveFirst());
    ASSERT_TRUE(set.DeleteCurrentRecord());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupMembers WHERE TranscriptId = " + std::to_string(tx)));
    // What is left is the document's row, which the transcript-only set did not touch.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM GroupMembers"));
}

TEST_P(GroupSets, OlderLayoutMemberSetsReadAndWriteThreeColumns)
{
    // The older layout marks the other item column with 0 and knows no keys on the table.
    Exec(std::string("DROP TABLE GroupMembers") + (IsPg() ? " CASCADE" : ""));
    // The drop above needs CASCADE on PostgreSQL, which otherwise refuses while views depend on
    // the table; those views go with it. SQLite knows no such word.
    Exec("CREATE TABLE GroupMembers (TranscriptId INTEGER, DocumentId INTEGER, GroupId INTEGER, ResearchId INTEGER, "
         "PleadingId INTEGER, KeyFactId INTEGER, OutlineId INTEGER, CharacterId INTEGER)");
    // The research id 9 is stored on purpose: the sets below must still report 0 for it.
    Exec("INSERT INTO GroupMembers (TranscriptId, DocumentId, GroupId, ResearchId) VALUES (5, 0, 1, 9)");
    Exec("INSERT INTO GroupMembers (TranscriptId, DocumentId, GroupId) VALUES (0, 6, 1)");
    Exec("INSERT INTO GroupMembers (TranscriptId, DocumentId, GroupId) VALUES (7, 0, 2)");

    // Takes the base class by reference, so the same walk serves the sets for one group and for
    // one kind of item.
    auto rows = [](CAccessExistingGroupMemberQuerySet& set) {
        std::set<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> out;
        EXPECT_TRUE(set.Open());
        if (set.MoveFirst())
            do
                out.insert({set.m_nGroupId, set.m_nTranscriptId, set.m_nDocumentId, set.m_nResearchId});
            while (set.MoveNext());
        return out;
    };
    using R = std::set<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>>;
    CAccessExistingGroupMemberQuerySet all(&m_db);
    EXPECT_EQ((R{{1, 5, 0, 0}, {1, 0, 6, 0}, {2, 7, 0, 0}}), rows(all)) << "only three columns are read";
    EXPECT_EQ(4, all.GetDataType());
    CAccessExistingGroupMemberByGroupIdQuerySet group(&m_db, 1);
    EXPECT_EQ((R{{1, 5, 0, 0}, {1, 0, 6, 0}}), rows(group));
    // The transcript and document sets split group 1 by the zero marker: the row with document 6
    // has transcript 0 and falls out here, and the other way round below.
    CAccessExistingGroupMemberByGroupIdOnlyTxQuerySet transcripts(&m_db, 1);
    EXPECT_EQ((R{{1, 5, 0, 0}}), rows(transcripts));
    CAccessExistingGroupMemberByGroupIdOnlyExQuerySet documents(&m_db, 1);
    EXPECT_EQ((R{{1, 0, 6, 0}}), rows(documents));

    // A new row is written with its zero, and a row that was read is never rewritten.
    CAccessExistingGroupMemberQuerySet add(&m_db);
    ASSERT_TRUE(add.OpenForInsert());
    add.ResetCurrentRecord();
    add.m_nGroupId = 2;
    add.m_nDocumentId = 8;
    // Given a value to show that it is dropped on writing: the column is not among the three, so
    // it stays NULL in the new row.
    add.m_nResearchId = 4;
    ASSERT_TRUE(add.AddNew());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM GroupMembers WHERE GroupId = 2 AND TranscriptId = 0 AND DocumentId = 8 "
                       "AND ResearchId IS NULL"));
    CAccessExistingGroupMemberByGroupIdOnlyExQuerySet second(&m_db, 2);
    // The && keeps MoveFirst from running on a set that failed to open.
    ASSERT_TRUE(second.Open() && second.MoveFirst());
    second.m_nDocumentId = 99;
    EXPECT_TRUE(second.Update());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupMembers WHERE DocumentId = 99"));
}

TAVREL_ENGINE_SUITE(GroupSets);
