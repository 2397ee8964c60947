/*
 * Crops, converts and saves image pages through FreeImage, and searches GDI bitmaps for colours.
 * The file operations check both formats, open the source into an SSource, and save either the
 * locked page or a converted copy of it; SavePEXAs instead drives one CQvImageFIImpl from page to
 * page. The bitmap operations wrap the HBITMAP in a CGdiSource and read its scan lines, which
 * FreeImage counts from the bottom row up. Nothing is kept between calls: local owners release the
 * bitmaps as each function returns.
 */
#include "images/objects/QvImageManager.h"

#include "images/codecs/FIBitmapOwner.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XFolderPath.h"
#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/QvImage.h"
#include "images/objects/CQvImageFIImpl.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace QvImage {

namespace {

// The page of a multi-page bitmap or the single bitmap of a file, released on every path.
struct SSource {
    // A set multi decides both what Bitmap returns and how the release runs, even when no page
    // could be locked; single counts only while multi is null.
    FIMULTIBITMAP* multi = nullptr;
    FIBITMAP* page = nullptr;
    FIBITMAP* single = nullptr;
    // The page is unlocked before its document is closed, since a locked page belongs to the
    // multi-page bitmap. FALSE says that the page was not changed.
    ~SSource()
    {
        if (multi) {
            CXLogPPDebug("Freeing Multi page image");
            if (page)
                FreeImage_UnlockPage(multi, page, FALSE);
            FreeImage_CloseMultiBitmap(multi, 0);
        } else if (single) {
            CXLogPPDebug("Freeing Single page image");
            FreeImage_Unload(single);
        }
    }
    // Null when the lock or the load failed, so one test covers both routes.
    FIBITMAP* Bitmap() const { return multi ? page : single; }
};

bool EndsWithNoCase(const CString& text, const char* suffix) { return XFileSys::EndsWithNoCase(text.GetString(), suffix); }

// Passes three strings whatever the format holds; a format with fewer %s leaves the rest unread,
// so callers give just the ones they need.
CString Format(const char* format, const char* a, const char* b = "", const char* c = "")
{
    CString out;
    out.Format(format, a, b, c);
    return out;
}

// The bitmap of a GDI bitmap through an image object of its own.
class CGdiSource {
public:
    // Callers keep the CGdiSource as a local for as long as they read the bitmap, and do not
    // unload what Get returns.
    explicit CGdiSource(HBITMAP bitmap) : m_image(false) { m_bOk = m_image.CreateFromHBITMAP(bitmap); }
    // A failed creation shows up here as null, so callers need no separate test of the
    // constructor.
    FIBITMAP* Get() { return m_bOk ? m_image.GetFIBITMAP() : nullptr; }

private:
    CQvImageFIImpl m_image;
    bool m_bOk = false;
};

// FreeImage_Copy takes edges counted from the top left, with right and bottom excluded. The sums
// are formed before they are truncated: X 10.6 and Width 20.6 give the edges 10 and 31, thus 21
// pixels. A rectangle outside the bitmap yields null.
FIBITMAP* CopyRect(FIBITMAP* bitmap, const Gdiplus::RectF& rect)
{
    return FreeImage_Copy(bitmap, int(rect.X), int(rect.Y), int(rect.X + rect.Width), int(rect.Y + rect.Height));
}

// The pixel bytes come as blue, green, red, while a COLORREF has red in its low byte: the bytes
// 10, 20, 30 (hex) become 0x102030. A fourth byte, where there is one, is ignored.
COLORREF PixelColour(const BYTE* pixel) { return COLORREF(pixel[0]) << 16 | COLORREF(pixel[1]) << 8 | pixel[2]; }

} // namespace

// Only widths over 400 are brought to 600: 500 gives 1.2 and 1200 gives 0.5. Narrower ones are
// not, as 150 doubles to 300 and 400 stays 400. The height plays no part.
float CImageManager::ComputeSimpleScale(const Gdiplus::RectF& rect)
{
    if (rect.Width < 200)
        return 2.0f;
    if (rect.Width <= 400)
        return 1.0f;
    return 600.0f / rect.Width;
}

// The namespace must be spelled out: without it the name would find this method, which would then
// call itself without end.
int CImageManager::IsPDFSizeLimitEnabled() { return QvImage::IsPDFSizeLimitEnabled(); }

