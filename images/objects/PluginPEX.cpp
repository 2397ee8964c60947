/*
 * Lets FreeImage read a PEX container as a multi-page image. PEXInit fills in the plug-in's
 * procedures and reads the size limits; Open then creates the SPexData that FreeImage passes to
 * PageCount and Load and finally to Close, which deletes it. Load finds the container's file
 * behind a document page and has FreeImage decode that file in its own format. The procedures that
 * work on a container catch exceptions and report them as messages, so that none unwinds through
 * FreeImage. The format number, the limits and the learned file table are shared by all open
 * files.
 */
#include "images/objects/PluginPEX.h"

#include "images/codecs/FIBitmapOwner.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/files/XFileSys.h"
#include "images/codecs/ImageManagerBase.h"
#include "images/codecs/QvImage.h"
#include "images/objects/CQvImageFIImpl.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Stays FIF_UNKNOWN until PEXInit runs; messages and the file table probe both depend on it.
std::atomic<int> s_format_id{FIF_UNKNOWN};
// In pixels per page; 0 means no limit.
std::atomic<uint32_t> s_pixelLimit{0};
// In dots per metre, the unit FreeImage bitmaps carry; 0 means no limit.
std::atomic<uint32_t> s_resolutionLimit{0};

// This mark and the next go in front of a message to tell damaged content from a failure to load
// or hold a page.
constexpr const char* kDamaged = "<OpenContentErr>eOpenFailContentDamaged</OpenContentErr>";
constexpr const char* kResource = "<OpenContentErr>eOpenFailResource</OpenContentErr>";

void Entry(const char* signature)
{
    CXLogPPDebug(signature);
    CXLOG_REPORT(CXLOG_DEBUG, "PluginPEX");
}

// The text is passed as an argument and not as the format, because file paths in it may contain
// percent signs.
void Output(const std::string& text) { FreeImage_OutputMessageProc(s_format_id, "%s", text.c_str()); }

// The factory takes the open file of FreeImage's own file I/O, whose handle is a FILE*. Any other
// I/O table (a memory load) has its bytes copied through the table into a temporary file, which
// is opened instead; a foreign handle is never taken for a FILE*.
struct SFileProcs {
    FI_ReadProc read = nullptr;
    FI_WriteProc write = nullptr;
    FI_SeekProc seek = nullptr;
    FI_TellProc tell = nullptr;
    // An unlearned table has a null read and matches nothing, so a failed probe only means that
    // streams are copied.
    bool Matches(const FreeImageIO* io) const
    {
        return read && io->read_proc == read && io->write_proc == write && io->seek_proc == seek &&
               io->tell_proc == tell;
    }
};

// Written by Open during the probe. The write happens inside call_once, so a thread that has come
// through LearnFreeImageFileIO sees the complete table.
SFileProcs s_freeImageFileProcs;
// Kept per thread, so that a real Open running on another thread at the same moment is not taken
// for the probe.
thread_local bool t_probing = false;

// FreeImage's own file table is not exported: a multi-page open of a small file of our own shows
// it to the plug-in's Open once, which notes it and opens nothing.
void LearnFreeImageFileIO()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (s_format_id == FIF_UNKNOWN)
            return;
        XFileSys files;
        std::string probe;
        // The file has to exist, because FreeImage opens it before it calls the plug-in.
        files.CreateUniqueTempFile("PEXP", probe, ".pex");
        if (probe.empty())
            return;
        // Raised around both the open and the close: Open returns no data during the probe, and
        // without the flag PageCount and Close would report that as an error.
        t_probing = true;
        if (FIMULTIBITMAP* opened = FreeImage_OpenMultiBitmap(static_cast<FREE_IMAGE_FORMAT>(s_format_id.load()),
                                                              probe.c_str(), FALSE, TRUE, FALSE, 0))
            FreeImage_CloseMultiBitmap(opened, 0);
        t_probing = false;
        files.Remove(probe.c_str());
    });
}

