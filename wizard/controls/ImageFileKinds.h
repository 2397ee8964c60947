#pragma once
// The image file kinds the wizards' file pages offer, decided by a file's extension without
// regard to case, with their open-file filters ("description|patterns"). The kinds and their table
// are fileutil's (ImageFileTypes.h); these are the wizards' names over them.
#include "fileutil/text/ImageFileTypes.h"

#include <string>

// The kind of the text after the path's last "."; IMAGE_UNKNOWN without one.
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
