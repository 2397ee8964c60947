/*
 * Answers questions about content files: the extension from the path alone, and for TIFF files, by
 * opening them through libtiff, whether they hold more than one page.
 */
#include "wizard/controls/ContentFileKinds.h"

#include "wizard/controls/ImageFileKinds.h"

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff's own complaints about files that are no TIFF stay out of the output.
void Quiet(const char*, const char*, va_list) {}
} // namespace

namespace ContentFiles {

// The result is in lower case and includes the dot: "scans/Page.TIF" gives ".tif". The folder part
// is cut off first, so "scans.old/page" gives an empty text instead of ".old/page".
std::string GetFileExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool IsImageContent(const std::string& path) { return GetImageFileKind(path) != IMAGE_UNKNOWN; }

bool IsMpTIF(const std::string& path)
{
    if (GetImageFileKind(path) != IMAGE_TIFF)
        return false;
    // libtiff keeps these handlers for the whole process, so the previous ones are put back below.
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(Quiet);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(Quiet);
    bool multiPage = false;
    // A file that cannot be opened counts as not multi-page. The handle lives only in this
    // statement, so the file is closed before the handlers return.
    if (TiffHandle tiff{TIFFOpen(path.c_str(), "r")})
        multiPage = TIFFNumberOfDirectories(tiff.get()) > 1;
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return multiPage;
}

} // namespace ContentFiles
