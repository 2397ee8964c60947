#include "images/objects/ImageLibrary.h"

#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "images/objects/CQvImageFIImpl.h"
#include "images/objects/PluginPEX.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/pdf/PdfDocument.h"

#include <atomic>
#include <mutex>
#include <new>

namespace QvImage {

namespace {

// The graphics layer needs no start-up of its own: the token only pairs start-up with shut-down.
std::atomic<ULONG_PTR> s_nextToken{1};

// FreeImage's own readers of formats the system never opens are not fed outside bytes.
void DisableUnusedFormats()
{
    const FREE_IMAGE_FORMAT kept[] = {FIF_JPEG, FIF_TIFF, FIF_BMP, FIF_GIF, FIF_PNG,
                                      GetJBIG2Format(), GetPEXFormat(), GetPDFFormat()};
    for (int format = 0; format < FreeImage_GetFIFCount(); ++format) {
        bool keep = false;
        for (FREE_IMAGE_FORMAT k : kept)
            keep = keep || k == format;
        if (!keep)
            FreeImage_SetPluginEnabled(static_cast<FREE_IMAGE_FORMAT>(format), FALSE);
    }
}

} // namespace

void InitImageLibrary(ULONG_PTR& gdiplusToken)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    gdiplusToken = s_nextToken++;
    FreeImage_SetOutputMessage(CQvImageFIImpl::OutputMessage);
    // A second start-up would register each plug-in again under a new number.
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_RegisterLocalPlugin(JBig2Init);
        FreeImage_RegisterLocalPlugin(PDFInit);
        FreeImage_RegisterLocalPlugin(PEXInit);
        SetPluginFormats(FreeImage_GetFIFFromFormat("JBIG2"), FreeImage_GetFIFFromFormat("PEX"),
                         FreeImage_GetFIFFromFormat("PDF"));
        DisableUnusedFormats();
    });
    pdf::StartLibrary();
}

void ShutdownImageLibrary(ULONG_PTR)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    FreeImage_SetOutputMessage(nullptr);
}

CQvImage* CreateImage(bool bDisplay)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    return new (std::nothrow) CQvImageFIImpl(bDisplay);
}

} // namespace QvImage
