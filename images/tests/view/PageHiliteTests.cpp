// Page highlights: scaled hit tests, the lists' signals (order, removal while a slot runs, bulk
// additions), copies without connections, and the multi-page provider.
#include "images/view/CMultiPageHilitesProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QvImage;
using Gdiplus::PointF;
using Gdiplus::RectF;

// Matches by colour, identifies by tag.
class CTagHilite : public CPageHilite {
public:
    CTagHilite(int nTag, const RectF& rect, uint32_t crColour) : CPageHilite(rect, crColour), m_nTag(nTag) {}
    // Only colour counts here, so a query such as Make(0, 0xFF) matches each highlight of colour
    // 0xFF whatever its tag.
    bool Matches(const CPageHilite& other) const override { return GetColour() == other.GetColour(); }
    // The cast yields null for another concrete highlight kind, so such a highlight is simply not
    // identified.
    bool Identifies(const CPageHilite& other) const override
    {
        auto* tagged = dynamic_cast<const CTagHilite*>(&other);
        return tagged && tagged->m_nTag == m_nTag;
    }
    // The base class offers only a getter for this flag; the protected field is written directly
    // and no signal is raised.
    void SetHitTestable(bool b) { m_bHitTestable = b; }
    int m_nTag;
};

std::shared_ptr<CTagHilite> Make(int tag, uint32_t colour = 0x0000FF, RectF rect = RectF(0, 0, 1, 1))
{
    return std::make_shared<CTagHilite>(tag, rect, colour);
}

TEST(PageHilite, DefaultsAndScaledRectangle)
{
    CTagHilite h(1, RectF(), 0);
    CTagHilite d(0, RectF(), 0x00A8A8A8);
    // 0x00A8A8A8 is 168 * 65536 + 168 * 256 + 168 = 11053224; the constructor passes the colour
    // through unchanged.
    EXPECT_EQ(d.GetColour(), 11053224u);
    EXPECT_EQ(d.GetPage(), -1);
    EXPECT_TRUE(d.IsHitTestable());

    CTagHilite s(1, RectF(10, 10, 5, 5), 0);
    s.SetScale(2.0f);
    EXPECT_EQ(s.GetRect(), RectF(20, 20, 10, 10));
    // At scale 2 the rectangle spans 20 to 30 on both axes. The left and top edges belong to it
    // and the right and bottom edges do not, so 20 is inside while 30 is outside.
    struct { PointF pt; bool in; } cases[] = {
        {{20, 20}, true}, {{29.9f, 29.9f}, true}, {{30, 20}, false}, {{19.9f, 20}, false}, {{20, 30}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.GetRect().Contains(c.pt), c.in) << c.pt.X << "," << c.pt.Y;
}

TEST(PageHilite, EqualityComparesStoredValuesAndCopiesCarryNoConnections)
{
    CTagHilite a(1, RectF(1, 2, 3, 4), 5);
    int raised = 0;
    a.m_sigChanged.connect([&](CPageHilite&) { ++raised; });
    CTagHilite b(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.m_sigChanged.num_slots(), 0u);
    // The change raises b's own signal, which has no slots, so the counter connected to a stays at
    // 0.
    b.SetColour(6);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(a != b);
    // Assign brings back colour 5 by writing the fields, without raising a signal.
    b.Assign(a);
    EXPECT_TRUE(a == b);
    b.SetScale(2.0f);  // same scaled-away values are still different when the scale differs
    EXPECT_FALSE(a == b);
    // SetRect is the one call on a that notifies, which is why the count ends at 1 and not 2.
    a.SetRect(0, 0, 1, 1);
    a.SetPage(9);  // no signal
    EXPECT_EQ(raised, 1);
}

TEST(PageHilites, HitTestHonoursTheHitTestFlag)
{
    CPageHilites list;
    auto shown = Make(1, 1, RectF(0, 0, 10, 10));
    auto hidden = Make(2, 1, RectF(5, 5, 10, 10));
    hidden->SetHitTestable(false);
    list.AddHilite(shown);
    list.AddHilite(hidden);
    // The vector starts with an entry to prove that HitTest clears it; otherwise the first call
    // would leave two entries.
    PageHiliteVector hits {shown};
    // The point (7, 7) lies in both rectangles, 0 to 10 and 5 to 15, so only the flag decides
    // which are reported.
    list.HitTest(PointF(7, 7), hits, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], shown);
    list.HitTest(PointF(7, 7), hits, true);
    EXPECT_EQ(hits, (PageHiliteVector {shown, hidden}));
    // A miss must also wipe the two hits left by the call before.
    list.HitTest(PointF(50, 50), hits, true);
    EXPECT_TRUE(hits.empty());
}

