// The JBIG2 plug-in through FreeImage and its entries, and the wrappers' calls of the kit as a
// recording kit sees them.
#include "images/codecs/JB2Common.h"
#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/QvImage.h"
#include "images/tests/support/ImageTestHome.h"
#include "images/tests/support/MemoryIO.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/jbig2/Jbig2FileWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using imagetest::ImageHome;
using imagetest::SBitmap;
using imagetest::SMemoryStream;

// A one-bit page with its palette: min-is-white (index 1 black) or min-is-black.
FIBITMAP* MakeBitonal(unsigned width, unsigned height, bool minIsBlack, unsigned seed, unsigned dotsPerMetre = 11811)
{
    // The dots start clear; the palette alone decides whether a clear bit shows white or black.
    FIBITMAP* bitmap = FreeImage_Allocate(int(width), int(height), 1);
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    const BYTE first = minIsBlack ? 0 : 255;
    palette[0].rgbRed = palette[0].rgbGreen = palette[0].rgbBlue = first;
    palette[1].rgbRed = palette[1].rgbGreen = palette[1].rgbBlue = BYTE(255 - first);
    FreeImage_SetDotsPerMeterX(bitmap, dotsPerMetre);
    FreeImage_SetDotsPerMeterY(bitmap, dotsPerMetre);
    // A fixed seed gives the same dots on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
        // About one pixel in five is set, and the last column in full, so that a lost right edge
        // shows up in a comparison. At width 7 the last pixel is x = 6, mask 0x80 >> 6 = 0x02.
        for (unsigned x = 0; x < width; ++x)
            if (random() % 5 == 0 || x == width - 1)
                line[x / 8] |= BYTE(0x80 >> (x % 8));
    }
    return bitmap;
}

// Whether pixel (x, y) of a one-bit bitmap shows black, whatever its palette.
bool Black(FIBITMAP* bitmap, unsigned x, unsigned y)
{
    const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
    // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 - 2 =
    // 5.
    const int index = (line[x / 8] >> (7 - x % 8)) & 1;
    return FreeImage_GetPalette(bitmap)[index].rgbRed == 0;
}

// Compares the colours shown and not the stored bits, so a page with inverted bits and a swapped
// palette still counts as the same picture.
bool SamePicture(FIBITMAP* a, FIBITMAP* b)
{
    if (FreeImage_GetWidth(a) != FreeImage_GetWidth(b) || FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
        return false;
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
        for (unsigned x = 0; x < FreeImage_GetWidth(a); ++x)
            if (Black(a, x, y) != Black(b, x, y))
                return false;
    return true;
}

// The plug-in's entries, as FreeImage keeps them.
Plugin Entries()
{
    // Filled by calling the init function directly, which lets a test call an entry without
    // FreeImage in between. The tests register the plug-ins first, because the format id is asked
    // for here.
    Plugin table{};
    JBig2Init(&table, QvImage::GetJBIG2Format());
    return table;
}

TEST(PluginJBIG2, SavedPagesLoadBackWithPaletteAndResolution)
{
    ImageHome home;
    home.RegisterPlugins();
    const FREE_IMAGE_FORMAT fif = QvImage::GetJBIG2Format();
    // The widths cover a single pixel, less than a byte, exactly one byte, and pages whose last
    // byte is partly used: 1700 = 212 * 8 + 4 and 2550 = 318 * 8 + 6.
    const struct {
        unsigned width, height;
    } sizes[] = {{1, 1}, {7, 3}, {8, 5}, {1700, 30}, {2550, 3300}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        SBitmap page(MakeBitonal(size.width, size.height, false, size.width));
        const std::string path = home.folder.Path() + "/page.jb2";
        ASSERT_TRUE(FreeImage_Save(fif, page.get(), path.c_str()));
        // The type is recognised here from the file itself, and in the load below from its name,
        // so both ways are covered.
        EXPECT_EQ(FreeImage_GetFileType(path.c_str()), fif);
        SBitmap loaded(FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str()));
        ASSERT_TRUE(loaded) << imagetest::LastMessage();
        EXPECT_EQ(FreeImage_GetBPP(loaded.get()), 1u);
        const RGBQUAD* palette = FreeImage_GetPalette(loaded.get());
        // The sum reaches 765 only when all three channels are 255, so one comparison proves pure
        // white; likewise 0 proves pure black.
        EXPECT_EQ(palette[0].rgbRed + palette[0].rgbGreen + palette[0].rgbBlue, 3 * 255);
        EXPECT_EQ(palette[1].rgbRed + palette[1].rgbGreen + palette[1].rgbBlue, 0);
        EXPECT_EQ(FreeImage_GetDotsPerMeterX(loaded.get()), 11811u);
        EXPECT_EQ(FreeImage_GetDotsPerMeterY(loaded.get()), 11811u);
        // The right-edge pixels of a width that is no multiple of 8 are kept.
        EXPECT_TRUE(Black(loaded.get(), size.width - 1, 0));
        EXPECT_TRUE(SamePicture(page.get(), loaded.get()));
    }
}

