/*
 * Opens an image document through FreeImage and keeps one page as the current bitmap, which the
 * size, resolution, raster and save methods read. Load clears the old state with Init, lets
 * CachePDF swap a PEX path for a temporary PDF, detects the format and hands over to SetNewPage,
 * which also serves later page changes. The bitmap is either a page locked in the multi-page
 * handle or one standing alone, and that handle decides how it is given back. OCR questions reopen
 * the XML file whose name CachePDF worked out.
 */
#include "images/objects/CQvImageFIImpl.h"

#include "images/codecs/FIBitmapOwner.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XFolderPath.h"
#include "foundation/text/CStopWatch.h"
#include "images/codecs/ImageManagerBase.h"
#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/QvImage.h"
#include "images/objects/GdipFreeImage.h"
#include "images/ocr/COCRData.h"
#include "images/ocr/COCRLineBuilder.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/XOSPath.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace QvImage {

thread_local CString CQvImageFIImpl::s_strLastMessage;

namespace {

// The format must hold exactly one %s. The text goes in as an argument, so a percent sign in a
// file path is not taken for a format code.
std::string Printf(const char* format, const char* text)
{
    CString out;
    out.Format(format, text);
    return out.str();
}

bool EndsWithNoCase(const CString& text, const char* suffix)
{
    return XFileSys::EndsWithNoCase(text.GetString(), suffix);
}

// The PEX file's record with the document fields and pages; null when it cannot be opened or read.
std::unique_ptr<IPEXFile> OpenImagePex(const CString& path, CPexAuxData& data, bool& readFailed)
{
    // A record whose data could not be read is still returned, so a caller has to test both the
    // pointer and readFailed before using data.
    readFailed = false;
    std::unique_ptr<IPEXFile> pex = CPEXFileFactory::OpenImagePEXFile(path.GetString());
    if (pex && !pex->ReadAuxData(&data, 5))
        readFailed = true;
    return pex;
}

} // namespace

CQvImageFIImpl::CQvImageFIImpl(bool bLimitedLoad) : CQvImage(bLimitedLoad)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // Nothing is open yet, so this only sets the starting values and frees no bitmap.
    Init(0);
}

CQvImageFIImpl::~CQvImageFIImpl()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    Init(1);
}

void CQvImageFIImpl::SetLastMessage(const std::string& text) { s_strLastMessage = text; }

void DLL_CALLCONV CQvImageFIImpl::OutputMessage(FREE_IMAGE_FORMAT, const char* message)
{
    // A null message becomes an empty one, since the string must not be built from a null pointer.
    s_strLastMessage = message ? message : "";
    CXLogPPDebug((s_strLastMessage.str() + "\n").c_str());
}

void CQvImageFIImpl::Init(int bRelease)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (bRelease) {
        // A locked page belongs to its multi-page handle: it is unlocked, not unloaded, and that
        // has to come before the close. Only a bitmap that stands alone is freed with
        // FreeImage_Unload.
        if (m_hMultiBitmap) {
            if (m_pDib)
                FreeImage_UnlockPage(m_hMultiBitmap, m_pDib, m_bPageModified);
            FreeImage_CloseMultiBitmap(m_hMultiBitmap, 0);
        } else if (m_pDib) {
            FreeImage_Unload(m_pDib);
        }
    }
    // This runs after the handle above is closed, because Windows may refuse to delete a file that
    // is still open. The name is set only for a copy made by CachePDF, so the user's own document
    // is not deleted here. A failed delete is logged, and the name is dropped all the same.
    if (!m_strTempFile.IsEmpty()) {
        std::string os;
        if (!XOSPath(m_strTempFile.str(), os) || std::remove(os.c_str()) != 0) {
            const int error = errno;
            CXLOG_REPORT(CXLOG_ERROR, "Failed to delete: " + std::string(std::strerror(error)) + "  " + m_strTempFile.str());
        }
        m_strTempFile.Empty();
    }
    m_strOcrGuid.Empty();
    m_strOcrFile.Empty();
    CQvImage::Init();
    m_nImageType = 0;
    m_fif = FIF_UNKNOWN;
    m_hMultiBitmap = nullptr;
    m_pDib = nullptr;
    m_spGdipBitmap.reset();
}

