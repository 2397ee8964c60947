/*
 * Exercises the issue record alone and inside a sorted list, without a database. The byte form an
 * issue packs itself into is also what the list takes through InsertPacked and AppendPacked, so
 * the layout fixed here carries the list tests too. Issues are built by a helper, moved into a
 * list and read back as a row of ids, which makes order the thing compared. A list built to follow
 * events hears of deletions and new orders through one shared hub, and the fixture destroys that
 * hub after each test.
 */
#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/issues/CIssue.h"
#include "kestrindb/issues/CIssueList.h"

#include <gtest/gtest.h>

namespace {

// The colour is set to 1 before the id, so SetId finds a colour already there and derives none.
std::unique_ptr<CIssue> Issue(int32_t id, const char* name, bool active = true, bool quickMark = false)
{
    auto issue = std::make_unique<CIssue>();
    issue->SetInfo(name, 1, active, quickMark);
    issue->SetId(id);
    return issue;
}

std::vector<int32_t> IdsOf(const CIssueList& list)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->GetId());
    return ids;
}

// TearDown runs after the test body has ended, so the lists declared there are gone before the hub
// is.
class IssueModel : public ::testing::Test {
protected:
    void TearDown() override { CEventHub::DestroyInstance(); }
};

TEST_F(IssueModel, NewIssueAndColourRules)
{
    CIssue issue;
    EXPECT_EQ(issue.GetId(), -1);
    EXPECT_EQ(issue.GetColorIndex(), -1);
    EXPECT_TRUE(issue.IsActive());
    EXPECT_FALSE(issue.IsQuickMark());
    // The first id picks the colour while it is still -1: 45 modulo the 22 palette colours is 1. A
    // later id leaves it alone; 50 would have given 6.
    issue.SetId(45);
    EXPECT_EQ(issue.GetColorIndex(), 1);
    issue.SetId(50);
    EXPECT_EQ(issue.GetColorIndex(), 1);

    CIssue imported;
    imported.SetInfo("x", 65535, true, false);
    // A colour of -1 means "leave as it is", so 65535 stays; any other value, like the 5 below,
    // replaces it.
    imported.SetInfo("x", -1, true, false);
    EXPECT_EQ(imported.GetColorIndex(), 65535);
    imported.SetInfo("x", 5, false, true);
    EXPECT_EQ(imported.GetColorIndex(), 5);
    EXPECT_FALSE(imported.IsActive());
    EXPECT_TRUE(imported.IsQuickMark());
}

TEST_F(IssueModel, PackedFormAsTable)
{
    CIssue ab;
    ab.SetInfo("ab", 3, true, false);
    ab.SetId(7);
    const std::vector<uint8_t> packed = ab.Pack();
    // Four id bytes with the lowest first, the name, its ending zero, one colour byte and one
    // active byte: 4 + 2 + 1 + 1 + 1 = 9. The quick mark is not packed.
    EXPECT_EQ(packed, (std::vector<uint8_t>{7, 0, 0, 0, 0x61, 0x62, 0, 3, 1}));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t id;
        const char* issueName;
        int32_t color;
        bool active, whole;
    };
    // Cut-off input makes Unpack return false but keeps the fields already read. With only two
    // bytes not even the id is taken, and it stays -1. A missing colour also stays -1: unpacking
    // id 2 derives none, unlike SetId.
    const Case cases[] = {
        {"whole", packed, 7, "ab", 3, true, true},
        {"inactive, colour 255", {1, 0, 0, 0, 'q', 0, 255, 0}, 1, "q", 255, false, true},
        {"ends after the name", {2, 0, 0, 0, 'n', 0}, 2, "n", -1, true, false},
        {"name without its zero", {2, 0, 0, 0, 'n', 'm'}, 2, "nm", -1, true, false},
        {"shorter than the id", {2, 0}, -1, "", -1, true, false},
    };
    for (const Case& c : cases) {
        CIssue issue;
        EXPECT_EQ(c.whole, issue.Unpack(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(c.id, issue.GetId()) << c.name;
        EXPECT_EQ(c.issueName, issue.GetName().str()) << c.name;
        EXPECT_EQ(c.color, issue.GetColorIndex()) << c.name;
        EXPECT_EQ(c.active, issue.IsActive()) << c.name;
    }
}

TEST_F(IssueModel, EscapedNamesAsTable)
{
    // A tab passes through, another control character turns into a space, and the two UTF-8 bytes
    // of the accented letter become one reference. The "\x01" literal is split because the
    // following b would be read as a further hex digit.
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"a<b&c", "a&lt;b&amp;c"},
        {"it's", "it&apos;s"},
        {"say \"x\"", "say &quot;x&quot;"},
        {"a\tb", "a\tb"},
        {"a\x01" "b", "a b"},
        {"caf\xC3\xA9", "caf&#xE9;"},
    };
    for (const auto& c : cases) {
        CIssue issue;
        issue.SetInfo(c.name, -1, true, false);
        EXPECT_EQ(c.escaped, issue.GetEscapedName().str()) << c.name;
        auto clone = issue.Clone();
        // The clone takes the name but not the escaped text, although the original was asked for
        // it just before.
        EXPECT_TRUE(clone->m_strEscapedName.IsEmpty());
        EXPECT_EQ(clone->GetName(), issue.GetName());
    }
}

