/*
 * Reads, writes, builds and combines bitmaps held as one global memory block: header, palette,
 * then pixels. The header helpers work on a locked block and find the pixels from the header's own
 * size field plus the palette size. ReadDIBFile and CreateDIB produce blocks with the 40-byte info
 * header, while the helpers also understand the 12-byte core header. Functions taking a handle
 * lock it for the length of their work, and those that return a new handle pass the block on to
 * the caller.
 */
#include "fileutil/text/dibapi.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr const char* kSource = "dibapi";

// A null path, a failed path conversion and a failed fopen all end in an empty file object, so
// callers need one test.
WinStdioFile OpenFile(const char* path, const char* mode)
{
    std::string os;
    if (!path || !XOSPath(path, os) || os.empty())
        return WinStdioFile();
    return WinStdioFile(fopen(os.c_str(), mode));
}

// GetLastError is read in here, so call this directly after the failure, before another call can
// change the error.
void LogFailure(const char* text, int line, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPError((std::string(text) + std::to_string(GetLastError()) + CXLogLocation(kSource, line, signature))
                         .c_str());
}

// Both header kinds start with a DWORD holding their own size, so that field can be read before
// the kind is known.
bool IsCore(const void* header) { return static_cast<const BITMAPINFOHEADER*>(header)->biSize == sizeof(BITMAPCOREHEADER); }

} // namespace

LONG DIBWidth(const void* header)
{
    if (IsCore(header))
        return static_cast<const BITMAPCOREHEADER*>(header)->bcWidth;
    return static_cast<const BITMAPINFOHEADER*>(header)->biWidth;
}

// An info header may hold a negative height, which marks rows stored top down; it is returned with
// its sign.
LONG DIBHeight(const void* header)
{
    if (IsCore(header))
        return static_cast<const BITMAPCOREHEADER*>(header)->bcHeight;
    return static_cast<const BITMAPINFOHEADER*>(header)->biHeight;
}

