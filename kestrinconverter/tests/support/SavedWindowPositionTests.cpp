#include "kestrinconverter/support/SavedWindowPosition.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/ado/tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace KestrinConv;

TEST(SavedWindowPosition, RestoredOrigin)
{
    struct Case {
        const char* what;
        std::optional<int> left, top;
        SWindowPoint expected;
    };
    // A 400 x 200 window on a 1024 x 768 screen: room up to x 624 and y 568.
    const Case cases[] = {
        {"first start: centred", std::nullopt, std::nullopt, {312, 284}},
        {"a stored -20 gives the centre, not 0", -20, -1, {312, 284}},
        {"stored inside", 10, 0, {10, 0}},
        {"too far right: 3 px short of the edge", 625, 900, {621, 565}},
        {"exactly at the limit stays", 624, 568, {624, 568}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, RestoredWindowOrigin(1024, 768, 400, 200, c.left, c.top)) << c.what;
    // The centre is an integer division: an odd room rounds toward zero.
    EXPECT_EQ((SWindowPoint{312, 283}), RestoredWindowOrigin(1024, 767, 399, 200, std::nullopt, std::nullopt));
}

// Dialog 358 at 260 x 87 units (here pixels of a made-up scale): Cancel below the bar, the
// second status line above it.
TEST(SavedWindowPosition, ProgressDialogShrinks)
{
    const SWindowRect dialog{100, 100, 490, 250};
    const SWindowRect line1{110, 120, 480, 136}, line2{110, 140, 480, 156};
    const SWindowRect bar{110, 164, 480, 180}, cancel{254, 200, 332, 226};
    (void)line1;
    // No Cancel: the dialog loses what lies below the bar (226 - 180 = 46).
    EXPECT_EQ((SProgressLayout{104, 60}), ShrinkProgressLayout(dialog, cancel, bar, line2, 60, false, false));
    // One status line too: the bar moves up by the gap (8) and the line's height (16).
    EXPECT_EQ((SProgressLayout{80, 36}), ShrinkProgressLayout(dialog, cancel, bar, line2, 60, false, true));
    EXPECT_EQ((SProgressLayout{150, 60}), ShrinkProgressLayout(dialog, cancel, bar, line2, 60, true, false));
}

class FakeWindow : public IPositionedWindow {
public:
    SWindowRect GetScreenRect() const override { return rect; }
    bool GetScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
        return display;
    }
    void MoveTo(int x, int y) override
    {
        rect = {x, y, x + rect.Width(), y + rect.Height()};
        ++moves;
    }
    SWindowRect rect{0, 0, 390, 130};
    bool display = true;
    int moves = 0;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saved when the dialog ends with OK, restored at its next start under the same name, in the
// library's private profile; another name starts centred.
TEST(SavedWindowPosition, SavedAndRestoredInThePrivateProfile)
{
    adotest::TempFolder folder;
    kestrintest::CHome home(folder.Path());
    const std::string ini = folder.Path() + "/KestrinConverter.ini";
    EXPECT_EQ(ini, CConverterProfile().GetPath());

    FakeWindow first;
    ASSERT_TRUE(RestoreWindowPosition(first, "Progress"));
    EXPECT_EQ(445, first.rect.left); // (1280 - 390) / 2
    EXPECT_EQ(447, first.rect.top);  // (1024 - 130) / 2
    first.MoveTo(40, 60);
    ASSERT_TRUE(SaveWindowPosition(first, "Progress"));
    const std::string text = ReadText(ini);
    EXPECT_NE(std::string::npos, text.find("[Window Positions]"));
    EXPECT_NE(std::string::npos, text.find("ProgressLeft"));
    EXPECT_NE(std::string::npos, text.find("ProgressTop"));

    FakeWindow again;
    ASSERT_TRUE(RestoreWindowPosition(again, "Progress"));
    EXPECT_EQ(40, again.rect.left);
    EXPECT_EQ(60, again.rect.top);
    EXPECT_EQ(390, again.rect.Width());

    FakeWindow other;
    ASSERT_TRUE(RestoreWindowPosition(other, "Other"));
    EXPECT_EQ(445, other.rect.left);

    // A stored -20 is replaced by the centre.
    ASSERT_TRUE(CConverterProfile().WriteInt(kWindowPositionsSection, "ProgressLeft", -20));
    FakeWindow negative;
    ASSERT_TRUE(RestoreWindowPosition(negative, "Progress"));
    EXPECT_EQ(445, negative.rect.left);
    EXPECT_EQ(60, negative.rect.top);

    // Without a display the window stays where it is.
    FakeWindow blind;
    blind.display = false;
    EXPECT_FALSE(RestoreWindowPosition(blind, "Progress"));
    EXPECT_EQ(0, blind.moves);
}

// A profile that cannot be written answers false, and the top edge is not tried.
TEST(SavedWindowPosition, AnUnwritableProfileAnswersFalse)
{
    adotest::TempFolder folder;
    FakeWindow window;
    EXPECT_FALSE(SaveWindowPosition(window, "Progress", CConverterProfile(folder.Path() + "/missing/x.ini")));
    EXPECT_FALSE(CConverterProfile(folder.Path() + "/missing/x.ini").GetInt(kWindowPositionsSection, "ProgressLeft"));
}

} // namespace
