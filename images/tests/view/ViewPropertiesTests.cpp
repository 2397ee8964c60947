// Page and global view properties: defaults, which setters notify, forwarding through the
// multi-page provider, and copies without connections.
#include "images/view/CGlobalViewProperties.h"
#include "images/view/CMultiPageViewPropertiesProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QvImage;

TEST(MultiPageViewPropertiesProvider, NewPagesStartFromTheDefaults)
{
    CMultiPageViewPropertiesProvider provider;
    CPageViewProperties& page = provider.GetPageViewProperties(5);
    EXPECT_EQ(page.GetPage(), 5);
    EXPECT_EQ(page.GetScrollPosition(), Gdiplus::PointF(0, 0));
    EXPECT_EQ(page.GetRotation(), 0.0);
    EXPECT_EQ(page.GetZoomScale(), 1.0f);
    EXPECT_EQ(page.GetZoomFactor(), 0.1f);
    EXPECT_EQ(page.GetFit(), 1);
    EXPECT_EQ(page.GetSelectMode(), 0);
    // Changing page 5 must not affect page 6, which is made later from the defaults.
    page.SetRotation(90);
    EXPECT_EQ(&provider.GetPageViewProperties(5), &page);
    EXPECT_EQ(provider.GetPageViewProperties(6).GetRotation(), 0.0);
}

TEST(MultiPageViewPropertiesProvider, WhichSettersNotifyAndInWhatOrder)
{
    CMultiPageViewPropertiesProvider provider;
    CPageViewProperties& page = provider.GetPageViewProperties(5);
    std::vector<std::string> raised;
    // The provider attached its forwarding slot when the page was made, so a plain connect would
    // run after it. Connecting at the front puts "page 5" before "provider 5".
    page.m_sigChanged.connect([&](CPageViewProperties& p) { raised.push_back("page " + std::to_string(p.GetPage())); },
                              boost::signals2::at_front);
    provider.m_sigChanged.connect([&](CPageViewProperties& p) {
        EXPECT_EQ(&p, &page);
        raised.push_back("provider " + std::to_string(p.GetPage()));
    });

    page.SetRotation(90);
    EXPECT_EQ(raised, (std::vector<std::string> {"page 5", "provider 5"}));

    // The cases run in order on the same page, so each one starts from the values the earlier ones
    // left.
    struct Case {
        const char* what;
        void (*set)(CPageViewProperties&);
        bool notifies;
    } cases[] = {
        {"zoom scale quietly", [](CPageViewProperties& p) { p.SetZoomScale(2.0f, false); }, false},
        {"zoom scale", [](CPageViewProperties& p) { p.SetZoomScale(2.0f, true); }, true},
        {"fit quietly", [](CPageViewProperties& p) { p.SetFit(0, false); }, false},
        {"fit", [](CPageViewProperties& p) { p.SetFit(2, true); }, true},
        {"scroll", [](CPageViewProperties& p) { p.SetScrollPosition(10, 20); }, false},
        {"page", [](CPageViewProperties& p) { p.SetPage(5); }, false},
        {"zoom step", [](CPageViewProperties& p) { p.SetZoomFactor(0.25f); }, true},
        {"select mode", [](CPageViewProperties& p) { p.SetSelectMode(3); }, true},
    };
    for (const auto& c : cases) {
        raised.clear();
        c.set(page);
        // One notification gives two entries, one from the page and one from the provider. The
        // second zoom scale case sets the 2.0 already stored and still expects both, so an equal
        // value must not be skipped.
        EXPECT_EQ(raised.size(), c.notifies ? 2u : 0u) << c.what;
    }
    EXPECT_EQ(page.GetZoomScale(), 2.0f);
    EXPECT_EQ(page.GetScrollPosition(), Gdiplus::PointF(10, 20));
    // The quiet 0 was replaced by the notifying 2; the last write counts either way.
    EXPECT_EQ(page.GetFit(), 2);
}