TEST(PluginJBIG2, MinIsBlackPagesAreInvertedOnSaveAndShowTheSamePicture)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    // Here a set bit shows white. The loaded page has the opposite colour type, so the pictures
    // can agree only if the bits were inverted along with the palette.
    SBitmap page(MakeBitonal(333, 41, true, 3));
    ASSERT_EQ(FreeImage_GetColorType(page.get()), FIC_MINISBLACK);
    SMemoryStream stream;
    ASSERT_TRUE(entries.save_proc(imagetest::MemoryIO(), page.get(), &stream, 0, 0, nullptr));
    SBitmap loaded(entries.load_proc(imagetest::MemoryIO(), &stream, 0, 0, nullptr));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(FreeImage_GetColorType(loaded.get()), FIC_MINISWHITE);
    EXPECT_TRUE(SamePicture(page.get(), loaded.get()));
}

TEST(PluginJBIG2, ValidatePageCountAndPageChoice)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    // Three pages made by our writer.
    jbig2::CJbig2FileWriter writer;
    // Two bytes hold one line of up to 16 pixels, enough for the three widths below.
    const std::vector<uint8_t> black(2, 0xFF), white(2, 0);
    // Each page has its own width, which is how the loads below prove the page they got. Only the
    // 9-pixel page has a black line, its first.
    for (unsigned width : {9u, 16u, 12u}) {
        writer.BeginPage(width, 2, 0, 0, 0);
        writer.AddLine(width == 9 ? black.data() : white.data());
        writer.AddLine(white.data());
        writer.EndPage();
    }
    SMemoryStream stream{writer.Finish()};
    EXPECT_TRUE(entries.validate_proc(imagetest::MemoryIO(), &stream));
    EXPECT_EQ(entries.pagecount_proc(imagetest::MemoryIO(), &stream, nullptr), 3);
    // Page -1 stands for the default choice and gives the first page, 9 pixels wide.
    SBitmap first(entries.load_proc(imagetest::MemoryIO(), &stream, -1, 0, nullptr));
    ASSERT_TRUE(first);
    EXPECT_EQ(FreeImage_GetWidth(first.get()), 9u);
    EXPECT_TRUE(Black(first.get(), 8, 1)); // the top line, FreeImage keeping lines bottom-up
    EXPECT_FALSE(Black(first.get(), 8, 0));
    // Resolution 0 stays 0 in the bitmap.
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(first.get()), 0u);
    // Page numbers count from 0, so 2 is the last of three pages and 3, tried below, is out of
    // range.
    SBitmap third(entries.load_proc(imagetest::MemoryIO(), &stream, 2, 0, nullptr));
    ASSERT_TRUE(third);
    EXPECT_EQ(FreeImage_GetWidth(third.get()), 12u);
    imagetest::ClearMessages();
    EXPECT_FALSE(entries.load_proc(imagetest::MemoryIO(), &stream, 3, 0, nullptr));
    EXPECT_EQ(imagetest::LastMessage(), "JBIG2 Decompress error -4 setting document page.");

    // The header alone validates, though the rest is damaged; counting its pages fails.
    SMemoryStream damaged{std::vector<uint8_t>(jbig2::kFileHeaderId, jbig2::kFileHeaderId + 8)};
    // These bytes follow the complete 8-byte file id. Validation looks no further than that id,
    // while counting and loading have to start the document and fail there.
    damaged.bytes.insert(damaged.bytes.end(), {0x01, 0xFF, 0xFF});
    EXPECT_TRUE(entries.validate_proc(imagetest::MemoryIO(), &damaged));
    imagetest::ClearMessages();
    EXPECT_EQ(entries.pagecount_proc(imagetest::MemoryIO(), &damaged, nullptr), 0);
    EXPECT_EQ(imagetest::LastMessage(), "JBIG2 Decompress error -3 starting document.");
    EXPECT_FALSE(entries.load_proc(imagetest::MemoryIO(), &damaged, 0, 0, nullptr));

    // Four ways to be refused: a good file whose seeks fail, the same file whose reads fail, bytes
    // of another format, and a file id cut to 7 of its 8 bytes.
    SMemoryStream seekFails{stream.bytes, 0, true};
    SMemoryStream readFails{stream.bytes, 0, false, true};
    SMemoryStream other{std::vector<uint8_t>{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}};
    SMemoryStream shortStream{std::vector<uint8_t>(jbig2::kFileHeaderId, jbig2::kFileHeaderId + 7)};
    imagetest::ClearMessages();
    for (SMemoryStream* s : {&seekFails, &readFails, &other, &shortStream})
        EXPECT_FALSE(entries.validate_proc(imagetest::MemoryIO(), s));
    // A refusal must leave no FreeImage message: FreeImage asks plug-ins in turn when it
    // identifies a file, so saying no is a normal answer. The log still records it.
    EXPECT_EQ(imagetest::LastMessage(), "");
    EXPECT_TRUE(home.Logged("Returning Validate value of 0"));
    // Written by the successful count near the top of this test, not by the refusals just above.
    EXPECT_TRUE(home.Logged("Returning page count 3"));
}