// True when the handle is a FILE*. The program's own procedures are compared first, so the probe
// runs only once some other table turns up.
bool IsFileIO(FreeImageIO* io)
{
    if (io->read_proc == QvImage::FileReadProc && io->seek_proc == QvImage::FileSeekProc &&
        io->tell_proc == QvImage::FileTellProc)
        return true;
    LearnFreeImageFileIO();
    return s_freeImageFileProcs.Matches(io);
}

// A copy of a foreign stream's bytes in a temporary file, removed with the object.
class CStreamCopy {
public:
    CStreamCopy() = default;
    // Also cleans up after a Copy that failed half way, as the path is stored before the first
    // byte is written.
    ~CStreamCopy()
    {
        if (!m_strPath.empty())
            XFileSys().Remove(m_strPath.c_str());
    }
    // Two objects with one path would each remove the file, the first while the second still needs
    // it.
    CStreamCopy(const CStreamCopy&) = delete;
    CStreamCopy& operator=(const CStreamCopy&) = delete;

    bool Copy(FreeImageIO* io, fi_handle handle)
    {
        XFileSys files;
        files.CreateUniqueTempFile("PEXS", m_strPath, ".pex");
        std::string os;
        if (m_strPath.empty() || !XOSPath(m_strPath, os))
            return false;
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(os.c_str(), "wb"), std::fclose);
        // Back to the start, since the check of the signature has moved the stream on by four
        // bytes.
        if (!out || io->seek_proc(handle, 0, SEEK_SET) != 0)
            return false;
        char buffer[65536];
        for (;;) {
            // With an item size of 1 the result is a count of bytes, so a short last block is
            // written at its true length.
            const unsigned got = io->read_proc(buffer, 1, sizeof buffer, handle);
            if (got == 0)
                break;
            if (std::fwrite(buffer, 1, got, out.get()) != got)
                return false;
        }
        // Flushed here because the result of the later fclose is dropped: a disk that fills up on
        // the last buffered bytes must still count as a failure.
        return std::fflush(out.get()) == 0;
    }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

// The plug-in data: the PEX file object, and the copy it was opened on when the bytes came
// through a foreign table (the object reads the container on demand).
struct SPexData {
    // Set in each SPexData that OpenPex returns, so PageCount and Load use it without a test.
    std::unique_ptr<IPEXFile> pex;
    std::unique_ptr<CStreamCopy> copy;
};

// Gives null when the container cannot be opened, and may also throw; the callers handle both. The
// stream's position is not restored afterwards.
std::unique_ptr<SPexData> OpenPex(FreeImageIO* io, fi_handle handle)
{
    auto data = std::make_unique<SPexData>();
    if (IsFileIO(io)) {
        data->pex = CPEXFileFactory::OpenImagePEXFileWithHandle(static_cast<FILE*>(handle));
    } else {
        // Only a zip container can be a PEX file: anything else is not copied.
        char signature[4] = {};
        // Exactly four bytes are compared with the mark of a zip's first local entry. An archive
        // without entries starts differently and is refused as well.
        if (io->seek_proc(handle, 0, SEEK_SET) != 0 || io->read_proc(signature, 1, 4, handle) != 4 ||
            std::string(signature, 4) != std::string("PK\x03\x04", 4))
            return nullptr;
        data->copy = std::make_unique<CStreamCopy>();
        if (!data->copy->Copy(io, handle))
            return nullptr;
        data->pex = CPEXFileFactory::OpenImagePEXFile(data->copy->Path().c_str());
    }
    // When the factory gives no object, the data is destroyed on return and its temporary copy is
    // removed with it.
    return data->pex ? std::move(data) : nullptr;
}

const char* DLL_CALLCONV Format()
{
    Entry(__PRETTY_FUNCTION__);
    return "PEX";
}

const char* DLL_CALLCONV Description()
{
    Entry(__PRETTY_FUNCTION__);
    return "Portable Exhibit Format";
}

