// The TIFF page reader over files libtiff wrote (both byte orders, resolutions and their units,
// the bilevel flags, first-page mode) and over bytes made by hand (not a TIFF, short headers and
// directories, chains that break or cycle, a huge value count), and the paths it is given.
#include "kestrinconverter/model/CTiffPageInfo.h"

#include "platform/win/PathMap.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

// Owns a folder of its own under the system's temporary directory and deletes it with its contents
// on destruction. If the folder can't be made, the path stays empty.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string that ends
        // with them.
        std::string pattern = (fs::temp_directory_path() / "tiffpageinfo-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        // An empty path means that no folder was made, so there is nothing to remove.
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Lets a unique_ptr close the file, also when a failed ASSERT leaves WriteTiff early.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// One page as libtiff writes it: 16 × 4 pixels; no resolution tags when xResolution is empty.
struct Page {
    // The defaults describe a page that sets both flags: one bit per sample, white as zero,
    // PackBits. The tests change one property or a few at a time from here.
    uint16_t bitsPerSample = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t compression = COMPRESSION_PACKBITS;
    std::optional<float> xResolution = 300.0f;
    uint16_t unit = RESUNIT_INCH;
};

// ASSERT macros return from the function they stand in, which must therefore return void. A
// failure here ends the writing but not the calling test.
void WriteTiff(const fs::path& path, bool bigEndian, const std::vector<Page>& pages)
{
    // The mode letter after "w" sets the byte order: "b" for big-endian, "l" for little-endian.
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), bigEndian ? "wb" : "wl"));
    ASSERT_TRUE(tiff);
    for (const Page& p : pages) {
        const uint32_t width = 16, height = 4;
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, p.bitsPerSample);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // All four rows go into a single strip.
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, height);
        // The unit is left out together with the resolutions, so the page has none of the three
        // tags.
        if (p.xResolution) {
            TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, *p.xResolution);
            TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, *p.xResolution);
            TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, p.unit);
        }
        // 16 pixels take 2 bytes at 1 bit per sample and 16 bytes at 8 bits.
        std::vector<uint8_t> row(width * p.bitsPerSample / 8, 0x5A);
        for (uint32_t y = 0; y < height; ++y)
            ASSERT_EQ(TIFFWriteScanline(tiff.get(), row.data(), y, 0), 1);
        // Ends this page and starts an empty directory, which is why every field is set again for
        // the next page.
        ASSERT_TRUE(TIFFWriteDirectory(tiff.get()));
    }
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a reader opens it. Old content is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian pieces of hand-made files.
std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
// The low half comes first, as little-endian order needs: 8 becomes the bytes 8, 0, 0, 0.
std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }
// An entry takes 12 bytes: 2 for the tag, 2 for the type, 4 for the count and 4 for the value or
// its offset. A 16-bit value such as 8 sits in the first bytes of the last field, so U32 serves
// for it as well.
std::string Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    return U16(tag) + U16(type) + U32(count) + U32(value);
}
// A directory of the entries with the next directory's offset.
std::string Directory(const std::vector<std::string>& entries, uint32_t next)
{
    // The size is 2 + 12 × entries + 4 bytes. With one entry that is 18, so a directory placed at
    // 8 ends at 26, the offset many of the hand-made files use.
    std::string d = U16(static_cast<uint16_t>(entries.size()));
    for (const auto& e : entries)
        d += e;
    return d + U32(next);
}
// The explicit length 4 keeps the zero byte, at which a string built from the bare literal would
// stop. The offset 8 puts the first directory right behind the header.
const std::string kHeader8 = std::string("II*\0", 4) + U32(8);
const std::string kBitsPerSample8 = Entry(258, 3, 1, 8);

// GoogleTest builds a new fixture for each test, so every test works in a fresh folder.
class TiffPageInfo : public ::testing::Test {
protected:
    fs::path File(const char* name) const { return m_folder.Path() / name; }
    TempFolder m_folder;
};

