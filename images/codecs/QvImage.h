#pragma once
// The image library's process-wide values and small file helpers: the FreeImage format numbers
// of the program's own plug-ins, the PDF display scale, the FreeImage I/O table over C files and
// the plug-ins' reads at an offset of an I/O handle, their extension lists, file-kind tests by
// name and the file-dialog filter built from FreeImage's formats.
#include "images/codecs/FreeImageApi.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace QvImage {

// The widest and highest page the plug-ins render or decode, in pixels; larger pages are refused
// before anything is allocated for them.
constexpr int kMaxPageSide = 16384;

// FreeImage's numbers for the "JBIG2", "PEX" and "PDF" plug-ins; FIF_UNKNOWN (-1) until start-up
// registers them, and for a plug-in that did not register.
FREE_IMAGE_FORMAT GetJBIG2Format();
FREE_IMAGE_FORMAT GetPEXFormat();
FREE_IMAGE_FORMAT GetPDFFormat();
// Stores the numbers that start-up got from FreeImage.
void SetPluginFormats(FREE_IMAGE_FORMAT jbig2, FREE_IMAGE_FORMAT pex, FREE_IMAGE_FORMAT pdf);

// The registry's "PDFDisplayResScale" (dots per inch, at least 36; 96 by default) over 72.
float ReadPDFDisplayScale();
// The process's display scale: what ReadPDFDisplayScale gave when it was first asked for, or
// what start-up stored since.
float GetPDFDisplayScale();
void SetPDFDisplayScale(float scale);
// 300 dots per inch over 72.
float GetPDFFullScale();

bool IsRtfFile(const CString& fileName);
bool IsPdfFile(const CString& fileName);
bool IsPexFile(const CString& fileName);
// A page-image kind the file-type table knows, other than JBIG2.
bool IsConvertibleImageFile(const CString& fileName);
bool IsTiffFileName(const CString& fileName);
bool IsJpegFileName(const CString& fileName);
bool IsJbig2FileName(const CString& fileName);

// "Name File (*.a;*.b)|*.a;*.b|" for each FreeImage format of the names, each format once; the
// first extension of each format listed goes to extensions (emptied first).
CString BuildFileDialogFilter(const std::vector<CString>& names, std::vector<CString>& extensions);

// FreeImage's I/O table over C files: the handle is the FILE* itself.
unsigned DLL_CALLCONV FileReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle);
unsigned DLL_CALLCONV FileWriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle);
int DLL_CALLCONV FileSeekProc(fi_handle handle, long offset, int origin);
long DLL_CALLCONV FileTellProc(fi_handle handle);
FreeImageIO& FileIO();

// Up to length bytes at the offset of a FreeImage I/O handle (at most 4 GiB at a time); 0 when
// there is no table or the offset cannot be sought.
size_t ReadAt(FreeImageIO* io, fi_handle handle, uint64_t offset, uint8_t* buffer, size_t length);
// A plug-in's extension list: those the file-type table gives the image type, comma-separated.
std::string PluginExtensions(int type);

} // namespace QvImage