// Clamps the rectangle, cuts it out, scales it, brings it to 8 or 24 bits and saves it. rect and
// fScale are written as soon as they are known, so a later failure still leaves the adjusted
// values with the caller.
int CImageManager::CropImageFromFileAndSaveToFile(const CString& inPath, int nPage, float& fScale, Gdiplus::RectF& rect,
                                                  const CString& outPath, bool bSimpleScaling, int nDPI)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // The input format comes from the file itself, the output format from the extension of its
    // name. An unrecognised one is FIF_UNKNOWN, which the two support tests below turn down.
    const FREE_IMAGE_FORMAT inFormat = FreeImage_GetFileType(inPath.GetString(), 0);
    const FREE_IMAGE_FORMAT outFormat = FreeImage_GetFIFFromFilename(outPath.GetString());
    CXLogPPDebugF("Image In File %s, in page %d, In format %d, Out file %s, out format %d", inPath.GetString(), nPage,
                  inFormat, outPath.GetString(), outFormat);
    if (!FreeImage_FIFSupportsReading(inFormat) || !FreeImage_FIFSupportsWriting(outFormat))
        return 0;
    SSource source;
    if (CQvImageFIImpl::IsMultiPage(inFormat)) {
        // The three switches mean: no new file, read-only, page cache in memory.
        source.multi = FreeImage_OpenMultiBitmap(inFormat, inPath.GetString(), FALSE, TRUE, TRUE, 0);
        if (!source.multi)
            return 0;
        CXLogPPDebugF("Multipage image of %d pages", FreeImage_GetPageCount(source.multi));
        source.page = FreeImage_LockPage(source.multi, nPage);
    } else {
        source.single = FreeImage_Load(inFormat, inPath.GetString(), 0);
        CXLogPPDebug("Single page image");
    }
    FIBITMAP* bitmap = source.Bitmap();
    if (!bitmap)
        return 0;
    CXLogPPDebug("Image successfully loaded");
    CXLogPPDebugF("Crop rect (X=%f, Y=%f, Height=%f, Width=%f)", rect.X, rect.Y, rect.Width, rect.Height);
    const float width = float(FreeImage_GetWidth(bitmap));
    const float height = float(FreeImage_GetHeight(bitmap));
    // A negative origin moves to 0 without shortening the rectangle; an edge past the image is
    // then cut back. On an image 100 wide, X 80 with Width 50 becomes Width 20, while X -10 with
    // Width 50 becomes X 0 with Width 50.
    rect.X = std::max(rect.X, 0.0f);
    rect.Y = std::max(rect.Y, 0.0f);
    if (rect.X + rect.Width >= width)
        rect.Width = width - rect.X;
    if (rect.Y + rect.Height >= height)
        rect.Height = height - rect.Y;
    CXLogPPDebugF("Fixed Crop rect (X=%f, Y=%f, Height=%f, Width=%f)", rect.X, rect.Y, rect.Width, rect.Height);
    // Computed after the clamping, so that the factor fits the width that is really cut.
    fScale = bSimpleScaling ? ComputeSimpleScale(rect) : 1.0f;
    CXLogPPDebugF("Simple scaling = %f", fScale);
    SFIBitmapOwner crop(CopyRect(bitmap, rect));
    if (!crop.bitmap)
        return 0;
    CXLogPPDebug("Image crop successful");
    if (fScale != 1.0f) {
        // The new sizes are truncated: a crop 101 pixels high at 0.5 becomes 50 high.
        if (!crop.Convert(FreeImage_Rescale(crop.bitmap, int(FreeImage_GetWidth(crop.bitmap) * fScale),
                                            int(FreeImage_GetHeight(crop.bitmap) * fScale), FILTER_BILINEAR)))
            return 0;
        // Dots per inch become dots per metre in whole numbers, at 39.37 inches to the metre: 300
        // gives 11811. This is set after the rescale, on the bitmap that will be saved. Only a
        // scaled crop gets it, and an nDPI of 0 or less changes nothing.
        if (nDPI > 0) {
            FreeImage_SetDotsPerMeterX(crop.bitmap, unsigned(nDPI * 3937 / 100));
            FreeImage_SetDotsPerMeterY(crop.bitmap, unsigned(nDPI * 3937 / 100));
        }
        CXLogPPDebug("Image scaling successful successful");
    }
    CXLogPPDebugF("Image type = %d and bpp = %d", FreeImage_GetImageType(crop.bitmap), FreeImage_GetBPP(crop.bitmap));
    // Decides between grey and colour output: a 1-bit crop whose 0 is black becomes 8-bit grey,
    // while a crop with a colour palette, or one whose 0 is white, goes to 24 bits.
    if (FreeImage_GetColorType(crop.bitmap) == FIC_MINISBLACK) {
        if (FreeImage_GetBPP(crop.bitmap) != 8) {
            CXLogPPDebug("Image converting to Greyscale");
            if (!crop.Convert(FreeImage_ConvertToGreyscale(crop.bitmap)))
                return 0;
        }
    } else if (FreeImage_GetBPP(crop.bitmap) != 24) {
        CXLogPPDebug("Image converting to 24Bits");
        if (!crop.Convert(FreeImage_ConvertTo24Bits(crop.bitmap)))
            return 0;
    }
    const int saved = FreeImage_Save(outFormat, crop.bitmap, outPath.GetString(), 0);
    CXLogPPDebugF("Image save return = %d", saved);
    CXLogPPDebug("Freeing cropped image");
    return saved;
}

