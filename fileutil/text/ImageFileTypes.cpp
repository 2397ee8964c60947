/*
 * Answers questions about image kinds from one table that ties each type to its dialog filter and
 * extensions. A lookup by path or by type finds a row, and the public functions return a field of
 * that row or a neutral result if there is none.
 */
#include "fileutil/text/ImageFileTypes.h"

#include <cstring>
#include <strings.h>

namespace {
// The extensions are stored without a dot and joined by '|', the form that Split takes apart.
struct Row {
    int type;
    std::string filter;
    std::string extensions;
};

const Row kRows[] = {
    {IMAGE_PDF, "PDF File(*.pdf)|*.pdf", "pdf"},
    {IMAGE_TIFF, "TIFF Document(*.tif;*.tiff;*.jfx)|*.tif;*.tiff;*.jfx", "tif|tiff|jfx"},
    {IMAGE_BMP, "Bitmap Image(*.bmp;*.dib)|*.bmp;*.dib", "bmp|dib"},
    {IMAGE_JPEG, "JPG File(*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg", "jpg|jpe|jpeg"},
    {IMAGE_GIF, "GIF File(*.gif)|*.gif", "gif"},
    {IMAGE_JBIG2, "JBIG2 File(*.jb2;*.jbig2;*.jbg2)|*.jb2;*.jbig2;*.jbg2", "jb2|jbig2|jbg2"},
    {IMAGE_PNG, "PNG File(*.png)|*.png", "png"},
};

// Returned by reference when no row matches, so it has to live as long as the program.
const std::string kEmpty;

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // "bmp|dib" gives two parts; an empty list would give one empty part, not none.
    while (true) {
        size_t bar = list.find('|', start);
        parts.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

const Row* RowOfFile(const char* path)
{
    // The last dot of the whole path counts: "scan.2.TIF" is matched by "TIF", whatever its case,
    // while "a.pdf/scan" yields "pdf/scan" and matches nothing. A null path or one without a dot
    // has no row.
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot)
        return nullptr;
    for (const auto& row : kRows)
        for (const auto& ext : Split(row.extensions))
            if (::strcasecmp(ext.c_str(), dot + 1) == 0)
                return &row;
    return nullptr;
}

const Row* RowOfType(int type)
{
    for (const auto& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

void AppendList(const Row* row, std::vector<std::string>& out, const char* prefix)
{
    if (!row)
        return;
    // Adds to what out already holds. With the prefix "*." the bitmap row gives "*.bmp" and
    // "*.dib"; a null prefix adds the bare extensions.
    for (const auto& ext : Split(row->extensions))
        out.push_back((prefix ? std::string(prefix) : std::string()) + ext);
}
} // namespace

int ImageTypeOfFile(const char* path)
{
    const Row* row = RowOfFile(path);
    // IMAGE_JPEG is 0, so the result must be compared with IMAGE_UNKNOWN and not tested as true or
    // false.
    return row ? row->type : IMAGE_UNKNOWN;
}

bool IsJpegFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_JPEG; }
bool IsTiffFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_TIFF; }
bool IsPdfFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_PDF; }
bool IsBmpFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_BMP; }
bool IsGifFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_GIF; }
bool IsJbig2File(const char* path) { return ImageTypeOfFile(path) == IMAGE_JBIG2; }
bool IsPngFile(const char* path) { return ImageTypeOfFile(path) == IMAGE_PNG; }
bool IsImageFile(const char* path) { return ImageTypeOfFile(path) != IMAGE_UNKNOWN; }

const std::string& ImageFilterOfType(int type)
{
    const Row* row = RowOfType(type);
    // The reference points into the static table or to kEmpty, so callers may keep it.
    return row ? row->filter : kEmpty;
}

const std::string& ImageFilterOfFile(const char* path)
{
    const Row* row = RowOfFile(path);
    return row ? row->filter : kEmpty;
}

const std::string& ImageExtensionsOfType(int type)
{
    const Row* row = RowOfType(type);
    return row ? row->extensions : kEmpty;
}

void ImageExtensionListOfType(int type, std::vector<std::string>& out, const char* prefix)
{
    AppendList(RowOfType(type), out, prefix);
}

void ImageExtensionListOfFile(const char* path, std::vector<std::string>& out, const char* prefix)
{
    AppendList(RowOfFile(path), out, prefix);
}

void AllImagesFilter(std::string& out)
{
    // Replaces the previous content of out, unlike the extension lists, which append.
    out = "|All Image Files(*.tif;*.tiff;*.jfx;*.bmp;*.jpg;*.jpe;*.jpeg;*.gif)|*.tif;*.tiff;*.jfx;*.bmp;*.jpg;*.jpe;"
          "*.jpeg;*.gif";
    // Each kind adds a label and pattern pair behind its own '|', such as "|PNG
    // File(*.png)|*.png"; the order here is the order of the entries.
    for (int type : {IMAGE_PDF, IMAGE_TIFF, IMAGE_BMP, IMAGE_JPEG, IMAGE_GIF, IMAGE_PNG})
        out += "|" + ImageFilterOfType(type);
}
