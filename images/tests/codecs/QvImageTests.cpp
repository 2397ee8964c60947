// The image library's process-wide values and file helpers.
#include "images/codecs/QvImage.h"
#include "images/tests/support/ImageTestHome.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using imagetest::ImageHome;

// ReadPDFDisplayScale reads its value from this key, so the test has to write here for a change to
// be seen.
constexpr const char* kImageSettings = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Settings\\Image";

// The scale is the registry number divided by 72. Without a usable value the number is 96, which
// gives 1.3333334.
TEST(QvImage, DisplayScaleComesFromTheRegistryText)
{
    ImageHome home;
    EXPECT_FLOAT_EQ(QvImage::ReadPDFDisplayScale(), 96.0f / 72.0f); // no key
    // Numbers below 36 are raised to 36, so 20 gives 36 / 72 = 0.5, and text that holds no number
    // ends on the same floor. The length cases sit around a 32-byte buffer: 3 + 28 = 31 characters
    // leave room for the terminator, while 3 + 40 = 43 do not. The long text then falls back to 96
    // / 72 and is not cut down to 150.
    const struct {
        const char* what;
        std::string text;
        DWORD type;
        float scale;
    } cases[] = {
        {"150", "150", REG_SZ, 150.0f / 72.0f},
        {"expandable 200", "200", REG_EXPAND_SZ, 200.0f / 72.0f},
        {"20 counts as 36", "20", REG_SZ, 0.5f},
        {"not a number", "wide", REG_SZ, 0.5f},
        {"36 exactly", "36", REG_SZ, 0.5f},
        {"31 characters fit", "150" + std::string(28, ' '), REG_SZ, 150.0f / 72.0f},
        {"over the 32-byte buffer", "150" + std::string(40, ' '), REG_SZ, 96.0f / 72.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageHome::WriteString(kImageSettings, "PDFDisplayResScale", c.text, c.type);
        EXPECT_FLOAT_EQ(QvImage::ReadPDFDisplayScale(), c.scale);
    }
    // A DWORD under the same name is not accepted even though 150 is in range. The result is the
    // default 96 / 72, not 150 / 72.
    ImageHome::WriteDword(kImageSettings, "PDFDisplayResScale", 150);
    EXPECT_FLOAT_EQ(QvImage::ReadPDFDisplayScale(), 96.0f / 72.0f);
    EXPECT_FLOAT_EQ(96.0f / 72.0f, 1.3333334f);
    EXPECT_FLOAT_EQ(150.0f / 72.0f, 2.0833333f);
    EXPECT_FLOAT_EQ(QvImage::GetPDFFullScale(), 4.1666665f);
}

TEST(QvImage, FileKindsByName)
{
    ImageHome home;
    // The JBIG2 checks depend on this call: until the plug-ins are registered, page.jb2 is not
    // recognised.
    home.RegisterPlugins();
    // The whole extension has to match, without regard to case: a.pdfx is no PDF, and neither is a
    // bare "pdf" with no dot. Convertible covers the PDF, TIFF and JPEG names here but not the
    // JBIG2 ones.
    const struct {
        const char* name;
        bool pdf, convertible, tiff, jpeg, jbig2;
    } cases[] = {
        {"a.PDF", true, true, false, false, false},      {"a.pdf", true, true, false, false, false},
        {"a.pdfx", false, false, false, false, false},   {"pdf", false, false, false, false, false},
        {"scan.tif", false, true, true, false, false},   {"scan.tiff", false, true, true, false, false},
        {"photo.jpg", false, true, false, true, false},  {"page.jb2", false, false, false, false, true},
        {"page.jbig2", false, false, false, false, true}, {"page.jbg2", false, false, false, false, true},
        {"notes.xyz", false, false, false, false, false}, {"noextension", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QvImage::IsPdfFile(c.name), c.pdf);
        EXPECT_EQ(QvImage::IsConvertibleImageFile(c.name), c.convertible);
        EXPECT_EQ(QvImage::IsTiffFileName(c.name), c.tiff);
        EXPECT_EQ(QvImage::IsJpegFileName(c.name), c.jpeg);
        EXPECT_EQ(QvImage::IsJbig2FileName(c.name), c.jbig2);
    }
    EXPECT_TRUE(QvImage::IsRtfFile("Memo.RTF"));
    EXPECT_TRUE(QvImage::IsPexFile("exhibit.pex"));
    EXPECT_FALSE(QvImage::IsPexFile("pex"));
}

TEST(QvImage, FormatNumbersAreUnknownUntilRegistered)
{
    // Registration is process-wide and stays: the checks run in a fresh run of this program, so
    // that a test which registered earlier in the same process does not decide them.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The block runs in a child process, whose failed expectations do not reach the parent by
    // themselves. The exit code carries them: HasFailure turns into 1, and ExitedWithCode(0) then
    // fails the test in the parent.
    EXPECT_EXIT(
        {
            ImageHome home;
            EXPECT_EQ(QvImage::GetJBIG2Format(), FIF_UNKNOWN);
            EXPECT_EQ(QvImage::GetPDFFormat(), FIF_UNKNOWN);
            EXPECT_FALSE(QvImage::IsJbig2FileName("page.jb2"));
            home.RegisterPlugins();
            EXPECT_EQ(QvImage::GetJBIG2Format(), FreeImage_GetFIFFromFormat("JBIG2"));
            EXPECT_NE(QvImage::GetJBIG2Format(), FIF_UNKNOWN);
            EXPECT_EQ(QvImage::GetPDFFormat(), FreeImage_GetFIFFromFormat("PDF"));
            EXPECT_NE(QvImage::GetPDFFormat(), FIF_UNKNOWN);
            // No PEX plug-in is registered here.
            EXPECT_EQ(QvImage::GetPEXFormat(), FIF_UNKNOWN);
            EXPECT_STREQ(FreeImage_GetFIFExtensionList(QvImage::GetJBIG2Format()), "jb2,jbig2,jbg2");
            EXPECT_STREQ(FreeImage_GetFIFExtensionList(QvImage::GetPDFFormat()), "pdf");
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(QvImage, FileDialogFilterListsEachFormatOnce)
{
    // The vector starts with an old entry to show that the call replaces its content instead of
    // adding to it.
    std::vector<CString> extensions{"stale"};
    // The second TIFF name adds no filter of its own, and the unknown kind adds nothing. The
    // extension kept for a format is that of the first file met, so "tif" and not "tiff".
    const CString filter = QvImage::BuildFileDialogFilter({"a.tif", "b.tiff", "c.jpg", "d.unknownkind"}, extensions);
    const std::string text = filter.GetString();
    EXPECT_EQ(text.find("TIFF File (*.tif;*.tiff)|*.tif;*.tiff|"), 0u) << text;
    EXPECT_NE(text.find("JPEG File (*.jpg;"), std::string::npos) << text;
    // The search starts at 1 to step over the TIFF entry at position 0; a further hit would be the
    // same format listed twice.
    EXPECT_EQ(text.find("TIFF", 1), std::string::npos) << text;
    ASSERT_EQ(extensions.size(), 2u);
    EXPECT_STREQ(extensions[0].GetString(), "tif");
    EXPECT_STREQ(extensions[1].GetString(), "jpg");
    EXPECT_STREQ(QvImage::BuildFileDialogFilter({}, extensions).GetString(), "");
    EXPECT_TRUE(extensions.empty());
}

TEST(QvImage, FileIOTableSavesAndLoadsThroughCFiles)
{
    ImageHome home;
    const std::string path = home.folder.Path() + "/page.png";
    imagetest::SBitmap bitmap(FreeImage_Allocate(5, 4, 24));
    // One known byte is enough to recognise the page, because PNG is lossless and returns it
    // unchanged.
    FreeImage_GetScanLine(bitmap.get(), 0)[0] = 0x42;
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    EXPECT_TRUE(FreeImage_SaveToHandle(FIF_PNG, bitmap.get(), &QvImage::FileIO(), out));
    // Closing flushes the buffered bytes to disk; the file must be complete before it is opened
    // again for reading.
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(in);
    imagetest::SBitmap loaded(FreeImage_LoadFromHandle(FIF_PNG, &QvImage::FileIO(), in));
    std::fclose(in);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(FreeImage_GetWidth(loaded.get()), 5u);
    EXPECT_EQ(FreeImage_GetScanLine(loaded.get(), 0)[0], 0x42);
}

} // namespace
