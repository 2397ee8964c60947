// Saving, loading and deleting data groups on every engine: the insert and update writes, the
// name check under concurrent inserts, the restricted user, the tree kept whole on delete and
// refused cycles, linked exhibits and the group event filler.
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/services/DataGroupEventFiller.h"
#include "kestrindb/groups/DataGroupProc.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/content/NewNavigationCategoryProc.h"
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/content/CharacterQuerySets.h"
#include "kestrindb/tests/support/GroupFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <thread>

namespace {

using namespace QVNavigationCategory;
using Ids = std::set<unsigned long>;

// Keeps a copy of each event, since OnEvent gets just a reference. The cast to a reference throws
// std::bad_cast for an event of another class, so a stray event does not pass unnoticed.
class CGroupEventRecorder : public CEventConsumer {
public:
    std::string GetName() const override { return "CGroupEventRecorder"; }
    void OnEvent(const CZelEvent& event) override
    {
        events.push_back(dynamic_cast<const CGroupEvent&>(event));
    }
    std::vector<CGroupEvent> events;
};

class DataGroups : public kestrintest::GroupCaseTest {
protected:
    void SetUp() override
    {
        GroupCaseTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(CNavigationCategoryManager(&m_db).AddFixedCategoriesToDatabase());
    }
    // A custom category under the documents (or pleadings) root; its faux type.
    int AddCustom(const std::string& name, bool pleadings = false)
    {
        const FixedIDs ids;
        CNavigationCategoryDetailData r;
        r.SetName(name.c_str());
        r.SetParentId(ids.Id(pleadings ? FixedIDs::ePleadings : FixedIDs::eDocuments));
        r.SetFlags(eHoldsContent);
        CNewNavCatSqlProc proc(&m_db);
        EXPECT_TRUE(proc.Insert(r, CNewNavCatSqlProc::eNoCustomProps, 0, 100)) << name;
        // The faux type is the category number used from here on: in NavCatID, in the flag rows
        // and as the index of the selection set.
        return static_cast<int>(proc.m_nNewFauxType);
    }
    std::vector<long> Transcripts(int n)
    {
        std::vector<long> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(AddTranscript("T" + std::to_string(i)));
        return ids;
    }
    Ids Members(long group, const std::string& column)
    {
        ado::ResultSet rows;
        std::string error;
        // A column name cannot be bound as a parameter, so it is joined into the text, while the
        // group id is bound. Rows for other kinds of items hold NULL in this column and are
        // filtered out before the conversion to an id.
        EXPECT_TRUE(m_db.QueryRows("SELECT " + column + " FROM GroupMembers WHERE GroupId = ? AND " + column +
                                       " IS NOT NULL",
                                   {_variant_t(static_cast<int32_t>(group))}, rows, &error))
            << error;
        Ids ids;
        for (const auto& r : rows.rows)
            ids.insert(static_cast<unsigned long>(r[0].ToInt64()));
        return ids;
    }
    std::unique_ptr<CDataGroup> Loaded(long id)
    {
        return std::make_unique<CDataGroup>(static_cast<int>(id), nullptr, &m_db);
    }
};

} // namespace

