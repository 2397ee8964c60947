// Our encoder's streams decode through jbig2dec pixel for pixel; the scanner reads the
// structure of hand-assembled streams; the kit's calls answer their codes.
#include "platform/jbig2/Jbig2FileWriter.h"
#include "platform/jbig2/Jbig2Kit.h"
#include "platform/jbig2/SegmentScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A page of text-like marks: random blocks, a few rulings, noise.
struct SPage {
    uint32_t width;
    uint32_t height;
    Bytes pixels; // rows of (width + 7) / 8 bytes, 1 = black

    uint32_t Stride() const { return (width + 7) / 8; }
    const uint8_t* Row(uint32_t y) const { return pixels.data() + size_t(y) * Stride(); }
};

// The seed fixes the sequence of draws, so a failing page can be made again. Width and height must
// not be 0, since both serve as divisors and width - 1 is the last column.
SPage MakePage(uint32_t width, uint32_t height, unsigned seed)
{
    SPage page{width, height, Bytes(size_t((width + 7) / 8) * height, 0)};
    std::mt19937 random(seed);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the row.
    auto set = [&](uint32_t x, uint32_t y) { page.pixels[size_t(y) * page.Stride() + x / 8] |= uint8_t(0x80 >> (x % 8)); };
    // The added 1 gives even the smallest page a mark: 1 x 1 gets one, 1700 x 40 gets 171.
    const uint32_t marks = width * height / 400 + 1;
    for (uint32_t i = 0; i < marks; ++i) {
        const uint32_t x0 = random() % width, y0 = random() % height;
        const uint32_t w = 1 + random() % 9, h = 1 + random() % 12;
        // Marks are clipped at the right and bottom edges, and about one pixel in four inside them
        // is left out to make the noise.
        for (uint32_t y = y0; y < std::min(height, y0 + h); ++y)
            for (uint32_t x = x0; x < std::min(width, x0 + w); ++x)
                if (random() % 4)
                    set(x, y);
    }
    // The last column, where a partial byte ends.
    for (uint32_t y = 0; y < height; y += 2)
        set(width - 1, y);
    return page;
}

// Builds a complete file in memory, calling BeginPage, AddLine per row and EndPage for each page
// before one Finish. The checks are EXPECT_ ones because gtest's ASSERT_ macros return without a
// value and so do not compile in a function that returns Bytes.
Bytes Encode(const std::vector<SPage>& pages, int genericTemplate = 0)
{
    jbig2::CJbig2FileWriter writer;
    for (const SPage& page : pages) {
        // 11811 pixels per metre is 300 dots per inch: 300 / 0.0254 = 11811.02.
        EXPECT_TRUE(writer.BeginPage(page.width, page.height, 11811, 11811, genericTemplate));
        for (uint32_t y = 0; y < page.height; ++y)
            EXPECT_TRUE(writer.AddLine(page.Row(y)));
        EXPECT_TRUE(writer.EndPage());
    }
    return writer.Finish();
}