// Tests the source as a PEX file, then loads it as an image and writes it page by page. Failures
// after that test throw through fail and meet in the catch blocks, so an unfinished TIFF is closed
// in one place. Files already written stay on disk.
int CImageManager::SavePEXAs(const CString& source, const CString& folder, const CString& name, const CString& extension,
                             SavePEXProgress progress, void* context, bool bAlwaysNumberPages)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // The parts are stripped so that joining them does not double a dot or a separator: the name
    // "scan." and the extension ".jpg" give scan.jpg.
    CString ext = extension;
    ext.TrimLeft('.');
    CString title = name;
    title.TrimRight('.');
    CString dir = folder;
    dir.TrimRight("\\/");
    // Asked of the folder as it was passed, because the trimming may have removed the only
    // separator in it.
    const char separator = XPathSeparator(folder.str());
    const FREE_IMAGE_FORMAT inFormat = GetPEXFormat();
    // The extension alone decides the format, so any stem will do: "tif" becomes "x.tif" and gives
    // FIF_TIFF.
    const FREE_IMAGE_FORMAT outFormat = FreeImage_GetFIFFromFilename(("x." + ext.str()).c_str());
    CXLogPPDebugF("Source PEX %s, In format %d, Destination ext %s, destination format %d", source.GetString(), inFormat,
                  ext.GetString(), outFormat);
    FIMULTIBITMAP* tiff = nullptr;
    // Clears the pointer, so that the call after the catch blocks does nothing once the file has
    // been closed. With no TIFF open it answers 1, as for success.
    auto closeTiff = [&] {
        const int closed = tiff ? FreeImage_CloseMultiBitmap(tiff, 0) : 1;
        tiff = nullptr;
        return closed;
    };
    try {
        {
            // Serves only as a test: the data read is not used, and the block releases the file
            // object before the image object loads the same file.
            std::unique_ptr<IPEXFile> pex = CPEXFileFactory::OpenPEXFile(source.GetString(), false);
            CPexAuxData data;
            if (!pex || !pex->ReadAuxData(&data, static_cast<unsigned long>(-1))) {
                CXLOG_REPORT(CXLOG_ERROR, "Unable to read pex file.");
                return 0;
            }
        }
        // The exception does not leave this method; its text goes to the debug log and the caller
        // sees 0.
        auto fail = [&](const CString& text) { throw CCXException(2, text.str(), "", "QvImageManager", __LINE__); };
        if (!EndsWithNoCase(source, ".pex"))
            fail(Format("File \"%s\" cannot be saved. It is not in the required format.", source));
        if (!FreeImage_FIFSupportsWriting(outFormat)) {
            CString upper = ext;
            upper.MakeUpper();
            fail(Format("File \"%s\" cannot be saved. Format for \"%s Save As\" is not supported.", source, upper));
        }
        std::unique_ptr<CQvImageFIImpl> image(new (std::nothrow) CQvImageFIImpl(false));
        if (!image)
            fail(Format("File \"%s\" cannot be saved. Unable to create it in the required format.", source));
        if (!image->Load(source, CString(), 0, nullptr, nullptr))
            fail(Format("File \"%s\" cannot be saved. Unable to load it in the required format.", source));
        // The TIFF is opened once, under the unnumbered name, whatever bAlwaysNumberPages says. If
        // that fails, tiff stays null and the loop below saves one file per page.
        if (outFormat == FIF_TIFF) {
            const std::string path = dir.str() + separator + title.str() + "." + ext.str();
            CXLogPPDebugF("FreeImage_OpenMultiBitmap %s", path.c_str());
            tiff = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, TRUE, 0);
            if (!tiff)
                CXLogPPDebugF("FreeImage_OpenMultiBitmap %s failed", path.c_str());
        }
        for (int page = 0; page < image->GetPageCount(); ++page) {
            image->SetPage(page);
            // The first page carries no number unless asked for: scan.jpg, scan-2.jpg, scan-3.jpg,
            // or scan-1.jpg onwards with bAlwaysNumberPages. While a TIFF is being built, this
            // name serves only the error text.
            const std::string file = bAlwaysNumberPages || page > 0
                                         ? dir.str() + separator + title.str() + "-" + std::to_string(page + 1) + "." + ext.str()
                                         : dir.str() + separator + title.str() + "." + ext.str();
            if (tiff) {
                if (!image->AppendPage(tiff)) {
                    CString text;
                    text.Format("File \"%s\" cannot be saved. Unable to append page %d to destination file \"%s\".",
                                source.GetString(), page, file.c_str());
                    fail(text);
                }
            } else if (!image->Save(file.c_str(), true)) {
                CString text;
                text.Format("File \"%s\" cannot be saved. Unable to save page %d to destination file \"%s\".",
                            source.GetString(), page, file.c_str());
                fail(text);
            }
            // Called after the page has been written or appended. The number counts from 0, while
            // those in the file names count from 1.
            if (progress)
                progress(static_cast<short>(page), context);
        }
        image.reset();
        if (!tiff)
            return 1;
        // FreeImage writes a new multi-page file out when it is closed, so this result, and not
        // the appends, tells whether the TIFF was made.
        const int closed = closeTiff();
        CXLogPPDebugF("FreeImage_CloseMultiBitmap = %d", closed);
        return closed;
    } catch (const CCXException& e) {
        CXLogPPDebug(e.Text().c_str());
    } catch (...) {
        CXLogPPDebug("Unexpected exception");
    }
    // Reached only after an exception. A TIFF still open is closed here and may keep the pages
    // appended so far.
    closeTiff();
    return 0;
}

