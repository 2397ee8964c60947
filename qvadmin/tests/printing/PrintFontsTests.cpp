// Transcript print fonts: measured specs, the set of fonts by kind, the font cache.
#include "platform/devkitcx/CCXException.h"
#include "platform/gdi/CCairoDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "qvadmin/printing/CTxFonts.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "qvadmin/printing/TxFontCache.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gdi;

namespace {

// Publishes the page setups that the font code reads, and withdraws them before they end. `hdrFtr`
// has to stay the first member, because the setups take its address and must end before it does.
struct Setups {
    CHdrFtr hdrFtr{nullptr, nullptr, nullptr};
    CTxPS full{&hdrFtr, nullptr, nullptr, nullptr, false};
    CTxPS condensed{&hdrFtr, nullptr, nullptr, nullptr, true};
    CWordIndexPS wordIndex{&hdrFtr, nullptr, nullptr, nullptr};
    Setups() { SetPrintObjects(&full, &wordIndex, nullptr, nullptr, &condensed, nullptr, nullptr); }
    ~Setups() { SetPrintObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }
};

// A negative height is the em height in device units, without the internal leading. At 600 dpi,
// -100 is 12 points.
LOGFONTA Face(const char* face, int height)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

TEST(PrintFonts, SpecMeasuresOnTheReferenceAndCopiesNeverOwn)
{
    auto printer = CCairoDC::CreateInformation(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    HFONT font = CreateFontIndirect(Face("Courier New", -100));
    // Watches the font without keeping it alive. After the reset below, the test holds no
    // reference of its own.
    std::weak_ptr<Font> watch = font;
    auto owner = std::make_unique<CFontSpec>(printer.get(), font, nullptr, true);
    font.reset();
    EXPECT_EQ(owner->GetWidths()['M'], owner->GetWidths()['i']);  // a fixed-pitch face
    // The em is 100 units high; the cell also includes the internal leading and so is higher.
    EXPECT_GT(owner->GetTextMetrics().tmHeight, 100);
    CFontSpec copy(*owner);
    // Not owning means only that the copy isn't responsible for the fonts. It still shares the
    // reference, which is why the font outlives the owner.
    EXPECT_FALSE(copy.OwnsFonts());
    owner.reset();
    // The copy still holds a live font after the owner ended.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(copy.GetFont()->GetLogFont().lfHeight, -100);
}

// The constructor selects the new font in order to measure it. When that fails it has to put the
// previous font back before the exception leaves, or the caller would go on drawing with the wrong
// one.
TEST(PrintFonts, UnmeasurableFaceRaisesNamingItAndRestoresTheFont)
{
    CRecordingDC dc(DeviceMetrics::ForPaper(8.5, 11, 100, 0));
    HFONT before = CreateFontIndirect(Face("Arial", -10));
    dc.SelectFont(before);
    try {
        CFontSpec spec(&dc, CreateFontIndirect(Face("Bitmap Terminal", -10)), nullptr, true);
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Text(), "The selected printer does not support the following font:  Bitmap Terminal.");
        EXPECT_EQ(e.Kind(), 1);
    }
    EXPECT_EQ(dc.GetCurrentFont(), before);
}

TEST(PrintFonts, FontCacheKnowsInstalledFacesAndAliasesAndDefaultsTheRest)
{
    EXPECT_STREQ(GetFaceLogFont("Liberation Serif").lfFaceName, "Liberation Serif");
    // An alias is answered under the name that was asked for, not under the face that stands in
    // for it.
    EXPECT_STREQ(GetFaceLogFont("Times New Roman").lfFaceName, "Times New Roman");
    LOGFONTA missing = GetFaceLogFont("Surely Not Installed");
    // An unknown face is no error: the caller gets a zeroed record and can tell it by the empty
    // name.
    EXPECT_EQ(missing.lfFaceName[0], '\0');
    EXPECT_EQ(missing.lfHeight, 0);
    EXPECT_EQ(missing.lfWeight, 0);
    auto names = GetFaceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Mono"), names.end());
}

TEST(PrintFonts, KindsAndTheirDrawingFonts)
{
    Setups setups;
    CRecordingDC printer(DeviceMetrics::ForPaper(8.5, 11, 100, 0));
    CTxFonts fonts;
    // A display height equal to the print height, or 0, makes no drawing fonts.
    for (int display : {0, -50}) {
        ASSERT_TRUE(fonts.CreateFonts(&printer, -50, display, 0, true, false));
        for (int kind = 1; kind <= 11; ++kind)
            EXPECT_FALSE(fonts.GetFontSpec(kind).GetSecondFont()) << kind << " at " << display;
    }
    ASSERT_TRUE(fonts.CreateFonts(&printer, -50, -20, 0, true, false));
    EXPECT_EQ(fonts.GetFontSpec(3).GetSecondFont()->GetLogFont().lfHeight, -20);
    // Kinds 7 to 9 at the reference height × D ÷ P.
    int lineNumberHeight = fonts.GetFontSpec(7).GetFont()->GetLogFont().lfHeight;
    // Whole-number arithmetic, with the product first and the remainder dropped: a height of -17
    // would give 340 ÷ -50 = -6.
    EXPECT_EQ(fonts.GetFontSpec(7).GetSecondFont()->GetLogFont().lfHeight, lineNumberHeight * -20 / -50);

    // FullSizedBold: kinds 3 and 4 share one pair.
    setups.full.SetInt("FullSizedBold", 1);
    fonts.CreateFonts(&printer, -50, -20, 0, true, false);
    EXPECT_EQ(fonts.GetFontSpec(3).GetFont(), fonts.GetFontSpec(4).GetFont());
    setups.full.SetInt("FullSizedBold", 0);
    fonts.CreateFonts(&printer, -50, -20, 0, true, false);
    EXPECT_NE(fonts.GetFontSpec(3).GetFont(), fonts.GetFontSpec(4).GetFont());
    // Kind 10 is an alias and has no font of its own. It shares kind 3 while the fifth argument is
    // true and kind 1 when it is false.
    EXPECT_EQ(fonts.GetFontSpec(10).GetFont(), fonts.GetFontSpec(3).GetFont());

    // A pitch of 0 counts as 13: timestamps at int(TimeStampPitch × P ÷ 13).
    setups.full.SetInt("PrintPitch", 0);
    setups.full.SetInt("FullSizedPitch", 0);
    setups.full.SetInt("TimeStampPitch", 26);
    fonts.CreateFonts(&printer, -52, 0, 0, false, false);
    EXPECT_EQ(fonts.GetFontSpec(9).GetFont()->GetLogFont().lfHeight, -104);
    EXPECT_EQ(fonts.GetFontSpec(10).GetFont(), fonts.GetFontSpec(1).GetFont());  // condensed text set
}

// Only some kinds have a name. The others get "None", and so do numbers that are no kind at all,
// so the result can't be used to check a kind.
TEST(PrintFonts, KindNames)
{
    EXPECT_EQ(CTxFonts::GetFontKindName(9), "Timestamps");
    EXPECT_EQ(CTxFonts::GetFontKindName(3), "Fullsized");
    for (int kind : {2, 4, 6, 10, 11, 0, 99})
        EXPECT_EQ(CTxFonts::GetFontKindName(kind), "None") << kind;
}

TEST(PrintFonts, NumberAndWordIndexFonts)
{
    Setups setups;
    auto printer = CCairoDC::CreateInformation(DeviceMetrics::ForPaper(8.5, 11, 600, 0.25));
    auto screen = CCairoDC::CreateInformation(DeviceMetrics::ForPaper(8.5, 11, 96, 0));
    CTxFonts fonts;
    // 12 points at 600 dpi: 12 × 600 ÷ 72 = 100.
    setups.full.SetInt("LineNumberPitch", 12);
    ASSERT_TRUE(fonts.CreateNumberFonts(printer.get(), false));
    EXPECT_EQ(fonts.GetFontSpec(7).GetFont()->GetLogFont().lfHeight, -100);
    EXPECT_FALSE(fonts.GetFontSpec(7).GetSecondFont());
    // Takes a drawing context and a reference, here screen and printer. The first argument of
    // `WordIndexFont` picks the bold face.
    ASSERT_TRUE(fonts.CreateWordIndexFonts(screen.get(), printer.get(), 2.0f));
    EXPECT_TRUE(fonts.WordIndexFont(true, false)->IsBold());
    EXPECT_FALSE(fonts.WordIndexFont(false, true)->IsBold());
    fonts.DeleteFonts();
    // After deletion the lookup gives an empty handle, so fonts have to be created again before
    // use.
    EXPECT_FALSE(fonts.WordIndexFont(true, false));
}
