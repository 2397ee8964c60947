// The image view model over its providers: rotation, zoom clamps and their signals, page stepping,
// highlights across pages, and the zoom limits kept as settings in a fresh home.
#include "images/objects/CQvImage.h"
#include "images/tests/support/ImageTestHome.h"
#include "images/view/CMultiPageHilitesProvider.h"
#include "platform/registry/RegKeyHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace QvImage;
using Gdiplus::RectF;

// The model with pages and no pixels: a "file" of a given page count whose pages switch as the
// base switches them.
class CPagesOnly : public CQvImage {
public:
    explicit CPagesOnly(int pages) : CQvImage(false), m_nPages(pages) {}
    using CQvImage::Load;
    using CQvImage::Save;
    bool CreateFromHBITMAP(HBITMAP) override { return false; }
    // The base stores the providers first, then the path and page count are set, and only then is
    // the page switched, so the switch sees the right count. The result is that of SetNewPage: 1
    // when the page changed. The using declarations above keep the shorter base overloads visible,
    // which this override would otherwise hide.
    int Load(const CString& path, const CString& cachePath, int nPage, PageViewPropertiesProviderPtr v,
             PageHilitesProviderPtr h) override
    {
        CQvImage::Load(path, cachePath, nPage, std::move(v), std::move(h));
        m_strFilePath = path;
        m_nPageCount = m_nPages;
        return SetNewPage(nPage);
    }
    int Save(const CString&, bool) override { return 0; }
    int AppendPage(FIMULTIBITMAP*) override { return 0; }
    // A negative current page stands for nothing loaded.
    int IsLoaded() override { return m_nCurrentPage >= 0; }
    bool IsPDFDocument(const CString&) override { return false; }
    Gdiplus::SizeF GetSize() override { return {}; }
    Gdiplus::SizeF GetRes() override { return {}; }
    Gdiplus::SizeF GetOriginalRes() override { return {}; }
    const BITMAPINFOHEADER* GetBitmapInfoHeader() override { return nullptr; }
    const BITMAPINFO* GetBitmapInfo() override { return nullptr; }
    const void* GetBitmapBits() override { return nullptr; }
    std::shared_ptr<Gdiplus::Bitmap> GetGdipBitmap() override { return nullptr; }
    CString GetRectText(const RECT&) override { return CString(); }
    bool CreateRtfFile(const CString&) override { return false; }
    // Records what the base passes on, so that tests can tell the resulting angle from the step
    // that was asked for.
    void PerformRotation(double dAngle) override { m_vecRotations.push_back(dAngle); }

    // The count is held apart from the base's own m_nPageCount, which receives it only in Load.
    int m_nPages;
    std::vector<double> m_vecRotations;
};

// Keeps the two comparisons apart: matching looks at the colour and identity at the tag. A test
// can therefore tell which of them a removal or search used. Page -1 serves as a wildcard in the
// probes below.
class CTagHilite : public CPageHilite {
public:
    CTagHilite(int nTag, uint32_t crColour, int nPage) : CPageHilite(RectF(0, 0, 1, 1), crColour, nPage), m_nTag(nTag) {}
    bool Matches(const CPageHilite& other) const override { return GetColour() == other.GetColour(); }
    bool Identifies(const CPageHilite& other) const override
    {
        // The cast yields null for a highlight of another class, which then counts as not
        // identified.
        auto* tagged = dynamic_cast<const CTagHilite*>(&other);
        return tagged && tagged->m_nTag == m_nTag;
    }
    int m_nTag;
};

// Reads a limit straight from the registry, bypassing the model, so that a test sees what was
// really stored. A key or value that can't be read gives -1, which is distinct from the limits
// used here.
int ReadZoomSetting(const char* name)
{
    RegKeyHandle key;
    const std::string path = std::string(CZelSettings::kRootPath) + "\\Settings\\Image";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<int>(value);
}