// The stream callback for the kit, and the body of the scanners' lambdas. The context is a Bytes
// that must outlive the reader. A read over the end is shortened and one starting past it gives 0,
// which is how the end of the stream shows.
size_t ReadBytes(uint8_t* buffer, size_t offset, size_t length, void* context)
{
    const Bytes& bytes = *static_cast<const Bytes*>(context);
    if (offset >= bytes.size())
        return 0;
    const size_t n = std::min(length, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return n;
}

// Appends one decoded line to the SPage in context, whose width must be set beforehand because the
// stride comes from it.
int32_t CollectLine(const uint8_t* line, uint32_t index, uint32_t bits, uint32_t bytes, void* context)
{
    auto& page = *static_cast<SPage*>(context);
    EXPECT_EQ(bits, page.width);
    EXPECT_EQ(index * page.Stride(), page.pixels.size());
    // Bits past the width are the decoder's; only the page's own are compared.
    Bytes row(line, line + page.Stride());
    // For width 9 the shift gives 0x7F80, whose low byte 0x80 keeps the one pixel. A width that is
    // a multiple of 8 would give 0x00 and wipe a full byte, hence the condition.
    if (page.width % 8)
        row.back() &= uint8_t(0xFF00 >> (page.width % 8));
    page.pixels.insert(page.pixels.end(), row.begin(), row.end());
    return 0;
}

// Ends its document when the scope is left, also when an ASSERT_ returns from the test early. The
// handle may still be null then, which EndDocument accepts.
class CDocumentOwner {
public:
    ~CDocumentOwner() { jbig2::EndDocument(&m_document); }
    jbig2::Document** Receive() { return &m_document; }
    jbig2::Document* Get() const { return m_document; }

private:
    jbig2::Document* m_document = nullptr;
};

// Keeps the texts in the order they come and drops their kind, so a refusal is later recognised by
// its wording alone.
void CollectMessage(const char* text, int32_t kind, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// Takes a stream through the whole reading side: start, page selection, size properties, decoding.
// The code handed back is that of the last call made among StartDocument, SelectPage and
// DecodePage. After a failure the page returned may be empty or hold only the first lines, so
// callers check the code before the pixels.
SPage Decode(const Bytes& stream, uint32_t pageIndex, int32_t* code = nullptr,
             std::vector<std::string>* messages = nullptr)
{
    CDocumentOwner document;
    // The callback's context is a plain void pointer, so the const has to be cast away; ReadBytes
    // puts it back and only reads.
    int32_t result = jbig2::StartDocument(document.Receive(), nullptr, nullptr, nullptr, nullptr, ReadBytes,
                                          const_cast<Bytes*>(&stream), messages ? CollectMessage : nullptr,
                                          messages);
    SPage page{0, 0, {}};
    if (result == jbig2::kOk)
        result = jbig2::SelectPage(document.Get(), pageIndex);
    int32_t width = 0, height = 0;
    if (result == jbig2::kOk && jbig2::GetDocumentProperty(document.Get(), jbig2::kPropPageWidth, &width) == 0 &&
        jbig2::GetDocumentProperty(document.Get(), jbig2::kPropPageHeight, &height) == 0) {
        // The size has to be in place before DecodePage, since CollectLine checks every line
        // against it.
        page.width = uint32_t(width);
        page.height = uint32_t(height);
        const uint32_t region[4] = {0, 0, 0, 0};
        result = jbig2::DecodePage(document.Get(), 1, 1, region, CollectLine, &page);
    }
    if (code)
        *code = result;
    return page;
}

// Encodes a page, decodes it again and compares the two bit by bit, once for each size and
// template.
TEST(Jbig2Kit, OurStreamsDecodePixelForPixelThroughJbig2dec)
{
    struct SCase {
        uint32_t width, height;
        int genericTemplate;
    };
    // Of these widths only 8 fills its bytes exactly; 1700, for one, leaves 4 pixels in its last
    // byte. All four generic templates occur, and 1 x 1 and 1 x 200 leave a pixel's context almost
    // wholly outside the page.
    const SCase cases[] = {
        {1, 1, 0},    {7, 3, 0},    {8, 2, 0},     {1700, 40, 0}, {2550, 3300, 0}, {9, 3300, 0},
        {1700, 64, 1}, {1700, 64, 2}, {1700, 64, 3}, {33, 17, 3},   {1, 200, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " template " << c.genericTemplate);
        // The seed comes from the size, so each case has its own page and gets the same one on
        // every run: 7 x 3 uses seed 52.
        const SPage page = MakePage(c.width, c.height, c.width * 7 + c.height);
        const Bytes stream = Encode({page}, c.genericTemplate);
        int32_t code = 0;
        const SPage decoded = Decode(stream, 0, &code);
        ASSERT_EQ(code, jbig2::kOk);
        EXPECT_EQ(decoded.width, page.width);
        EXPECT_EQ(decoded.height, page.height);
        // Comparing the whole vectors also catches missing or surplus lines, because their lengths
        // must agree.
        EXPECT_TRUE(decoded.pixels == page.pixels);
    }
}

TEST(Jbig2Kit, SeveralPagesInOneFileEachDecodeAndCarryTheirSize)
{
    // The three widths differ, so taking one page's size for another's shows in the width check
    // even before the pixels are compared.
    const std::vector<SPage> pages = {MakePage(1700, 2200, 1), MakePage(7, 5, 2), MakePage(2550, 330, 3)};
    const Bytes stream = Encode(pages);
    CDocumentOwner document;
    ASSERT_EQ(jbig2::StartDocument(document.Receive(), nullptr, nullptr, nullptr, nullptr, ReadBytes,
                                   const_cast<Bytes*>(&stream), nullptr, nullptr),
              jbig2::kOk);
    int32_t count = 0;
    ASSERT_EQ(jbig2::GetDocumentProperty(document.Get(), jbig2::kPropNumberOfPages, &count), 0);
    EXPECT_EQ(count, 3);
    int32_t xres = 0;
    // No page has been selected yet, so this reads the resolution of page 0.
    EXPECT_EQ(jbig2::GetDocumentProperty(document.Get(), jbig2::kPropPageXResolution, &xres), 0);
    EXPECT_EQ(xres, 11811);
    for (uint32_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t code = 0;
        // Each turn starts a document of its own, so a page must decode without the ones before it
        // having been decoded.
        const SPage decoded = Decode(stream, i, &code);
        ASSERT_EQ(code, jbig2::kOk);
        EXPECT_EQ(decoded.width, pages[i].width);
        EXPECT_TRUE(decoded.pixels == pages[i].pixels);
    }
    // Pages count from 0, so with three of them index 3 is the first that does not exist.
    EXPECT_EQ(jbig2::SelectPage(document.Get(), 3), jbig2::kErrNoPage);
}

// Segment headers assembled by hand: (number, type, page, data), referring to up to four
// segments numbered below 256.
Bytes Segment(uint32_t number, uint8_t type, uint32_t page, const Bytes& data, uint32_t length = 0xFFFFFFFE,
              const Bytes& referred = {})
{
    Bytes out = {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
    // Bit 6 announces a four-byte page association. Type 48 on page 300 becomes 0x70, and on page
    // 1 it stays 0x30 with a single byte for the page.
    out.push_back(uint8_t(type | (page > 255 ? 0x40 : 0)));
    // The count sits in the top three bits, so one referred segment gives 0x20. The caller must
    // pass no more than four, each as one byte.
    out.push_back(uint8_t(referred.size() << 5));
    out.insert(out.end(), referred.begin(), referred.end());
    if (page > 255)
        out.insert(out.end(), {uint8_t(page >> 24), uint8_t(page >> 16), uint8_t(page >> 8), uint8_t(page)});
    else
        out.push_back(uint8_t(page));
    // The default 0xFFFFFFFE means the size of the data given. Another value is written as it
    // stands, which allows 0xFFFFFFFF for an open length, or a length whose data follows elsewhere
    // in the stream.
    const uint32_t n = length == 0xFFFFFFFE ? uint32_t(data.size()) : length;
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The 19 bytes of a page information segment: width, height, both resolutions as 0x0BB8 = 3000
// pixels per metre, a flags byte and two striping bytes of 0.
Bytes PageInfo(uint32_t width, uint32_t height)
{
    return {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
            uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
            0, 0, 0x0B, 0xB8, 0, 0, 0x0B, 0xB8, 1, 0, 0};
}

// With bit 1 of the flags set the page count is left out and the pages argument ignored, which
// makes the header 9 bytes long instead of 13.
Bytes FileHeader(uint8_t flags, uint32_t pages)
{
    Bytes out(jbig2::kFileHeaderId, jbig2::kFileHeaderId + 8);
    out.push_back(flags);
    if (!(flags & 2))
        out.insert(out.end(), {uint8_t(pages >> 24), uint8_t(pages >> 16), uint8_t(pages >> 8), uint8_t(pages)});
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Jbig2SegmentScanner, ReadsTheStructureOfHandAssembledStreams)
{
    // Global segments (page 0, here a symbol dictionary's header and some data) belong to every
    // page's decoding; a page past 255 takes a four-byte association; a striped page of unknown
    // height is as high as its last stripe.
    const Bytes sequential = Join({FileHeader(0x03, 0), Segment(0, 0, 0, Bytes(12, 0)), Segment(1, 48, 1, PageInfo(40, 30)),
                                   Segment(2, 49, 1, {}), Segment(3, 48, 300, PageInfo(17, 0xFFFFFFFF)),
                                   Segment(4, 50, 300, {0, 0, 0, 9}), Segment(5, 50, 300, {0, 0, 0, 41}),
                                   Segment(6, 51, 0, {})});
    // The lambda holds the stream by reference, so the stream has to stay alive for as long as the
    // scanner reads.
    jbig2::CSegmentScanner scanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
        return ReadBytes(buffer, static_cast<size_t>(offset), length, const_cast<Bytes*>(&sequential));
    });
    ASSERT_TRUE(scanner.Scan()) << scanner.Error();
    // Flags 0x03 mean sequential order and an unknown page count.
    EXPECT_EQ(scanner.AnnouncedPages(), -1);
    // The end-of-file segment is kept in the list too, so numbers 0 to 6 make seven.
    ASSERT_EQ(scanner.Segments().size(), 7u);
    EXPECT_EQ(scanner.Segments()[3].page, 300u);
    ASSERT_EQ(scanner.Pages().size(), 2u);
    EXPECT_EQ(scanner.Pages()[0].width, 40u);
    EXPECT_EQ(scanner.Pages()[0].xResolution, 3000u);
    EXPECT_EQ(scanner.Pages()[1].association, 300u);
    // The stripes end at rows 9 and 41, counted from 0, so the height is 41 + 1.
    EXPECT_EQ(scanner.Pages()[1].height, 42u);

    // Random access: the headers first, then the data in their order.
    const Bytes info = PageInfo(64, 48);
    // Segment 0 announces 19 bytes but carries none: they come after all three headers, at 13 + 3
    // * 11 = 46, where the scanner has to find them.
    Bytes random = Join({FileHeader(0x00, 1), Segment(0, 48, 1, {}, uint32_t(info.size())), Segment(1, 49, 1, {}),
                         Segment(2, 51, 0, {}), info});
    jbig2::CSegmentScanner randomScanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
        return ReadBytes(buffer, static_cast<size_t>(offset), length, &random);
    });
    ASSERT_TRUE(randomScanner.Scan()) << randomScanner.Error();
    EXPECT_EQ(randomScanner.AnnouncedPages(), 1);
    ASSERT_EQ(randomScanner.Pages().size(), 1u);
    EXPECT_EQ(randomScanner.Pages()[0].height, 48u);
}