const char* DLL_CALLCONV Extension()
{
    Entry(__PRETTY_FUNCTION__);
    return "pex";
}

// The returned pointer belongs to FreeImage until it comes back to Close. Null means the file
// could not be opened, with a message saying why except during the probe.
void* DLL_CALLCONV Open(FreeImageIO* io, fi_handle handle, BOOL)
{
    Entry(__PRETTY_FUNCTION__);
    if (t_probing) {
        // Only the procedures are noted; the probe file's handle is left alone.
        s_freeImageFileProcs = SFileProcs{io->read_proc, io->write_proc, io->seek_proc, io->tell_proc};
        return nullptr;
    }
    try {
        std::unique_ptr<SPexData> data = OpenPex(io, handle);
        if (!data) {
            Output(std::string(kDamaged) + "FreeImage Open() unable to open PEX file.");
            return nullptr;
        }
        return data.release();
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Open() PEX plugin ecountered an unknown exception.");
    }
    return nullptr;
}

void DLL_CALLCONV Close(FreeImageIO*, fi_handle, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    if (t_probing)
        return;
    try {
        if (!data) {
            Output("FreeImage Close() PEX plugin data is invalid");
            return;
        }
        delete static_cast<SPexData*>(data);
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Close() PEX plugin ecountered an unknown exception.");
    }
}

int DLL_CALLCONV PageCount(FreeImageIO*, fi_handle, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    int count = 0;
    if (t_probing)
        return 0;
    try {
        if (!data) {
            Output("FreeImage PageCount() PEX plugin data is invalid");
        } else {
            // The count comes from the container's record, without opening any page file. It is
            // capped at INT32_MAX because a larger unsigned value would turn negative in the int
            // returned. A record that cannot be read gives 0 and a message.
            CPexAuxData auxData;
            if (!static_cast<SPexData*>(data)->pex->ReadAuxData(&auxData, 5))
                Output(std::string(kDamaged) + "FreeImage PageCount() PEX plugin unable to read PEX AuxData");
            else
                count = static_cast<int>(std::min<uint32_t>(auxData.m_nDocumentPageCount, INT32_MAX));
        }
    } catch (const CCXException& e) {
        Output(e.Text());
        count = 0;
    } catch (...) {
        Output("FreeImage PageCount() PEX plugin ecountered an unknown exception.");
        count = 0;
    }
    CXLogPPDebugF("Returning page count of %d", count);
    return count;
}

// Tests a file by really opening it, so a foreign stream that starts like a zip is copied in full
// for the answer, and a refusal also sends a message.
BOOL DLL_CALLCONV Validate(FreeImageIO* io, fi_handle handle)
{
    Entry(__PRETTY_FUNCTION__);
    BOOL valid = FALSE;
    try {
        CXLogPPDebug("Opening CPEXFileFactory::OpenImagePEXFileWithHandle");
        // The opened data is a temporary that is gone once the condition has been evaluated, so
        // nothing stays open and Open has to start afresh.
        if (OpenPex(io, handle)) {
            CXLogPPDebug("Validate PEX returning TRUE");
            valid = TRUE;
        } else {
            Output(std::string(kDamaged) + "FreeImage Open() unable to open PEX file.");
        }
    } catch (const CCXException& e) {
        Output(e.Text());
        valid = FALSE;
    } catch (...) {
        Output("FreeImage Validate() PEX plugin ecountered an unknown exception.");
        valid = FALSE;
    }
    CXLogPPDebugF("Returning PEX Validate value of %d", valid);
    return valid;
}

// The multi-page bitmap of a page file with its locked page; both released unchanged.
struct SMultiPage {
    FIMULTIBITMAP* multi = nullptr;
    FIBITMAP* page = nullptr;
    ~SMultiPage()
    {
        // The page must be unlocked before its multi-page bitmap is closed, as it belongs to that
        // bitmap.
        if (page)
            FreeImage_UnlockPage(multi, page, FALSE);
        if (multi)
            FreeImage_CloseMultiBitmap(multi, 0);
    }
};

