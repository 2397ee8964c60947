/*
 * Collects what the image plug-ins and their callers share. It keeps the format numbers of three
 * plug-ins and the PDF display scale in atomics, so they can be read from several threads. File
 * name tests and the dialog filter build on those numbers and on FreeImage's own tables. The stdio
 * functions form an I/O table whose handle is a FILE*, while ReadAt gives positioned reads over
 * any such table and serves both the JBIG2 and the PDF plug-in.
 */
#include "images/codecs/QvImage.h"

#include "fileutil/text/ImageFileTypes.h"
#include "foundation/settings/CZelSettings.h"
#include "platform/registry/RegKeyHandle.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace QvImage {

namespace {

// These stay FIF_UNKNOWN until SetPluginFormats is called, so code that compares with them must
// rule that value out first.
std::atomic<int> g_jbig2Format{FIF_UNKNOWN};
std::atomic<int> g_pexFormat{FIF_UNKNOWN};
std::atomic<int> g_pdfFormat{FIF_UNKNOWN};

bool EndsWithNoCase(const CString& name, const char* suffix)
{
    const char* text = name.GetString();
    const size_t n = std::strlen(text);
    const size_t k = std::strlen(suffix);
    // The length test comes first, as a name shorter than the suffix would put the pointer before
    // its start. For "a.PDF" and ".pdf" the comparison begins at index 1.
    return n >= k && strcasecmp(text + n - k, suffix) == 0;
}

std::atomic<float>& DisplayScale()
{
    // The registry is read once, on first use. Later changes there have no effect on the running
    // process, which changes the scale through SetPDFDisplayScale.
    static std::atomic<float> scale{ReadPDFDisplayScale()};
    return scale;
}

} // namespace

FREE_IMAGE_FORMAT GetJBIG2Format() { return static_cast<FREE_IMAGE_FORMAT>(g_jbig2Format.load()); }
FREE_IMAGE_FORMAT GetPEXFormat() { return static_cast<FREE_IMAGE_FORMAT>(g_pexFormat.load()); }
FREE_IMAGE_FORMAT GetPDFFormat() { return static_cast<FREE_IMAGE_FORMAT>(g_pdfFormat.load()); }

void SetPluginFormats(FREE_IMAGE_FORMAT jbig2, FREE_IMAGE_FORMAT pex, FREE_IMAGE_FORMAT pdf)
{
    g_jbig2Format = jbig2;
    g_pexFormat = pex;
    g_pdfFormat = pdf;
}

// Returns pixels per point. Without a usable value 96 dots per inch applies, giving 1.333; a text
// of "144" gives 2.0.
float ReadPDFDisplayScale()
{
    double dpi = 96;
    const std::string path = std::string(CZelSettings::kRootPath) + "\\Settings\\Image";
    RegKeyHandle key;
    // Write access is requested as well, so a key that can only be read fails to open and the
    // default stays.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive()) == ERROR_SUCCESS) {
        char buffer[32];
        DWORD type = 0;
        DWORD size = sizeof buffer;
        if (RegQueryValueExA(key.Get(), "PDFDisplayResScale", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                             &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            // The value may fill the buffer without its terminator.
            std::string text(buffer, std::min<size_t>(size, sizeof buffer));
            const double value = std::atof(text.c_str());
            // atof returns 0 for text that is not a number, so such a value ends at the minimum of
            // 36, a scale of 0.5, and not at the default of 96.
            dpi = value > 36 ? value : 36;
        }
    }
    return static_cast<float>(dpi / 72);
}

float GetPDFDisplayScale() { return DisplayScale().load(); }
void SetPDFDisplayScale(float scale) { DisplayScale() = scale; }
float GetPDFFullScale() { return 300.0f / 72.0f; }

bool IsRtfFile(const CString& fileName) { return EndsWithNoCase(fileName, ".rtf"); }
bool IsPdfFile(const CString& fileName) { return EndsWithNoCase(fileName, ".pdf"); }
bool IsPexFile(const CString& fileName) { return EndsWithNoCase(fileName, ".pex"); }

bool IsConvertibleImageFile(const CString& fileName)
{
    return IsImageFile(fileName.GetString()) && !IsJbig2File(fileName.GetString());
}

