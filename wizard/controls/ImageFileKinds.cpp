/*
 * Thin std::string forwards to the extension checks and filters of ImageFileTypes.h, holding no
 * state.
 */
#include "wizard/controls/ImageFileKinds.h"

int GetImageFileKind(const std::string& path) { return ImageTypeOfFile(path.c_str()); }

std::string GetImageKindFilter(int kind) { return ImageFilterOfType(kind); }

std::string GetImageFileFilter()
{
    std::string filter;
    AllImagesFilter(filter);
    return filter;
}

// c_str() selects the const char* overload; passing the string itself would make this function,
// and its namesakes below, call itself without end.
bool IsImageFile(const std::string& path) { return IsImageFile(path.c_str()); }
bool IsJpegFile(const std::string& path) { return IsJpegFile(path.c_str()); }
bool IsTiffFile(const std::string& path) { return IsTiffFile(path.c_str()); }
bool IsPdfFile(const std::string& path) { return IsPdfFile(path.c_str()); }
bool IsBitmapFile(const std::string& path) { return IsBmpFile(path.c_str()); }
bool IsGifFile(const std::string& path) { return IsGifFile(path.c_str()); }
