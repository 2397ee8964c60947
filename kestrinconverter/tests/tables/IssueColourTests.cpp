// Issue colour values: palette names, custom "#RRGGBB" texts and RGB values.
#include "kestrinconverter/tables/IssueColours.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

TEST(IssueColour, FormatsPaletteCustomAndNone)
{
    struct Case
    {
        uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "Pale green"},
        {5, "Pale yellow"},
        {21, "Light coral"},
        {22, ""},
        {0xFFFFFF, ""},
        {0x1000000, "#000000"},
        {0x1000000 + 255, "#FF0000"},
        {0x1000000 + 0x00FF00, "#00FF00"},
        {0x1000000 + 0xAB1234, "#3412AB"},
        {0xFFFFFFFF, "#FFFFFF"},
    };
    for (const Case& c : cases) {
        std::string text = "left over";
        FormatIssueColour(c.value, text);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

TEST(IssueColour, RgbValues)
{
    struct Case
    {
        uint32_t value;
        IssueRGB rgb;
    };
    const Case cases[] = {
        {5, 255u | (255u << 8) | (170u << 16)},
        {0, 170u | (255u << 8) | (170u << 16)},
        {21, 255u | (151u << 8) | (177u << 16)},
        {0x1000000 + 255, 255},
        {0x1000000, 0x1000000},
        {22, 22},
        {0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetIssueColourRGB(c.value), c.rgb) << c.value;
    EXPECT_EQ(kIssueColourCount, 22);
}