// The home is built anew for each test, so zoom limits written by one test don't reach the next.
class QvImageModel : public ::testing::Test {
protected:
    imagetest::ImageHome home;
};

TEST_F(QvImageModel, RotationWrapsOnceAndPassesTheAbsoluteAngle)
{
    // Only one turn of 360 is added or taken away. 450 becomes 90, but -450 becomes -90 and stays
    // negative, so a caller can't rely on a range of 0 to 359 after a large step.
    struct {
        std::vector<double> steps;
        std::vector<double> after;
        int rotation;
    } cases[] = {
        {{90, 90, 90, 90}, {90, 180, 270, 0}, 0},
        {{-90}, {270}, 270},
        {{450}, {90}, 90},
        {{-450}, {-90}, -90},
    };
    for (const auto& c : cases) {
        CPagesOnly image(3);
        ASSERT_EQ(1, image.Load("doc", 0));
        int notified = 0;
        // The signal belongs to the current page's properties, so it is connected after Load has
        // selected a page. One notification is expected per step.
        image.GetCurrentPageViewProperties().m_sigChanged.connect([&](CPageViewProperties&) { ++notified; });
        for (double step : c.steps)
            image.Rotate(step);
        EXPECT_EQ(image.m_vecRotations, c.after);
        EXPECT_EQ(image.GetRotation(), c.rotation);
        EXPECT_EQ(notified, static_cast<int>(c.steps.size()));
    }
    CPagesOnly image(1);
    image.Load("doc", 0);
    image.RotateRight();
    image.Rotate180();
    image.RotateLeft();
    // The three calls turn by 90, 180 and -90, and the record holds the running angle: 90, 270,
    // 180.
    EXPECT_EQ(image.m_vecRotations, (std::vector<double>{90, 270, 180}));
}

TEST_F(QvImageModel, ZoomIsClampedAndResetsTheFitWithoutAFitNotification)
{
    CPagesOnly image(2);
    image.Load("doc", 0);
    int global = 0;
    int page = 0;
    image.GetGlobalViewProperties().m_sigChanged.connect([&](CGlobalViewProperties&) { ++global; });
    image.GetCurrentPageViewProperties().m_sigChanged.connect([&](CPageViewProperties&) { ++page; });
    // The default limits are 10 and 1000 percent, which are 0.1 and 10.0 as scales.
    struct { float asked; float stored; } cases[] = {{0.05f, 0.1f}, {25.0f, 10.0f}, {2.5f, 2.5f}};
    for (const auto& c : cases) {
        global = page = 0;
        // A fit other than 0 is set first, so that the reset made by the zoom call is visible.
        // Global and page properties each signal once for this call.
        image.SetFit(3);
        EXPECT_EQ(global, 1);
        image.SetZoomScale(c.asked);
        EXPECT_FLOAT_EQ(image.GetZoomScale(), c.stored);
        EXPECT_FLOAT_EQ(image.GetCurrentPageViewProperties().GetZoomScale(), c.stored);
        EXPECT_EQ(image.GetFit(), 0);
        EXPECT_EQ(image.GetCurrentPageViewProperties().GetFit(), 0);
        // One for the fit asked, one for the zoom: the fit reset raises nothing.
        EXPECT_EQ(global, 2);
        EXPECT_EQ(page, 2);
    }
    // At the lower limit a zoom out leaves the scale as it is, and one step in from there gives
    // 0.2.
    image.SetZoomScale(0.1f);
    image.ZoomOut();
    EXPECT_FLOAT_EQ(image.GetZoomScale(), 0.1f);
    image.ZoomIn();
    EXPECT_FLOAT_EQ(image.GetZoomScale(), 0.2f);

    global = page = 0;
    // A scale that comes from fitting bypasses the clamp: 25.0 is kept although the limit is 10.0.
    // It reaches both the global and the page properties without a signal.
    image.SetZoomScaleAsResultOfFit(25.0f);
    EXPECT_FLOAT_EQ(image.GetZoomScale(), 25.0f);
    EXPECT_FLOAT_EQ(image.GetCurrentPageViewProperties().GetZoomScale(), 25.0f);
    EXPECT_EQ(global + page, 0);

    image.SetScrollPosition(3, 4);
    EXPECT_EQ(image.GetScrollPosition(), Gdiplus::PointF(3, 4));
    EXPECT_EQ(page, 0);
    image.SetSelectMode(2);
    image.SetZoomFactor(0.5f);
    EXPECT_EQ(image.GetSelectMode(), 2);
    EXPECT_FLOAT_EQ(image.GetZoomFactor(), 0.5f);
    EXPECT_EQ(image.GetCurrentPageViewProperties().GetSelectMode(), 2);
    // The counter was last reset before the fit result and the scrolling. Only the select mode and
    // the zoom factor have raised it, once each.
    EXPECT_EQ(global, 2);
}

