// Documents from bytes, their pages' sizes and renders into exact sizes on white.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <gtest/gtest.h>
#include <poppler-global.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

size_t ReadBytes(void* parameter, uint64_t position, uint8_t* buffer, size_t size)
{
    const Bytes& bytes = *static_cast<const Bytes*>(parameter);
    if (position >= bytes.size())
        return 0;
    const size_t n = std::min<size_t>(size, bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, n);
    return n;
}

std::unique_ptr<pdf::CPdfDocument> Load(const Bytes& bytes)
{
    return pdf::CPdfDocument::Load(bytes.size(), ReadBytes, const_cast<Bytes*>(&bytes));
}

TEST(PdfDocument, PagesHaveTheirSizesAndRenderIntoExactSizesOnWhite)
{
    const Bytes bytes = pdftest::MakePdf({{612, 792, 72, 144, 72}, {1224, 1584}});
    auto document = Load(bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->PageCount(), 2);
    auto page = document->LoadPage(0);
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->Width(), 612);
    EXPECT_DOUBLE_EQ(page->Height(), 792);
    auto second = document->LoadPage(1);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->Width(), 1224);
    EXPECT_FALSE(document->LoadPage(2));
    EXPECT_FALSE(document->LoadPage(-1));

    // At 2x: the square covers x 144..288, y 288..432; the rest is white.
    pdf::SPdfBitmap bitmap;
    ASSERT_TRUE(page->Render(1224, 1584, 2.0, 2.0, bitmap));
    ASSERT_EQ(bitmap.width, 1224);
    ASSERT_EQ(bitmap.height, 1584);
    auto pixel = [&](int x, int y) { return bitmap.Row(y)[x * 3]; };
    EXPECT_EQ(pixel(200, 350), 0);
    EXPECT_EQ(pixel(150, 295), 0);
    EXPECT_EQ(pixel(140, 350), 255);
    EXPECT_EQ(pixel(200, 440), 255);
    EXPECT_EQ(pixel(1223, 1583), 255);
    EXPECT_EQ(pixel(0, 0), 255);

    // A buffer larger than the page at that scale stays white beyond it.
    ASSERT_TRUE(page->Render(700, 900, 1.0, 1.0, bitmap));
    EXPECT_EQ(bitmap.Row(850)[690 * 3], 255);
    EXPECT_FALSE(page->Render(0, 10, 1.0, 1.0, bitmap));
}

TEST(PdfDocument, BytesThatAreNotAReadablePdfAreRefused)
{
    const Bytes good = pdftest::MakePdf({{612, 792}});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"header only", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '5', '\n'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.bytes));
    }
    // A reader that delivers fewer bytes than it announced.
    EXPECT_FALSE(pdf::CPdfDocument::Load(good.size() + 10, ReadBytes, const_cast<Bytes*>(&good)));
}

} // namespace

// Words' texts reach UTF-8 as the library's to_utf8 (over iconv) gives them: every plane, the
// surrogate pairs, and the unpaired surrogates at which that conversion stops (or, past its
// first room for the output, gives nothing).
TEST(PdfText, Utf8OfUtf16IsTheLibrarysToUtf8)
{
    std::vector<std::vector<uint16_t>> texts = {
        {'W', 'o', 'r', 'd'}, {0x00E9, 0x20AC, 0xFFFD, 0xFEFF, 0xFFFF}, {0xD83D, 0xDE00, 'x'}, {'a', 0xD800},
        {'a', 0xDC00, 'b'},   {0xD800, 'b'},                             {0xDBFF, 0xDFFF},    {0, 'z'},
        {0x800, 0x800, 0xD800}, {0x800, 'a', 0xD800}};
    uint32_t seed = 7;
    const uint16_t units[] = {'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    for (int i = 0; i < 5000; ++i) {
        std::vector<uint16_t> text;
        for (int n = 1 + i % 12; n > 0; --n) {
            seed = seed * 1664525u + 1013904223u;
            text.push_back((seed >> 28) < 12 ? units[seed >> 28] : static_cast<uint16_t>(seed >> 8));
        }
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        poppler::ustring library;
        for (uint16_t unit : text)
            library.push_back(unit);
        const poppler::byte_array expected = library.to_utf8();
        ASSERT_EQ(std::string(expected.begin(), expected.end()), pdf::Utf8OfUtf16(text.data(), text.size()))
            << "units " << text.size() << " first " << text[0];
    }
}