TEST(PageHilites, RectsByColourInListOrder)
{
    CPageHilites list;
    list.SetScale(2.0f);
    list.AddHilite(Make(1, 0x0000FF, RectF(1, 1, 1, 1)));
    list.AddHilite(Make(2, 0x00FF00, RectF(2, 2, 2, 2)));
    list.AddHilite(Make(3, 0x0000FF, RectF(3, 3, 3, 3)));
    // The stale key 7 must be gone afterwards, since the map is cleared before it is filled.
    CPageHilites::RectsByColour rects {{7, {RectF()}}};
    list.GetRectsByColour(rects);
    ASSERT_EQ(rects.size(), 2u);
    // The highlights took the list's scale of 2 when added, so the stored (1, 1, 1, 1) and (3, 3,
    // 3, 3) come back doubled. The green one between them goes under its own key and does not
    // disturb the order.
    EXPECT_EQ(rects[0x0000FF], (std::vector<RectF> {RectF(2, 2, 2, 2), RectF(6, 6, 6, 6)}));
    EXPECT_EQ(rects[0x00FF00], (std::vector<RectF> {RectF(4, 4, 4, 4)}));
}

TEST(PageHilites, AddingTakesTheListsPageAndScale)
{
    CPageHilites list;
    list.SetPage(3);
    list.SetScale(0.5f);
    std::vector<std::string> events;
    list.m_sigHiliteAdded.connect([&](CPageHilites&, CPageHilite& h) { events.push_back("added " + std::to_string(h.GetPage())); });
    list.m_sigHiliteUpdated.connect([&](CPageHilites&, CPageHilite& h) {
        events.push_back("updated " + std::to_string(static_cast<CTagHilite&>(h).m_nTag));
    });
    auto h = Make(1, 1, RectF(2, 2, 2, 2));
    // Page 7 is overwritten by the list's page 3 before the added signal goes out, so the slot
    // records "added 3".
    h->SetPage(7);
    list.AddHilite(h);
    EXPECT_EQ(h->GetPage(), 3);
    EXPECT_EQ(h->GetRect(), RectF(1, 1, 1, 1));

    // A bulk addition raises one updated signal carrying the first highlight, here tag 2, and no
    // added signals.
    list.AddHilites({Make(2), Make(3)}, true);
    list.AddHilites({Make(4)}, false);
    // An empty addition stays silent even with notification on, because there is no first
    // highlight to pass.
    list.AddHilites({}, true);
    EXPECT_EQ(events, (std::vector<std::string> {"added 3", "updated 2"}));
    EXPECT_EQ(list.GetCount(), 4u);
    for (const auto& each : list.GetHilites())
        EXPECT_EQ(each->GetPage(), 3);
}