// outName only selects the format and must have a JPEG extension; the data goes to file, which is
// left open for the caller. The locked page is encoded directly, without a copy or a conversion.
int CImageManager::SavePdfPageAsJpg(const CString& outName, const CString& pdfPath, FILE* file, int nPage, bool bDisplay)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!file)
        return 0;
    const FREE_IMAGE_FORMAT outFormat = FreeImage_GetFIFFromFilename(outName.GetString());
    if (!EndsWithNoCase(pdfPath, ".pdf") || outFormat != FIF_JPEG)
        return 0;
    const FREE_IMAGE_FORMAT inFormat = FreeImage_GetFileType(pdfPath.GetString(), 0);
    CXLogPPDebugF("Image In File %s, in page %d, In format %d, out format %d", pdfPath.GetString(), nPage, inFormat,
                  outFormat);
    // The extension alone does not suffice: the detected format must be a multi-page one too, as
    // the page is fetched by number.
    if (!FreeImage_FIFSupportsReading(inFormat) || !FreeImage_FIFSupportsWriting(outFormat) ||
        !CQvImageFIImpl::IsMultiPage(inFormat))
        return 0;
    SSource source;
    // bDisplay travels as load flag 1 to the plug-in that reads the document.
    source.multi = FreeImage_OpenMultiBitmap(inFormat, pdfPath.GetString(), FALSE, TRUE, TRUE, bDisplay ? 1 : 0);
    if (!source.multi)
        return 0;
    // Pages count from 0, and the range is tested before the lock: a document of 3 pages accepts 0
    // to 2.
    if (nPage < 0 || nPage >= FreeImage_GetPageCount(source.multi))
        return 0;
    source.page = FreeImage_LockPage(source.multi, nPage);
    if (!source.page)
        return 0;
    // The save finishes before source is destroyed, so the page stays locked while it is encoded.
    return FreeImage_SaveToHandle(outFormat, source.page, &FileIO(), file, 0);
}