// FreeImage's own readers allocate what a page file's header claims: its size is read first
// (without pixels, where the reader can) and a page wider or higher than the library's bound, or
// of more than 256 MB of pixels, is refused before it is decoded. The program's plug-ins bound
// their pages themselves.
bool PageWithinBounds(FREE_IMAGE_FORMAT format, const CString& path, int pageInFile)
{
    // Formats whose reader cannot skip the pixels pass unchecked, since reading their header would
    // mean the full decode this test is there to avoid.
    if (format == QvImage::GetJBIG2Format() || format == QvImage::GetPDFFormat() || format == QvImage::GetPEXFormat() ||
        !FreeImage_FIFSupportsNoPixels(format))
        return true;
    FIBITMAP* header = nullptr;
    FIMULTIBITMAP* multi = nullptr;
    // The page asked for is measured, not the first one, as pages of one file may differ in size.
    if (QvImage::CQvImageFIImpl::IsMultiPage(format)) {
        multi = FreeImage_OpenMultiBitmap(format, path.GetString(), FALSE, TRUE, FALSE, FIF_LOAD_NOPIXELS);
        header = multi ? FreeImage_LockPage(multi, pageInFile) : nullptr;
    } else {
        header = FreeImage_Load(format, path.GetString(), FIF_LOAD_NOPIXELS);
    }
    // Without a header the load itself fails and says so.
    bool within = true;
    if (header) {
        // 64-bit values keep the product from wrapping. A page of 20000 x 10000 at 24 bits needs
        // 600,000,000 bytes and is refused, the bound being 268,435,456; at 8 bits it needs
        // 200,000,000 and passes if its sides do.
        const uint64_t width = FreeImage_GetWidth(header);
        const uint64_t height = FreeImage_GetHeight(header);
        const uint64_t bytes = width * height * std::max<unsigned>(FreeImage_GetBPP(header), 1) / 8;
        within = width <= uint64_t(QvImage::kMaxPageSide) && height <= uint64_t(QvImage::kMaxPageSide) &&
                 bytes <= (uint64_t(256) << 20);
        // A locked page is given back to its multi-page bitmap; only a bitmap loaded by itself is
        // unloaded.
        if (multi)
            FreeImage_UnlockPage(multi, header, FALSE);
        else
            FreeImage_Unload(header);
    }
    if (multi)
        FreeImage_CloseMultiBitmap(multi, 0);
    return within;
}

// The page entry holding a document page and the page inside its file, from the record's
// document-page map; false when no entry holds it.
bool MapPage(const CPexAuxData& data, int page, uint32_t& entry, int& pageInFile)
{
    if (page < 0)
        return false;
    // The map is keyed by each entry's first document page, so the entry wanted is the one before
    // the first key above the page. With entries at 0 (3 pages) and 3 (2 pages), page 4 steps back
    // to key 3 at offset 1, the second page of that file.
    auto it = data.m_mapDocumentPages.upper_bound(static_cast<uint32_t>(page));
    if (it == data.m_mapDocumentPages.begin())
        return false;
    --it;
    const uint32_t offset = static_cast<uint32_t>(page) - it->first;
    // Catches pages past the end or in a gap: in the same example page 5 has offset 2, and that
    // entry has only 2 pages.
    if (offset >= it->second.nPages)
        return false;
    // The map holds a pointer, while GetFile and GetPage take a position, so the entry is looked
    // up by identity.
    for (size_t i = 0; i < data.m_ppPages.size(); ++i)
        if (data.m_ppPages[i].get() == it->second.pPage) {
            entry = static_cast<uint32_t>(i);
            pageInFile = static_cast<int>(offset);
            return true;
        }
    return false;
}

