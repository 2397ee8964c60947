/*
 * Lets FreeImage read and write JBIG2 through the codec's CDocument and CCompressor. JBig2Init
 * fills FreeImage's function table, and FreeImage then calls the local functions through it. On
 * loading, the document pulls bytes through the decompressor source and pushes a page out through
 * BeginPage and WriteLine, after which DetachBitmap yields the result; saving runs the other way,
 * from the bitmap source to the file destination. No parsed state is kept between calls, so
 * counting pages and loading each start a document of their own. Exceptions raised by the codec
 * end in the entry that called it and become a message and a failure value.
 */
#include "images/codecs/PluginJBIG2.h"

#include "fileutil/text/ImageFileTypes.h"
#include "images/codecs/QvImage.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/jbig2/Jbig2FileWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Messages are reported under this number, which is FIF_UNKNOWN until JBig2Init stores the one
// FreeImage assigned.
int s_format_id = FIF_UNKNOWN;
// Extension() hands out a pointer into this string, so it has to live as long as the plug-in and
// must not be changed while that pointer is in use.
std::string s_extensions;

void Entry(const char* signature, const char* trace)
{
    CXLogPPDebug(signature);
    CXLOG_REPORT(CXLOG_DEBUG, trace);
}

// The text goes through "%s" because an exception's text may itself hold percent signs, which
// would otherwise be read as format directives.
void Output(const char* text) { FreeImage_OutputMessageProc(s_format_id, "%s", text); }

const char* DLL_CALLCONV Format()
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    return "JBIG2";
}

const char* DLL_CALLCONV Description()
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    return "Joint Bi-level Image Group 2";
}

const char* DLL_CALLCONV Extension()
{
    Entry(__PRETTY_FUNCTION__, "PluginJBIG2");
    return s_extensions.c_str();
}

// Nothing is read at opening: the I/O table itself is the plug-in data.
void* DLL_CALLCONV Open(FreeImageIO* io, fi_handle, BOOL)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    return io;
}

// The plug-in data is the caller's own I/O table, so there is nothing to release here.
void DLL_CALLCONV Close(FreeImageIO*, fi_handle, void*) { Entry(__PRETTY_FUNCTION__, "JBIG2"); }

// Parses the document from the handle on each call, since Open keeps nothing. A document that
// makes the codec throw counts as 0 pages.
int DLL_CALLCONV PageCount(FreeImageIO* io, fi_handle handle, void*)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    int pages = 0;
    try {
        CFIJB2DecompressorSource source(io, handle);
        JBIG2::CDocument document;
        document.Start(source);
        pages = document.GetNumberOfPages();
        document.End();
    } catch (const CCXException& e) {
        Output(e.Text().c_str());
        pages = 0;
    } catch (...) {
        Output("FreeImage PageCount() JBIG2 plugin ecountered an unknown exception.");
        pages = 0;
    }
    CXLogPPDebugF("Returning page count %d", pages);
    return pages;
}

BOOL DLL_CALLCONV Validate(FreeImageIO* io, fi_handle handle)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    BOOL valid = FALSE;
    try {
        uint8_t header[8];
        // Seeking first makes the test independent of where the handle stands. A missing table, a
        // failed seek or fewer than 8 bytes leaves the answer FALSE, and the header is compared
        // only once it is completely filled.
        if (io && io->seek_proc(handle, 0, SEEK_SET) == 0 && io->read_proc(header, 1, 8, handle) == 8)
            valid = std::memcmp(header, jbig2::kFileHeaderId, 8) == 0 ? TRUE : FALSE;
    } catch (const CCXException& e) {
        Output(e.Text().c_str());
        valid = FALSE;
    } catch (...) {
        Output("FreeImage Validate() JBIG2 plugin ecountered an unknown exception.");
        valid = FALSE;
    }
    CXLogPPDebugF("Returning Validate value of %d", valid);
    return valid;
}

