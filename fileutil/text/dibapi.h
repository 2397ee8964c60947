#pragma once
// Device-independent bitmaps in movable global memory blocks: read from and saved to .bmp
// files, copied, and built from RGB pixels. Painting them is the GUI helpers' (wx/DibPaint.h).
#include "platform/win/WinGlobalMem.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

using HDIB = HGLOBAL;

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPCOREHEADER) == 12);

constexpr WORD kDibFileType = 0x4D42; // "BM"

HDIB ReadDIBFile(const char* path);
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
// As the first form; the size is not filled.
HDIB ReadDIBFile(const char* path, SIZE& size);
// 1 on success, 0 on failure.
int SaveDIBFile(HDIB dib, const char* path);
HGLOBAL CopyHandle(HGLOBAL block);
// Pixels of 4 bytes (red, green, blue, unused), bottom row first; byteCount / 4 are taken.
HDIB CreateDIB(int width, int height, const unsigned char* pixels, unsigned long byteCount);

LONG DIBWidth(const void* header);
LONG DIBHeight(const void* header);
WORD DIBNumColors(const void* header);
WORD PaletteSize(const void* header);
unsigned char* FindDIBBits(void* header);
const unsigned char* FindDIBBits(const void* header);
// The info header with its image size and colour count filled when they are 0.
bool DibInfo(HDIB dib, BITMAPINFOHEADER& info);
bool AndDIBs(HDIB first, HDIB second);
void InvertDIB(HDIB dib);
