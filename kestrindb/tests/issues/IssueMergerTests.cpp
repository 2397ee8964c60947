// The issue merger without a database: names sorted and numbered, duplicates without regard to
// case, numbered children taken in a later pass, the id look-ups and names; and the issue events.
#include "kestrindb/issues/CIssueEvent.h"
#include "kestrindb/issues/CIssueMerger.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

using kestrintest::CountLines;

namespace {

// Each test gets a fresh fixture and so an empty sink, which is why Duplicates() can expect exact
// counts. The sink must be set up before the merger runs, since the duplicate count is read from
// logged error lines and not from the merger itself.
class IssueMerger : public ::testing::Test {
protected:
    void SetUp() override { CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG); }
    void TearDown() override { CCXLogger::Destroy(); }
    int Duplicates() const { return CountLines(*sink, "There are duplicate incoming issues being imported.", CXLOG_ERROR); }
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

// Keeps the reported indexes in order, so a test sees both how many steps were made and in which
// sequence. The merger is given a pointer to it, so it is declared first and outlives the merger.
struct SProgress : IIssueMergeProgress {
    void Step(int32_t index) override { steps.push_back(index); }
    std::vector<int32_t> steps;
};

// Writes each issue as name, rank and numbering, with the parent's name for a child, as in "Child
// 1 1.1 under Parent". The vector's own order is kept, so comparing the result checks the order
// too.
std::vector<std::string> Described(const CCIssueDataVector& issues)
{
    std::vector<std::string> out;
    for (const auto& issue : issues)
        out.push_back(issue->m_strName + " " + std::to_string(issue->m_nRank) + " " + issue->m_strNumbering +
                      (issue->m_pParent ? " under " + issue->m_pParent->m_strName : ""));
    return out;
}

} // namespace

TEST_F(IssueMerger, NamesAreSortedCaseSensitivelyAndDuplicatesMatchWithoutCase)
{
    SProgress progress;
    CIssueMerger merger(&progress);
    // Sorted with case these come out as Alpha, Beta, Gamma, Gamma, alpha, because capitals sort
    // before small letters. "Alpha" is therefore met first and stored, and "alpha" becomes its
    // duplicate although it was added earlier.
    merger.AddIncomingIssue(1, "Beta", 10);
    merger.AddIncomingIssue(2, "alpha", 20);
    merger.AddIncomingIssue(3, "Alpha", 30);
    // Equal names keep their incoming order: the first listed is the one stored.
    merger.AddIncomingIssue(4, "Gamma", 40);
    merger.AddIncomingIssue(5, "Gamma", 50);
    merger.MergeIssues();

    EXPECT_EQ((std::vector<std::string>{"Alpha 1 1.0", "Beta 2 2.0", "Gamma 3 3.0"}), Described(merger.GetNewIssues()));
    // Colour 30 came with id 3, "Alpha", and 40 with id 4, the first "Gamma": a duplicate leaves
    // the stored colour alone.
    EXPECT_EQ(30, merger.GetNewIssues()[0]->m_nColor);
    EXPECT_EQ(40, merger.GetNewIssues()[2]->m_nColor);
    EXPECT_EQ(2, Duplicates());
    // Five steps for five incoming issues: duplicates count as steps although only three issues
    // are stored.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), progress.steps);

    bool matched = false;
    // Before saving, a known id and an unknown one both give kUnsavedId; only matched tells the
    // duplicate 2 from the unknown 99.
    EXPECT_EQ(CIssueMerger::kUnsavedId, merger.LookupMergedId(2, matched));
    EXPECT_TRUE(matched);
    EXPECT_EQ(CIssueMerger::kUnsavedId, merger.LookupMergedId(99, matched));
    EXPECT_FALSE(matched);

    // The writer gives the new issues their ids; the map and the look-ups see them.
    uint32_t id = 1;
    for (const auto& issue : merger.GetNewIssues())
        issue->m_nId = id++;
    std::map<uint32_t, uint32_t> ids{{1, 777}};
    merger.GetNewIssueIdMap(ids);
    // Only issues stored themselves are mapped: 3 to Alpha's new id 1 and 4 to Gamma's 3. The
    // duplicates 2 and 5 get no entry and have to be asked for through LookupMergedId.
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{1, 777}, {3, 1}, {4, 3}}), ids) << "a key already there keeps its value";
    EXPECT_EQ(1u, merger.LookupMergedId(3, matched));
    // Id 3 was stored itself and not folded into another issue, so its id is found while matched
    // stays false.
    EXPECT_FALSE(matched);

    // A merged id of 1 is an id like any other.
    const struct {
        // An incoming id in either mode: 3 finds Alpha, whose merged id is 1. With incoming set, 2
        // gives "alpha" as it arrived and not the stored "Alpha".
        uint32_t id;
        bool incoming;
        const char* name;
    } names[] = {{3, false, "Alpha"}, {2, true, "alpha"}, {5, true, "Gamma"}, {1, false, "Beta"}, {99, false, ""},
                 {99, true, ""}};
    for (const auto& n : names)
        EXPECT_EQ(n.name, merger.GetMergedIssueName(n.id, n.incoming, matched)) << n.id << " " << n.incoming;
}