// Every stream here must make Scan fail and leave a text behind, whichever check stops it.
TEST(Jbig2SegmentScanner, RefusesWhatIsNotAWholeStructure)
{
    const Bytes good = Encode({MakePage(16, 16, 9)});
    // A cut at 11 bytes falls inside the page count, which ends at 13; one at 17 leaves only the
    // first segment's number. In the third byte group 0xA0 >> 5 gives 5 referred segments, where
    // the short form ends at 4. The 30 zero bytes have MMR off in their flags, so the search is
    // for 0xFF 0xAC and runs off the end. Five bytes of page information fall short of the 19
    // needed.
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"empty", {}},
        {"other header", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '4', 0x01}},
        {"header only, cut", Bytes(good.begin(), good.begin() + 11)},
        {"segment header cut", Bytes(good.begin(), good.begin() + 17)},
        {"five referred-to segments", Join({FileHeader(0x01, 1), Bytes{0, 0, 0, 0, 48, 0xA0, 1, 0, 0, 0, 0}})},
        {"unknown length, no end marker", Join({FileHeader(0x01, 1), Segment(0, 39, 1, Bytes(30, 0), 0xFFFFFFFF)})},
        {"short page information", Join({FileHeader(0x01, 1), Segment(0, 48, 1, Bytes(5, 0))})},
        // Two pages to a scanner, one to the decoder, which would decode the second's segments
        // into the first's size.
        {"two page informations for one page",
         Join({FileHeader(0x01, 2), Segment(0, 48, 1, PageInfo(17, 9)), Segment(1, 48, 1, PageInfo(40, 10249)),
               Segment(2, 49, 1, {})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        jbig2::CSegmentScanner scanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
            return ReadBytes(buffer, static_cast<size_t>(offset), length, const_cast<Bytes*>(&c.stream));
        });
        EXPECT_FALSE(scanner.Scan());
        // A failure without a text would mean a path that returned false without going through
        // Fail.
        EXPECT_FALSE(scanner.Error().empty());
    }
}