TEST_F(QvImageModel, PageSteppingStaysInsideTheDocument)
{
    CPagesOnly image(3);
    std::vector<int> shown;
    // Opens on the last page, index 2 of 3, so the upper edge is tested first.
    ASSERT_EQ(1, image.Load("doc", 2));
    EXPECT_FALSE(image.HasNextPage());
    EXPECT_TRUE(image.HasPrevPage());
    EXPECT_EQ(0, image.SetNextPage());
    EXPECT_EQ(image.GetCurrentPage(), 2);
    // Both requests lie outside 0 to 2 and are ignored instead of being moved to the nearest page.
    image.SetPage(3);
    image.SetPage(-1);
    EXPECT_EQ(image.GetCurrentPage(), 2);
    image.SetPage(0);
    EXPECT_EQ(image.GetCurrentPage(), 0);
    EXPECT_EQ(0, image.SetPrevPage());
    // Asking for the page already shown returns 0, just as a step past either end does. A result
    // of 0 thus means that no switch took place.
    EXPECT_EQ(0, image.SetNewPage(0));
    EXPECT_EQ(1, image.SetNextPage());
    EXPECT_EQ(image.GetCurrentPage(), 1);
    EXPECT_EQ(image.GetFilePath(), "doc");

    // Providers passed in are kept and shared.
    auto hilites = std::make_shared<CMultiPageHilitesProvider>(2.0f);
    CPagesOnly shared(1);
    // The null provider is replaced by one the model allocates, which is logged, while the
    // highlight provider passed in is used as the same shared object.
    shared.Load("doc", CString(), 0, nullptr, hilites);
    EXPECT_EQ(shared.GetPageHilitesProvider(), hilites);
    EXPECT_TRUE(shared.GetPageViewPropertiesProvider());
    EXPECT_TRUE(home.Logged("Allocating CMultiPageViewPropertiesProvider"));
}

