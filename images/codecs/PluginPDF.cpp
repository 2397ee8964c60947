/*
 * Lets FreeImage treat a PDF document as an image with pages. PDFInit fills the function table,
 * starts the PDF library and reads the pixel limit. Open then creates an FIPDF record that owns
 * the parsed document, PageCount and Load work on that record, and Close destroys it. While the
 * record lives, the document fetches its bytes through GetBlock, which uses the I/O table and
 * handle stored there. Load chooses a scale, applies the pixel limit and the size cap, renders the
 * page and copies it into a 24-bit bitmap.
 */
#include "images/codecs/PluginPDF.h"

#include "images/codecs/FIBitmapOwner.h"
#include "fileutil/text/ImageFileTypes.h"
#include "images/codecs/PDFSizeCap.h"
#include "images/codecs/QvImage.h"
#include "images/codecs/ImageManagerBase.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// PDFInit stores the number here; both the messages and GetPDFPluginFormat read it.
std::atomic<int> s_format_id{FIF_UNKNOWN};
std::string s_extensions;
// Largest page area for display renders, in square points, with 0 for no limit. ReadPixelLimit
// sets it and Load compares it with width times height.
std::atomic<double> s_pixelLimit{0};

// These tags stand in front of a message's text: kDamaged marks failures while opening a document,
// kResource those while loading a page.
constexpr const char* kDamaged = "<OpenContentErr>eOpenFailContentDamaged</OpenContentErr>";
constexpr const char* kResource = "<OpenContentErr>eOpenFailResource</OpenContentErr>";

void Entry(const char* signature)
{
    CXLogPPDebug(signature);
    CXLOG_REPORT(CXLOG_DEBUG, "PluginPDF");
}

void Output(const std::string& text) { FreeImage_OutputMessageProc(s_format_id, "%s", text.c_str()); }

const char* DLL_CALLCONV Format()
{
    Entry(__PRETTY_FUNCTION__);
    return "PDF";
}

const char* DLL_CALLCONV Description()
{
    Entry(__PRETTY_FUNCTION__);
    return "Portable Document Format";
}

const char* DLL_CALLCONV Extension()
{
    Entry(__PRETTY_FUNCTION__);
    return s_extensions.c_str();
}

// Returns the record that FreeImage passes back as data to the other entries, or null after a
// message. The record keeps the I/O table and the handle, so both must stay valid until Close.
void* DLL_CALLCONV Open(FreeImageIO* io, fi_handle handle, BOOL)
{
    Entry(__PRETTY_FUNCTION__);
    try {
        // The nothrow form makes the null check below meaningful. Until release() the unique_ptr
        // owns the record, so each early return and each exception frees it.
        std::unique_ptr<FIPDF> data(new (std::nothrow) FIPDF);
        if (!data) {
            Output(std::string(kDamaged) + "FreeImage Open() unable to allocate PDF data.");
            return nullptr;
        }
        data->m_pIO = io;
        data->m_hHandle = handle;
        // The length is found by seeking to the end and asking for the position. tell_proc reports
        // failure as a negative number, which is turned into a length of 0.
        io->seek_proc(handle, 0, SEEK_END);
        const long length = io->tell_proc(handle);
        data->m_fileAccess.m_FileLen = length > 0 ? static_cast<uint32_t>(length) : 0;
        data->m_fileAccess.m_GetBlock = QvImage::GetBlock;
        // The callback gets the record's own address, so the record must neither move nor be freed
        // while the document exists. Its table and handle are filled in above, before Load below
        // is given the callback.
        data->m_fileAccess.m_Param = data.get();
        data->hFPDFDoc = pdf::CPdfDocument::Load(data->m_fileAccess.m_FileLen, data->m_fileAccess.m_GetBlock,
                                                 data->m_fileAccess.m_Param);
        if (!data->hFPDFDoc) {
            Output(std::string(kDamaged) + "FreeImage Open() unable to open PDF document.");
            return nullptr;
        }
        // From here FreeImage holds the record; Close takes it back.
        return data.release();
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Open() PDF plugin encountered an unknown exception.");
    }
    return nullptr;
}