// Copies the page, converts it to the colour mode, sets the resolution and saves it. outPath is
// assigned just before the save: an earlier failure leaves it alone, but a failed save still
// leaves the intended path in it.
int CImageManager::SavePdfPageBackwardsCompatability(const CString& folder, const CString& pdfPath, CString& outPath,
                                                     int nPage, const CPdfExportOptions& options)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!EndsWithNoCase(pdfPath, ".pdf"))
        return 0;
    const bool tiff = options.IsTiff() != 0;
    const FREE_IMAGE_FORMAT outFormat = tiff ? FIF_TIFF : FIF_JPEG;
    const char* extension = tiff ? ".tif" : ".jpg";
    const FREE_IMAGE_FORMAT inFormat = FreeImage_GetFileType(pdfPath.GetString(), 0);
    CXLogPPDebugF("Image In File %s, in page %d, In format %d, out format %d", pdfPath.GetString(), nPage, inFormat,
                  outFormat);
    if (!FreeImage_FIFSupportsReading(inFormat) || !FreeImage_FIFSupportsWriting(outFormat))
        return 0;
    SFIBitmapOwner bitmap;
    if (CQvImageFIImpl::IsMultiPage(inFormat)) {
        // The clone does not depend on the document, so source can close it at the end of this
        // block, before any conversion. A page number out of range leaves bitmap empty and ends at
        // the test below.
        SSource source;
        source.multi = FreeImage_OpenMultiBitmap(inFormat, pdfPath.GetString(), FALSE, TRUE, FALSE, 0);
        if (source.multi && nPage >= 0 && nPage < FreeImage_GetPageCount(source.multi)) {
            source.page = FreeImage_LockPage(source.multi, nPage);
            if (source.page)
                bitmap.Reset(FreeImage_Clone(source.page));
        }
    } else {
        // For a format without pages nPage selects nothing; it only enters the file name.
        bitmap.Reset(FreeImage_Load(inFormat, pdfPath.GetString(), 0));
    }
    if (!bitmap.bitmap)
        return 0;

    int flags = 0;
    if (!tiff) {
        // Only 25, 50 and 100 are matched; 75, like an unlisted value such as 60, gives good
        // quality.
        switch (options.GetJpegQuality()) {
        case 25:
            flags = JPEG_QUALITYBAD;
            break;
        case 50:
            flags = JPEG_QUALITYNORMAL;
            break;
        case 100:
            flags = JPEG_QUALITYSUPERB;
            break;
        default:
            flags = JPEG_QUALITYGOOD;
            break;
        }
    }
    // The kind tells whether a conversion can be skipped. eDeepColour fits no mode, so a 32-bit
    // page is converted in each of the modes 0, 1 and 2. A mode outside these leaves the bitmap as
    // it was loaded.
    enum EKind { eBiLevel, eGrey, eColour, eDeepColour };
    const unsigned bpp = FreeImage_GetBPP(bitmap.bitmap);
    const EKind kind = bpp == 4                                                      ? eGrey
                       : bpp == 8                                                    ? (FreeImage_GetColorType(bitmap.bitmap) == FIC_MINISBLACK ? eGrey : eBiLevel)
                       : bpp == 24                                                   ? eColour
                       : bpp > 24                                                    ? eDeepColour
                                                                                     : eBiLevel;
    CXLogPPDebugF("Image type = %d and bpp = %d", FreeImage_GetImageType(bitmap.bitmap), bpp);
    const int mode = options.GetColorMode();
    if (mode == 0 && kind != eColour) {
        CXLogPPDebug("Converting image to 24-bit");
        if (!bitmap.Convert(FreeImage_ConvertTo24Bits(bitmap.bitmap)))
            return 0;
    } else if (mode == 1 && kind != eGrey) {
        CXLogPPDebug("Converting image to greyscale");
        if (!bitmap.Convert(FreeImage_ConvertToGreyscale(bitmap.bitmap)))
            return 0;
    } else if (mode == 2 && kind != eBiLevel) {
        CXLogPPDebugF("Converting image to monochrome; threshold: %d / 255", 64);
        // Grey levels from 64 up become 1 (white) and lower ones 0 (black), so 63 turns black and
        // 64 white.
        if (!bitmap.Convert(FreeImage_Threshold(bitmap.bitmap, 64)))
            return 0;
        // Swaps the bits only of a page thresholded just above and bound for compression option 0,
        // the fax coding chosen below. The other compressions and JPEG keep the threshold's
        // result.
        if (FreeImage_GetColorType(bitmap.bitmap) == FIC_MINISBLACK && options.GetTiffCompression() == 0 && tiff)
            FreeImage_Invert(bitmap.bitmap);
    }
    // The compression option counts only in mode 2; in the other modes a TIFF keeps flags at 0,
    // which is FreeImage's default.
    if (mode == 2 && tiff) {
        switch (options.GetTiffCompression()) {
        case 0:
            flags |= TIFF_CCITTFAX4;
            break;
        case 1:
            flags |= TIFF_LZW;
            break;
        case 2:
            flags |= TIFF_PACKBITS;
            break;
        default:
            break;
        }
    }
    // The same sum as for a scaled crop: 200 dots per inch become 7874 per metre. It follows the
    // conversions, so that it lands on the bitmap that is saved.
    FreeImage_SetDotsPerMeterX(bitmap.bitmap, unsigned(options.m_nDPI * 3937 / 100));
    FreeImage_SetDotsPerMeterY(bitmap.bitmap, unsigned(options.m_nDPI * 3937 / 100));
    std::string path = folder.str();
    const char separator = XPathSeparator(path);
    if (path.empty() || path.back() != separator)
        path += separator;
    // nPage enters the name as it is, counted from 0, so the first page of a TIFF export is
    // p0.tif.
    outPath = path + "p" + std::to_string(nPage) + extension;
    const int saved = FreeImage_Save(outFormat, bitmap.bitmap, outPath.GetString(), flags);
    CXLogPPDebugF("Image save return = %d", saved);
    return saved;
}

