/*
 * Exercises the issue id list as a container, in its packed byte form and as a listener to case
 * events, then the packed readers and writer on their own. Lists built with the follow flag change
 * when the event hub delivers an issue deletion or a new issue order, while the others stay as
 * they were. The event tests share the single hub instance, which their fixture destroys after
 * each test.
 */
#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/IssueIDList.h"
#include "kestrindb/core/PackedBytes.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<uint32_t>;

// Ids go in through Add, so duplicates in the input are kept.
CIssueIDList Make(const Ids& ids, bool follow = true)
{
    CIssueIDList list(follow);
    for (uint32_t id : ids)
        list.Add(id);
    return list;
}

// Delivery has to be finished on return, because the tests look at the lists straight after it.
void Send(const CZelEvent& event)
{
    CEventHub::GetInstance().Deliver(event);
}

TEST(IssueIDList, AddUniqueAndRemove)
{
    CIssueIDList list(true);
    list.Add(5);
    list.Add(5);
    EXPECT_EQ(list.GetIds(), (Ids{5, 5}));
    // Just 6 is new and gets appended; the double 5 already in the list is not thinned out.
    list.AddUnique(Make({5, 6}));
    EXPECT_EQ(list.GetIds(), (Ids{5, 5, 6}));
    // Removes every occurrence of the id, so both fives go.
    list.RemoveId(5);
    EXPECT_EQ(list.GetIds(), (Ids{6}));
    list.AddVector({7, 7});
    std::vector<int32_t> out{99};
    // The 99 must disappear: ToVector replaces the contents of its target.
    list.ToVector(out);
    EXPECT_EQ(out, (std::vector<int32_t>{6, 7, 7}));
    list.RemoveAt(0);
    list.RemoveAt(9); // out of range: nothing
    EXPECT_EQ(list.GetIds(), (Ids{7, 7}));
    auto clone = list.Clone();
    EXPECT_TRUE(clone->FollowsEvents());
    EXPECT_EQ(clone->GetIds(), list.GetIds());
}

