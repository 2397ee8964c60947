#pragma once
// The FreeImage plug-in "PDF": a PDF document as a read-only multi-page image whose pages are
// rendered into 24-bit bitmaps at 300 dots per inch, or for display at the configured display
// resolution within the registry's pixel limit.
#include "images/codecs/FreeImageApi.h"
#include "platform/pdf/PdfDocument.h"

#include <memory>

// Registers the plug-in's entries and reads "PIXEL_LIMIT" (FreeImage's plug-in initialiser).
void DLL_CALLCONV PDFInit(Plugin* plugin, int format_id);

// The plug-in data of one open document.
struct FIPDF {
    struct SFileAccess {
        uint32_t m_FileLen = 0;
        size_t (*m_GetBlock)(void* param, uint64_t position, uint8_t* buffer, size_t size) = nullptr;
        void* m_Param = nullptr;
    };

    FreeImageIO* m_pIO = nullptr;
    fi_handle m_hHandle = nullptr;
    SFileAccess m_fileAccess;
    std::unique_ptr<pdf::CPdfDocument> hFPDFDoc;
};

namespace QvImage {

// The display-mode area bound in square points at 72 dots per inch (0: none), as PDFInit read it.
double GetPDFPixelLimit();
// FreeImage's number for the plug-in, as PDFInit was given it.
int GetPDFPluginFormat();
// Reads size bytes at the absolute position through the record's I/O table; 0 without a record.
size_t GetBlock(void* param, uint64_t position, uint8_t* buffer, size_t size);

} // namespace QvImage