TEST(Jbig2Kit, UnknownRegionLengthIsFoundByItsEndMarker)
{
    // Our region's coded data ends with 0xFF 0xAC; left open and followed by a row count, the
    // region still decodes.
    const SPage page = MakePage(24, 10, 4);
    const Bytes stream = Encode({page});
    jbig2::CSegmentScanner scanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
        return ReadBytes(buffer, static_cast<size_t>(offset), length, const_cast<Bytes*>(&stream));
    });
    ASSERT_TRUE(scanner.Scan());
    // Encode is expected to put the page information first and the region second; the type check
    // below stops the test if that changes.
    const jbig2::SSegment region = scanner.Segments()[1];
    ASSERT_EQ(region.type, 39);
    Bytes open(stream.begin(), stream.begin() + region.dataOffset + region.dataLength);
    // The data length is the last field of a segment header, so it fills the four bytes just
    // before dataOffset. Setting them to 0xFF declares the length unknown.
    std::fill(open.begin() + region.dataOffset - 4, open.begin() + region.dataOffset, 0xFF);
    // The row count that must follow the marker, equal to the page's height of 10. The scanner
    // counts it in, so the length it finds is the old one plus 4.
    open.insert(open.end(), {0, 0, 0, 10});
    // The remaining segments move back by four bytes. They are found again only if the length
    // worked out for the region is exact.
    open.insert(open.end(), stream.begin() + region.dataOffset + region.dataLength, stream.end());
    int32_t code = 0;
    const SPage decoded = Decode(open, 0, &code);
    ASSERT_EQ(code, jbig2::kOk);
    EXPECT_TRUE(decoded.pixels == page.pixels);
}