TEST(PluginJBIG2, SaveRefusesPagesThatAreNotBitonal)
{
    ImageHome home;
    home.RegisterPlugins();
    const Plugin entries = Entries();
    SBitmap grey(FreeImage_Allocate(10, 10, 8));
    SMemoryStream stream;
    EXPECT_FALSE(entries.save_proc(imagetest::MemoryIO(), grey.get(), &stream, 0, 0, nullptr));
    EXPECT_EQ(imagetest::LastMessage(), "JBIG2 Compress error. Only bitonal images are supported.");
    // The depth is checked before anything is written, so a refused save leaves the stream empty.
    EXPECT_TRUE(stream.bytes.empty());
    // A one-bit page whose palette holds colours is no min-is-white or min-is-black page.
    SBitmap coloured(FreeImage_Allocate(10, 10, 1));
    FreeImage_GetPalette(coloured.get())[1].rgbRed = 200;
    EXPECT_FALSE(entries.save_proc(imagetest::MemoryIO(), coloured.get(), &stream, 0, 0, nullptr));
    EXPECT_EQ(imagetest::LastMessage(), "JBIG2 Compress error unsupported colourspace.");
    EXPECT_STREQ(entries.format_proc(), "JBIG2");
    EXPECT_STREQ(entries.description_proc(), "Joint Bi-level Image Group 2");
}

// A kit that records each call and answers from a script.
struct SRecorder {
    // In order of arrival, one text for each recorded call; a call that is made to fail is
    // recorded as well.
    std::vector<std::string> calls;
    // No property has the id -1, so by default none fails.
    int32_t failProperty = -1; // the compression property whose setting fails
    int32_t failLineCode = 0;
    // The page properties the kit reports; two lines high, so a line index of 2 is already past
    // the page.
    int32_t width = 1700, height = 2, xres = 11811, yres = 11811;
};
// Global because the kit's functions capture nothing and have no other way to reach it. Each test,
// and each case within one, assigns a fresh recorder first, or it would see the calls of the one
// before.
SRecorder g_recorder;
// Invented addresses that are handed out and never dereferenced; they only need to differ from
// null, so a wrapper can tell an open handle from a closed one.
jbig2::Document* const kFakeDocument = reinterpret_cast<jbig2::Document*>(0x1000);
jbig2::Compression* const kFakeCompression = reinterpret_cast<jbig2::Compression*>(0x2000);