void DLL_CALLCONV Close(FreeImageIO*, fi_handle, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    // Taking ownership first means the record is freed on each way out, including the early return
    // and the handlers.
    std::unique_ptr<FIPDF> record(static_cast<FIPDF*>(data));
    try {
        if (!record) {
            Output("FreeImage Close() PDF plugin data is invalid");
            return;
        }
        if (record->hFPDFDoc) {
            CXLogPPDebug("PluginPDF: Calling FPDF_CloseDocument");
            // The document goes before the record does, so GetBlock's parameter is still valid
            // while the document is being torn down.
            record->hFPDFDoc.reset();
        }
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Close() PDF plugin ecountered an unknown exception.");
    }
}

// Uses the document parsed by Open and does not touch the handle itself. A missing record or
// document is reported and counts as 0 pages.
int DLL_CALLCONV PageCount(FreeImageIO*, fi_handle, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    try {
        auto* record = static_cast<FIPDF*>(data);
        if (!record) {
            Output("FreeImage PageCount() PDF plugin data is invalid");
            return 0;
        }
        if (!record->hFPDFDoc) {
            Output("FreeImage PageCount() PDF plugin doc handle is invalid");
            return 0;
        }
        return record->hFPDFDoc->PageCount();
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage PageCount() PDF plugin encountered an unknown exception.");
    }
    return 0;
}

BOOL DLL_CALLCONV Validate(FreeImageIO* io, fi_handle handle)
{
    Entry(__PRETTY_FUNCTION__);
    BOOL valid = FALSE;
    try {
        CXLogPPDebug("Validate PDF seeking to start of file");
        // The signature must be the first four bytes of the file, so the handle is rewound first.
        // A file with other bytes ahead of "%PDF" is not accepted.
        if (io->seek_proc(handle, 0, SEEK_SET) != 0)
            return FALSE;
        CXLogPPDebug("Validate PDF reading PDF header");
        char header[4];
        if (io->read_proc(header, 1, 4, handle) < 4)
            return FALSE;
        CXLogPPDebug("Validate PDF comparing PDF header");
        valid = std::memcmp(header, "%PDF", 4) == 0 ? TRUE : FALSE;
    } catch (const CCXException& e) {
        Output(e.Text());
        valid = FALSE;
    } catch (...) {
        Output("FreeImage Validate() PDF plugin encountered an unknown exception.");
        valid = FALSE;
    }
    CXLogPPDebugF("Returning PDF Validate value of %d", valid);
    return valid;
}