// A non-zero biClrUsed wins over the bit count. Otherwise 1, 4 and 8 bits mean a full palette and
// other depths mean none.
WORD DIBNumColors(const void* header)
{
    WORD bits;
    if (IsCore(header)) {
        bits = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    } else {
        const auto* info = static_cast<const BITMAPINFOHEADER*>(header);
        if (info->biClrUsed != 0)
            return static_cast<WORD>(info->biClrUsed);
        bits = info->biBitCount;
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Core headers use 3-byte palette entries, info headers 4-byte ones: 256 colours take 768 or 1024
// bytes.
WORD PaletteSize(const void* header)
{
    return static_cast<WORD>(DIBNumColors(header) * (IsCore(header) ? 3 : sizeof(RGBQUAD)));
}

// The first DWORD is the header size. An 8-bit info bitmap with a full palette has its pixels at
// 40 + 1024 = 1064, a 24-bit one without palette at 40.
unsigned char* FindDIBBits(void* header)
{
    return static_cast<unsigned char*>(header) + *static_cast<const DWORD*>(header) + PaletteSize(header);
}

const unsigned char* FindDIBBits(const void* header)
{
    return static_cast<const unsigned char*>(header) + *static_cast<const DWORD*>(header) + PaletteSize(header);
}

// Whatever header the file has, the result holds an info header and 4-byte palette entries. The
// block is first allocated for header and palette, then grown for the pixels.
HDIB ReadDIBFile(const char* path)
{
    WinStdioFile f = OpenFile(path, "rb");
    if (!f)
        return nullptr;
    const long start = ftell(f.Get());
    BITMAPFILEHEADER fileHeader{};
    if (fread(&fileHeader, sizeof fileHeader, 1, f.Get()) != 1)
        return nullptr;
    DWORD bitsOffset = fileHeader.bfOffBits;
    if (fileHeader.bfType != kDibFileType) {
        // A packed DIB without a file header.
        fseek(f.Get(), start, SEEK_SET);
        // Zero marks that the pixels follow the palette directly, so the later seek is skipped.
        bitsOffset = 0;
    }
    BITMAPINFOHEADER info{};
    if (fread(&info, sizeof info, 1, f.Get()) != 1)
        return nullptr;
    const bool core = info.biSize == sizeof(BITMAPCOREHEADER);
    if (core) {
        BITMAPCOREHEADER c;
        // The core header is copied out first because info is cleared and refilled in its place.
        std::memcpy(&c, &info, sizeof c);
        info = BITMAPINFOHEADER{};
        info.biSize = sizeof info;
        info.biWidth = c.bcWidth;
        info.biHeight = c.bcHeight;
        info.biPlanes = c.bcPlanes;
        info.biBitCount = c.bcBitCount;
        info.biClrUsed = DIBNumColors(&info);
        info.biClrImportant = info.biClrUsed;
        // 40 bytes were read but a core header has 12, so step back 28 to the start of the
        // palette.
        fseek(f.Get(), -28, SEEK_CUR);
    } else if (info.biSize != sizeof(BITMAPINFOHEADER)) {
        return nullptr;
    }
    if (info.biWidth <= 0 || info.biHeight == 0 || info.biBitCount == 0 || info.biBitCount > 32)
        return nullptr;
    if (info.biSizeImage == 0) {
        // Rows are padded to 4 bytes: 24 bits at width 5 give (120 + 31) / 32 * 4 = 16. The 64-bit
        // arithmetic keeps the product from wrapping before the limit is checked.
        const uint64_t row = (static_cast<uint64_t>(info.biBitCount) * static_cast<uint64_t>(info.biWidth) + 31) / 32 * 4;
        const uint64_t rows = static_cast<uint64_t>(info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight);
        if (row * rows > 0x7FFFFFFFu)
            return nullptr;
        info.biSizeImage = static_cast<DWORD>(row * rows);
    }
    if (info.biClrUsed == 0)
        info.biClrUsed = DIBNumColors(&info);
    if (info.biClrUsed > 256)
        return nullptr;
    const size_t colours = info.biClrUsed;
    GlobalBlockOwner dib(GlobalAlloc(GHND, sizeof info + colours * sizeof(RGBQUAD)));
    if (!dib)
        return nullptr;
    {
        GlobalLockScope lock(dib.Get());
        if (!lock.data) {
            LogFailure("Failed to get DIB: ", __LINE__, __PRETTY_FUNCTION__);
            return nullptr;
        }
        std::memcpy(lock.data, &info, sizeof info);
        auto* table = reinterpret_cast<RGBQUAD*>(static_cast<unsigned char*>(lock.data) + sizeof info);
        for (size_t i = 0; i < colours; ++i) {
            unsigned char entry[4] = {};
            // A palette cut short leaves its remaining entries zero, as GHND allocates zeroed
            // memory.
            if (fread(entry, core ? 3 : 4, 1, f.Get()) != 1)
                break;
            table[i] = RGBQUAD{entry[0], entry[1], entry[2], core ? BYTE(0) : entry[3]};
        }
    }
    // bfOffBits counts from the file header, and there may be a gap between palette and pixels.
    if (bitsOffset != 0)
        fseek(f.Get(), start + static_cast<long>(bitsOffset), SEEK_SET);
    const size_t bitsAt = sizeof info + colours * sizeof(RGBQUAD);
    // The lock above has gone out of scope by now, since a block should not be locked while it is
    // resized. GHND zeroes the added part.
    if (!GlobalReAlloc(dib.Get(), bitsAt + info.biSizeImage, GHND))
        return nullptr;
    {
        GlobalLockScope lock(dib.Get());
        if (!lock.data) {
            LogFailure("Failed to get DIB: ", __LINE__, __PRETTY_FUNCTION__);
            return nullptr;
        }
        // A file cut short leaves the rest of the pixels zero.
        fread(static_cast<unsigned char*>(lock.data) + bitsAt, 1, info.biSizeImage, f.Get());
    }
    return dib.Release();
}

HDIB ReadDIBFile(const char* path, SIZE&) { return ReadDIBFile(path); }

int SaveDIBFile(HDIB dib, const char* path)
{
    if (!dib)
        return 0;
    WinStdioFile f = OpenFile(path, "w+b");
    if (!f)
        return 0;
    GlobalLockScope lock(dib);
    if (!lock.data) {
        LogFailure("Failed to get DIB: ", __LINE__, __PRETTY_FUNCTION__);
        return 0;
    }
    const size_t size = GlobalSize(dib);
    BITMAPFILEHEADER header{};
    header.bfType = kDibFileType;
    header.bfSize = static_cast<DWORD>(size + sizeof header);
    // For an 8-bit bitmap with a full palette this is 40 + 1024 + 14 = 1078.
    header.bfOffBits = static_cast<DWORD>(*static_cast<const DWORD*>(lock.data) + PaletteSize(lock.data) + sizeof header);
    if (fwrite(&header, sizeof header, 1, f.Get()) != 1 || fwrite(lock.data, 1, size, f.Get()) != size)
        return 0;
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed save.
    return f.Close() ? 1 : 0;
}

HGLOBAL CopyHandle(HGLOBAL block)
{
    if (!block)
        return nullptr;
    const size_t size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GHND, size);
    if (!copy)
        return nullptr;
    GlobalLockScope to(copy);
    if (!to.data) {
        LogFailure("Failed to get hCopy: ", __LINE__, __PRETTY_FUNCTION__);
        return copy;
    }
    GlobalLockScope from(block);
    if (!from.data) {
        LogFailure("Failed to get h: ", __LINE__, __PRETTY_FUNCTION__);
        return copy;
    }
    std::memcpy(to.data, from.data, size);
    return copy;
}

// Builds a 24-bit bitmap without palette. Missing pixels stay black because the block starts
// zeroed, and surplus ones are ignored. biSizeImage stays 0, which DibInfo fills in its copy.
HDIB CreateDIB(int width, int height, const unsigned char* pixels, unsigned long byteCount)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    GlobalBlockOwner dib(GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + row * static_cast<size_t>(height)));
    if (!dib) {
        LogFailure("Failed to allocate: ", __LINE__, __PRETTY_FUNCTION__);
        return nullptr;
    }
    GlobalLockScope lock(dib.Get());
    if (!lock.data) {
        LogFailure("Failed to get DIB: ", __LINE__, __PRETTY_FUNCTION__);
        return nullptr;
    }
    auto* info = static_cast<BITMAPINFOHEADER*>(lock.data);
    info->biSize = sizeof *info;
    info->biWidth = width;
    info->biHeight = height;
    info->biPlanes = 1;
    info->biBitCount = 24;
    unsigned char* bits = static_cast<unsigned char*>(lock.data) + sizeof *info;
    const size_t count = std::min<size_t>(byteCount / 4, static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < count; ++i) {
        // Source pixels are contiguous but target rows are padded, so each index is split into row
        // and column. The bitmap stores blue, green, red, hence the swapped order.
        const size_t y = i / static_cast<size_t>(width), x = i % static_cast<size_t>(width);
        unsigned char* p = bits + y * row + x * 3;
        p[0] = pixels[i * 4 + 2];
        p[1] = pixels[i * 4 + 1];
        p[2] = pixels[i * 4];
    }
    return dib.Release();
}