// Keeps the bitmap and its raster view in step, so the two should be changed only together. The
// previous bitmap is not freed here; callers unlock or unload it first. The view shares the
// bitmap's pixels without owning them, so one obtained from GetGdipBitmap must not be used after a
// page change or Init. A bitmap may be set and still have no view, for example at 16 bits per
// pixel.
void CQvImageFIImpl::SetDib(FIBITMAP* bitmap)
{
    m_pDib = bitmap;
    m_spGdipBitmap = bitmap ? MakeGdipView(bitmap) : nullptr;
}

// The object keeps ownership: a caller must not unload the bitmap, and the pointer holds only
// until the next page change, load or Init.
FIBITMAP* CQvImageFIImpl::GetFIBITMAP()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CXLogPPDebug(m_pDib ? "Success" : "Failure");
    return m_pDib;
}

int CQvImageFIImpl::IsMultiPage(FREE_IMAGE_FORMAT fif)
{
    if (fif == FIF_ICO || fif == FIF_TIFF || fif == FIF_GIF)
        return 1;
    for (FREE_IMAGE_FORMAT plugin : {GetJBIG2Format(), GetPDFFormat(), GetPEXFormat()}) {
        // An unregistered plug-in reports FIF_UNKNOWN. Without this test, an unknown fif would
        // equal it and count as multi-page.
        if (plugin == FIF_UNKNOWN)
            return 0;
        if (fif == plugin)
            return 1;
    }
    return 0;
}

int CQvImageFIImpl::Load(const CString& path, const CString& cachePath, int nPage,
                         PageViewPropertiesProviderPtr viewProperties, PageHilitesProviderPtr hilites)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CXLogPPDebugF("Loading file %s and page %d", path.GetString(), nPage);
    s_strLastMessage.Empty();
    // The old document goes first: Init also empties the OCR and temporary file names, which
    // CachePDF fills again below.
    Init(1);
    m_strFilePath = path;
    // CachePDF may replace m_strFilePath, so from here on the member is used and not the path
    // argument. For a PEX file that wraps a PDF, the format found next is therefore that of the
    // PDF copy.
    if (!CachePDF(path, cachePath))
        return 0;
    m_fif = FreeImage_GetFileType(m_strFilePath.GetString(), 0);
    CXLogPPDebugF("Loading file %s and page %d and format", m_strFilePath.GetString(), nPage);
    if (m_fif == FIF_UNKNOWN) {
        SetLastMessage(Printf("Unable to load file \"%s\". It is not in the required format.", m_strFilePath));
        CXLogPPDebug(s_strLastMessage.GetString());
        return 0;
    }
    m_bIsMultiPage = IsMultiPage(static_cast<FREE_IMAGE_FORMAT>(m_fif));
    if (!CQvImage::Load(m_strFilePath, cachePath, nPage, std::move(viewProperties), std::move(hilites)))
        return 0;
    if (m_bIsMultiPage) {
        // The file is opened as existing, writable and with its page cache in memory. Because it
        // is writable, the changed flag given to FreeImage_UnlockPage matters: FreeImage writes
        // changed pages back on close. If the open fails, the handle stays null and SetNewPage
        // takes its single-bitmap path instead.
        m_hMultiBitmap = FreeImage_OpenMultiBitmap(static_cast<FREE_IMAGE_FORMAT>(m_fif), m_strFilePath.GetString(),
                                                   FALSE, FALSE, TRUE, m_bLimitedLoad ? 1 : 0);
        if (m_hMultiBitmap) {
            m_nPageCount = FreeImage_GetPageCount(m_hMultiBitmap);
            CXLogPPDebugF("FreeImage_OpenMultiBitmap opened successfully page count %d", m_nPageCount);
        }
    } else {
        m_nPageCount = 1;
    }
    return SetNewPage(nPage);
}