TEST_P(DataGroups, InsertTurnsAllExceptIntoTheExplicitListAndUpdateFollows)
{
    const auto tx = Transcripts(8);
    CGroupEventRecorder recorder;
    CDataGroup g("Depositions");
    auto& transcripts = g.GetSelectionSet(0, &m_db, false);
    transcripts.SelectAll();
    transcripts.Exclude(static_cast<unsigned long>(tx[4]));
    // All eight except tx[4] and tx[6] leaves six ids, which Save writes out as member rows.
    transcripts.Exclude(static_cast<unsigned long>(tx[6]));
    g.SetCategoryAll(5, true);
    g.Save(&m_db, &recorder, false);
    ASSERT_FALSE(g.IsNew());
    const Ids expected{static_cast<unsigned long>(tx[0]), static_cast<unsigned long>(tx[1]),
                       static_cast<unsigned long>(tx[2]), static_cast<unsigned long>(tx[3]),
                       static_cast<unsigned long>(tx[5]), static_cast<unsigned long>(tx[7])};
    EXPECT_EQ(expected, Members(g.GetId(), "TranscriptId"));
    // Save also changes the set in memory from all mode to the six ids, so a transcript added
    // later is not part of the group.
    EXPECT_FALSE(g.GetSelectionSet(0, &m_db, false).IsAllMode());
    EXPECT_EQ(expected, g.GetSelectionSet(0, &m_db, false).GetIncluded());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QvGroup WHERE AllKF = " + Bool(true) + " AND AllTx = " + Bool(false)));

    // {1, 2} against the stored {2, 3}: 1 is inserted and 3 deleted.
    auto& edited = g.GetSelectionSet(0, &m_db, false);
    edited.ReplaceWithIds({static_cast<unsigned long>(tx[0]), static_cast<unsigned long>(tx[1])});
    const long id = g.GetId();
    // The stored members are replaced behind the back of the object, which wrote six ids itself.
    // Save has to reconcile its set, tx[0] and tx[1], with the rows it finds, tx[1] and tx[2], and
    // not with what it wrote last.
    Exec("DELETE FROM GroupMembers WHERE GroupId = " + std::to_string(id));
    AddMember(id, "TranscriptId", tx[1]);
    AddMember(id, "TranscriptId", tx[2]);
    // The apostrophe would break a statement that pasted the name unescaped into a quoted literal.
    g.SetName("Renamed O'Hara");
    g.Save(&m_db, &recorder, false);
    EXPECT_EQ((Ids{static_cast<unsigned long>(tx[0]), static_cast<unsigned long>(tx[1])}),
              Members(id, "TranscriptId"));
    EXPECT_EQ("Renamed O'Hara", Text("SELECT Name FROM QvGroup WHERE GroupId = " + std::to_string(id)));
    ASSERT_EQ(2u, recorder.events.size());
    // 11 comes from the insert and 13 from the update; the update event carries both member ids
    // and not just the one that was added.
    EXPECT_EQ(11, recorder.events[0].GetEventNumber());
    EXPECT_EQ(13, recorder.events[1].GetEventNumber());
    EXPECT_EQ(2u, recorder.events[1].m_ids[CGroupEvent::iTx].size());
    EXPECT_TRUE(recorder.events[1].m_bAll[CGroupEvent::aKF]);

    // What was saved loads back.
    auto back = Loaded(id);
    EXPECT_EQ("Renamed O'Hara", back->GetName().str());
    EXPECT_EQ(2u, back->GetSelectionSet(0, &m_db, false).GetIncluded().size());
    EXPECT_TRUE(back->IsAllKeyFacts(&m_db, false));
    EXPECT_FALSE(back->IsModified());
}

TEST_P(DataGroups, NothingSelectedWritesTheRowAndOneFlagRowPerCustomCategory)
{
    // Built-in categories have their flags in QvGroup, but a custom category gets a
    // GroupCategoryFlags row of its own, written as false even when nothing is selected. Two
    // custom categories, one under each root, make two rows.
    const int hot = AddCustom("Hot"), briefs = AddCustom("Briefs", true);
    AddTranscript("T");
    CDataGroup g("Empty");
    g.SetAllCategories(false);
    g.Save(&m_db, nullptr, false);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QvGroup"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupMembers"));
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM GroupCategoryFlags WHERE AllSelected = " + Bool(false) +
                       " AND NavCatId IN (" + std::to_string(hot) + ", " + std::to_string(briefs) + ")"));
}