TEST_F(QvImageModel, HighlightsAcrossPages)
{
    CPagesOnly image(5);
    image.Load("doc", 1);
    auto first = std::make_shared<CTagHilite>(1, 0xFF, 0);
    auto second = std::make_shared<CTagHilite>(2, 0xFF, 3);
    auto current = std::make_shared<CTagHilite>(3, 0x00, 4);
    ASSERT_TRUE(image.AddHilite(first));
    ASSERT_TRUE(image.AddHilite(second));
    // The highlight was made for page 4, but adding it to the current page rewrites its page to 1.
    ASSERT_TRUE(image.AddHiliteToCurrentPage(current));
    EXPECT_EQ(current->GetPage(), 1);

    // A changed highlight raises its list's and the provider's updated signals.
    std::vector<std::string> order;
    image.GetPageHilites(3).m_sigHiliteUpdated.connect([&](CPageHilites&, CPageHilite&) { order.push_back("list"); });
    image.GetPageHilitesProvider()->m_sigHiliteUpdated.connect(
        [&](CPageHilites&, CPageHilite&) { order.push_back("provider"); });
    // The new colour also affects the next step: this highlight no longer matches 0xFF. The
    // provider hears of the change before the list does.
    second->SetColour(0x10);
    EXPECT_EQ(order, (std::vector<std::string>{"provider", "list"}));

    // Removes by colour over the loaded pages only. The first highlight goes, while pages 2 and 4
    // stay unloaded. Page 0 is now empty but still counts as loaded.
    image.RemoveMatchingHilites(CTagHilite(9, 0xFF, -1));
    EXPECT_FALSE(image.HasPageHilites(0));
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(image.ArePageHilitesLoaded(page), page == 0 || page == 1 || page == 3) << page;

    PageHilitePtr found;
    // The probe's colour differs from the stored one, so the tag alone finds the highlight, on
    // whichever page it is.
    CTagHilite anyPage(2, 0, -1);
    EXPECT_TRUE(image.FindHilite(anyPage, found));
    EXPECT_EQ(found, second);
    // A specific page limits the search to that page. A failed search also clears the out pointer,
    // which still held the previous result.
    CTagHilite wrongPage(2, 0, 0);
    EXPECT_FALSE(image.FindHilite(wrongPage, found));
    EXPECT_FALSE(found);

    EXPECT_TRUE(image.RemovePageHilite(CTagHilite(3, 0, 1)));
    // The same highlight was removed by the line before, so there is nothing left to remove and
    // the result is false.
    EXPECT_FALSE(image.RemoveHilite(CTagHilite(3, 0, 1)));

    // Unlike the removal by colour, this one visits the unloaded pages too and leaves all five
    // loaded.
    image.RemoveIdentifiedHilites(CTagHilite(2, 0, -1));
    for (int page = 0; page < 5; ++page)
        EXPECT_TRUE(image.ArePageHilitesLoaded(page)) << page;
    EXPECT_FALSE(image.HasPageHilites(3));

    // A highlight that outlives its list (cleared) changes without reaching anything.
    auto kept = std::make_shared<CTagHilite>(4, 0x1, 2);
    image.AddHilite(kept);
    // Clearing drops the lists as well as the highlights, so page 2 is no longer loaded. The
    // test's own shared pointer keeps the highlight alive.
    image.ClearHilites();
    EXPECT_FALSE(image.ArePageHilitesLoaded(2));
    order.clear();
    // The order list is emptied first, so any entry would come from this change. The change must
    // not load page 2 again either.
    kept->SetColour(0x2);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(image.ArePageHilitesLoaded(2));
}

TEST_F(QvImageModel, ZoomLimitsAreSettingsWrittenEvenWithoutAFile)
{
    EXPECT_EQ(ReadZoomSetting("MinZoom"), -1);
    {
        // Neither Load nor a file is involved: the defaults are in the registry by the time this
        // block has ended.
        CPagesOnly image(1);
        EXPECT_EQ(image.GetMinZoom(), 10);
        EXPECT_EQ(image.GetMaxZoom(), 1000);
    }
    EXPECT_EQ(ReadZoomSetting("MinZoom"), 10);
    EXPECT_EQ(ReadZoomSetting("MaxZoom"), 1000);

    // The limits are stored before the next model is built, and that model takes them up. They are
    // percentages, so 50 and 200 clamp 0.2 up to 0.5 and 3.0 down to 2.0.
    imagetest::ImageHome::WriteDword((std::string(CZelSettings::kRootPath) + "\\Settings\\Image").c_str(), "MinZoom", 50);
    imagetest::ImageHome::WriteDword((std::string(CZelSettings::kRootPath) + "\\Settings\\Image").c_str(), "MaxZoom", 200);
    CPagesOnly image(1);
    image.Load("doc", 0);
    image.SetZoomScale(0.2f);
    EXPECT_FLOAT_EQ(image.GetZoomScale(), 0.5f);
    image.SetZoomScale(3.0f);
    EXPECT_FLOAT_EQ(image.GetZoomScale(), 2.0f);
}

} // namespace