int CQvImageFIImpl::SetNewPage(int nPage)
{
    CXLogPPDebugF("CQvImageFIImpl::SetNewPage(%d)", nPage);
    // Asking for the page already current does nothing and returns 0, the same value as a failure,
    // so a caller cannot read 0 as proof that no page is shown.
    if (nPage == m_nCurrentPage)
        return 0;
    m_nCurrentPage = nPage;
    if (m_hMultiBitmap) {
        if (m_pDib) {
            CXLogPPDebug("Unlocking multipage");
            FreeImage_UnlockPage(m_hMultiBitmap, m_pDib, m_bPageModified);
            // The pointer is cleared at once because the unlocked page is no longer ours. If the
            // new number is out of range, no page is locked and the object is left without a
            // bitmap, with status 0.
            SetDib(nullptr);
        }
        m_nImageType = 0;
        if (nPage >= 0 && nPage < m_nPageCount) {
            CXLogPPDebug("Locking multipage");
            SetDib(FreeImage_LockPage(m_hMultiBitmap, nPage));
        }
    } else {
        CXLogPPDebug("Unload / Load single page");
        if (m_pDib) {
            FreeImage_Unload(m_pDib);
            SetDib(nullptr);
        }
        // The limited-load flag is passed for PDF documents only; other formats get 0, since
        // FreeImage reads load flags differently for each format.
        const int flags = IsPDFDocument(m_strFilePath) && m_bLimitedLoad ? 1 : 0;
        SetDib(FreeImage_Load(static_cast<FREE_IMAGE_FORMAT>(m_fif), m_strFilePath.GetString(), flags));
    }
    int status = 0;
    if (m_pDib) {
        // The inversion works in place on the bitmap just set, so the raster view, which shares
        // its pixels, shows the inverted pixels without being rebuilt.
        if (m_fif == FIF_TIFF && CImageManagerBase::IsInvertedTiffPage(nPage, m_strFilePath.GetString()))
            FreeImage_Invert(m_pDib);
        m_nImageType = FreeImage_GetImageType(m_pDib);
        // Listeners are told last, when the bitmap, its view and its type are all in place, so
        // they can query the new page from the handler. A failed switch raises no signal, though
        // the current page number has already moved.
        m_sigPageChanged(m_nCurrentPage);
        status = 1;
    }
    CXLogPPDebugF("CQvImageFIImpl::SetNewPage status %d", status);
    return status;
}

