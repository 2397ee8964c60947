#pragma once
// The FreeImage plug-in "PEX": a portable exhibit file as a read-only multi-page image. Its page
// count is the document's page count; a page loads from the page file that holds it (through the
// record's document-page map), with FreeImage itself, scaled in display mode to the registry's
// "PIXEL_LIMIT" and "DPI_LIMIT", its native resolution as "OriginalRes", and inverted where a TIFF
// page needs it. The plug-in writes nothing.
#include "images/codecs/FreeImageApi.h"

#include <cstdint>

// Registers the plug-in's entries and reads the limits (FreeImage's plug-in initialiser).
void DLL_CALLCONV PEXInit(Plugin* plugin, int format_id);

namespace QvImage {

// FreeImage's number for the plug-in, as PEXInit was given it.
int GetPEXPluginFormat();
// The limits PEXInit read: pixels of a page, and horizontal dots per metre (0: none).
uint32_t GetPEXPixelLimit();
uint32_t GetPEXResolutionLimit();
// The scale factor of a page of width by height pixels under the pixel limit, from factor on.
float ApplyPixelLimit(uint32_t width, uint32_t height, float factor, uint32_t limit);

} // namespace QvImage