TEST_F(TiffPageInfo, FilesWrittenByLibtiff)
{
    const Page plain;
    Page centimetre = plain;
    // 118.11 per centimetre × 2.54 is about 300 per inch: the reader reports resolutions per inch.
    centimetre.xResolution = 118.11f;
    centimetre.unit = RESUNIT_CENTIMETER;
    Page noUnit = plain;
    // The resolution tag still says 300, but without a unit it is not used and the reader reports
    // 96.
    noUnit.unit = RESUNIT_NONE;
    Page noResolution = plain;
    noResolution.xResolution.reset();
    Page tiny = plain;
    tiny.xResolution = 1.0f;
    Page blackIsZero = plain;
    blackIsZero.photometric = PHOTOMETRIC_MINISBLACK;
    Page uncompressed = plain;
    uncompressed.compression = COMPRESSION_NONE;
    Page grey = plain;
    grey.bitsPerSample = 8;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    grey.compression = COMPRESSION_NONE;
    // The last three lists hold one value per page. Bilevel needs only one bit per sample;
    // PackBitsBilevel also needs PackBits compression and white as zero. So of the four pages in
    // the flags case, three are bilevel and only the last has both flags.
    struct Case {
        const char* name;
        bool bigEndian;
        std::vector<Page> pages;
        std::vector<float> resolutions;
        std::vector<uint8_t> bilevel, packBits;
    };
    const Case cases[] = {
        {"little-endian", false, {plain, plain, plain}, {300, 300, 300}, {1, 1, 1}, {1, 1, 1}},
        {"big-endian", true, {plain, plain, plain}, {300, 300, 300}, {1, 1, 1}, {1, 1, 1}},
        {"centimetres", false, {centimetre}, {118.11f * 2.54f}, {1}, {1}},
        {"centimetres big-endian", true, {centimetre}, {118.11f * 2.54f}, {1}, {1}},
        {"no unit", false, {noUnit}, {96}, {1}, {1}},
        {"no resolution", true, {noResolution}, {96}, {1}, {1}},
        {"not above 1", false, {tiny}, {96}, {1}, {1}},
        {"flags", true, {blackIsZero, uncompressed, grey, plain}, {300, 300, 300, 300}, {1, 1, 0, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes over the same file, so the last case's pages are still there for the
        // check after the loop.
        const fs::path path = File("pages.tif");
        WriteTiff(path, c.bigEndian, c.pages);
        const CTiffPageInfo info(path.string(), false);
        EXPECT_EQ(info.NotTiff, 0);
        EXPECT_EQ(info.PageCount, static_cast<int32_t>(c.pages.size()));
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(info.Resolutions.size(), c.resolutions.size());
        for (size_t i = 0; i < c.resolutions.size(); ++i)
            EXPECT_NEAR(info.Resolutions[i], c.resolutions[i], 0.01) << i;
        EXPECT_EQ(info.Bilevel, c.bilevel);
        EXPECT_EQ(info.PackBitsBilevel, c.packBits);
        EXPECT_EQ(info.HasMorePages, 0);
    }
    // The values of the last directory read stay: the flags case ends on a plain page.
    const CTiffPageInfo last(File("pages.tif").string(), false);
    // The grey page before the last had 8 bits, black as zero and no compression. The three values
    // below are those of the plain page, so they show that the last directory won.
    EXPECT_EQ(last.BitsPerSample, 1);
    EXPECT_EQ(last.Photometric, 0);
    EXPECT_EQ(last.Compression, 32773);
}

TEST_F(TiffPageInfo, FirstPageMode)
{
    const fs::path five = File("five.tif"), one = File("one.tif");
    WriteTiff(five, false, std::vector<Page>(5));
    WriteTiff(one, true, std::vector<Page>(1));
    const CTiffPageInfo first(five.string(), true);
    EXPECT_EQ(first.PageCount, 1);
    // Set because reading stopped at the first of five pages. A full read of the same file leaves
    // it 0, and so does first-page mode on a file with one page.
    EXPECT_EQ(first.HasMorePages, 1);
    EXPECT_EQ(first.Resolutions, std::vector<float>{300});
    const CTiffPageInfo all(five.string(), false);
    EXPECT_EQ(all.PageCount, 5);
    EXPECT_EQ(all.HasMorePages, 0);
    const CTiffPageInfo single(one.string(), true);
    EXPECT_EQ(single.PageCount, 1);
    EXPECT_EQ(single.HasMorePages, 0);
}

TEST_F(TiffPageInfo, HandMadeBytes)
{
    // A numerator and a denominator of 4 bytes each. It is put right behind a directory with one
    // entry, at offset 26.
    const std::string rational = U32(600) + U32(2); // 300
    // With no usable directory the resolutions are empty and bitsPerSample keeps its starting
    // value 1. A page that counts but has no usable resolution reports 96.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t pages;
        uint8_t notTiff;
        std::vector<float> resolutions;
        int32_t bitsPerSample;
    };
    // The mark is judged only when all 8 header bytes are there: 42 bytes starting with "BM" are
    // not a TIFF, while "BM" alone just gives no pages. In the cycle the second directory starts
    // at 26 and points back to 8. A rational takes 8 bytes, so type 4 with its 4 bytes is too
    // small to hold one.
    const Case cases[] = {
        {"bitmap", "BM" + std::string(40, '\0'), 0, 1, {}, 1},
        {"empty", "", 0, 0, {}, 1},
        {"short header", std::string("II*\0", 4) + U16(8), 0, 0, {}, 1},
        {"short header with a wrong mark", "BM", 0, 0, {}, 1},
        {"no directory", std::string("II*\0", 4) + U32(0), 0, 0, {}, 1},
        // Two of five entries: the page counts with what they hold, and the chain ends.
        {"short directory", kHeader8 + U16(5) + kBitsPerSample8 + Entry(296, 3, 1, 1) + std::string(5, '\0'), 1, 0,
         {96}, 8},
        // The first directory's count is there, its entries are not.
        {"directory cut at its count", kHeader8 + U16(3), 1, 0, {96}, 1},
        // The second directory lies past the end: it counts with the values of the first.
        {"unreachable directory", kHeader8 + Directory({kBitsPerSample8}, 4096), 2, 0, {96, 96}, 8},
        // The second directory leads back to the first: each counts once.
        {"cycle", kHeader8 + Directory({kBitsPerSample8}, 26) + Directory({}, 8), 2, 0, {96, 96}, 8},
        {"directory naming itself", kHeader8 + Directory({}, 8), 1, 0, {96}, 1},
        // Only the first rational is read, whatever the count says.
        {"huge rational count", kHeader8 + Directory({Entry(282, 5, 0xFFFFFFFF, 26)}, 0) + rational, 1, 0, {300}, 1},
        {"rational past the end", kHeader8 + Directory({Entry(282, 5, 1, 4000)}, 0), 1, 0, {96}, 1},
        {"zero denominator", kHeader8 + Directory({Entry(282, 5, 1, 26)}, 0) + U32(600) + U32(0), 1, 0, {96}, 1},
        // A type of no size holds no rational.
        {"unknown type", kHeader8 + Directory({Entry(282, 13, 1, 26)}, 0) + rational, 1, 0, {96}, 1},
        {"type too small", kHeader8 + Directory({Entry(282, 4, 1, 26)}, 0) + rational, 1, 0, {96}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = File("made.tif");
        WriteBytes(path, c.bytes);
        const CTiffPageInfo info(path.string(), false);
        EXPECT_EQ(info.PageCount, c.pages);
        EXPECT_EQ(info.NotTiff, c.notTiff);
        // Exact comparison works because 96 and 300 have exact float values.
        EXPECT_EQ(info.Resolutions, c.resolutions);
        // Each counted page has a bilevel flag as well as a resolution, even when its directory
        // could not be read.
        EXPECT_EQ(info.Bilevel.size(), c.resolutions.size());
        EXPECT_EQ(info.BitsPerSample, c.bitsPerSample);
    }
}

TEST_F(TiffPageInfo, Paths)
{
    ASSERT_TRUE(fs::create_directory(File("Exhibits")));
    WriteTiff(File("Exhibits") / "three.tif", false, std::vector<Page>(3));
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a reader that opened it that way would hang the test.
    ASSERT_TRUE(::mkfifo(File("Exhibits/pipe.tif").c_str(), 0600) == 0);
    // The mapping belongs to the whole process, so it is removed at the end of the test.
    ASSERT_TRUE(PathMap::Process().SetMapping("T:", m_folder.Path().string()));
    struct Case {
        std::string path;
        int32_t pages;
    };
    // 3 + 250 + 10 characters make 263. No such folder exists.
    const std::string deep = "T:\\" + std::string(250, 'd') + "\\three.tif";
    const Case cases[] = {
        {"T:\\Exhibits\\three.tif", 3},
        {"T:\\\\Exhibits\\three.tif", 3}, // the doubled separator after the drive counts once
        {(File("Exhibits") / "three.tif").string(), 3},
        {"U:\\Exhibits\\three.tif", 0}, // a drive without mapping
        {"T:\\Exhibits\\missing.tif", 0},
        {"T:\\Exhibits", 0},
        {"T:\\Exhibits\\pipe.tif", 0}, // not read, and never waited on
        {deep, 0},                     // over the limit: not cut to a shorter path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CTiffPageInfo info(c.path, false);
        EXPECT_EQ(info.PageCount, c.pages);
        // A path that can't be read gives no pages, but it is not reported as a file of another
        // kind.
        EXPECT_EQ(info.NotTiff, 0);
    }
    // Reached even when a case fails, since the loop uses only EXPECT checks, which don't leave
    // the test.
    PathMap::Process().RemoveMapping("T:");
}

} // namespace
