#include "images/codecs/PDFSizeCap.h"

#include <atomic>
#include <cstdint>

namespace QvImage {

namespace {

std::atomic<int> g_enabled{0};
std::atomic<int> g_limited{0};
// Width and height in one word, so that a reader never sees the width of one render with the
// height of another.
std::atomic<uint64_t> g_fullSize{0};

} // namespace

void SetPDFSizeLimitEnabled(int enabled) { g_enabled = enabled; }
int IsPDFSizeLimitEnabled() { return g_enabled; }
void SetPDFPageWasLimited(int limited) { g_limited = limited; }
int WasPDFPageLimited() { return g_limited; }

void SetPDFPageFullSize(int width, int height)
{
    g_fullSize = (uint64_t(uint32_t(width)) << 32) | uint32_t(height);
}

void GetPDFPageFullSize(int& width, int& height)
{
    const uint64_t size = g_fullSize;
    width = static_cast<int>(uint32_t(size >> 32));
    height = static_cast<int>(uint32_t(size));
}

} // namespace QvImage