// Decodes one document page and returns a bitmap the caller owns, or null after a message. The
// steps are: map the page to a file, choose the format by the file's name, check the size, decode,
// scale down if a limit applies, and invert if the TIFF asks for it.
FIBITMAP* LoadPage(IPEXFile& pex, int page, int flags)
{
    CPexAuxData data;
    if (!pex.ReadAuxData(&data, 5)) {
        Output(std::string(kDamaged) + "FreeImage Load() PEX plugin unable to read PEX AuxData.");
        return nullptr;
    }
    // FreeImage's single-image load asks for page -1: the first page, as the other plug-ins read it.
    if (page == -1)
        page = 0;
    uint32_t entry = 0;
    int pageInFile = 0;
    CString path;
    if (!MapPage(data, page, entry, pageInFile) || !pex.GetFile(entry, path)) {
        Output(std::string(kDamaged) + "FreeImage Load() PEX plugin unable to get PEX image file.");
        return nullptr;
    }
    const CPexAuxDataPage* pageEntry = data.GetPage(entry);
    // 0 stands for no recorded resolution, in which case an unscaled bitmap gets no SetOriginalRes
    // call.
    const int nativeDpi = pageEntry ? pageEntry->m_nNativeDPI : 0;
    // Start-up leaves only the system's page formats enabled: a page file of any other format
    // is refused like a file of that format opened alone.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.GetString());
    if (format == FIF_UNKNOWN) {
        CString message;
        message.Format("Unable to load file \"%s\". It is not in the required format.", path.GetString());
        Output(message.str());
        return nullptr;
    }

    if (!PageWithinBounds(format, path, pageInFile)) {
        CXLOG_REPORT(CXLOG_ERROR, "The page " + std::to_string(pageInFile) + " of " + path.str() +
                                      " is larger than a page may be. The file may be too large to load.");
        Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to load bitmap.");
        return nullptr;
    }
    // Frees the bitmap on the early returns; Release at the end hands it to the caller.
    SFIBitmapOwner result;
    if (QvImage::CQvImageFIImpl::IsMultiPage(format)) {
        SMultiPage file;
        // Load flags mean different things to different FreeImage readers, so the caller's flags
        // go only to the PDF reader. Pages from multi-page files are not scaled below; the limits
        // are applied only to single-image files.
        const int fileFlags = format == QvImage::GetPDFFormat() ? flags : 0;
        file.multi = FreeImage_OpenMultiBitmap(format, path.GetString(), FALSE, TRUE, FALSE, fileFlags);
        if (!file.multi) {
            CXLOG_REPORT(CXLOG_ERROR, "FreeImage_OpenMultiBitmap(" + std::to_string(format) + ", " + path.str() +
                                          ", FALSE, TRUE, FALSE, " + std::to_string(fileFlags) + ") failed.");
            Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to load MultiBitmap.");
            return nullptr;
        }
        file.page = FreeImage_LockPage(file.multi, pageInFile);
        if (!file.page) {
            CXLOG_REPORT(CXLOG_ERROR, "FreeImage_LockPage(" + path.str() + ", " + std::to_string(pageInFile) + ") failed.");
            Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to lock MultiBitmap page.");
            return nullptr;
        }
        // The locked page goes away when file closes the document at the end of this block, so an
        // independent copy is returned.
        result.bitmap = FreeImage_Clone(file.page);
        if (!result.bitmap) {
            CXLOG_REPORT(CXLOG_ERROR, "FreeImage_Clone(" + path.str() + ", page " + std::to_string(pageInFile) + ") failed.");
            Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to clone MultiBitmap page.");
            return nullptr;
        }
        if (nativeDpi)
            QvImage::CImageManagerBase::SetOriginalRes(result.bitmap, nativeDpi);
    } else {
        result.bitmap = FreeImage_Load(format, path.GetString(), 0);
        if (!result.bitmap) {
            CXLOG_REPORT(CXLOG_ERROR, "FreeImage_Load(" + std::to_string(format) + ", " + path.str() +
                                          ", 0) failed. The file may be too large to load.");
            Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to load bitmap.");
            return nullptr;
        }
        const uint32_t width = FreeImage_GetWidth(result.bitmap);
        const uint32_t height = FreeImage_GetHeight(result.bitmap);
        const uint32_t xRes = FreeImage_GetDotsPerMeterX(result.bitmap);
        const uint32_t yRes = FreeImage_GetDotsPerMeterY(result.bitmap);
        float factor = 1.0f;
        // Without this bit the page keeps its full size whatever the limits say.
        if (flags & 1) {
            const uint32_t resolutionLimit = s_resolutionLimit;
            uint32_t w = width;
            uint32_t h = height;
            // The horizontal resolution decides for both axes, which keeps the proportions. With a
            // limit of 5906 and a page at 11811 dots per metre the factor is about 0.50004, so
            // 2550 x 3300 pixels become 1275 x 1650.
            if (resolutionLimit != 0 && xRes > resolutionLimit) {
                factor = static_cast<float>(static_cast<double>(resolutionLimit) / xRes);
                if (factor != 1.0f) {
                    w = static_cast<uint32_t>(width * factor);
                    h = static_cast<uint32_t>(height * factor);
                }
            }
            // The pixel limit is tested on the size left after the resolution limit, so the result
            // combines both reductions.
            factor = QvImage::ApplyPixelLimit(w, h, factor, s_pixelLimit);
        }
        if (factor == 1.0f) {
            if (nativeDpi)
                QvImage::CImageManagerBase::SetOriginalRes(result.bitmap, nativeDpi);
        } else {
            // Cutting off the fraction can leave 0 for a very thin image: one row at a factor of
            // 0.5. No scaling is tried then.
            const int scaledWidth = static_cast<int>(width * factor);
            const int scaledHeight = static_cast<int>(height * factor);
            FIBITMAP* scaled = scaledWidth > 0 && scaledHeight > 0
                                   ? FreeImage_Rescale(result.bitmap, scaledWidth, scaledHeight, FILTER_BOX)
                                   : nullptr;
            // Not fatal: the message is sent, and the page is returned at its full size.
            if (!scaled) {
                CXLOG_REPORT(CXLOG_ERROR, "FreeImage_Rescale(" + std::to_string(scaledWidth) + ", " +
                                              std::to_string(scaledHeight) + ", FILTER_BOX) failed.");
                Output(std::string(kResource) + "FreeImage Load() PEX plugin unable to rescale bitmap.");
            } else {
                // Single precision, as the factor is kept.
                FreeImage_SetDotsPerMeterX(scaled, static_cast<unsigned>(static_cast<float>(xRes) * factor));
                FreeImage_SetDotsPerMeterY(scaled, static_cast<unsigned>(static_cast<float>(yRes) * factor));
                // The owner frees only the pointer it holds at the end, so the old bitmap is
                // unloaded before it is replaced.
                FreeImage_Unload(result.bitmap);
                result.bitmap = scaled;
                // Records the resolution from before the scaling, taken from the container if it
                // has one, else from the bitmap: 11811 dots per metre * 0.0254 is about 300 DPI.
                QvImage::CImageManagerBase::SetOriginalRes(scaled, nativeDpi ? double(nativeDpi) : xRes * 0.0254);
            }
        }
    }
    // The path is needed because the test goes by the page's file, not by the decoded bitmap.
    if (format == FIF_TIFF && QvImage::CImageManagerBase::IsInvertedTiffPage(pageInFile, path.GetString())) {
        CXLOG_REPORT(CXLOG_INFO, "Inverting TIFF file.");
        FreeImage_Invert(result.bitmap);
    }
    return result.Release();
}