JBIG2::SKit RecordingKit()
{
    JBIG2::SKit kit{};
    kit.DocumentStart = [](jbig2::Document** d, jbig2::AllocFn, void*, jbig2::FreeFn, void*, jbig2::ReadFn, void*,
                           jbig2::MessageFn, void*) -> int32_t {
        g_recorder.calls.push_back("start");
        *d = kFakeDocument;
        return 0;
    };
    kit.DocumentSetPage = [](jbig2::Document*, uint32_t page) -> int32_t {
        g_recorder.calls.push_back("page " + std::to_string(page));
        return 0;
    };
    // Property reads are not recorded, so they do not appear in the expected call lists. Any id
    // other than 11, 12 and 13 is answered with the vertical resolution.
    kit.DocumentGetProperty = [](jbig2::Document*, int32_t id, int32_t* value) -> int32_t {
        *value = id == 11 ? g_recorder.width : id == 12 ? g_recorder.height : id == 13 ? g_recorder.xres : g_recorder.yres;
        return 0;
    };
    // Delivers no lines; the call is only noted.
    kit.DocumentDecompressPage = [](jbig2::Document*, int32_t, int32_t, const uint32_t*, jbig2::LineFn, void*) -> int32_t {
        g_recorder.calls.push_back("decompress");
        return 0;
    };
    kit.DocumentExport = [](jbig2::Document*, jbig2::ExportFn write, void* context, int32_t mode) -> int32_t {
        g_recorder.calls.push_back("export " + std::to_string(mode));
        const uint8_t bytes[3] = {1, 2, 3};
        // The export succeeds only if the callback accepts all three bytes; a short write becomes
        // error -9.
        return write(bytes, 0, 3, context) == 3 ? 0 : -9;
    };
    kit.DocumentEnd = [](jbig2::Document** d) -> int32_t {
        g_recorder.calls.push_back("end document");
        *d = nullptr;
        return 0;
    };
    kit.CompressStart = [](jbig2::Compression** c, jbig2::AllocFn, void*, jbig2::FreeFn, void*, jbig2::MessageFn,
                           void*) -> int32_t {
        g_recorder.calls.push_back("start compression");
        *c = kFakeCompression;
        return 0;
    };
    kit.CompressSetProperty = [](jbig2::Compression*, int32_t id, int32_t value) -> int32_t {
        g_recorder.calls.push_back(std::to_string(id) + "=" + std::to_string(value));
        return id == g_recorder.failProperty ? -1 : 0;
    };
    kit.CompressLine = [](jbig2::Compression*, const uint8_t*) -> int32_t {
        g_recorder.calls.push_back("line");
        return g_recorder.failLineCode;
    };
    kit.CompressEnd = [](jbig2::Compression** c, jbig2::Document** d) -> int32_t {
        // A null document pointer means the compression is abandoned without a result. The
        // separate text lets the failure tests tell this cleanup from a normal end.
        g_recorder.calls.push_back(d ? "end compression" : "end compression, dropped");
        *c = nullptr;
        if (d)
            *d = kFakeDocument;
        return 0;
    };
    return kit;
}

// A page of two blank lines, 10 pixels wide: (10 + 7) / 8 = 2 bytes per line. With the resolution
// left at 0 the compressor sets no resolution properties.
class CSource : public JBIG2::CCompressorSource {
public:
    uint32_t xres = 0, yres = 0;
    int colourType = 0;
    uint32_t GetWidth() override { return 10; }
    uint32_t GetHeight() override { return 2; }
    uint32_t GetBytesPerLine() override { return 2; }
    uint32_t GetXResolution() override { return xres; }
    uint32_t GetYResolution() override { return yres; }
    uint32_t GetBitsPerPixel() override { return 1; }
    uint32_t GetColorsUsed() override { return 2; }
    int GetColorType() override { return colourType; }
    void GetLine(uint8_t* buffer, uint32_t length, uint32_t) override { std::fill(buffer, buffer + length, 0); }
};