// Returns 1 when loading may go on, including for files that need no preparation, and 0 only when
// a PEX file could not be prepared. It changes m_strFilePath only when the first page's original
// name ends in .pdf, and sets the OCR names for image PEX files.
int CQvImageFIImpl::CachePDF(const CString& path, const CString& cachePath)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!EndsWithNoCase(path, ".pex"))
        return 1;
    try {
        CPexAuxData data;
        std::unique_ptr<IPEXFile> pex = CPEXFileFactory::OpenImagePEXFile(path.GetString());
        if (!pex) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to open PEX file " + path.str());
            return 0;
        }
        if (!pex->ReadAuxData(&data, 5)) {
            CXLOG_REPORT(CXLOG_ERROR, "IPEXFile.ReadAuxData() failed.");
            return 0;
        }
        CXLogPPDebug(("ReadAuxData Getpagecount: " + std::to_string(data.GetPageCount())).c_str());
        // A PEX file that is not an image, or has no pages, keeps its own path and gets no OCR
        // names; Load then goes on with the PEX file itself.
        if (!data.m_bIsImage || data.GetPageCount() == 0)
            return 1;
        const CPexAuxDataPage* first = data.GetPage(0);
        if (!first) {
            CXLOG_REPORT(CXLOG_ERROR, "CPexAuxData.GetPage(0) returned NULL, but CPexAuxData.GetPageCount() > 0");
            return 0;
        }
        if (EndsWithNoCase(first->m_strOriginal, ".pdf")) {
            CString extracted;
            if (!pex->GetFile(0, extracted)) {
                CXLOG_REPORT(CXLOG_ERROR, "Failed to extract PDF file from PEX file " + path.str());
                return 0;
            }
            CXLogPPDebugF("Successfully got temp pdf filename %s", extracted.GetString());
            XFileSys files;
            std::string copy;
            bool copied = false;
            {
                QVFC::CStopWatch watch("CQvImageFIImpl::Copy File", true);
                // The copy gets a name of its own, so the file Init later deletes is one made here
                // and not the extracted file that the PEX record handed out. The upper-case
                // extension still counts as PDF, because IsPDFDocument ignores case.
                files.CreateUniqueTempFile("CachePDF", copy, ".PDF");
                if (!copy.empty()) {
                    try {
                        files.CopyReplace(extracted.GetString(), copy.c_str());
                        // Set only after CopyReplace has returned, so an exception leaves it false
                        // and the cleanup below removes the partial copy.
                        copied = true;
                    } catch (const CCXException&) {
                    }
                }
            }
            if (!copied) {
                CXLOG_REPORT(CXLOG_ERROR, "Failed to copy PDF file for caching " + copy);
                if (!copy.empty())
                    files.Remove(copy.c_str());
                return 0;
            }
            CXLogPPDebugF("Copied file from %s to %s", extracted.GetString(), copy.c_str());
            // Both names are set together: the first makes Load open the copy, the second makes
            // Init delete it. That holds even if a later step of the load fails.
            m_strFilePath = copy;
            m_strTempFile = copy;
        }
        CString guid = data.m_strGUID;
        // Without a GUID the file title stands in: the folder is cut first, then the last
        // extension. "/docs/scan.v2.pex" gives "scan.v2". Cutting the folder first keeps a dot in
        // a folder name from being taken for the extension.
        if (guid.IsEmpty()) {
            std::string title = path.str();
            const size_t slash = title.find_last_of("/\\");
            if (slash != std::string::npos)
                title.erase(0, slash + 1);
            const size_t dot = title.rfind('.');
            if (dot != std::string::npos)
                title.erase(dot);
            guid = title;
        }
        // The GUID comes from the file: one that is not a plain file name would name a file
        // elsewhere, so the document then has no OCR file.
        if (COCRData::IsPlainFileName(guid.str())) {
            // The separator follows the cache path, so the result does not mix styles. With the
            // separator "/", cache path "/cache" and GUID "abc", the name is "/cache/OCR/abc.xml".
            // Only the name is built here; whether the file exists is not checked.
            const char separator = XPathSeparator(cachePath.str());
            m_strOcrGuid = guid;
            m_strOcrFile = cachePath.str() + separator + "OCR" + separator + guid.str() + ".xml";
        }
        return 1;
    } catch (const CCXException& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open PEX file " + path.str() + ": " + e.Text());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open PEX file " + path.str());
    }
    return 0;
}

bool CQvImageFIImpl::IsPDFDocument(const CString& path)
{
    // The last answer is kept because a PEX file has to be opened and read to get it. Paths are
    // compared without case, and an empty path is checked anew.
    if (!m_strPdfCheckedPath.IsEmpty() && m_strPdfCheckedPath.CompareNoCase(path.GetString()) == 0)
        return m_bPdfChecked != 0;
    m_strPdfCheckedPath = path;
    // The answer starts as no, so a PEX file that cannot be opened or read, or that throws, counts
    // as not being a PDF.
    m_bPdfChecked = 0;
    if (EndsWithNoCase(path, ".pdf")) {
        m_bPdfChecked = 1;
    } else if (EndsWithNoCase(path, ".pex")) {
        try {
            CPexAuxData data;
            bool readFailed = false;
            std::unique_ptr<IPEXFile> pex = OpenImagePex(path, data, readFailed);
            if (pex && !readFailed && data.m_bIsImage && data.GetPageCount() > 0 && data.GetPage(0) &&
                EndsWithNoCase(data.GetPage(0)->m_strOriginal, ".pdf"))
                m_bPdfChecked = 1;
        } catch (...) {
        }
    }
    return m_bPdfChecked != 0;
}