TEST_P(DataGroups, SiblingNamesConflictInAnyCaseAndOtherParentsAccept)
{
    CDataGroup parent("Parent");
    parent.Save(&m_db, nullptr, false);
    CDataGroup other("Other");
    other.Save(&m_db, nullptr, false);
    CDataGroup first("Exhibits");
    first.SetParentId(parent.GetId());
    first.Save(&m_db, nullptr, false);
    // Names under one parent are compared without regard to case, and the message quotes the name
    // that was refused and not the stored one.
    CDataGroup second("EXHIBITS");
    second.SetParentId(parent.GetId());
    try {
        second.Save(&m_db, nullptr, false);
        ADD_FAILURE() << "the name conflict was not raised";
    } catch (const CCXException& e) {
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("The data group 'EXHIBITS' already exists.", e.Text());
    }
    // The refused save leaves the object new, so the same object can be given another parent and
    // saved again.
    EXPECT_TRUE(second.IsNew());
    second.SetParentId(other.GetId());
    second.Save(&m_db, nullptr, false);
    EXPECT_FALSE(second.IsNew());
    // Groups without a parent are siblings too: parent clashes with the stored root Parent, and
    // the count stays at the four saved before.
    CDataGroup root("parent");
    EXPECT_THROW(root.Save(&m_db, nullptr, false), CCXException);
    EXPECT_EQ(4, Count("SELECT COUNT(*) FROM QvGroup"));
}

TEST_P(DataGroups, TwoConnectionsInsertingOneNameGiveOneGroupAndOneConflict)
{
    // A connection for the second thread, so the two saves meet in the database and not on one
    // shared object.
    CKestrinDB second;
    ASSERT_TRUE(OpenCase(second));
    std::atomic<int> conflicts{0}, saved{0};
    // The exception has to be caught inside the thread function, because one that leaves it ends
    // the process through std::terminate. Either thread may win, so the test counts results and
    // does not ask which one saved the group.
    auto insert = [&](CKestrinDB* db) {
        CDataGroup g("Same");
        try {
            g.Save(db, nullptr, false);
            ++saved;
        } catch (const CCXException&) {
            ++conflicts;
        }
    };
    std::thread a(insert, &m_db), b(insert, &second);
    a.join();
    b.join();
    EXPECT_EQ(1, saved.load());
    EXPECT_EQ(1, conflicts.load());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QvGroup"));
    second.Close();
}

TEST_P(DataGroups, ALevelZeroUserKeepsOutlinesKeyFactsCharactersAndNotes)
{
    CDataGroup g("Kept");
    g.SetCategoryAll(4, true);
    g.SetCategoryAll(5, true);
    g.Save(&m_db, nullptr, false);
    // The first save, made before the switch, leaves AllOutline, AllKF and AllNotes true. The
    // level 0 user then turns them off and the save keeps the stored values, while AllTx, which
    // this user may change, does become true.
    SetActiveUser(m_db, 0);
    g.SetCategoryAll(4, false);
    g.SetCategoryAll(5, false);
    g.SetCategoryAll(0, true);
    g.SetAllAnnotationNotes(false);
    g.Save(&m_db, nullptr, false);
    const std::string where = " FROM QvGroup WHERE GroupId = " + std::to_string(g.GetId());
    EXPECT_EQ(1, Count("SELECT COUNT(*)" + where + " AND AllOutline = " + Bool(true) + " AND AllKF = " + Bool(true) +
                       " AND AllNotes = " + Bool(true) + " AND AllTx = " + Bool(true)));
}