class CSink : public JBIG2::CCompressorDestination {
public:
    std::vector<uint8_t> bytes;
    size_t Write(const uint8_t* data, size_t, size_t length) override
    {
        // Appends whatever offset it is given, and reports the full length so that the export
        // counts as complete.
        bytes.insert(bytes.end(), data, data + length);
        return length;
    }
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

TEST(JB2Common, CompressorSetsItsPropertiesInItsOrder)
{
    const JBIG2::SKit kit = RecordingKit();
    // Read the lists by what changes between them. 13 and 14 appear only with a resolution; in
    // these cases 40 goes with decoder 20, 41 with a matching other than 0, and 51 with matching 1
    // alone. The two "line" entries are the source's two rows.
    const struct {
        const char* what;
        int32_t decoder, matching;
        uint32_t xres;
        const char* calls;
    } cases[] = {
        {"defaults, no resolution", 20, 1, 0,
         "start compression, 11=10, 12=2, 30=20, 60=0, 50=1, 40=0, 41=0, 51=5, line, line, end compression, export 10, end document"},
        {"defaults with resolution", 20, 1, 3780,
         "start compression, 11=10, 12=2, 30=20, 60=0, 50=1, 13=3780, 14=3780, 40=0, 41=0, 51=5, line, line, end compression, "
         "export 10, end document"},
        {"no symbol matching", 20, 0, 0,
         "start compression, 11=10, 12=2, 30=20, 60=0, 50=0, 40=0, line, line, end compression, export 10, end document"},
        {"other matching, other decoder", 19, 2, 0,
         "start compression, 11=10, 12=2, 30=19, 60=0, 50=2, 41=0, line, line, end compression, export 10, end document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_recorder = SRecorder{};
        JBIG2::CCompressor compressor(kit);
        compressor.m_nGenericDecoder = c.decoder;
        compressor.m_nSymbolMatching = c.matching;
        CSource source;
        source.xres = source.yres = c.xres;
        CSink sink;
        compressor.Compress(source, sink);
        // One joined text makes a missing, an extra and a misplaced call all fail, and prints the
        // whole sequence when it does.
        EXPECT_EQ(Joined(g_recorder.calls), c.calls);
        // The bytes of the kit's export have passed through the compressor to the sink unchanged.
        EXPECT_EQ(sink.bytes, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(JB2Common, FailuresRaiseTheirTextsAndLeaveNothingOpen)
{
    const JBIG2::SKit kit = RecordingKit();
    // Runs the steps and returns the text of the exception. The wrappers live inside the passed
    // lambda, so they are destroyed by the time the recorder is looked at, and their cleanup calls
    // are in it.
    auto failure = [&](auto&& run) -> std::string {
        try {
            run();
        } catch (const CCXException& e) {
            return e.Text();
        }
        return "no failure";
    };
    g_recorder = SRecorder{};
    // Fails after the compression has started and before any line is sent, so there is an open
    // handle to clean up.
    g_recorder.failProperty = 40;
    EXPECT_EQ(failure([&] {
                  JBIG2::CCompressor compressor(kit);
                  CSource source;
                  CSink sink;
                  compressor.Compress(source, sink);
              }),
              "JBIG2 Compress error -1 setting property 'Generic Template'.");
    EXPECT_EQ(g_recorder.calls.back(), "end compression, dropped");

    g_recorder = SRecorder{};
    // Now all properties succeed and the first line fails, which has to end in the same cleanup.
    g_recorder.failLineCode = -5;
    EXPECT_EQ(failure([&] {
                  JBIG2::CCompressor compressor(kit);
                  CSource source;
                  CSink sink;
                  compressor.Compress(source, sink);
              }),
              "JBIG2 Compress error -5 compressing line with API.");
    EXPECT_EQ(g_recorder.calls.back(), "end compression, dropped");

    // The page destination refuses a page beyond the bound before it allocates anything.
    g_recorder = SRecorder{};
    // One pixel wider than the bound, the smallest width that must be refused.
    g_recorder.width = QvImage::kMaxPageSide + 1;
    EXPECT_EQ(failure([&] {
                  JBIG2::CDocument document(kit);
                  CFIBitmapJB2DecompressorDestination destination;
                  struct : JBIG2::CDecompressorSource {
                      size_t Read(uint8_t*, size_t, size_t) override { return 0; }
                  } source;
                  document.Start(source);
                  document.DecompressPage(0, destination);
              }),
              "JBIG2 Compress errorUnable to allocate FreeImage bitmap.");
    // No "decompress" between the page choice and the end: the refusal comes before the kit is
    // asked for lines, and the document is still closed.
    EXPECT_EQ(Joined(g_recorder.calls), "start, page 0, end document");

    // The text is the pieces put together with a closing full stop; the caller supplies the
    // leading spaces. A positive code is printed like a negative one.
    EXPECT_EQ(JBIG2::ErrorText("Decompress", 7, " retrieving property", " 'Page Width'"),
              "JBIG2 Decompress error 7 retrieving property 'Page Width'.");
}

TEST(JB2Common, PageDestinationCopiesEveryPixelOfALine)
{
    const JBIG2::SKit kit = RecordingKit();
    g_recorder = SRecorder{};
    JBIG2::CDocument document(kit);
    struct : JBIG2::CDecompressorSource {
        size_t Read(uint8_t*, size_t, size_t) override { return 0; }
    } source;
    document.Start(source);
    CFIBitmapJB2DecompressorDestination destination;
    // Takes size and resolution from the document, here 1700 x 2 at 11811. It has to come before
    // the first line, and the lines are then passed by hand instead of through a decompression.
    destination.BeginPage(document);
    // A 1700-pixel line takes (1700 + 7) / 8 = 213 bytes. All bits are set, including the four
    // past the width, to show that those are not copied.
    const std::vector<uint8_t> line(213, 0xFF);
    destination.WriteLine(line.data(), 0, 1700, 213);
    destination.WriteLine(line.data(), 2, 1700, 213); // past the page: dropped
    SBitmap bitmap(destination.DetachBitmap());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(bitmap.get()), 11811u);
    const BYTE* top = FreeImage_GetScanLine(bitmap.get(), 1);
    EXPECT_EQ(top[211], 0xFF);
    // 1700 = 212 * 8 + 4: the last four pixels are copied, the bits past the width stay clear.
    EXPECT_EQ(top[212], 0xF0);
    // The bottom line was never written; a set bit here would mean that the line past the page had
    // landed in it.
    EXPECT_EQ(FreeImage_GetScanLine(bitmap.get(), 0)[0], 0);
}

TEST(JB2Common, FileSourcesAndSinksRoundTripThroughTheKit)
{
    imagetest::ImageHome home;
    const std::string path = home.folder.Path() + "/lines.jb2";
    // Ten pixels wide, the second line black: min-is-black lines are inverted on the way in.
    class CLines : public CSource {
    public:
        void GetLine(uint8_t* buffer, uint32_t length, uint32_t index) override
        {
            std::fill(buffer, buffer + length, index == 1 ? 0x00 : 0xFF);
        }
    } source;
    // Marks the source as min-is-black, so its 0xFF line should come back as 0x00 and its 0x00
    // line as set bits.
    source.colourType = 1;
    source.xres = source.yres = 3780;
    {
        // The inner scope destroys the sink before the same path is opened for reading below.
        JBIG2::CFileCompressorDestination sink(path.c_str());
        // No kit is passed here, unlike in the tests above, so the lines really are compressed and
        // read back.
        JBIG2::CCompressor compressor;
        compressor.Compress(source, sink);
    }
    struct : JBIG2::CDecompressorDestination {
        int32_t width = 0, xres = 0;
        std::vector<std::vector<uint8_t>> lines;
        void BeginPage(JBIG2::CDocument& document) override
        {
            width = document.GetPageWidth();
            xres = document.GetPageXResolution();
        }
        void WriteLine(const uint8_t* line, uint32_t, uint32_t bits, uint32_t) override
        {
            // A copy, because the delivered line is read-only and its last byte is masked next.
            // Ten bits need (10 + 7) / 8 = 2 bytes.
            std::vector<uint8_t> copy(line, line + (bits + 7) / 8);
            // Clears the bits past the width, which are not part of the picture. For 10 bits
            // 0xFF00 >> 2 leaves 0xC0 in the low byte; for a multiple of 8 the shift by 8 gives
            // 0xFF and keeps the whole byte.
            copy.back() &= uint8_t(0xFF00 >> (bits % 8 ? bits % 8 : 8));
            lines.push_back(copy);
        }
    } destination;
    JBIG2::CFileDecompressorSource file(path.c_str());
    JBIG2::CDecompressor decompressor;
    decompressor.Decompress(file, 0, destination);
    EXPECT_EQ(destination.width, 10);
    EXPECT_EQ(destination.xres, 3780);
    ASSERT_EQ(destination.lines.size(), 2u);
    EXPECT_EQ(destination.lines[0], (std::vector<uint8_t>{0x00, 0x00}));
    // Ten set pixels: eight in the first byte and two, 0xC0, in the second.
    EXPECT_EQ(destination.lines[1], (std::vector<uint8_t>{0xFF, 0xC0}));

    // A file that cannot be opened reads nothing and writes nothing.
    JBIG2::CFileDecompressorSource missing((home.folder.Path() + "/missing.jb2").c_str());
    uint8_t byte = 0;
    // The failed open shows only as a count of 0: neither the constructor nor the read throws.
    EXPECT_EQ(missing.Read(&byte, 0, 1), 0u);
    JBIG2::CFileCompressorDestination nowhere((home.folder.Path() + "/no/such/folder.jb2").c_str());
    EXPECT_EQ(nowhere.Write(&byte, 0, 1), 0u);
}

} // namespace