// Takes over the bitmap: up to 24 bits the same pointer comes back, above that the input is freed
// and a new one returned. A 32-bit bitmap thus loses its alpha channel. On null the input is
// already gone, so the caller must not free it.
FIBITMAP* CQvImageFIImpl::LimitTo24BitColor(FIBITMAP* bitmap)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!bitmap)
        return nullptr;
    try {
        CXLogPPDebugF("Imput image type = %d and bpp = %d", FreeImage_GetImageType(bitmap), FreeImage_GetBPP(bitmap));
        if (FreeImage_GetBPP(bitmap) <= 24)
            return bitmap;
        CXLogPPDebug("Limit image to 24 bit color");
        FIBITMAP* converted = FreeImage_ConvertTo24Bits(bitmap);
        FreeImage_Unload(bitmap);
        return converted;
    } catch (...) {
        CXLogPPDebug("Unexpected exception");
        FreeImage_Unload(bitmap);
    }
    return nullptr;
}

// JPEG holds 8-bit grey or 24-bit colour, so one of these is produced. A 1-bit bitmap whose lowest
// value is black becomes 8-bit grey; an 8-bit palette bitmap becomes 24-bit. Ownership passes as
// in LimitTo24BitColor.
FIBITMAP* CQvImageFIImpl::MakeAcceptableForJPEG(FIBITMAP* bitmap)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!bitmap)
        return nullptr;
    try {
        CXLogPPDebugF("Image type = %d and bpp = %d", FreeImage_GetImageType(bitmap), FreeImage_GetBPP(bitmap));
        FIBITMAP* converted = bitmap;
        if (FreeImage_GetColorType(bitmap) == FIC_MINISBLACK) {
            CXLogPPDebug("Image appears to be monochrome");
            if (FreeImage_GetBPP(bitmap) != 8) {
                CXLogPPDebug("Image converting to Greyscale");
                converted = FreeImage_ConvertToGreyscale(bitmap);
                FreeImage_Unload(bitmap);
            }
        } else {
            CXLogPPDebug("Image appears to be color");
            if (FreeImage_GetBPP(bitmap) != 24) {
                CXLogPPDebug("Image converting to 24Bits");
                converted = FreeImage_ConvertTo24Bits(bitmap);
                FreeImage_Unload(bitmap);
            }
        }
        return converted;
    } catch (...) {
        CXLogPPDebug("Unexpected exception");
        FreeImage_Unload(bitmap);
    }
    return nullptr;
}

int CQvImageFIImpl::Save(const CString& path, bool bJpegAdjust)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.GetString());
    // All conversions work on a clone, because they free their input and the page on display must
    // stay as it is. The owner frees the clone on every return.
    SFIBitmapOwner copy(m_pDib ? FreeImage_Clone(m_pDib) : nullptr);
    try {
        if (!copy.bitmap) {
            CXLogPPDebug(Printf("File \"%s\" cannot be saved. Unable to clone bitmap to save.", path).c_str());
            SetLastMessage(Printf("File \"%s\" cannot be saved. Unable to create it in required format.", path));
            return 0;
        }
        // The conversion may have freed the clone and returned another bitmap, so the owner has to
        // be pointed at the result before anything else uses it.
        copy.Follow(LimitTo24BitColor(copy.bitmap));
        if (!copy.bitmap) {
            CXLogPPDebug(Printf("File \"%s\" cannot be saved. Unable to limit bitmap to 24 bit color for save.", path).c_str());
            SetLastMessage(Printf("File \"%s\" cannot be saved. Unable to convert to the required format.", path));
            return 0;
        }
        CXLogPPDebugF("Save bpp = %d", FreeImage_GetBPP(copy.bitmap));
        if (bJpegAdjust && format == FIF_JPEG) {
            copy.Follow(MakeAcceptableForJPEG(copy.bitmap));
            if (!copy.bitmap) {
                SetLastMessage(Printf("File \"%s\" cannot be saved. Unable to convert it to the required format.", path));
                CXLogPPDebug(s_strLastMessage.GetString());
                return 0;
            }
        }
        CXLogPPDebugF("Save format = %d", format);
        // The format comes from the file name alone. An extension FreeImage does not know gives
        // FIF_UNKNOWN, which cannot be written and so ends here.
        if (!FreeImage_FIFSupportsWriting(format)) {
            SetLastMessage(Printf("File \"%s\" cannot be saved. It is not in the required format.", path));
            CXLogPPDebug(s_strLastMessage.GetString());
            return 0;
        }
        const int status = FreeImage_Save(format, copy.bitmap, path.GetString(), 0);
        CXLogPPDebugF("Save status = %d", status);
        return status;
    } catch (...) {
        CXLogPPDebug(Printf("File \"%s\" cannot be saved. Unexpected exception while saving", path).c_str());
        SetLastMessage(Printf("File \"%s\" cannot be saved.", path));
    }
    return 0;
}