// Reads the pixels once and looks each up in the list by binary search. The list must ascend, or
// colours are missed; of equal entries only the first gets a box. rects is replaced only on
// success.
bool CImageManager::GetColorRegions(HBITMAP hBitmap, const std::vector<COLORREF>& sortedColours,
                                    std::vector<RECT>& rects, SIZE* imageSize)
{
    CGdiSource source(hBitmap);
    FIBITMAP* bitmap = source.Get();
    if (!bitmap)
        return false;
    const int width = int(FreeImage_GetWidth(bitmap));
    const int height = int(FreeImage_GetHeight(bitmap));
    // Filled before the depth test, so the caller learns the size even when the bitmap is then
    // refused for not having 24 bits.
    if (imageSize) {
        imageSize->cx = width;
        imageSize->cy = height;
    }
    if (FreeImage_GetBPP(bitmap) != 24)
        return false;
    struct SBox {
        // Needed because 0 is a valid coordinate and cannot stand for "not seen yet".
        bool found = false;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    std::vector<SBox> boxes(sortedColours.size());
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = PixelColour(line + x * 3);
            auto it = std::lower_bound(sortedColours.begin(), sortedColours.end(), colour);
            if (it == sortedColours.end() || *it != colour)
                continue;
            // boxes runs parallel to sortedColours, so the position found in one is the index into
            // the other.
            SBox& box = boxes[size_t(it - sortedColours.begin())];
            if (!box.found) {
                box = SBox{true, x, x, y, y};
            } else {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    rects.clear();
    // Turns the rows over: scan lines count from the bottom, so the largest y gives the top edge
    // and the smallest the bottom edge.
    for (const SBox& box : boxes)
        rects.push_back(box.found ? RECT{box.minX, height - box.maxY, box.maxX, height - box.minY + 1} : RECT{0, 0, 0, 0});
    return true;
}

// Finds the box around every pixel of one colour. rect is written only when the colour occurs.
bool CImageManager::GetColorRect(COLORREF colour, HBITMAP hBitmap, Gdiplus::RectF& rect)
{
    CGdiSource source(hBitmap);
    FIBITMAP* bitmap = source.Get();
    if (!bitmap)
        return false;
    // Bytes from one pixel to the next. Shallower bitmaps also get 4 here, but the next test turns
    // them away before it is used.
    const int step = FreeImage_GetBPP(bitmap) == 24 ? 3 : 4;
    if (FreeImage_GetBPP(bitmap) < 24)
        return false;
    const int width = int(FreeImage_GetWidth(bitmap));
    const int height = int(FreeImage_GetHeight(bitmap));
    bool found = false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, y);
        // Each row is searched from both ends towards the middle, so the pixels between the
        // outermost two matches are not compared. A row without a match costs one full pass.
        int first = -1;
        for (int x = 0; x < width && first < 0; ++x)
            if (PixelColour(line + x * step) == colour)
                first = x;
        if (first < 0)
            continue;
        int last = first;
        for (int x = width - 1; x > first; --x)
            if (PixelColour(line + x * step) == colour) {
                last = x;
                break;
            }
        if (!found) {
            found = true;
            minX = first;
            maxX = last;
            minY = maxY = y;
        } else {
            minX = std::min(minX, first);
            maxX = std::max(maxX, last);
            // y only grows, so the latest matching row is the largest, and minY keeps the value of
            // the first one.
            maxY = y;
        }
    }
    if (!found)
        return false;
    // Both end columns belong to the box, hence the 1: columns 10 to 19 are 10 wide.
    rect = Gdiplus::RectF(float(minX), float(height - maxY), float(maxX - minX + 1), float(maxY - minY + 1));
    return true;
}