FIBITMAP* DLL_CALLCONV Load(FreeImageIO* io, fi_handle handle, int page, int, void*)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    try {
        CFIJB2DecompressorSource source(io, handle);
        CFIBitmapJB2DecompressorDestination destination;
        JBIG2::CDocument document;
        document.Start(source);
        // FreeImage passes page -1 when no particular page is asked for; it is read as index 0.
        document.DecompressPage(page == -1 ? 0 : static_cast<uint32_t>(page), destination);
        document.End();
        // Detaching comes last on purpose: if Start, DecompressPage or End throws, the destination
        // still owns the bitmap and its destructor frees it.
        return destination.DetachBitmap();
    } catch (const CCXException& e) {
        Output(e.Text().c_str());
    } catch (...) {
        Output("FreeImage Load() JBIG2 plugin ecountered an unknown exception.");
    }
    return nullptr;
}

// The bitmap stays the caller's: the source adapter only borrows it and has no destructor that
// would unload it. TRUE is returned only when Compress comes back without throwing.
BOOL DLL_CALLCONV Save(FreeImageIO* io, FIBITMAP* dib, fi_handle handle, int, int, void*)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
    try {
        CFIBitmapJB2CompressorSource source(dib);
        CFIJB2CompressorDestination destination(io, handle);
        JBIG2::CCompressor compressor;
        compressor.Compress(source, destination);
        return TRUE;
    } catch (const CCXException& e) {
        Output(e.Text().c_str());
    } catch (...) {
        Output("FreeImage Save() JBIG2 plugin ecountered an unknown exception.");
    }
    return FALSE;
}

} // namespace

void DLL_CALLCONV JBig2Init(Plugin* plugin, int format_id)
{
    Entry(__PRETTY_FUNCTION__, "JBIG2");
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
    s_extensions = QvImage::PluginExtensions(IMAGE_JBIG2);
}

// Each read carries its absolute offset and seeks for itself, so the codec may ask for blocks in
// any order.
size_t CFIJB2DecompressorSource::Read(uint8_t* buffer, size_t offset, size_t length)
{
    return buffer ? QvImage::ReadAt(m_io, m_handle, offset, buffer, length) : 0;
}

CFIBitmapJB2DecompressorDestination::~CFIBitmapJB2DecompressorDestination()
{
    if (m_pBitmap)
        FreeImage_Unload(m_pBitmap);
}

void CFIBitmapJB2DecompressorDestination::BeginPage(JBIG2::CDocument& document)
{
    // A destination used for a second page drops the first bitmap, so it owns at most one at a
    // time.
    if (m_pBitmap) {
        FreeImage_Unload(m_pBitmap);
        m_pBitmap = nullptr;
    }
    const int32_t height = document.GetPageHeight();
    const int32_t width = document.GetPageWidth();
    if (width <= 0 || height <= 0 || width > QvImage::kMaxPageSide || height > QvImage::kMaxPageSide)
        JBIG2::ThrowError("Compress", JBIG2::kNoCode, "Unable to allocate FreeImage bitmap");
    m_pBitmap = FreeImage_Allocate(width, height, 1);
    if (!m_pBitmap)
        JBIG2::ThrowError("Compress", JBIG2::kNoCode, "Unable to allocate FreeImage bitmap");
    RGBQUAD* palette = FreeImage_GetPalette(m_pBitmap);
    // WriteLine copies the codec's bits unchanged, so the palette alone gives them their meaning:
    // a 0 bit shows white and a 1 bit black.
    palette[0].rgbRed = palette[0].rgbGreen = palette[0].rgbBlue = 255;
    palette[1].rgbRed = palette[1].rgbGreen = palette[1].rgbBlue = 0;
    const int32_t x = document.GetPageXResolution();
    const int32_t y = document.GetPageYResolution();
    // The page's resolutions are passed on without conversion, so they are taken as dots per
    // metre.
    FreeImage_SetDotsPerMeterX(m_pBitmap, static_cast<unsigned>(x));
    FreeImage_SetDotsPerMeterY(m_pBitmap, static_cast<unsigned>(y));
}