int CQvImageFIImpl::AppendPage(FIMULTIBITMAP* multiBitmap)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    constexpr const char* kFailed = "A new page cannot be appended to the image. Unable to convert to the required save format.";
    try {
        SFIBitmapOwner copy(m_pDib ? FreeImage_Clone(m_pDib) : nullptr);
        if (!copy.bitmap) {
            CXLogPPDebug("A new page cannot be appended to the image. Unable to clone bitmap for append.");
            SetLastMessage(kFailed);
            return 0;
        }
        copy.Follow(LimitTo24BitColor(copy.bitmap));
        if (!copy.bitmap) {
            CXLogPPDebug("A new page cannot be appended to the image. Unable to limit bitmap to 24 bit color for save.");
            SetLastMessage(kFailed);
            return 0;
        }
        if (!multiBitmap) {
            SetLastMessage(kFailed);
            return 0;
        }
        // FreeImage_AppendPage returns nothing, so the 1 below means the page was handed over, not
        // that it has reached the disk. The target keeps its own data, so the clone can be freed
        // on return; the caller still owns and closes multiBitmap.
        FreeImage_AppendPage(multiBitmap, copy.bitmap);
        return 1;
    } catch (...) {
        CXLogPPDebug("A new page cannot be appended to the image. Unexpected exception while appending.");
        SetLastMessage(kFailed);
    }
    return 0;
}

bool CQvImageFIImpl::CreateFromHBITMAP(HBITMAP bitmap)
{
    s_strLastMessage.Empty();
    // What was open is freed first: the bitmap it replaces no longer stays behind.
    Init(1);
    const Gdiplus::Bitmap* raster = GetBitmapRaster(bitmap);
    if (!raster)
        return false;
    // The pixels are copied, so the result does not depend on the GDI bitmap afterwards. Init has
    // left the multi-page handle null, so this bitmap is later freed with FreeImage_Unload.
    SetDib(CopyFromRaster(*raster));
    return m_pDib != nullptr && FreeImage_GetHeight(m_pDib) > 0;
}

Gdiplus::SizeF CQvImageFIImpl::GetSize()
{
    if (!m_pDib)
        return Gdiplus::SizeF(0, 0);
    return Gdiplus::SizeF(float(FreeImage_GetWidth(m_pDib)), float(FreeImage_GetHeight(m_pDib)));
}

Gdiplus::SizeF CQvImageFIImpl::GetRes()
{
    // With no bitmap the answer is 300 dpi, while a bitmap that records no resolution counts as
    // 96, decided for each axis on its own.
    if (!m_pDib)
        return Gdiplus::SizeF(300, 300);
    const unsigned x = FreeImage_GetDotsPerMeterX(m_pDib);
    const unsigned y = FreeImage_GetDotsPerMeterY(m_pDib);
    // One inch is 0.0254 metres, so 11811 dots per metre give about 299.9994 dpi. Callers should
    // not compare the result for equality with 300.
    const Gdiplus::SizeF res(x ? float(x * 0.0254) : 96.0f, y ? float(y * 0.0254) : 96.0f);
    CXLogPPDebugF("Returning GetRes SizeF(%f, %f)", res.Width, res.Height);
    return res;
}