TEST_F(IssueMerger, NumberedChildrenAreTakenUnderTheirNewParentInALaterPass)
{
    CIssueMerger merger;
    merger.AddIncomingIssue(12, "Child", 1, std::string("1.2"));
    merger.AddIncomingIssue(10, "Parent", 1, std::string("1.0"));
    merger.AddIncomingIssue(21, "Grandchild", 1, std::string("1.2.1"));
    merger.AddIncomingIssue(30, "Other", 1, std::string("3.0"));
    merger.AddIncomingIssue(31, "Orphan", 1, std::string("5.4"));
    merger.MergeIssues();
    // Ranks are given anew without gaps, so 3.0 becomes 2.0 and 1.2 becomes 1.1. The orphan's 5.4
    // has no 5.0 to hang under, so it ends as a root, 3.0. A parent stands before its children.
    EXPECT_EQ((std::vector<std::string>{"Parent 1 1.0", "Other 2 2.0", "Orphan 3 3.0", "Child 1 1.1 under Parent",
                                        "Grandchild 1 1.1.1 under Child"}),
              Described(merger.GetNewIssues()));
    EXPECT_EQ(0, Duplicates());
}

TEST_F(IssueMerger, NothingIncomingMergesToNothing)
{
    SProgress progress;
    CIssueMerger merger(&progress);
    merger.MergeIssues();
    EXPECT_TRUE(merger.GetNewIssues().empty());
    EXPECT_TRUE(progress.steps.empty());
    // Starts as true so that the false below proves a miss writes the flag.
    bool matched = true;
    EXPECT_TRUE(merger.GetMergedIssueName(1, false, matched).empty());
    EXPECT_FALSE(matched);
}

TEST(IssueEvents, NumbersAndPayloads)
{
    const CSortIssueEvent sorted;
    EXPECT_EQ(17400, sorted.GetEventClass());
    EXPECT_EQ(4, sorted.GetEventNumber());
    // An event made without an issue carries the id 0xFFFFFFFF, which is -1 in 32 unsigned bits.
    EXPECT_EQ(0xFFFFFFFFu, sorted.GetIssue().m_nIssueId);

    const CIssueEvent deleted(42);
    EXPECT_EQ(9, deleted.GetEventNumber());
    EXPECT_EQ(42u, deleted.GetIssue().m_nIssueId);
    EXPECT_EQ("Make GUID", deleted.GetIssue().m_strGuid.str());
    EXPECT_EQ(0u, deleted.GetIssue().m_nColor);

    const CIssueEvent byNumber = CIssueEvent::ByNumber(13);
    EXPECT_EQ(13, byNumber.GetEventNumber());
    EXPECT_EQ(0xFFFFFFFFu, byNumber.GetIssue().m_nIssueId);

    // The fourth argument is the event number, checked on the copy below as 11.
    const CIssueEvent full(7, "Damages", 0xff, 11, 1, 2, "2.1");
    EXPECT_EQ("Damages", full.GetIssue().m_strName.str());
    EXPECT_EQ("2.1", full.GetIssue().m_strNumbering.str());
    EXPECT_EQ("Make GUID", full.GetIssue().m_strGuid.str());
    EXPECT_EQ(2, full.GetIssue().m_nNumberB);
    // A copy through the event's own copy is a plain event of the same class and number.
    std::unique_ptr<CZelEvent> copy(full.Clone());
    // A receiver of the copy can read its class and number but cannot reach the issue through a
    // cast.
    EXPECT_EQ(nullptr, dynamic_cast<CIssueEvent*>(copy.get()));
    EXPECT_EQ(17400, copy->GetEventClass());
    EXPECT_EQ(11, copy->GetEventNumber());
}

TEST(IssueIdList, CountStopsAtSixteenBits)
{
    CIssueIDList ids;
    for (size_t i = 0; i < CIssueIDList::kMaxCount; ++i)
        ASSERT_TRUE(ids.Add(static_cast<uint32_t>(i)));
    // A refused id leaves the full list as it was, and the same id is accepted once RemoveAll has
    // made room.
    EXPECT_FALSE(ids.Add(70000)) << "the count would wrap";
    EXPECT_EQ(int(CIssueIDList::kMaxCount), int(ids.GetCount()));
    EXPECT_FALSE(ids.Contains(70000));
    ids.RemoveAll();
    EXPECT_TRUE(ids.Add(70000));
    EXPECT_EQ(1, ids.GetCount());
}