TEST(Jbig2Kit, RefusesPagesBeyondTheBoundAndDamagedData)
{
    // A page information segment may announce any size: refused before anything is decoded.
    const Bytes huge = Join({FileHeader(0x01, 1), Segment(0, 48, 1, PageInfo(60000, 60000)), Segment(1, 49, 1, {})});
    int32_t code = 0;
    Decode(huge, 0, &code);
    EXPECT_EQ(code, jbig2::kErrPageTooLarge);

    // A region wider than its page: the decoder would code every pixel of it.
    Bytes wide = Encode({MakePage(64, 48, 8)});
    jbig2::CSegmentScanner scanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
        return ReadBytes(buffer, static_cast<size_t>(offset), length, &wide);
    });
    ASSERT_TRUE(scanner.Scan());
    // The region's data opens with its width as four big-endian bytes, 00 00 00 40 for 64.
    // Changing the second one makes it 16449600 while the page stays 64 wide.
    const uint64_t region = scanner.Segments()[1].dataOffset;
    wide[region + 1] = 0xFB; // width 0x00FB0040
    Decode(wide, 0, &code);
    EXPECT_EQ(code, jbig2::kErrDecode);

    // A region whose data is cut short.
    Bytes cut = Encode({MakePage(300, 300, 5)});
    cut.resize(cut.size() / 2);
    Decode(cut, 0, &code);
    // Only failure is asserted, not a particular code, so the test does not depend on which stage
    // notices the cut.
    EXPECT_NE(code, jbig2::kOk);
}