// Bit 0 of flags selects display mode, which uses the adjustable display scale and obeys the pixel
// limit; otherwise the page is rendered at 300 dots per inch. The returned bitmap belongs to the
// caller, and each failure gives null after a message.
FIBITMAP* DLL_CALLCONV Load(FreeImageIO*, fi_handle, int page, int flags, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    try {
        float fPDFScale = (flags & 1) ? QvImage::GetPDFDisplayScale() : QvImage::GetPDFFullScale();
        CXLogPPDebugF("PluginPDF: fPDFScale = %f", fPDFScale);
        auto* record = static_cast<FIPDF*>(data);
        if (!record) {
            Output(std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. Input data parameter NULL.");
            return nullptr;
        }
        if (!record->hFPDFDoc) {
            Output(std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. No FDF Doc handle.");
            return nullptr;
        }
        // FreeImage_Load asks a plug-in for page -1: the first page, as the JBIG2 plug-in reads it.
        if (page == -1)
            page = 0;
        std::unique_ptr<pdf::CPdfPage> pdfPage = record->hFPDFDoc->LoadPage(page);
        if (!pdfPage) {
            CXLOG_REPORT(CXLOG_ERROR, "FPDF_LoadPage(pFIPDF->hFPDFDoc, " + std::to_string(page) + ") failed.");
            Output(std::string(kResource) + "FreeImage Load() PDF plugin failed to load PDF page. FPDF_LoadPage failed.");
            return nullptr;
        }
        CXLogPPDebug("PluginPDF: FPDF_LoadPage success");
        const double w = pdfPage->Width();
        const double h = pdfPage->Height();
        // Display mode bounds the page's area at 72 dots per inch by the pixel limit.
        const double limit = s_pixelLimit;
        // The root is the height of a page with the same proportions and the permitted area;
        // dividing by h gives the reduction. For 612 by 792 points and a limit of 121176, 121176 /
        // (612 / 792) is 156816, its root is 396, and 396 / 792 halves the scale. At 96 dots per
        // inch that turns 1.333 into 0.667 and the page into 408 by 528 pixels. Since the area
        // exceeds a positive limit, neither side can be zero in the divisions.
        if ((flags & 1) && limit > 0 && w * h > limit)
            fPDFScale = static_cast<float>(fPDFScale * (std::sqrt(limit / (w / h)) / h));
        // The conversion drops the fraction, so a side of less than one pixel becomes 0 and is
        // refused before rendering.
        int width = static_cast<int>(fPDFScale * w);
        int height = static_cast<int>(fPDFScale * h);
        CXLogPPDebugF("PluginPDF: Bitmap dimensions %d x %d", width, height);
        double xScale = fPDFScale;
        double yScale = fPDFScale;
        // Both sides must exceed the cap: a page of 7000 by 5000 pixels does not enter this
        // branch.
        if (QvImage::IsPDFSizeLimitEnabled() && width > QvImage::kPDFSizeCapWidth && height > QvImage::kPDFSizeCapHeight) {
            // The size has to be recorded before width and height are overwritten below. The other
            // branch leaves the recorded size as it was, so it describes the last render only
            // while WasPDFPageLimited() returns 1.
            QvImage::SetPDFPageFullSize(width, height);
            QvImage::SetPDFPageWasLimited(1);
            // The whole page is drawn into the capped size, not cut.
            xScale = xScale * QvImage::kPDFSizeCapWidth / width;
            // Each axis shrinks by its own ratio, so proportions may change: 12000 by 10200 halves
            // both scales, whereas 12000 by 6000 halves x and multiplies y by 0.85. The divisions
            // need the uncapped sizes, which is why width and height are replaced only afterwards.
            yScale = yScale * QvImage::kPDFSizeCapHeight / height;
            width = QvImage::kPDFSizeCapWidth;
            height = QvImage::kPDFSizeCapHeight;
        } else {
            QvImage::SetPDFPageWasLimited(0);
        }
        // A large page at 300 dots per inch would ask for any amount of memory.
        pdf::SPdfBitmap rendered;
        // The tests run from left to right, so Render is not called for an empty or oversized
        // page. Its own failure ends in the same message.
        if (width <= 0 || height <= 0 || width > QvImage::kMaxPageSide || height > QvImage::kMaxPageSide ||
            !pdfPage->Render(width, height, xScale, yScale, rendered)) {
            CXLOG_REPORT(CXLOG_ERROR, "CreateDIBSection(...) failed. The page of " + std::to_string(width) + " x " +
                                          std::to_string(height) + " pixels could not be rendered.");
            CXLogPPDebug("PluginPDF: Calling FPDF_ClosePage");
            Output(std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. CreateDIBSection() failed.");
            return nullptr;
        }
        CXLogPPDebug("PluginPDF: FPDF_RenderPage");
        // The owner holds the bitmap until Release() passes it to the caller at the end.
        SFIBitmapOwner bitmap{FreeImage_Allocate(width, height, 24)};
        if (!bitmap.bitmap) {
            CXLOG_REPORT(CXLOG_ERROR, "FreeImage_Allocate(" + std::to_string(width) + ", " + std::to_string(height) +
                                          ", 24) failed.");
            CXLogPPDebug("PluginPDF: Calling FPDF_ClosePage");
            Output(std::string(kResource) + "FreeImage Load() PDF plugin failed to create bitmap. FreeImage_Allocate failed.");
            return nullptr;
        }
        CXLogPPDebug("PluginPDF: FreeImage_Allocate success");
        // FreeImage keeps its lines bottom-up.
        const size_t rowBytes = size_t(width) * 3;
        for (int y = 0; y < height; ++y)
            std::memcpy(FreeImage_GetScanLine(bitmap.bitmap, height - 1 - y), rendered.Row(y), rowBytes);
        // FreeImage gives a new bitmap 2835 dots per metre, which is 72 per inch, so multiplying
        // by the scale yields the rendered resolution: at 300 dots per inch it becomes 11812. The
        // size cap does not enter into this value.
        FreeImage_SetDotsPerMeterX(bitmap.bitmap, static_cast<unsigned>(FreeImage_GetDotsPerMeterX(bitmap.bitmap) * fPDFScale));
        FreeImage_SetDotsPerMeterY(bitmap.bitmap, static_cast<unsigned>(FreeImage_GetDotsPerMeterY(bitmap.bitmap) * fPDFScale));
        // The original resolution is recorded as 300 for display renders too, whatever scale was
        // used.
        QvImage::CImageManagerBase::SetOriginalRes(bitmap.bitmap, 300.0);
        CXLogPPDebug("PluginPDF: Calling FPDF_ClosePage");
        return bitmap.Release();
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Load() PDF plugin encountered an unknown exception.");
    }
    return nullptr;
}

BOOL DLL_CALLCONV Save(FreeImageIO*, FIBITMAP*, fi_handle, int, int, void*)
{
    Entry(__PRETTY_FUNCTION__);
    return FALSE;
}

void ReadPixelLimit()
{
    // Clearing the limit first means that a missing key or an unusable value leaves display
    // renders unlimited.
    s_pixelLimit = 0;
    RegKeyHandle key;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, KEY_READ, key.Receive());
    if (opened != ERROR_SUCCESS) {
        CXLOG_REPORT(CXLOG_WARN,
                     "Failed to open HKEY_CURRENT_USER\\Software\\Quorvane, CRegKey::Open() returned " + std::to_string(opened));
        return;
    }
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // Only a nonzero REG_DWORD of full size is accepted; anything else counts as no limit.
    if (RegQueryValueExA(key.Get(), "PIXEL_LIMIT", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value && value != 0) {
        // Smaller settings are raised to this minimum, so a tiny value cannot shrink pages to
        // almost nothing.
        value = std::max<DWORD>(value, 53856);
        CXLOG_REPORT(CXLOG_INFO, "PDF pixel limit found. PDF bitmaps will be limited to " + std::to_string(value) +
                                     " pixels (@ 72 DPI).");
        // Load compares three quarters of the setting with the page area: the minimum of 53856
        // gives 40392, and 161568 gives 121176, a quarter of a 612 by 792 page. The log above
        // shows the setting before this factor.
        s_pixelLimit = value * 0.75;
    } else {
        CXLOG_REPORT(CXLOG_INFO, "PDF pixel limit not found. PDF bitmaps will not be limited.");
    }
}

} // namespace

void DLL_CALLCONV PDFInit(Plugin* plugin, int format_id)
{
    Entry(__PRETTY_FUNCTION__);
    s_format_id = format_id;
    plugin->format_proc = Format;
    plugin->description_proc = Description;
    plugin->extension_proc = Extension;
    plugin->open_proc = Open;
    plugin->close_proc = Close;
    plugin->pagecount_proc = PageCount;
    plugin->load_proc = Load;
    plugin->save_proc = Save;
    plugin->validate_proc = Validate;
    s_extensions = QvImage::PluginExtensions(IMAGE_PDF);
    // Started during registration, so that the library is running before FreeImage can call Open.
    pdf::StartLibrary();
    ReadPixelLimit();
}

namespace QvImage {

double GetPDFPixelLimit() { return s_pixelLimit; }
int GetPDFPluginFormat() { return s_format_id; }

// The read callback that Open gives the document, with the FIPDF record as param. Each call moves
// the handle's position, so reads on the same handle must not overlap.
size_t GetBlock(void* param, uint64_t position, uint8_t* buffer, size_t size)
{
    auto* record = static_cast<FIPDF*>(param);
    return record ? ReadAt(record->m_pIO, record->m_hHandle, position, buffer, size) : 0;
}

} // namespace QvImage