TEST_P(DataGroups, CyclesAndMissingParentsAreRefusedWithNothingChanged)
{
    CDataGroup top("Top");
    top.Save(&m_db, nullptr, false);
    CDataGroup mid("Mid");
    mid.SetParentId(top.GetId());
    mid.Save(&m_db, nullptr, false);
    // The top group under its own child, under itself, under no group.
    for (int parent : {mid.GetId(), top.GetId(), 999}) {
        // Each round sets both a bad parent and a new name, so a save that wrote the name before
        // refusing the parent, and left it there, would show in the stored name.
        top.SetParentId(parent);
        top.SetName("Changed");
        EXPECT_THROW(top.Save(&m_db, nullptr, false), CCXException) << parent;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM TVRGroupRelationship WHERE GroupId = " + std::to_string(top.GetId())));
        EXPECT_EQ("Top", Text("SELECT Name FROM QvGroup WHERE GroupId = " + std::to_string(top.GetId())));
    }
    CDataGroup orphan("Orphan");
    // The same for an insert: no row may remain when the parent does not exist, so the count stays
    // at Top and Mid.
    orphan.SetParentId(999);
    EXPECT_THROW(orphan.Save(&m_db, nullptr, false), CCXException);
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM QvGroup"));
}

TEST_P(DataGroups, DeleteSendsEightAndNineAndGivesChildrenTheParent)
{
    const long top = AddGroup("Top"), mid = AddGroup("Mid", top), leaf = AddGroup("Leaf", mid);
    const long tx = AddTranscript("T");
    AddMember(mid, "TranscriptId", tx);
    SetCategoryFlag(mid, 30, true);
    CGroupEventRecorder recorder;
    auto g = Loaded(mid);
    g->Delete(&m_db, &recorder);
    EXPECT_TRUE(g->IsNew());
    ASSERT_EQ(2u, recorder.events.size());
    EXPECT_EQ(8, recorder.events[0].GetEventNumber());
    EXPECT_EQ(9, recorder.events[1].GetEventNumber());
    // Event 9 still carries the id and the parent of the group, though the object itself counts as
    // new after the delete.
    EXPECT_EQ(static_cast<uint32_t>(mid), recorder.events[1].m_nGroupId);
    EXPECT_EQ(top, recorder.events[1].m_nParentId);
    EXPECT_EQ(top, Count("SELECT ParentGroupId FROM TVRGroupRelationship WHERE GroupId = " + std::to_string(leaf)));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupMembers"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupCategoryFlags"));
    // A root's children become roots.
    Loaded(top)->Delete(&m_db, nullptr);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM TVRGroupRelationship"));
    // Mid and Top are gone and Leaf, the one group left, has no relationship row, which is how a
    // root is stored.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QvGroup"));
}

TEST_P(DataGroups, CustomCategoriesBeyondNineAreSavedAndLoaded)
{
    std::vector<int> custom;
    std::vector<long> docs;
    for (int i = 0; i < 11; ++i) {
        custom.push_back(AddCustom("C" + std::to_string(i)));
        docs.push_back(AddDocument("D" + std::to_string(i)));
        Exec("UPDATE Document SET NavCatID = " + std::to_string(custom.back()) + " WHERE DocumentId = " +
             std::to_string(docs.back()));
    }
    CDataGroup g("Many");
    for (int i = 0; i < 11; ++i)
        g.GetSelectionSet(custom[i], &m_db, true).Select(static_cast<unsigned long>(docs[i]));
    // Category 10 turns from one chosen id to the whole category, so its document needs no member
    // row: eleven documents give ten rows and one true flag.
    g.GetSelectionSet(custom[10], &m_db, true).SelectAll();
    g.Save(&m_db, nullptr, false);
    EXPECT_EQ(10u, Members(g.GetId(), "DocumentId").size());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM GroupCategoryFlags WHERE AllSelected = " + Bool(true) +
                       " AND NavCatId = " + std::to_string(custom[10])));

    // Emptying category 9 deletes its member row and emptying 10 clears its flag, which leaves
    // nine rows.
    g.GetSelectionSet(custom[9], &m_db, true).Clear();
    g.GetSelectionSet(custom[10], &m_db, true).Clear();
    g.Save(&m_db, nullptr, false);
    EXPECT_EQ(9u, Members(g.GetId(), "DocumentId").size());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM GroupCategoryFlags WHERE AllSelected = " + Bool(true)));

    auto back = Loaded(g.GetId());
    EXPECT_EQ((Ids{static_cast<unsigned long>(docs[8])}), back->GetSelectionSet(custom[8], &m_db, true).GetIncluded());
    // Documents of custom categories share the DocumentId column with the plain ones; on loading
    // they go to their own category and category 1 stays empty.
    EXPECT_TRUE(back->GetSelectionSet(1, &m_db, true).IsEmpty());
}