TEST_F(IssueModel, SortedInsertionByKey)
{
    // Key 0 ascending: inactive first, names case-blind within each group.
    CIssueList byActive(0, false, nullptr, false);
    byActive.InsertSorted(Issue(1, "beta"));
    byActive.InsertSorted(Issue(2, "Alpha", false));
    byActive.InsertSorted(Issue(3, "alpha"));
    byActive.InsertSorted(Issue(4, "Zed", false));
    byActive.InsertSorted(Issue(5, "Gamma"));
    EXPECT_EQ(IdsOf(byActive), (std::vector<int32_t>{2, 4, 3, 1, 5}));

    // Key 2 puts unmarked issues first, so "b" comes before "a" in spite of the names.
    CIssueList byQuickMark(2, false, nullptr, false);
    byQuickMark.InsertSorted(Issue(1, "a", true, true));
    byQuickMark.InsertSorted(Issue(2, "b", true, false));
    EXPECT_EQ(IdsOf(byQuickMark), (std::vector<int32_t>{2, 1}));

    CIssueList byNameDescending(1, true, nullptr, false);
    // Both packed buffers are temporaries that live only to the end of the statement, so the list
    // must not hold on to the pointer.
    for (auto [id, name] : {std::pair{1, "b"}, {2, "C"}, {3, "a"}})
        byNameDescending.InsertPacked(Issue(id, name)->Pack().data(), Issue(id, name)->Pack().size());
    EXPECT_EQ(IdsOf(byNameDescending), (std::vector<int32_t>{2, 1, 3}));

    // The clone has issues of its own in the same order and with the same key, yet reports itself
    // as not descending.
    auto clone = byNameDescending.Clone();
    EXPECT_EQ(IdsOf(*clone), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(clone->GetSortBy(), 1);
    EXPECT_FALSE(clone->IsDescending());
    EXPECT_NE(clone->GetAt(0), byNameDescending.GetAt(0));
    auto ids = byNameDescending.GetIdList();
    EXPECT_TRUE(ids->FollowsEvents());
    EXPECT_EQ(ids->GetIds(), (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(byNameDescending.Find(3)->GetName(), "a");
    EXPECT_EQ(byNameDescending.Find(9), nullptr);
}

TEST_F(IssueModel, ListFollowsDeletionAndNewOrder)
{
    CIssueList list(1, false, nullptr, true);
    for (int32_t id : {5, 3, 8, 6})
        list.Append(Issue(id, "n"));
    // Ids need not be unique in a list: this second 6 goes in, and the one deletion event takes
    // out both.
    list.AppendPacked(Issue(6, "again")->Pack().data(), Issue(6, "again")->Pack().size());
    CEventHub::GetInstance().Deliver(CaseObjectEvents::MakeIssueDeleted(6));
    EXPECT_EQ(IdsOf(list), (std::vector<int32_t>{5, 3, 8}));

    // An order naming fewer issues than the list holds: the named first, the others after them
    // in their old order, none lost.
    const int32_t order[] = {9, 8, 5};
    CEventHub::GetInstance().Deliver(CaseObjectEvents::MakeIssuesReordered(order, 3));
    EXPECT_EQ(IdsOf(list), (std::vector<int32_t>{8, 5, 3}));
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_NE(list.GetAt(i), nullptr);

    list.RemoveAt(0);
    list.RemoveId(3);
    EXPECT_EQ(IdsOf(list), (std::vector<int32_t>{5}));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(IssueModel, ListCountNeverWraps)
{
    CIssueList list(1, false, nullptr, false);
    // The limit of 32767 is the largest signed 16-bit number. At the limit Append answers false
    // and InsertSorted 0, and the count does not move.
    for (int i = 0; i < CIssueList::kMaxCount; ++i)
        ASSERT_TRUE(list.Append(Issue(i, "n")));
    EXPECT_FALSE(list.Append(Issue(1, "n")));
    EXPECT_EQ(list.InsertSorted(Issue(1, "n")), 0);
    EXPECT_EQ(list.GetCount(), 32767);
}

} // namespace