Gdiplus::SizeF CQvImageFIImpl::GetOriginalRes()
{
    double resolution = 0;
    // One stored value serves both axes; without it the bitmap's own resolution is used, with the
    // fallbacks of GetRes.
    if (m_pDib && CImageManagerBase::GetOriginalRes(m_pDib, resolution))
        return Gdiplus::SizeF(float(resolution), float(resolution));
    return GetRes();
}

const BITMAPINFOHEADER* CQvImageFIImpl::GetBitmapInfoHeader()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    const BITMAPINFOHEADER* header = m_pDib ? FreeImage_GetInfoHeader(m_pDib) : nullptr;
    CXLogPPDebug(header ? "Success" : "Failure");
    return header;
}

const BITMAPINFO* CQvImageFIImpl::GetBitmapInfo()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    const BITMAPINFO* info = m_pDib ? FreeImage_GetInfo(m_pDib) : nullptr;
    CXLogPPDebug(info ? "Success" : "Failure");
    return info;
}

// The pointer is into the current bitmap and lasts only as long as it does. FreeImage stores the
// bottom row first, so these bits begin with the last row of the picture.
const void* CQvImageFIImpl::GetBitmapBits()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    const void* bits = m_pDib ? FreeImage_GetBits(m_pDib) : nullptr;
    CXLogPPDebug(bits ? "Success" : "Failure");
    return bits;
}

namespace {

// The document's OCR text read anew for one question; null without an OCR file.
std::unique_ptr<COCRLineBuilder> OpenOcr(const CString& ocrFile, const CString& guid)
{
    if (ocrFile.IsEmpty())
        return nullptr;
    // The streaming reader reads the data's "folder" as the file itself.
    auto data = std::make_shared<COCRData>(ocrFile.str(), guid.str());
    data->OpenFileSax(nullptr);
    return std::make_unique<COCRLineBuilder>(data, 1);
}

} // namespace

CString CQvImageFIImpl::GetRectText(const RECT& rect)
{
    std::unique_ptr<COCRLineBuilder> builder = OpenOcr(m_strOcrFile, m_strOcrGuid);
    // The OCR file is read again on each call, so repeated questions cost a full read each. A
    // document without an OCR name gives an empty string.
    return builder ? CString(builder->GetRectText(m_nCurrentPage, rect)) : CString();
}

bool CQvImageFIImpl::CreateRtfFile(const CString& path)
{
    std::unique_ptr<COCRLineBuilder> builder = OpenOcr(m_strOcrFile, m_strOcrGuid);
    return builder && builder->CreateRtfFile(path.str());
}

void CQvImageFIImpl::PerformRotation(double) { CXLogPPDebug(__PRETTY_FUNCTION__); }

// The namespace qualifier is needed in these forwarders: without it, the member's own name would
// be found first and the function would call itself without end.
void CQvImageFIImpl::SetPDFSizeLimitEnabled(int enabled) { QvImage::SetPDFSizeLimitEnabled(enabled); }
int CQvImageFIImpl::IsPDFSizeLimitEnabled() { return QvImage::IsPDFSizeLimitEnabled(); }
void CQvImageFIImpl::SetPDFPageWasLimited(int limited) { QvImage::SetPDFPageWasLimited(limited); }
int CQvImageFIImpl::WasPDFPageLimited() { return QvImage::WasPDFPageLimited(); }
void CQvImageFIImpl::SetPDFPageFullSize(int width, int height) { QvImage::SetPDFPageFullSize(width, height); }
void CQvImageFIImpl::GetPDFPageFullSize(int& width, int& height) { QvImage::GetPDFPageFullSize(width, height); }

} // namespace QvImage
