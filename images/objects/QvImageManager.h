#pragma once
// The image manager: conversions of image files (crop a page and save it, every page of a PEX
// file in another format, PDF pages as JPEG or as the earlier export's TIFF or JPEG files) and
// the analysis of GDI bitmaps as a page viewer renders them (bounding rectangles of colours, the
// colours present, a crop into a file). Every FreeImage object opened is released before an
// operation returns; results are 0 or false, with the reasons in the debug log.
#include "images/codecs/ImageManagerBase.h"
#include "images/objects/CPdfExportOptions.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinPlacement.h"

#include <cstdio>
#include <set>
#include <vector>

struct SIZE;

namespace QvImage {

using SavePEXProgress = void (*)(short page, void* context);

class CImageManager : public CImageManagerBase {
public:
    // The rectangle is fixed to the image and written back, as is the scale.
    static int CropImageFromFileAndSaveToFile(const CString& inPath, int nPage, float& fScale, Gdiplus::RectF& rect,
                                              const CString& outPath, bool bSimpleScaling, int nDPI);
    // A TIFF destination is one multi-page file; any other format one file per page.
    static int SavePEXAs(const CString& source, const CString& folder, const CString& name, const CString& extension,
                         SavePEXProgress progress, void* context, bool bAlwaysNumberPages);
    // The page written into the caller's open file.
    static int SavePdfPageAsJpg(const CString& outName, const CString& pdfPath, FILE* file, int nPage, bool bDisplay);
    // Writes "p<page>.tif" or "p<page>.jpg" in the folder; outPath receives its path.
    static int SavePdfPageBackwardsCompatability(const CString& folder, const CString& pdfPath, CString& outPath,
                                                 int nPage, const CPdfExportOptions& options);

    // One rectangle per colour of the sorted list, in list order (all zero for a colour absent);
    // only 24-bit bitmaps.
    static bool GetColorRegions(HBITMAP bitmap, const std::vector<COLORREF>& sortedColours, std::vector<RECT>& rects,
                                SIZE* imageSize);
    static bool GetColorRect(COLORREF colour, HBITMAP bitmap, Gdiplus::RectF& rect);
    // The colours at most maxColour and divisible by the step; a step of 0 gives false.
    static bool GetColorsInBitmap(HBITMAP bitmap, std::set<COLORREF>& colours, COLORREF maxColour, unsigned nStep);
    static int CropBitmapAndSaveToFile(HBITMAP bitmap, float& fScale, const Gdiplus::RectF& rect, const CString& outPath,
                                       bool bWholeImageOnFailure);
    // About 600 pixels wide: 2 below 200, 1 up to 400, else 600 / width.
    static float ComputeSimpleScale(const Gdiplus::RectF& rect);

    static int IsPDFSizeLimitEnabled();
};

} // namespace QvImage