TEST(PageHilites, RemovalWhileASlotRunsTestsTheEntryThatMovedUp)
{
    CPageHilites list;
    // Odd tags get colour 0xFF and even tags 0xAA, so matches and non-matches alternate.
    for (int tag : {1, 2, 3, 4, 5})
        list.AddHilite(Make(tag, tag % 2 ? 0xFF : 0xAA));
    std::vector<int> removed;
    list.m_sigHiliteRemoved.connect([&](CPageHilites& l, CPageHilite& h) {
        // The removed highlight is alive and already gone from the list.
        removed.push_back(static_cast<CTagHilite&>(h).m_nTag);
        // Walking the list inside the slot is possible because the entry is erased before the
        // signal is raised.
        for (const auto& each : l.GetHilites())
            EXPECT_NE(each.get(), &h);
    });
    // Adjacent matches (1 and 3 after nothing between them moves) and the last entry.
    list.RemoveMatchingHilites(*Make(0, 0xFF));
    // Removing 1 moves 2 to index 0; it is kept, so index 1 is tested next and holds 3. The same
    // happens with 4 and 5, leaving 2 and 4.
    EXPECT_EQ(removed, (std::vector<int> {1, 3, 5}));
    ASSERT_EQ(list.GetCount(), 2u);

    // The list is now 2, 4, 2, so the identified entries sit at both ends.
    list.AddHilite(Make(2));
    removed.clear();
    list.RemoveIdentifiedHilites(*Make(2));
    EXPECT_EQ(removed, (std::vector<int> {2, 2}));
    ASSERT_EQ(list.GetCount(), 1u);

    removed.clear();
    // With nothing identified the call returns false and raises no signal, so only tag 4 is
    // recorded below.
    EXPECT_FALSE(list.RemoveHilite(*Make(9)));
    EXPECT_TRUE(list.RemoveHilite(*Make(4)));
    EXPECT_EQ(removed, (std::vector<int> {4}));
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(PageHilites, FindingAndCopies)
{
    CPageHilites list;
    auto a = Make(1, 0xFF, RectF(1, 1, 1, 1));
    auto b = Make(2, 0xFF, RectF(2, 2, 2, 2));
    list.AddHilite(a);
    list.AddHilite(b);

    // The pointer starts out set to show that a failed FindHilite resets it.
    PageHilitePtr found = a;
    EXPECT_FALSE(list.FindHilite(*Make(7), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(list.FindHilite(*Make(2), found));
    EXPECT_EQ(found, b);

    PageHilitePtr equal = a;
    // The colour matches but the rectangle does not, and FindEqualHilite needs both. The query's
    // tag 0 belongs to neither highlight, so identity plays no part.
    EXPECT_FALSE(list.FindEqualHilite(*Make(0, 0xFF, RectF(3, 3, 3, 3)), equal));
    EXPECT_EQ(equal, a);  // untouched
    EXPECT_TRUE(list.FindEqualHilite(*Make(0, 0xFF, RectF(2, 2, 2, 2)), equal));
    EXPECT_EQ(equal, b);
    EXPECT_FALSE(list.FindEqualHilite(*Make(0, 0x11, RectF(2, 2, 2, 2)), equal));

    int raised = 0;
    list.m_sigHiliteRemoved.connect([&](CPageHilites&, CPageHilite&) { ++raised; });
    CPageHilites copy(list);
    EXPECT_EQ(copy.GetHilites(), list.GetHilites());  // the same objects
    EXPECT_EQ(copy.m_sigHiliteRemoved.num_slots(), 0u);
    CPageHilites assigned;
    assigned.m_sigHiliteAdded.connect([](CPageHilites&, CPageHilite&) {});
    assigned = list;
    EXPECT_EQ(assigned.m_sigHiliteAdded.num_slots(), 1u);  // its own connections stay
    EXPECT_EQ(assigned.GetCount(), 2u);
    // Clear raises no removed signal. The copy has its own vector of shared pointers, so it still
    // counts two highlights.
    list.Clear();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(copy.GetCount(), 2u);
}

TEST(MultiPageHilitesProvider, ListsMadeOnFirstUse)
{
    CMultiPageHilitesProvider provider;
    // Asking whether a page is loaded does not create its list; only GetPageHilites does.
    EXPECT_FALSE(provider.ArePageHilitesLoaded(4));
    CPageHilites& list = provider.GetPageHilites(4);
    EXPECT_EQ(&provider.GetPageHilites(4), &list);
    EXPECT_EQ(list.GetPage(), 4);
    EXPECT_TRUE(provider.ArePageHilitesLoaded(4));
    // Loaded means that the list exists, while having highlights also requires that it is not
    // empty.
    EXPECT_FALSE(provider.HasPageHilites(4));
    list.AddHilite(Make(1));
    EXPECT_TRUE(provider.HasPageHilites(4));
    // The provider counts page lists, not highlights.
    EXPECT_EQ(provider.GetCount(), 1u);
    provider.WalkPages(0);
    EXPECT_EQ(provider.GetCount(), 1u);
}

TEST(MultiPageHilitesProvider, UpdatesReachHighlightThenListThenProvider)
{
    CMultiPageHilitesProvider provider;
    CPageHilites& list = provider.GetPageHilites(2);
    std::vector<std::string> order;
    auto h = Make(1);
    // The view model's link of a highlight to its list.
    h->m_sigChanged.connect([&](CPageHilite& x) {
        order.push_back("highlight");
        list.OnHiliteUpdated(x);
    });
    // The provider's forwarding is itself a slot of the list's signal, connected when the list was
    // made; an observer of the list ahead of it sees the list's signal first.
    list.m_sigHiliteUpdated.connect([&](CPageHilites&, CPageHilite&) { order.push_back("list"); },
                                    boost::signals2::at_front);
    provider.m_sigHiliteUpdated.connect([&](CPageHilites& l, CPageHilite& x) {
        EXPECT_EQ(&l, &list);
        EXPECT_EQ(&x, h.get());
        order.push_back("provider");
    });
    int added = 0, removed = 0;
    provider.m_sigHiliteAdded.connect([&](CPageHilites&, CPageHilite&) { ++added; });
    provider.m_sigHiliteRemoved.connect([&](CPageHilites&, CPageHilite&) { ++removed; });
    list.AddHilite(h);
    // SetColour raises the highlight's signal, whose slot calls OnHiliteUpdated on the list. That
    // raises the list's signal, where the front observer runs before the forwarding slot that
    // leads to the provider.
    h->SetColour(0x123456);
    EXPECT_EQ(order, (std::vector<std::string> {"highlight", "list", "provider"}));
    EXPECT_EQ(added, 1);
    list.RemoveHilite(*Make(1));
    EXPECT_EQ(removed, 0);  // removals stay with the list

    list.AddHilite(Make(2));
    // A second page gives ClearAll more than one filled list to empty.
    provider.GetPageHilites(7).AddHilite(Make(3));
    // The lists are destroyed here, so the reference named list must not be used after this call.
    provider.ClearAll();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(provider.GetCount(), 0u);
    EXPECT_FALSE(provider.ArePageHilitesLoaded(2));
}

} // namespace
