/*
 * Covers three independent sets of small helpers: GUID text in both directions, image types and
 * dialog filters chosen by file extension, and dates compared or written as ranges. Most checks
 * are tables of input and expected result. The output arguments start with old content wherever it
 * matters whether a function replaces it or adds to it.
 */
#include "fileutil/text/DateParts.h"
#include "fileutil/text/GuidText.h"
#include "fileutil/text/ImageFileTypes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GuidText, RoundTripAndRefusals)
{
    // 36 characters and the terminator; the returned length does not count the terminator.
    char text[37];
    GUID nil{};
    EXPECT_EQ(GuidToText(&nil, text), 36);
    EXPECT_STREQ(text, "00000000-0000-0000-0000-000000000000");

    // The first three fields print as whole numbers, the last eight bytes in memory order, split
    // after the second.
    GUID g{0x01A2B3C4, 0xD5E6, 0x0F17, {0x28, 0x39, 0x4A, 0x5B, 0x6C, 0x7D, 0x8E, 0x9F}};
    GuidToText(&g, text);
    EXPECT_STREQ(text, "01A2B3C4-D5E6-0F17-2839-4A5B6C7D8E9F");
    EXPECT_EQ(GuidText(g, true), "01a2b3c4-d5e6-0f17-2839-4a5b6c7d8e9f");
    EXPECT_EQ(GuidText(g), text);
    GUID back;
    ASSERT_TRUE(TextToGuid(text, &back));
    EXPECT_EQ(back, g);
    GUID lower;
    ASSERT_TRUE(TextToGuid("01a2b3c4-d5e6-0f17-2839-4a5b6c7d8e9f", &lower));
    EXPECT_EQ(lower, g);
    for (int i = 0; i < 20; ++i) {
        GUID random;
        CoCreateGuid(&random);
        GuidToText(&random, text);
        ASSERT_TRUE(TextToGuid(text, &back));
        EXPECT_EQ(back, random);
    }
    // Only the bare form is read, so text in braces is refused.
    EXPECT_FALSE(TextToGuid("{01A2B3C4-D5E6-0F17-2839-4A5B6C7D8E9F}", &back));
    EXPECT_FALSE(TextToGuid(nullptr, &back));

    char buffer[32] = "abc";
    // The last argument limits what is taken from the source: two characters of defgh.
    AppendLimited(buffer, "defgh", 2);
    EXPECT_STREQ(buffer, "abcde");
    // The buffer holds 5 characters, so 26 of the 40 fit and the last place is left for the
    // terminator.
    AppendLimited(buffer, std::string(40, 'x').c_str(), 40);
    EXPECT_EQ(std::strlen(buffer), 31u);
}

TEST(ImageFileTypes, TypesFiltersAndExtensions)
{
    // Case is ignored, and only a dot in the last path part counts, so dir.png/file has no
    // extension.
    struct Case {
        const char* path;
        int type;
    } cases[] = {{"scan.JPEG", IMAGE_JPEG}, {"a/b.jfx", IMAGE_TIFF}, {"x.Pdf", IMAGE_PDF}, {"p.jbg2", IMAGE_JBIG2},
                 {"noext", IMAGE_UNKNOWN}, {"notes.txt", IMAGE_UNKNOWN}, {"dir.png/file", IMAGE_UNKNOWN}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageTypeOfFile(c.path), c.type) << c.path;
    EXPECT_TRUE(IsTiffFile("a.tif"));
    EXPECT_FALSE(IsImageFile("a.txt"));
    EXPECT_EQ(ImageFilterOfFile("a.txt"), "");
    EXPECT_EQ(ImageFilterOfFile("a.gif"), "GIF File(*.gif)|*.gif");
    std::vector<std::string> list{"keep"};
    // Extensions are added behind what the list already holds, each with the given prefix.
    ImageExtensionListOfType(IMAGE_TIFF, list, "*.");
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "*.tif", "*.tiff", "*.jfx"}));
    std::string all;
    AllImagesFilter(all);
    EXPECT_EQ(all.rfind("|All Image Files(", 0), 0u);
    // JBIG2 files are recognized by type, but the combined filter does not offer them.
    EXPECT_EQ(all.find("JBIG2"), std::string::npos);
    EXPECT_NE(all.find("|PDF File(*.pdf)|*.pdf|TIFF Document"), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 22), "|PNG File(*.png)|*.png");
}

TEST(DateParts, ComparesSharedComponentsThenPrecision)
{
    COleDateTime morning(2024, 5, 6, 9, 30, 0), evening(2024, 5, 6, 21, 0, 0), next(2024, 5, 7, 1, 0, 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    int seven = 7, thirtyOne = 31;
    // Without a second mask both dates use the first one. With two masks the shared parts decide,
    // and on a tie the date with more parts is greater. Invalid dates sort before valid ones and
    // equal each other.
    struct Case {
        const COleDateTime *a, *b;
        int maskA;
        const int* maskB;
        int sign;
    } cases[] = {
        {&morning, &evening, 7, nullptr, 0},      // dates alone ignore the time of day
        {&morning, &evening, 31, nullptr, -1},
        {&morning, &evening, 7, &thirtyOne, -1},  // same day: the side with the time is greater
        {&evening, &morning, 31, &seven, 1},
        {&next, &evening, 7, &thirtyOne, 1},
        {&invalid, &morning, 7, nullptr, -1},
        {&morning, &invalid, 7, nullptr, 1},
        {&invalid, &invalid, 7, nullptr, 0},
    };
    for (const auto& c : cases) {
        int r = CompareDateParts(*c.a, *c.b, c.maskA, c.maskB);
        // Only the sign of the result is checked, not its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.maskA;
    }
}

TEST(DateParts, RangeText)
{
    COleDateTime start(2024, 1, 2, 10, 5, 0), end(2024, 3, 4, 0, 0, 0), none;
    none.SetStatus(COleDateTime::null);
    std::string out = "old";
    // The two flags choose the date-and-time format for the start and the end separately.
    DateRangeText(out, &start, &end, true, false, "%d/%m/%Y", "%d/%m/%Y %H:%M");
    EXPECT_EQ(out, "02/01/2024 10:05 to 04/03/2024");
    // A null date is left out together with the joining word, just like a null pointer.
    DateRangeText(out, &none, &end, false, false, "%d/%m/%Y", "");
    EXPECT_EQ(out, "04/03/2024");
    DateRangeText(out, &start, nullptr, false, false, "%Y", "");
    EXPECT_EQ(out, "2024");
    DateRangeText(out, nullptr, &none, false, false, "%Y", "");
    EXPECT_EQ(out, "");
}
