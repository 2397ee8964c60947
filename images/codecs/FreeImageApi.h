#pragma once
// The one way into FreeImage. Its header declares BOOL, BYTE, WORD, DWORD, LONG, RGBQUAD,
// RGBTRIPLE, BITMAPINFOHEADER and BITMAPINFO itself unless _WINDOWS_ is defined, which clashes
// with platform/win and dibapi: ours are declared first (blue-green-red order, as FreeImage
// keeps it on little-endian machines), the missing ones here, and _WINDOWS_ set.
#include "fileutil/text/dibapi.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <cstdio>

#ifndef _WINDOWS_
#define _WINDOWS_
#endif

#ifndef NULL
#define NULL 0
#endif

using INT64 = int64_t;
using UINT64 = uint64_t;

#pragma pack(push, 1)
struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};
#pragma pack(pop)

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

#include <FreeImage.h>

static_assert(FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR, "dibapi's RGBQUAD is blue-green-red");
static_assert(sizeof(RGBTRIPLE) == 3 && sizeof(RGBQUAD) == 4);
