#include "wizard/controls/ImageFileKinds.h"

#include <strings.h>

namespace {

struct KindRecord {
    int kind;
    const char* filter;
    const char* extensions; // "|" between them
};

// In the order a lookup tries them.
const KindRecord kKinds[] = {
    {IMAGE_PDF, "PDF File(*.pdf)|*.pdf", "pdf"},
    {IMAGE_TIFF, "TIFF Document(*.tif;*.tiff;*.jfx)|*.tif;*.tiff;*.jfx", "tif|tiff|jfx"},
    {IMAGE_BITMAP, "Bitmap Image(*.bmp;*.dib)|*.bmp;*.dib", "bmp|dib"},
    {IMAGE_JPEG, "JPG File(*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg", "jpg|jpe|jpeg"},
    {IMAGE_GIF, "GIF File(*.gif)|*.gif", "gif"},
    {IMAGE_JBIG2, "JBIG2 File(*.jb2;*.jbig2;*.jbg2)|*.jb2;*.jbig2;*.jbg2", "jb2|jbig2|jbg2"},
    {IMAGE_PNG, "PNG File(*.png)|*.png", "png"},
};

} // namespace

int GetImageFileKind(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return IMAGE_NONE;
    const std::string extension = path.substr(dot + 1);
    for (const auto& record : kKinds) {
        std::string list = record.extensions;
        size_t start = 0;
        while (start <= list.size()) {
            size_t bar = list.find('|', start);
            if (bar == std::string::npos)
                bar = list.size();
            if (strcasecmp(list.substr(start, bar - start).c_str(), extension.c_str()) == 0)
                return record.kind;
            start = bar + 1;
        }
    }
    return IMAGE_NONE;
}

std::string GetImageKindFilter(int kind)
{
    for (const auto& record : kKinds)
        if (record.kind == kind)
            return record.filter;
    return std::string();
}

std::string GetImageFileFilter()
{
    std::string filter = "|All Image Files(*.tif;*.tiff;*.jfx;*.bmp;*.jpg;*.jpe;*.jpeg;*.gif)|"
                         "*.tif;*.tiff;*.jfx;*.bmp;*.jpg;*.jpe;*.jpeg;*.gif";
    for (int kind : {IMAGE_PDF, IMAGE_TIFF, IMAGE_BITMAP, IMAGE_JPEG, IMAGE_GIF, IMAGE_PNG})
        filter += "|" + GetImageKindFilter(kind);
    return filter;
}

bool IsImageFile(const std::string& path) { return GetImageFileKind(path) != IMAGE_NONE; }
bool IsJpegFile(const std::string& path) { return GetImageFileKind(path) == IMAGE_JPEG; }
bool IsTiffFile(const std::string& path) { return GetImageFileKind(path) == IMAGE_TIFF; }
bool IsPdfFile(const std::string& path) { return GetImageFileKind(path) == IMAGE_PDF; }
bool IsBitmapFile(const std::string& path) { return GetImageFileKind(path) == IMAGE_BITMAP; }
bool IsGifFile(const std::string& path) { return GetImageFileKind(path) == IMAGE_GIF; }
