#pragma once
// The image file kinds the wizards' file pages offer, decided by a file's extension without
// regard to case, with their open-file filters ("description|patterns").
#include <string>

enum ImageFileKind {
    IMAGE_JPEG = 0,
    IMAGE_TIFF = 1,
    IMAGE_PDF = 2,
    IMAGE_BITMAP = 3,
    IMAGE_GIF = 4,
    IMAGE_JBIG2 = 5,
    IMAGE_PNG = 6,
    IMAGE_NONE = 8, // none of these (7 is not used)
};

// The kind of the text after the path's last "."; IMAGE_NONE without one.
int GetImageFileKind(const std::string& path);
// The filter of a kind; empty for any other number.
std::string GetImageKindFilter(int kind);
// "|All Image Files(...)|..." followed by the filters of PDF, TIFF, Bitmap, JPEG, GIF and PNG;
// callers append it to a filter of their own.
std::string GetImageFileFilter();
bool IsImageFile(const std::string& path);
bool IsJpegFile(const std::string& path);
bool IsTiffFile(const std::string& path);
bool IsPdfFile(const std::string& path);
bool IsBitmapFile(const std::string& path);
bool IsGifFile(const std::string& path);