void CFIBitmapJB2DecompressorDestination::WriteLine(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t)
{
    if (!m_pBitmap || !line)
        return;
    const uint32_t height = FreeImage_GetHeight(m_pBitmap);
    if (index >= height)
        return;
    // The smaller of the two widths bounds the copy, so a line longer than the bitmap is wide
    // cannot run past its scan line.
    const uint32_t bits = std::min<uint32_t>(bitLength, FreeImage_GetWidth(m_pBitmap));
    BYTE* target = FreeImage_GetScanLine(m_pBitmap, static_cast<int>(height - 1 - index));
    std::memcpy(target, line, bits / 8);
    // Keeps the leftmost bits of the last byte. With 3 bits left, 0xFF00 >> 3 is 0x1FE0, whose low
    // byte 0xE0 selects the top three bits; the rest become 0, which is white.
    if (bits % 8)
        target[bits / 8] = static_cast<BYTE>(line[bits / 8] & (0xFF00 >> (bits % 8)));
}

FIBITMAP* CFIBitmapJB2DecompressorDestination::DetachBitmap()
{
    // Ownership passes to the caller; clearing the member keeps the destructor from unloading the
    // same bitmap.
    FIBITMAP* bitmap = m_pBitmap;
    m_pBitmap = nullptr;
    return bitmap;
}

uint32_t CFIBitmapJB2CompressorSource::GetWidth() { return FreeImage_GetWidth(m_pBitmap); }
uint32_t CFIBitmapJB2CompressorSource::GetHeight() { return FreeImage_GetHeight(m_pBitmap); }
// Counts the bytes that hold pixels, without the padding to four bytes: a one-bit line of 2550
// pixels gives 319, although its scan line takes 320.
uint32_t CFIBitmapJB2CompressorSource::GetBytesPerLine() { return FreeImage_GetLine(m_pBitmap); }
uint32_t CFIBitmapJB2CompressorSource::GetXResolution() { return FreeImage_GetDotsPerMeterX(m_pBitmap); }
uint32_t CFIBitmapJB2CompressorSource::GetYResolution() { return FreeImage_GetDotsPerMeterY(m_pBitmap); }
uint32_t CFIBitmapJB2CompressorSource::GetBitsPerPixel() { return FreeImage_GetBPP(m_pBitmap); }
uint32_t CFIBitmapJB2CompressorSource::GetColorsUsed() { return FreeImage_GetColorsUsed(m_pBitmap); }
int CFIBitmapJB2CompressorSource::GetColorType() { return static_cast<int>(FreeImage_GetColorType(m_pBitmap)); }

// Turns the codec's top-down index into FreeImage's bottom-up one, as WriteLine does in the other
// direction. An index past the last line yields a line of zeros, and the copy never reads beyond
// the bitmap's own line.
void CFIBitmapJB2CompressorSource::GetLine(uint8_t* buffer, uint32_t length, uint32_t index)
{
    const uint32_t height = FreeImage_GetHeight(m_pBitmap);
    const BYTE* line = index < height ? FreeImage_GetScanLine(m_pBitmap, static_cast<int>(height - 1 - index)) : nullptr;
    if (!line) {
        std::memset(buffer, 0, length);
        return;
    }
    std::memcpy(buffer, line, std::min<uint32_t>(length, FreeImage_GetLine(m_pBitmap)));
}

size_t CFIJB2CompressorDestination::Write(const uint8_t* data, size_t offset, size_t length)
{
    // seek_proc takes a long, so an offset that does not fit is refused before the cast could
    // change it. A return of 0 tells the codec that nothing was written.
    if (!m_io || !data || offset > static_cast<size_t>(LONG_MAX) ||
        m_io->seek_proc(m_handle, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    // write_proc counts in 32 bits, so a longer block is written only in part and the returned
    // count shows how much. The cast is needed because its buffer parameter is not const.
    return m_io->write_proc(const_cast<uint8_t*>(data), 1, static_cast<unsigned>(std::min<size_t>(length, UINT32_MAX)),
                            m_handle);
}