Bytes Be32Bytes(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Region segment information: size, origin 0,0, flags 0.
Bytes RegionInfo(uint32_t width, uint32_t height)
{
    // Four, four, eight and one bytes make the 17 that precede a region's own flags, the same 17
    // FindUnknownLength skips.
    return Join({Be32Bytes(width), Be32Bytes(height), Bytes(8, 0), Bytes{0}});
}

// A symbol dictionary's header: its flags, what they call for (the AT pixels given as 0xFF so
// that a misread count shows) and its counts, then a little coded data.
Bytes Dictionary(uint16_t flags, size_t atBytes, uint32_t exported, uint32_t made)
{
    // The caller must give the atBytes that the flags call for: 8 for 0x0000, 2 for template 1 in
    // 0x0400, 4 for Huffman with refinement in 0x0003. Otherwise the counts would not stand where
    // a reader of the flags looks for them.
    return Join({Bytes{uint8_t(flags >> 8), uint8_t(flags)}, Bytes(atBytes, 0xFF), Be32Bytes(exported),
                 Be32Bytes(made), Bytes(8, 0x55)});
}

Bytes TextRegion(uint32_t width, uint32_t height, uint16_t flags, size_t extraBytes, uint32_t instances)
{
    // The extra bytes stand between the flags and the instance count. Flags 0x0003 call for six:
    // two of Huffman flags and four of refinement AT pixels.
    return Join({RegionInfo(width, height), Bytes{uint8_t(flags >> 8), uint8_t(flags)}, Bytes(extraBytes, 0xFF),
                 Be32Bytes(instances), Bytes(8, 0x55)});
}

// Each stream is well formed as a structure, so the scanner takes it; what is tested is whether
// the counts inside its segments are weighed before jbig2dec is given the work.
TEST(Jbig2Kit, PagesAskingMoreOfTheDecoderThanTheirSizeAndDictionariesHoldAreRefusedBeforeDecoding)
{
    // These must match the kit's messages letter for letter, since the search below compares whole
    // strings.
    const char* noDictionary = "a text region refers to no symbol dictionary";
    const char* tooMany = "a text region announces more symbol instances than it can hold";
    const char* tooMuch = "the page asks more work of the decoder than a page can take";
    const Bytes page = Join({FileHeader(0x01, 1), Segment(0, 48, 1, PageInfo(64, 48))});
    // Number 9 leaves the lower ones free for the segments that each case puts in between.
    const Bytes end = Segment(9, 49, 1, {});
    const Bytes arithmeticDictionary = Segment(1, 0, 1, Dictionary(0x0000, 8, 2, 2));
    // 16384 is the largest side the kit accepts, so this page is not refused for its size and the
    // limit on work is what the case reaches.
    const Bytes bigPage = Join({FileHeader(0x01, 1), Segment(0, 48, 1, PageInfo(16384, 16384))});
    // A generic region as large as the page: region information, flags 0, eight AT bytes and a
    // little filler as coded data.
    const Bytes wholePage = Join({RegionInfo(16384, 16384), Bytes{0}, Bytes(8, 0), Bytes(8, 0x55)});
    // The limits in numbers: a 64 x 48 page has 3072 pixels, so 3073 instances are one too many;
    // three whole regions of 16384 x 16384 come to 805306368 pixels; a halftone grid of 0xFFFF by
    // 0xFFFF has 4294836225 cells. The cases without a refusal announce 3 instances and 2 symbols,
    // which a count read at the wrong place, among the 0xFF bytes, would turn into billions.
    const struct {
        const char* what;
        Bytes stream;
        const char* refusal; // null: the checks let it through to the decoder
    } cases[] = {
        // Billions of instances and nothing to place: jbig2dec would code every one of them.
        {"no dictionary", Join({page, Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 4294412945u)), end}), noDictionary},
        {"no dictionary, no instances", Join({page, Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 0)), end}), noDictionary},
        {"more instances than pixels",
         Join({page, arithmeticDictionary, Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 64 * 48 + 1), 0xFFFFFFFE, {1}), end}),
         tooMany},
        {"instances of a dictionary exporting nothing",
         Join({page, Segment(1, 0, 1, Dictionary(0x0000, 8, 0, 0)),
               Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 1), 0xFFFFFFFE, {1}), end}),
         tooMany},
        {"a dictionary of another page is not this page's",
         Join({page, Segment(1, 0, 2, Dictionary(0x0000, 8, 2, 2)),
               Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 1), 0xFFFFFFFE, {1}), end}),
         noDictionary},
        // The counts are read past what the flags call for: Huffman flags and refinement AT pixels
        // in the region, a Huffman dictionary with refinement AT pixels and one of template 1.
        {"Huffman refining text region",
         Join({page, arithmeticDictionary, Segment(2, 6, 1, TextRegion(64, 48, 0x0003, 6, 3), 0xFFFFFFFE, {1}), end}),
         nullptr},
        {"Huffman dictionary with refinement",
         Join({page, Segment(1, 0, 1, Dictionary(0x0003, 4, 2, 2)),
               Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 3), 0xFFFFFFFE, {1}), end}),
         nullptr},
        {"template 1 dictionary, global",
         Join({page, Segment(1, 0, 0, Dictionary(0x0400, 2, 2, 2)),
               Segment(2, 6, 1, TextRegion(64, 48, 0, 0, 3), 0xFFFFFFFE, {1}), end}),
         nullptr},
        // Work no single count shows: many whole-page regions, a dictionary of billions of symbols,
        // a halftone grid of billions of cells.
        {"three whole-page regions",
         Join({bigPage, Segment(1, 38, 1, wholePage), Segment(2, 38, 1, wholePage), Segment(3, 38, 1, wholePage), end}),
         tooMuch},
        {"billions of new symbols", Join({page, Segment(1, 0, 1, Dictionary(0x0000, 8, 2, 0xFFFFFFF0u)), end}), tooMuch},
        {"billions of halftone cells",
         Join({page, Segment(2, 22, 1, Join({RegionInfo(64, 48), Bytes{0}, Be32Bytes(0xFFFF), Be32Bytes(0xFFFF),
                                              Bytes(12, 0), Bytes(8, 0x55)})),
               end}),
         tooMuch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t code = 0;
        std::vector<std::string> messages;
        Decode(c.stream, 0, &code, &messages);
        const auto refused = [&](const char* why) { return std::find(messages.begin(), messages.end(), why) != messages.end(); };
        if (c.refusal) {
            // The code alone would not do: the 0x55 filler can make the decoder itself fail with
            // it. The text shows that the intended check refused the page.
            EXPECT_EQ(code, jbig2::kErrDecode);
            EXPECT_TRUE(refused(c.refusal)) << (messages.empty() ? "" : messages.front());
        } else {
            // The result code is left unchecked, because the filler need not decode. The front()
            // call is evaluated only when the expectation fails, and then at least one message was
            // found.
            EXPECT_FALSE(refused(noDictionary) || refused(tooMany) || refused(tooMuch)) << messages.front();
        }
    }
}

