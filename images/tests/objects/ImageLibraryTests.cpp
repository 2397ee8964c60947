// Image-library start-up: the plug-ins' numbers, only the system's formats left enabled, the
// message handler, and image objects in display mode.
#include "images/tests/support/PexTestFiles.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace QvImage;

// The order of the steps matters: the second start-up is compared with the plug-in count of the
// first, and the message checks need the handler first removed and then set again.
TEST(ImageLibrary, StartUpRegistersThePluginsAndKeepsOnlyTheSystemsFormats)
{
    imagetest::ImageLibraryHome home;
    ULONG_PTR token = 0;
    InitImageLibrary(token);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(GetJBIG2Format(), FreeImage_GetFIFFromFormat("JBIG2"));
    EXPECT_EQ(GetPEXFormat(), FreeImage_GetFIFFromFormat("PEX"));
    EXPECT_EQ(GetPDFFormat(), FreeImage_GetFIFFromFormat("PDF"));
    // The comparisons above would also hold if both sides were FIF_UNKNOWN, so each number is
    // checked to be a real one.
    for (FREE_IMAGE_FORMAT format : {GetJBIG2Format(), GetPEXFormat(), GetPDFFormat()})
        EXPECT_NE(format, FIF_UNKNOWN);
    // A second start-up registers nothing again.
    const int count = FreeImage_GetFIFCount();
    InitImageLibrary(token);
    EXPECT_EQ(FreeImage_GetFIFCount(), count);

    // FreeImage answers -1 for a format number it does not have, so the result is compared with
    // TRUE and FALSE exactly instead of being tested as a condition.
    for (FREE_IMAGE_FORMAT kept : {FIF_JPEG, FIF_TIFF, FIF_BMP, FIF_GIF, FIF_PNG, GetJBIG2Format(), GetPEXFormat(), GetPDFFormat()})
        EXPECT_EQ(FreeImage_IsPluginEnabled(kept), TRUE) << kept;
    for (FREE_IMAGE_FORMAT dropped : {FIF_PCX, FIF_PSD, FIF_XPM, FIF_TARGA, FIF_ICO, FIF_WEBP, FIF_EXR})
        EXPECT_EQ(FreeImage_IsPluginEnabled(dropped), FALSE) << dropped;
    EXPECT_EQ(FreeImage_GetFIFFromFilename("page.pcx"), FIF_UNKNOWN);

    // Shut-down removes the message handler; start-up puts it back.
    ShutdownImageLibrary(token);
    // Any message from an earlier step is dropped first, so an empty text afterwards shows that
    // the handler was not called.
    CQvImageFIImpl::s_strLastMessage.Empty();
    FreeImage_OutputMessageProc(FIF_PNG, "after shut-down");
    EXPECT_EQ(home.LastMessage(), "");
    InitImageLibrary(token);
    FreeImage_OutputMessageProc(FIF_PNG, "after start-up");
    EXPECT_EQ(home.LastMessage(), "after start-up");
}

TEST(ImageLibrary, ImagesMadeForDisplayLoadPdfPagesInDisplayMode)
{
    imagetest::ImageLibraryHome home;
    const std::string pdf = home.Path("page.pdf");
    // The page is 144 points, or two inches, square. At 300 dots per inch that makes 144 * 300 /
    // 72 = 600 pixels for the full image. The display image uses the display scale instead, and
    // one pixel either way is left for rounding.
    const std::vector<uint8_t> bytes = pdftest::MakePdf({{144, 144}});
    std::ofstream(pdf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    std::unique_ptr<CQvImage> display(CreateImage(true));
    std::unique_ptr<CQvImage> full(CreateImage(false));
    ASSERT_TRUE(dynamic_cast<CQvImageFIImpl*>(display.get()));
    ASSERT_EQ(1, display->Load(pdf.c_str(), 0));
    ASSERT_EQ(1, full->Load(pdf.c_str(), 0));
    EXPECT_NEAR(display->GetSize().Width, GetPDFDisplayScale() * 144, 1);
    EXPECT_NEAR(full->GetSize().Width, 600, 1);
}

} // namespace