// Colours are compared as plain numbers in which blue weighs most. A maxColour of 0x0000FF with
// step 16 keeps the pure reds 0x10 to 0xF0, and black too, since 0 is divisible by any step.
bool CImageManager::GetColorsInBitmap(HBITMAP hBitmap, std::set<COLORREF>& colours, COLORREF maxColour, unsigned nStep)
{
    // The step divides each colour: none is outside the contract.
    if (nStep == 0)
        return false;
    CGdiSource source(hBitmap);
    FIBITMAP* bitmap = source.Get();
    if (!bitmap || FreeImage_GetBPP(bitmap) != 24)
        return false;
    // Emptied only after the bitmap has passed the tests, so a false result leaves the caller's
    // set as it was.
    colours.clear();
    const unsigned width = FreeImage_GetWidth(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
        for (unsigned x = 0; x < width; ++x) {
            const COLORREF colour = PixelColour(line + x * 3);
            if (colour <= maxColour && colour % nStep == 0)
                colours.insert(colour);
        }
    }
    return true;
}

// Cuts without scaling, so fScale becomes 1 once the bitmap is accepted. Unlike the crop from a
// file, rect is neither clamped nor changed; a rectangle that reaches outside the bitmap makes the
// copy fail.
int CImageManager::CropBitmapAndSaveToFile(HBITMAP hBitmap, float& fScale, const Gdiplus::RectF& rect,
                                           const CString& outPath, bool bWholeImageOnFailure)
{
    CGdiSource source(hBitmap);
    FIBITMAP* bitmap = source.Get();
    if (!bitmap || FreeImage_GetBPP(bitmap) < 24)
        return 0;
    const FREE_IMAGE_FORMAT outFormat = FreeImage_GetFIFFromFilename(outPath.GetString());
    fScale = 1.0f;
    SFIBitmapOwner crop(CopyRect(bitmap, rect));
    if (!crop.bitmap) {
        if (!bWholeImageOnFailure)
            return 0;
        // A clone is needed because crop releases what it holds, while the bitmap itself stays
        // with source.
        crop.Reset(FreeImage_Clone(bitmap));
        if (!crop.bitmap)
            return 0;
    }
    // A 32-bit bitmap loses its fourth byte here.
    if (FreeImage_GetBPP(crop.bitmap) != 24 && !crop.Convert(FreeImage_ConvertTo24Bits(crop.bitmap)))
        return 0;
    return FreeImage_Save(outFormat, crop.bitmap, outPath.GetString(), 0);
}

} // namespace QvImage