TEST(IssueIDList, ComparisonsAsTable)
{
    // Equals looks at the length and at whether the ids are found, not at their order.
    // CompareByMinimum orders lists by their smallest id, capped at 32767, and an empty list
    // counts as 32767. So {7} sorts before {}, while {} and {40000} tie.
    struct Case {
        Ids a, b;
        int equals, intersects, byMinimum;
    };
    const Case cases[] = {
        {{1, 2}, {2, 1}, 1, 1, 0},
        {{1, 2}, {1, 2, 3}, 0, 1, 0},
        {{}, {}, 1, 0, 0},
        {{}, {40000}, 0, 0, 0}, // both count as 32767
        {{}, {7}, 0, 0, 1},
        {{7}, {}, 0, 0, -1},
        {{1, 1}, {1, 2}, 1, 1, 0}, // multiplicity is not compared
        {{3}, {4}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const CIssueIDList a = Make(c.a, false), b = Make(c.b, false);
        EXPECT_EQ(c.equals, a.Equals(b)) << a.GetCount() << "/" << b.GetCount();
        EXPECT_EQ(c.intersects, a.Intersects(b));
        EXPECT_EQ(c.byMinimum, a.CompareByMinimum(b));
    }
}

TEST(IssueIDList, UnpackAsTable)
{
    // count bytes, then ids; expected ids, bytes consumed, whole
    struct Case {
        // The packed form is a 16-bit count followed by four bytes for each id, low byte first:
        // 0x10, 0x27, 0, 0 is 0x2710, or 10000. The count is signed, so 0xFD, 0xFF is -3 and reads
        // as no ids. If the count promises more than the buffer holds, the whole ids that fit are
        // kept: three promised in 8 bytes gives one id and 6 bytes consumed.
        const char* name;
        std::vector<uint8_t> bytes;
        Ids ids;
        size_t size;
        bool whole;
    };
    std::vector<uint8_t> seventy{70, 0};
    Ids seventyIds;
    for (uint32_t i = 1; i <= 70; ++i) {
        seventyIds.push_back(i);
        seventy.insert(seventy.end(), {uint8_t(i), 0, 0, 0});
    }
    const Case cases[] = {
        {"two ids", {2, 0, 9, 0, 0, 0, 0x10, 0x27, 0, 0}, {9, 10000}, 10, true},
        {"negative count reads as none", {0xFD, 0xFF, 1, 0, 0, 0}, {}, 2, true},
        {"seventy ids are all read", seventy, seventyIds, 282, true},
        {"count past the buffer", {3, 0, 1, 0, 0, 0, 2, 0}, {1}, 6, false},
        {"no count", {5}, {}, 0, false},
        {"empty", {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        CIssueIDList list(false);
        // The 77 and the 99 below are leftovers that Unpack must overwrite, also when it returns
        // false.
        list.Add(77);
        size_t size = 99;
        EXPECT_EQ(c.whole, list.Unpack(c.bytes.data(), c.bytes.size(), size)) << c.name;
        EXPECT_EQ(c.ids, list.GetIds()) << c.name;
        EXPECT_EQ(c.size, size) << c.name;
    }
}

TEST(IssueIDList, PackRoundTripsEveryId)
{
    Ids ids;
    for (uint32_t i = 0; i < 100; ++i)
        ids.push_back(i * 1000);
    const CIssueIDList list = Make(ids, false);
    std::vector<uint8_t> bytes;
    size_t size = 0;
    list.Pack(bytes, size);
    // Two count bytes plus 100 ids of four bytes each make 402.
    EXPECT_EQ(size, 402u);
    EXPECT_EQ(bytes.size(), 402u);
    EXPECT_EQ(list.GetPackedSize(), 402u);
    CIssueIDList back(false);
    size_t read = 0;
    EXPECT_TRUE(back.Unpack(bytes.data(), bytes.size(), read));
    EXPECT_EQ(back.GetIds(), ids);
    EXPECT_EQ(read, 402u);
}

TEST(IssueIDList, CountNeverWrapsPast32767)
{
    CIssueIDList list(false);
    for (int i = 0; i < CIssueIDList::kMaxCount; ++i)
        ASSERT_TRUE(list.Add(static_cast<uint32_t>(i)));
    // The list is full at 32767, the largest value the signed 16-bit packed count can hold. A
    // further Add is refused, and AddVector below adds nothing.
    EXPECT_FALSE(list.Add(1));
    list.AddVector({1, 2});
    EXPECT_EQ(list.GetCount(), 32767);
}

class IssueIDListEvents : public ::testing::Test {
protected:
    // Drops the hub so that no registration reaches the next test. Lists local to a test body are
    // already destroyed by then.
    void TearDown() override { CEventHub::DestroyInstance(); }
};

TEST_F(IssueIDListEvents, DeletedIssueLeavesEverySubscribedList)
{
    CIssueIDList a = Make({6, 1, 6}), b = Make({2, 6}), quiet = Make({6}, false);
    // A copy of a following list must follow events in its own right.
    CIssueIDList copy(a);
    Send(CaseObjectEvents::MakeIssueDeleted(6));
    EXPECT_EQ(a.GetIds(), (Ids{1}));
    EXPECT_EQ(b.GetIds(), (Ids{2}));
    EXPECT_EQ(copy.GetIds(), (Ids{1}));
    EXPECT_EQ(quiet.GetIds(), (Ids{6}));
    // Same category but another event number, with id 1 in its first slot. List a must keep its 1,
    // so the category alone must not trigger a removal.
    CZelEvent other(CaseObjectEvents::kIssueCategory, 9);
    CaseObjectEvents::SetNumber(other, CaseObjectEvents::kFirstSlot, 1);
    Send(other);
    EXPECT_EQ(a.GetIds(), (Ids{1}));
}

TEST_F(IssueIDListEvents, NewIssueOrderReordersAndFilters)
{
    CIssueIDList list = Make({5, 3, 8});
    // The list takes over this order for the ids it holds: 3 and 5 change places, 8 is dropped
    // because the order lacks it, and 9 is not added.
    const int32_t order[] = {9, 3, 5};
    Send(CaseObjectEvents::MakeIssuesReordered(order, 3));
    EXPECT_EQ(list.GetIds(), (Ids{3, 5}));
    // An empty order changes nothing.
    Send(CaseObjectEvents::MakeIssuesReordered(order, 0));
    Send(CaseObjectEvents::MakeIssuesReordered(nullptr, 3));
    EXPECT_EQ(list.GetIds(), (Ids{3, 5}));
}

TEST_F(IssueIDListEvents, ManyListsLeaveTheHubQuickly)
{
    // Lists come and go by the hundred thousand with the annotations that carry them.
    std::vector<std::unique_ptr<CIssueIDList>> lists;
    // The ids run from 0 to 6, so 14286 of the lists hold a 3 when the deletion is sent.
    for (int i = 0; i < 100000; ++i) {
        lists.push_back(std::make_unique<CIssueIDList>(true));
        lists.back()->Add(static_cast<uint32_t>(i % 7));
    }
    Send(CaseObjectEvents::MakeIssueDeleted(3));
    int holding = 0;
    for (const auto& l : lists)
        holding += l->Contains(3);
    EXPECT_EQ(holding, 0);
    // Destroys the 100000 followers while the hub still exists. If leaving the hub meant a search
    // through all followers, this would take quadratic time.
    lists.clear();
}

TEST(PackedBytes, ReadersStayInsideTheirBuffer)
{
    const uint8_t bytes[] = {'a', 'b', 0, 'c', 'd'};
    CPackedReader in(bytes, sizeof bytes);
    std::string text;
    EXPECT_TRUE(in.ReadText(text));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(in.ReadText(text)); // no terminator: the text ends at the buffer's end
    EXPECT_EQ(text, "cd");
    EXPECT_TRUE(in.IsShort());
    uint32_t value = 7;
    // A failed number read leaves the target untouched, whereas the failed text read above still
    // delivered what was there.
    EXPECT_FALSE(in.ReadU32(value));
    EXPECT_EQ(value, 7u);

    // The size field promises 9 characters but two follow. The text is cut to those two, the call
    // reports failure, and all 4 bytes count as consumed.
    const uint8_t sized[] = {9, 0, 'x', 'y'};
    CPackedReader s(sized, sizeof sized);
    EXPECT_FALSE(s.ReadSizedText(text));
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(s.GetConsumed(), 4u);

    std::vector<uint8_t> out;
    CPackedWriter w(out);
    // The field is always filled to its 3 bytes, one of them for the terminator. Two bytes of text
    // would split the two-byte é, so it is left out entirely and zeros take its place.
    w.WriteFixedText("h\xC3\xA9llo", 3); // cut to 2 bytes, not inside é
    EXPECT_EQ(out, (std::vector<uint8_t>{'h', 0, 0}));
}

} // namespace
