/*
 * Builds small bitmaps in memory and on disk, runs them through the DIB functions and compares the
 * resulting bytes with values worked out by hand. One test makes a 24-bit DIB from pixels, saves
 * it, reads it back, then inverts and combines a copy. The other writes files that start directly
 * with a bitmap header and checks that both header kinds load into one layout. Handles are freed
 * at scope end, while byte snapshots of them stay usable for later comparison.
 */
#include "fileutil/text/dibapi.h"

#include "platform/win/tests/support/TestFolder.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
std::vector<unsigned char> Bytes(HDIB dib)
{
    // The bytes are copied out under the lock, so the result stays valid after the handle is
    // changed or freed.
    const auto* p = static_cast<const unsigned char*>(GlobalLock(dib));
    std::vector<unsigned char> out(p, p + GlobalSize(dib));
    GlobalUnlock(dib);
    return out;
}

// Must stay the sole owner of its handle: a copied Dib would free the same memory twice.
struct Dib {
    HDIB h;
    ~Dib() { GlobalFree(h); }
};

// An 8-bit DIB of 2 by 2 pixels with a 256-entry table whose entries are all (i, i, i).
std::string PackedDib8(bool coreHeader)
{
    std::string s;
    auto put = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    if (coreHeader) {
        BITMAPCOREHEADER h{12, 2, 2, 1, 8};
        put(&h, sizeof h);
    } else {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 2;
        h.biHeight = 2;
        h.biPlanes = 1;
        h.biBitCount = 8;
        put(&h, sizeof h);
    }
    // Entries take three bytes after a core header and four after an info header, so the table is
    // 768 or 1024 bytes long.
    for (int i = 0; i < 256; ++i) {
        const unsigned char e[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                    static_cast<unsigned char>(i), 0};
        put(e, coreHeader ? 3 : 4);
    }
    // Each row holds two pixels and two bytes of padding, as DIB rows end on a four-byte boundary.
    const unsigned char rows[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    put(rows, sizeof rows);
    return s;
}
} // namespace

TEST(Dib, CreateSaveAndReadBack)
{
    TempHome home;
    TestFolder dir;
    // 3 by 2: red, green, blue / white, black, grey.
    const unsigned char px[] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0, 9, 9, 9, 0};
    Dib dib{CreateDIB(3, 2, px, sizeof px)};
    ASSERT_NE(dib.h, nullptr);
    // Three pixels of 3 bytes make 9, padded to 12 for each of the two rows.
    EXPECT_EQ(GlobalSize(dib.h), 40u + 2 * 12);
    std::vector<unsigned char> bytes = Bytes(dib.h);
    // The input gives red first, the DIB stores blue first: red 255, 0, 0 becomes 0, 0, 255.
    const unsigned char firstRow[12] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 40, firstRow, 12), 0);
    BITMAPINFOHEADER info{};
    ASSERT_TRUE(DibInfo(dib.h, info));
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biSizeImage, 24u);

    const std::string path = dir / "pic.bmp";
    ASSERT_EQ(SaveDIBFile(dib.h, path.c_str()), 1);
    const std::string file = TestFolder::Read(path);
    // The saved file is the DIB's memory behind a 14-byte file header.
    ASSERT_EQ(file.size(), 14 + bytes.size());
    EXPECT_EQ(file.substr(0, 2), "BM");
    Dib back{ReadDIBFile(path.c_str())};
    ASSERT_NE(back.h, nullptr);
    std::vector<unsigned char> read = Bytes(back.h);
    // The header comes back with its image size filled, the pixels as they were.
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_EQ(std::vector<unsigned char>(read.begin() + 40, read.end()),
              std::vector<unsigned char>(bytes.begin() + 40, bytes.end()));
    EXPECT_EQ(SaveDIBFile(nullptr, path.c_str()), 0);
    EXPECT_EQ(ReadDIBFile((dir / "missing.bmp").c_str()), nullptr);

    Dib copy{CopyHandle(dib.h)};
    EXPECT_EQ(Bytes(copy.h), bytes);
    InvertDIB(copy.h);
    EXPECT_EQ(Bytes(copy.h)[40], 255);
    // Byte 42, the red of the first pixel, went from 255 to 0 when inverted, and 0 AND 255 stays
    // 0.
    EXPECT_TRUE(AndDIBs(copy.h, dib.h));
    EXPECT_EQ(Bytes(copy.h)[42], 0);
    Dib other{CreateDIB(1, 1, px, 4)};
    // A 1 by 1 bitmap cannot be combined with a 3 by 2 one.
    EXPECT_FALSE(AndDIBs(copy.h, other.h));
}

TEST(Dib, PackedAndCoreHeaderFiles)
{
    TempHome home;
    TestFolder dir;
    for (bool core : {false, true}) {
        const std::string path = dir / (core ? "core.dib" : "packed.dib");
        TestFolder::Write(path, PackedDib8(core));
        Dib dib{ReadDIBFile(path.c_str())};
        ASSERT_NE(dib.h, nullptr) << core;
        std::vector<unsigned char> b = Bytes(dib.h);
        // The core file has 12 + 768 + 8 bytes, yet loads as 40 + 1024 + 8: header and table are
        // widened.
        ASSERT_EQ(b.size(), 40u + 256 * 4 + 8) << core;
        BITMAPINFOHEADER info;
        std::memcpy(&info, b.data(), sizeof info);
        EXPECT_EQ(info.biSize, 40u);
        EXPECT_EQ(info.biBitCount, 8);
        EXPECT_EQ(DIBNumColors(b.data()), 256);
        EXPECT_EQ(PaletteSize(b.data()), 1024);
        const unsigned char entry200[4] = {200, 200, 200, 0};
        EXPECT_EQ(std::memcmp(b.data() + 40 + 200 * 4, entry200, 4), 0) << core;
        EXPECT_EQ(FindDIBBits(b.data())[0], 1);
        EXPECT_EQ(FindDIBBits(b.data())[4], 3);
    }
    // Headers of any other size are not bitmaps.
    std::string bad = PackedDib8(false);
    // The size field is little-endian, so changing its first byte turns 40 into 20.
    bad[0] = 20;
    TestFolder::Write(dir / "bad.dib", bad);
    EXPECT_EQ(ReadDIBFile((dir / "bad.dib").c_str()), nullptr);
}