// Follows one compression through its whole life, trying at each stage the calls that are out of
// range or out of order there. A refused call must leave the compression usable, as the lines and
// the export that follow show.
TEST(Jbig2Kit, CompressionTakesItsPropertiesInOrderAndExportsAFile)
{
    const SPage page = MakePage(100, 20, 6);
    jbig2::Compression* compression = nullptr;
    ASSERT_EQ(jbig2::StartCompression(&compression, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(jbig2::CompressLine(compression, page.Row(0)), jbig2::kErrState); // no size yet
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropPageWidth, 100), 0);
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropPageHeight, 20), 0);
    // Templates run from 0 to 3, so 4 is out of range, while coder 21 below is a kind other than
    // the one the kit writes, and 99 is no property at all.
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropGenericTemplate, 4), jbig2::kErrArgument);
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropGenericCoder, 21), jbig2::kErrUnsupported);
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, 99, 1), jbig2::kErrProperty);
    // Above the limit of 16384. The width of 100 set before must survive, or the 13-byte lines
    // below would no longer fit.
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropPageWidth, 20000), jbig2::kErrArgument);
    // The symbol and encoding mode properties are only recorded, so setting them succeeds and must
    // not alter the page decoded at the end.
    for (int id : {41, 50, 51, 60})
        EXPECT_EQ(jbig2::SetCompressionProperty(compression, id, 1), 0);
    for (uint32_t y = 0; y < 20; ++y)
        ASSERT_EQ(jbig2::CompressLine(compression, page.Row(y)), 0);
    // All 20 lines are in, so a 21st is refused, and so is a new height once lines have been
    // given.
    EXPECT_EQ(jbig2::CompressLine(compression, page.Row(0)), jbig2::kErrState);
    EXPECT_EQ(jbig2::SetCompressionProperty(compression, jbig2::kPropPageHeight, 30), jbig2::kErrState);
    CDocumentOwner document;
    ASSERT_EQ(jbig2::EndCompression(&compression, document.Receive()), 0);
    EXPECT_EQ(compression, nullptr);

    Bytes exported;
    // Places each piece by its offset and only ever grows the buffer, so pieces could come in any
    // order. It captures nothing, which lets it convert to the plain function pointer ExportFn;
    // the buffer arrives as context.
    auto write = [](const uint8_t* bytes, size_t offset, size_t length, void* context) -> size_t {
        auto& out = *static_cast<Bytes*>(context);
        out.resize(std::max(out.size(), offset + length));
        std::memcpy(out.data() + offset, bytes, length);
        return length;
    };
    EXPECT_EQ(jbig2::ExportDocument(document.Get(), write, &exported, 3), jbig2::kErrUnsupported);
    ASSERT_EQ(jbig2::ExportDocument(document.Get(), write, &exported, jbig2::kExportFile), 0);
    int32_t code = 0;
    const SPage decoded = Decode(exported, 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(decoded.pixels == page.pixels);

    // A compression ended early without a document drops its work; with one it is refused.
    ASSERT_EQ(jbig2::StartCompression(&compression, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // A page of 8 x 2 with only one line given, so it is unfinished when the compression ends. The
    // row borrowed from the 100-pixel page is longer than the one byte needed.
    jbig2::SetCompressionProperty(compression, jbig2::kPropPageWidth, 8);
    jbig2::SetCompressionProperty(compression, jbig2::kPropPageHeight, 2);
    jbig2::CompressLine(compression, page.Row(0));
    CDocumentOwner none;
    // The refusal still ends the compression: its handle is cleared and no document is handed out,
    // so nothing is left to release.
    EXPECT_EQ(jbig2::EndCompression(&compression, none.Receive()), jbig2::kErrState);
    EXPECT_EQ(compression, nullptr);
    EXPECT_EQ(none.Get(), nullptr);
}

TEST(Jbig2Kit, RandomAccessFilesDecodeAsSequentialOnesDo)
{
    // The same pages laid out with every segment header first and the data after them.
    const std::vector<SPage> pages = {MakePage(90, 40, 11), MakePage(31, 12, 12)};
    const Bytes sequential = Encode(pages);
    jbig2::CSegmentScanner scanner([&](uint8_t* buffer, uint64_t offset, size_t length) {
        return ReadBytes(buffer, static_cast<size_t>(offset), length, const_cast<Bytes*>(&sequential));
    });
    ASSERT_TRUE(scanner.Scan());
    // The file header: eight identifying bytes, the flags and a four-byte page count, 13 in all.
    Bytes random(sequential.begin(), sequential.begin() + 13);
    random[8] = 0x00; // random-access organisation, two pages announced
    // Headers can be copied unchanged because they carry lengths and no offsets. The end-of-file
    // segment is last in the list and so closes the run of headers, as the scanner expects.
    for (const jbig2::SSegment& segment : scanner.Segments())
        random.insert(random.end(), sequential.begin() + segment.headerOffset,
                      sequential.begin() + segment.headerOffset + segment.headerLength);
    // The data must follow in the same order as the headers, since its place is worked out only by
    // adding up the lengths.
    for (const jbig2::SSegment& segment : scanner.Segments())
        random.insert(random.end(), sequential.begin() + segment.dataOffset,
                      sequential.begin() + segment.dataOffset + segment.dataLength);
    for (uint32_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t code = 0;
        // Decoding both pages shows that the second one's data is found too, which depends on
        // every length before it.
        const SPage decoded = Decode(random, i, &code);
        ASSERT_EQ(code, jbig2::kOk);
        EXPECT_TRUE(decoded.pixels == pages[i].pixels);
    }
}

} // namespace