FIBITMAP* DLL_CALLCONV Load(FreeImageIO*, fi_handle, int page, int flags, void* data)
{
    Entry(__PRETTY_FUNCTION__);
    FIBITMAP* bitmap = nullptr;
    try {
        if (!data)
            Output("FreeImage Load() PEX plugin data is invalid.");
        else
            bitmap = LoadPage(*static_cast<SPexData*>(data)->pex, page, flags);
    } catch (const CCXException& e) {
        Output(e.Text());
    } catch (...) {
        Output("FreeImage Load() PEX plugin ecountered an unknown exception.");
    }
    CXLogPPDebugF("Load %s", bitmap ? "success" : "failure");
    return bitmap;
}

// Both limits start at 0, so a missing key or value leaves that limit off. PEXInit is the only
// caller, so a changed registry value has no effect on limits already read.
void ReadLimits()
{
    s_pixelLimit = 0;
    s_resolutionLimit = 0;
    RegKeyHandle key;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, KEY_READ, key.Receive());
    if (opened != ERROR_SUCCESS) {
        CXLOG_REPORT(CXLOG_WARN,
                     "Failed to open HKEY_CURRENT_USER\\Software\\Quorvane, CRegKey::Open() returned " + std::to_string(opened));
        return;
    }
    // Accepts only a nonzero REG_DWORD of full size; a value stored as text, or as 0, counts as
    // not found.
    auto readDword = [&](const char* name, DWORD& value) {
        DWORD type = 0;
        DWORD size = sizeof value;
        return RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                   ERROR_SUCCESS &&
               type == REG_DWORD && size == sizeof value && value != 0;
    };
    DWORD pixels = 0;
    if (readDword("PIXEL_LIMIT", pixels)) {
        // Smaller settings are raised to this floor: 1000 becomes 53856.
        pixels = std::max<DWORD>(pixels, 53856);
        CXLOG_REPORT(CXLOG_INFO, "Pixel limit found. Bitmaps will be limited to " + std::to_string(pixels) + " pixels.");
        s_pixelLimit = pixels;
    } else {
        CXLOG_REPORT(CXLOG_INFO, "PDF pixel limit not found. PDF bitmaps will not be limited.");
    }
    DWORD dpi = 0;
    if (readDword("DPI_LIMIT", dpi)) {
        dpi = std::max<DWORD>(dpi, 32);
        CXLOG_REPORT(CXLOG_INFO, "DPI limit found, bitmaps will be limited to " + std::to_string(dpi) + " DPI.");
        // Converts to dots per metre, the extra 1 making up for rounding: 150 DPI gives 5906.5,
        // stored as 5906, so an image of exactly 150 DPI, at 5905 or 5906, is not scaled.
        s_resolutionLimit = static_cast<uint32_t>(dpi * 39.37 + 1.0);
    } else {
        CXLOG_REPORT(CXLOG_INFO, "DPI limit not found, bitmaps will not be limited.");
    }
}

} // namespace