TEST_P(DataGroups, LinkedExhibitsWithoutAListWithAListAndWithAnEmptyList)
{
    const long t1 = AddTranscript("A"), t2 = AddTranscript("B");
    const long d1 = AddDocument("X"), d2 = AddDocument("Y");
    // Three links but two documents: d1 hangs on both transcripts and must be returned once.
    for (auto [t, d] : {std::pair{t1, d1}, std::pair{t2, d2}, std::pair{t2, d1}})
        Exec("INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, Action, Title, "
             "MetaData, DisplayPosition) VALUES (4, 0, 0, 0, " + std::to_string(t) + ", " + std::to_string(d) +
             ", 0, 'x', '', 0)");
    CLinkedExhibitsSQLProc proc(&m_db);
    std::vector<unsigned long> out;
    // A null list means every transcript. An empty list is not the same: it fails and logs, as the
    // last call shows.
    EXPECT_TRUE(proc.Execute(nullptr, out));
    EXPECT_EQ(2u, out.size());
    out.clear();
    const std::vector<unsigned long> one{static_cast<unsigned long>(t1)};
    EXPECT_TRUE(proc.Execute(&one, out));
    EXPECT_EQ((std::vector<unsigned long>{static_cast<unsigned long>(d1)}), out);
    const std::vector<unsigned long> none;
    EXPECT_FALSE(proc.Execute(&none, out));
    EXPECT_EQ(1, Lines("Failed to process linked exhibits for transcripts: "));

    CDataGroup g("Linked");
    g.GetSelectionSet(0, &m_db, false).Select(static_cast<unsigned long>(t2));
    g.AggregateDocumentsLinkedToSelectedTranscripts(&m_db, nullptr);
    EXPECT_EQ((Ids{static_cast<unsigned long>(d1), static_cast<unsigned long>(d2)}),
              g.GetSelectionSet(1, &m_db, false).GetIncluded());
}

TEST_P(DataGroups, TheFillerFillsBuiltInAndCustomCategories)
{
    const int hot = AddCustom("Hot");
    const long t1 = AddTranscript("A"), t2 = AddTranscript("B"), d = AddDocument("Hot doc");
    Exec("UPDATE Document SET NavCatID = " + std::to_string(hot) + " WHERE DocumentId = " + std::to_string(d));
    const long g = AddGroup("Filled", 0, true, "AllTx");
    // The document is stored in the general DocumentId column, and its NavCatID decides that the
    // filler puts it under hot and leaves the built-in document ids empty.
    AddMember(g, "DocumentId", d);
    SetCategoryFlag(g, hot, false);
    SetActiveUser(m_db, 5);
    CDataGroupEventFiller filler;
    CGroupEvent event(13);
    ASSERT_TRUE(filler.FillGroupEvent(m_db, static_cast<uint32_t>(g), "Filled", event));
    EXPECT_EQ("Filled", event.m_strName.str());
    EXPECT_TRUE(event.m_bVisible);
    EXPECT_TRUE(event.m_bAll[CGroupEvent::aTx]);
    EXPECT_TRUE(event.m_ids[CGroupEvent::iTx].empty()); // everything: no ids
    EXPECT_EQ((std::set<int32_t>{static_cast<int32_t>(d)}), event.m_customIds[hot]);
    EXPECT_FALSE(event.m_customAll[hot]);
    EXPECT_TRUE(event.m_ids[CGroupEvent::iDoc].empty());
    CGroupEvent missing(13);
    EXPECT_FALSE(filler.FillGroupEvent(m_db, 999, "Gone", missing));
    (void)t1;
    (void)t2;
}

