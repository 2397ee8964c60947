#pragma once
// What the image-object tests share: the image library started once per process (its message
// handler installed again for each test), pages painted by the test, and PEX files made by our
// writer from page files with the page counts asked for.
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CWriterPEX.h"
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/QvImage.h"
#include "images/objects/CQvImageFIImpl.h"
#include "images/objects/ImageLibrary.h"
#include "images/tests/support/ImageTestHome.h"

#include <mutex>
#include <string>
#include <vector>

namespace imagetest {

inline void StartImageLibrary()
{
    static ULONG_PTR token = 0;
    QvImage::InitImageLibrary(token);
}

// A test home with the image library started and its message handler in place.
class ImageLibraryHome : public ImageHome {
public:
    ImageLibraryHome()
    {
        StartImageLibrary();
        QvImage::CQvImageFIImpl::s_strLastMessage.Empty();
    }
    std::string LastMessage() const { return QvImage::CQvImageFIImpl::s_strLastMessage.str(); }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
};

// A page of the depth asked for whose pixels tell the seed apart: 1-bit pages are black at
// index 1 on white, with a black band of seed + 1 rows at the top.
inline FIBITMAP* MakePage(int width, int height, int bpp, int seed)
{
    FIBITMAP* page = FreeImage_Allocate(width, height, bpp);
    if (!page)
        return nullptr;
    if (bpp == 1) {
        RGBQUAD* palette = FreeImage_GetPalette(page);
        palette[0] = RGBQUAD{255, 255, 255, 0};
        palette[1] = RGBQUAD{0, 0, 0, 0};
        for (int y = 0; y < height; ++y) {
            BYTE* line = FreeImage_GetScanLine(page, height - 1 - y);
            const bool band = y <= seed;
            for (int x = 0; x < width; ++x)
                if (band || (x + y) % 7 == 0)
                    line[x / 8] |= BYTE(0x80 >> (x % 8));
        }
        return page;
    }
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(page, y);
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytes; ++b)
                line[x * bytes + b] = BYTE((x * (b + 1) + y + seed * 40) & 0xFF);
    }
    return page;
}

inline bool SaveMultiTiff(const std::string& path, int pages, int width, int height, int bpp)
{
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, TRUE, 0);
    if (!multi)
        return false;
    for (int i = 0; i < pages; ++i) {
        SBitmap page(MakePage(width, height, bpp, i));
        FreeImage_AppendPage(multi, page.get());
    }
    return FreeImage_CloseMultiBitmap(multi, 0) != 0;
}

inline bool SavePage(const std::string& path, FREE_IMAGE_FORMAT format, int width, int height, int bpp, int seed,
                     unsigned dotsPerMetre = 0)
{
    SBitmap page(MakePage(width, height, bpp, seed));
    if (dotsPerMetre) {
        FreeImage_SetDotsPerMeterX(page.get(), dotsPerMetre);
        FreeImage_SetDotsPerMeterY(page.get(), dotsPerMetre);
    }
    return page && FreeImage_Save(format, page.get(), path.c_str(), 0);
}

struct SPexEntry {
    std::string file;
    int pages = 1;
    int nativeDpi = 0;
};

// An image PEX of the entries in order; the record describes it afterwards.
inline bool MakePex(const std::string& path, const std::vector<SPexEntry>& entries, CPexAuxData& data,
                    const char* guid = "DOC-1", const std::string& ocrPath = std::string())
{
    data.m_strGUID = guid;
    data.m_bIsImage = true;
    CAddFilePEXList pages(true);
    for (const SPexEntry& entry : entries)
        pages.Add("", nullptr, entry.file.c_str(), "", entry.pages);
    CAddFilePEXList ocr(true);
    if (!ocrPath.empty())
        ocr.Add(guid, "", ocrPath.c_str(), "", 1);
    CWriterPEX writer;
    if (!writer.Create(path.c_str(), &data, pages.GetFirst(), ocr.GetFirst(), nullptr, nullptr))
        return false;
    bool native = false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].nativeDpi && data.GetPage(uint32_t(i))) {
            data.GetPage(uint32_t(i))->m_nNativeDPI = entries[i].nativeDpi;
            native = true;
        }
    return !native || writer.UpdateAuxData(path.c_str(), &data);
}

inline bool MakePex(const std::string& path, const std::vector<SPexEntry>& entries, const char* guid = "DOC-1")
{
    CPexAuxData data;
    return MakePex(path, entries, data, guid);
}

} // namespace imagetest