// Works on a copy, so the block keeps its zeros. A core header is refused, as its fields are laid
// out differently.
bool DibInfo(HDIB dib, BITMAPINFOHEADER& info)
{
    GlobalLockScope lock(dib);
    if (!lock.data)
        return false;
    std::memcpy(&info, lock.data, sizeof info);
    if (info.biSize != sizeof info)
        return false;
    if (info.biSizeImage == 0)
        info.biSizeImage = static_cast<DWORD>((static_cast<uint64_t>(info.biBitCount) * info.biWidth + 31) / 32 * 4 *
                                              static_cast<uint64_t>(info.biHeight < 0 ? -info.biHeight : info.biHeight));
    if (info.biClrUsed == 0)
        info.biClrUsed = DIBNumColors(&info);
    return true;
}

// The result replaces the pixels of first. Equal sizes keep the index valid in both blocks, but
// the pixel offset comes from first alone, so both need the same header and palette size.
bool AndDIBs(HDIB first, HDIB second)
{
    if (!first || !second || GlobalSize(first) != GlobalSize(second))
        return false;
    GlobalLockScope a(first), b(second);
    if (!a.data || !b.data)
        return false;
    auto* pa = static_cast<unsigned char*>(a.data);
    const auto* pb = static_cast<const unsigned char*>(b.data);
    const size_t from = static_cast<size_t>(FindDIBBits(a.data) - pa);
    for (size_t i = from; i < GlobalSize(first); ++i)
        pa[i] &= pb[i];
    return true;
}

// Flips every byte after the palette, row padding included. In a palette bitmap this changes
// indices, not colours: index 3 becomes 252 at 8 bits. A second call restores the pixels.
void InvertDIB(HDIB dib)
{
    GlobalLockScope lock(dib);
    if (!lock.data)
        return;
    auto* p = static_cast<unsigned char*>(lock.data);
    for (size_t i = static_cast<size_t>(FindDIBBits(lock.data) - p); i < GlobalSize(dib); ++i)
        p[i] = static_cast<unsigned char>(~p[i]);
}