TEST(PageViewProperties, CopiesCarryValuesNotConnections)
{
    CMultiPageViewPropertiesProvider provider;
    CPageViewProperties& page = provider.GetPageViewProperties(3);
    page.SetScrollPosition(1, 2);
    page.SetRotation(270);
    page.SetZoomScale(1.5f, false);
    page.SetZoomFactor(0.2f);
    page.SetFit(0, false);
    page.SetSelectMode(4);
    int forwarded = 0;
    // Connected only after the setters above, so their notifications are not counted.
    provider.m_sigChanged.connect([&](CPageViewProperties&) { ++forwarded; });

    CPageViewProperties copy(page);
    // The provider's forwarding slot is one of the page's connections, so a copy that carried it
    // would report its changes to the provider.
    EXPECT_EQ(copy.m_sigChanged.num_slots(), 0u);
    // The copy now differs from the page in rotation, so the loop below leaves rotation out and
    // only the assigned object is checked for 270.
    copy.SetRotation(0);
    EXPECT_EQ(forwarded, 0);
    CPageViewProperties other;
    other.Assign(page);
    for (const CPageViewProperties* p : std::vector<const CPageViewProperties*> {&copy, &other}) {
        EXPECT_EQ(p->GetPage(), 3);
        EXPECT_EQ(p->GetScrollPosition(), Gdiplus::PointF(1, 2));
        EXPECT_EQ(p->GetZoomScale(), 1.5f);
        EXPECT_EQ(p->GetZoomFactor(), 0.2f);
        EXPECT_EQ(p->GetFit(), 0);
        EXPECT_EQ(p->GetSelectMode(), 4);
    }
    EXPECT_EQ(other.GetRotation(), 270.0);
}

TEST(PageViewProperties, AnAttachedObjectOutlivingItsProviderGoesQuiet)
{
    // Declared outside the inner block so that it outlives the provider attached to it.
    CPageViewProperties outside;
    int forwarded = 0;
    {
        CMultiPageViewPropertiesProvider provider;
        provider.Attach(outside);
        provider.m_sigChanged.connect([&](CPageViewProperties& p) {
            EXPECT_EQ(&p, &outside);
            ++forwarded;
        });
        outside.SetRotation(90);
        EXPECT_EQ(forwarded, 1);
    }
    // The slot is still held by this object's signal but its tracked token has expired, so it is
    // not called and the count stays at 1.
    outside.SetRotation(180);
    EXPECT_EQ(forwarded, 1);
}

TEST(GlobalViewProperties, DefaultsNotificationsAndCopies)
{
    CGlobalViewProperties global;
    EXPECT_EQ(global.GetSelectMode(), 0);
    EXPECT_EQ(global.GetFit(), 1);
    EXPECT_EQ(global.GetZoomScale(), 1.0f);
    EXPECT_EQ(global.GetZoomFactor(), 0.1f);
    int raised = 0;
    global.m_sigChanged.connect([&](CGlobalViewProperties& g) {
        EXPECT_EQ(&g, &global);
        ++raised;
    });
    global.SetZoomScale(3.0f, false);
    global.SetFit(0, false);
    EXPECT_EQ(raised, 0);
    // The value equals the one just stored quietly, yet the signal is raised: the setter does not
    // compare.
    global.SetZoomScale(3.0f, true);
    global.SetFit(0, true);
    global.SetSelectMode(2);
    global.SetZoomFactor(0.5f);
    // Two notifying calls with a flag and two setters without one make four; the quiet calls add
    // nothing.
    EXPECT_EQ(raised, 4);

    CGlobalViewProperties copy(global);
    EXPECT_EQ(copy.m_sigChanged.num_slots(), 0u);
    EXPECT_EQ(copy.GetZoomScale(), 3.0f);
    EXPECT_EQ(copy.GetFit(), 0);
    EXPECT_EQ(copy.GetSelectMode(), 2);
    EXPECT_EQ(copy.GetZoomFactor(), 0.5f);
    CGlobalViewProperties assigned;
    // Assign returns its own object, not the source.
    EXPECT_EQ(&assigned.Assign(global), &assigned);
    EXPECT_EQ(assigned.GetZoomFactor(), 0.5f);
}

} // namespace