TEST_P(DataGroups, CategoryListOffersCustomCategoriesOnlyWithPermission)
{
    const int hot = AddCustom("Hot"), briefs = AddCustom("Briefs", true), cold = AddCustom("Cold");
    CDataGroup none("G");
    // Without a permission callback none of the three custom categories is offered, which leaves
    // the nine built-in ones.
    none.LoadNavigationCategories(&m_db, static_cast<IDGCCPermCallBack*>(nullptr));
    for (const auto& [category, name] : none.GetCategoryList())
        EXPECT_GE(EGroupCategory::FromCategoryName(name), 0) << name.str();
    EXPECT_EQ(9u, none.GetCategoryList().size());
    EXPECT_FALSE(none.IsCategoryEnabled(hot));

    SetActiveUser(m_db, 5);
    CDataGroup g("G");
    g.LoadNavigationCategories(&m_db, m_registry);
    EXPECT_TRUE(g.HasCategory(hot));
    EXPECT_TRUE(g.IsCategoryEnabled(briefs));
    // One category is taken whole, one gets a single id and Cold stays untouched: Classify lists
    // the first as full and the second as partial, and leaves the third out of both lists.
    g.GetSelectionSet(hot, &m_db, false).SelectAll();
    g.GetSelectionSet(briefs, &m_db, false).Select(3);
    SCustomCategorySelection selection;
    EXPECT_TRUE(selection.Classify(&m_db, g));
    EXPECT_EQ((std::vector<int>{hot}), selection.m_fullySelected);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{briefs, false}}), selection.m_partlySelected);
    EXPECT_TRUE(selection.m_bPleadingsPartly);
    EXPECT_FALSE(selection.m_bDocumentsPartly); // the last documents category, Cold, selects nothing
    (void)cold;
}

TAVREL_ENGINE_SUITE(DataGroups);

// gtest pairs tests with instantiations when it registers them at start-up, so a TEST_P below the
// suite macro runs as well.
TEST_P(DataGroups, AllCharactersExceptSomeAreTheOtherActiveOnes)
{
    const auto add = [this](const char* last, int active) {
        CCharacterBasicInfo c;
        c.SetLastName(last);
        c.SetActiveState(active);
        CCharacterQuerySet set(&m_db);
        EXPECT_TRUE(set.Insert(c)) << last;
        return static_cast<unsigned long>(c.GetCharacterId());
    };
    const unsigned long active = add("Active", 1), inactive = add("Inactive", 0), reviewed = add("Reviewed", 2),
                        noState = add("NoState", 1), excluded = add("Excluded", 1);
    // A NULL state has to count as active, which is why NoState appears in the expected ids; state
    // 2 does not count.
    Exec("UPDATE Character SET Active = NULL WHERE CharacterId = " + std::to_string(noState));
    CDataGroup g("People");
    auto& characters = g.GetSelectionSet(6, &m_db, false);
    characters.SelectAll();
    // Starts with a stray id to show that the call clears the set. False with an empty set means
    // no restriction, so a caller has to test the result before reading the ids.
    Ids ids{99};
    EXPECT_FALSE(g.GetSelectedCharacterIds(ids, &m_db)); // everything
    EXPECT_TRUE(ids.empty());
    characters.Exclude(excluded);
    ASSERT_TRUE(g.GetSelectedCharacterIds(ids, &m_db));
    EXPECT_EQ((Ids{active, noState}), ids);
    characters.ReplaceWithIds({inactive, reviewed});
    ASSERT_TRUE(g.GetSelectedCharacterIds(ids, &m_db));
    EXPECT_EQ((Ids{inactive, reviewed}), ids); // an explicit list stays as chosen
}