bool IsTiffFileName(const CString& fileName) { return FreeImage_GetFIFFromFilename(fileName.GetString()) == FIF_TIFF; }
bool IsJpegFileName(const CString& fileName) { return FreeImage_GetFIFFromFilename(fileName.GetString()) == FIF_JPEG; }

bool IsJbig2FileName(const CString& fileName)
{
    const FREE_IMAGE_FORMAT jbig2 = GetJBIG2Format();
    // Without the first test, a name FreeImage does not know would count as JBIG2 while the
    // plug-in is unregistered, because both sides would be FIF_UNKNOWN.
    return jbig2 != FIF_UNKNOWN && FreeImage_GetFIFFromFilename(fileName.GetString()) == jbig2;
}

// Builds one filter section for each format found among the names, in order of first appearance,
// and refills extensions with the first extension of each. Names of unknown format are skipped.
CString BuildFileDialogFilter(const std::vector<CString>& names, std::vector<CString>& extensions)
{
    extensions.clear();
    std::string filter;
    for (const CString& name : names) {
        const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(name.GetString());
        if (format == FIF_UNKNOWN)
            continue;
        const char* formatName = FreeImage_GetFormatFromFIF(format);
        if (!formatName || !*formatName)
            continue;
        const char* list = FreeImage_GetFIFExtensionList(format);
        std::vector<std::string> parts;
        // Splits the comma-separated list: "tif,tiff" becomes "tif" and "tiff". The step passes
        // over the comma only if there is one, so the loop stops exactly at the terminator.
        for (const char* p = list ? list : ""; *p;) {
            const char* comma = std::strchr(p, ',');
            const size_t n = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
            parts.emplace_back(p, n);
            p += n + (comma ? 1 : 0);
        }
        const std::string first = parts.empty() ? std::string() : parts.front();
        bool listed = false;
        // A format is recognised by its first extension, so several names of one format add a
        // single section.
        for (const CString& known : extensions)
            listed = listed || first == known.GetString();
        if (listed)
            continue;
        extensions.emplace_back(first);
        std::string patterns;
        for (const std::string& extension : parts)
            patterns += "*." + extension + ";";
        if (patterns.size() > 1) {
            // Drops the last semicolon. For TIFF the section reads "TIFF File
            // (*.tif;*.tiff)|*.tif;*.tiff|".
            patterns.pop_back();
            filter += std::string(formatName) + " File (" + patterns + ")|" + patterns + "|";
        }
    }
    return CString(filter);
}

// Returns the number of complete items, not bytes; the two agree when size is 1, as in ReadAt.
unsigned DLL_CALLCONV FileReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
}

unsigned DLL_CALLCONV FileWriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<FILE*>(handle)));
}

int DLL_CALLCONV FileSeekProc(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<FILE*>(handle), offset, origin);
}

long DLL_CALLCONV FileTellProc(fi_handle handle) { return std::ftell(static_cast<FILE*>(handle)); }

FreeImageIO& FileIO()
{
    // One table serves all callers and lives until the program ends, so a plug-in may keep its
    // address between calls.
    static FreeImageIO io{FileReadProc, FileWriteProc, FileSeekProc, FileTellProc};
    return io;
}

size_t ReadAt(FreeImageIO* io, fi_handle handle, uint64_t offset, uint8_t* buffer, size_t length)
{
    // The offset must fit the long that seek_proc takes; a larger one gives 0 instead of a wrong
    // position.
    if (!io || offset > uint64_t(LONG_MAX) || io->seek_proc(handle, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    // The result may be smaller than length, at the end of the data or when length exceeds 32
    // bits, so callers have to check it.
    return io->read_proc(buffer, 1, static_cast<unsigned>(std::min<size_t>(length, UINT32_MAX)), handle);
}

std::string PluginExtensions(int type)
{
    std::string extensions = ImageExtensionsOfType(type);
    // FreeImage expects extension lists separated by commas, and BuildFileDialogFilter splits them
    // there.
    std::replace(extensions.begin(), extensions.end(), '|', ',');
    return extensions;
}

} // namespace QvImage