// Called by FreeImage during registration with the number it assigned. Procedures not set here
// stay empty, so the format can be read but not written.
void DLL_CALLCONV PEXInit(Plugin* plugin, int format_id)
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
    plugin->validate_proc = Validate;
    ReadLimits();
}

namespace QvImage {

// FIF_UNKNOWN before registration.
int GetPEXPluginFormat() { return s_format_id; }
uint32_t GetPEXPixelLimit() { return s_pixelLimit; }
uint32_t GetPEXResolutionLimit() { return s_resolutionLimit; }

// Takes a size already reduced by factor and returns the total factor for the original size,
// lowered further if width x height is above the limit. A limit of 0, a height of 0 or a product
// equal to the limit leaves the factor as it was.
float ApplyPixelLimit(uint32_t width, uint32_t height, float factor, uint32_t limit)
{
    // The product in 64 bits: 32 bits wrap for pages of more than 4 gigapixels.
    if (limit != 0 && height != 0 && uint64_t(width) * height > limit) {
        // The height that meets the limit at the same proportions is the root of limit / aspect.
        // For 4000 x 3000 and a limit of 3,000,000 that is the root of 2,250,000, or 1500, so the
        // factor is halved and the page becomes 2000 x 1500.
        const double aspect = static_cast<double>(width) / height;
        factor = static_cast<float>(factor * (std::sqrt(limit / aspect) / height));
    }
    return factor;
}

} // namespace QvImage
