#pragma once
// Which files the image and document code treats as page images, by extension, with the
// file-dialog filter text of each kind.
#include <string>
#include <vector>

enum ImageFileType { IMAGE_JPEG = 0, IMAGE_TIFF = 1, IMAGE_PDF = 2, IMAGE_BMP = 3, IMAGE_GIF = 4, IMAGE_JBIG2 = 5,
                     IMAGE_PNG = 6, IMAGE_UNKNOWN = 8 };

int ImageTypeOfFile(const char* path);
bool IsJpegFile(const char* path);
bool IsTiffFile(const char* path);
bool IsPdfFile(const char* path);
bool IsBmpFile(const char* path);
bool IsGifFile(const char* path);
bool IsJbig2File(const char* path);
bool IsPngFile(const char* path);
bool IsImageFile(const char* path);
const std::string& ImageFilterOfType(int type);
const std::string& ImageFilterOfFile(const char* path);
const std::string& ImageExtensionsOfType(int type);
void ImageExtensionListOfType(int type, std::vector<std::string>& out, const char* prefix);
void ImageExtensionListOfFile(const char* path, std::vector<std::string>& out, const char* prefix);
void AllImagesFilter(std::string& out);
