#pragma once
// The image library's process-wide set-up: the graphics token, FreeImage's message handler, the
// program's JBIG2, PDF and PEX plug-ins with their format numbers, and only the page formats the
// system opens left enabled in FreeImage. Start-up runs once, before any image is opened.
#include "images/objects/CQvImage.h"

#include <cstdint>

using ULONG_PTR = uintptr_t;

namespace QvImage {

void InitImageLibrary(ULONG_PTR& gdiplusToken);
// Ends the graphics token and removes the message handler.
void ShutdownImageLibrary(ULONG_PTR gdiplusToken);
// A new image object (a CQvImageFIImpl) owned by the caller; null when memory runs out.
CQvImage* CreateImage(bool bDisplay);

} // namespace QvImage
