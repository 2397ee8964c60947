/*
 * Opens TIFFs through libtiff with per-open options, so message handling and the allocation limit
 * apply to one TIFF and no global handler changes. A block in memory is served through client
 * callbacks that get the reader itself as their handle and share its read position. The reader
 * must therefore outlive the TIFF that Open returns, just as the block must.
 */
#include "images/codecs/TiffMemoryReader.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace QvImage {

namespace {

// Returning 1 tells libtiff the message is handled, so its global handler, which prints to
// standard error, is not called. The level is tested first to spare formatting text nobody logs.
int TiffMessage(TIFF*, void*, const char* module, const char* format, va_list args)
{
    if (!CXLogEnabled(CXLOG_DEBUG))
        return 1;
    CXLogPPDebugF("libtiff %s: %s", module ? module : "", FormatStringV(format, args).c_str());
    return 1;
}

struct SOptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Null when the allocation fails; both callers then give up rather than open with libtiff's
// defaults.
std::unique_ptr<TIFFOpenOptions, SOptionsFree> QuietOptions()
{
    std::unique_ptr<TIFFOpenOptions, SOptionsFree> options(TIFFOpenOptionsAlloc());
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffMessage, nullptr);
        // One allocation may take at most 256 MiB, so a damaged tag announcing a huge size fails
        // instead of exhausting memory.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), 256 * 1024 * 1024);
    }
    return options;
}

} // namespace

TIFF* TiffOpenQuiet(const char* path)
{
    auto options = QuietOptions();
    // The "m" in the mode turns off memory mapping. The options may be freed on return because
    // libtiff copies what it needs while opening.
    return options ? TIFFOpenExt(path, "rm", options.get()) : nullptr;
}

TIFF* CTiffMemoryReader::Open()
{
    if (!m_data || m_size == 0)
        return nullptr;
    // Starts from the beginning again, since an earlier Open may have left the position anywhere.
    m_pos = 0;
    auto options = QuietOptions();
    if (!options)
        return nullptr;
    return TIFFClientOpenExt("memory", "rm", this, Read, Write, Seek, Close, Size, Map, Unmap, options.get());
}

tsize_t CTiffMemoryReader::Read(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* self = static_cast<CTiffMemoryReader*>(h);
    if (size <= 0 || self->m_pos >= self->m_size)
        return 0;
    // Clamped to what is left: with 100 bytes held and the position at 90, a request for 20 copies
    // 10. The test above keeps this subtraction from wrapping when a seek went past the end.
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), self->m_size - self->m_pos);
    std::memcpy(buffer, self->m_data + self->m_pos, static_cast<size_t>(n));
    self->m_pos += n;
    return static_cast<tsize_t>(n);
}

tsize_t CTiffMemoryReader::Write(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t CTiffMemoryReader::Seek(thandle_t h, toff_t offset, int whence)
{
    auto* self = static_cast<CTiffMemoryReader*>(h);
    const uint64_t base = whence == SEEK_CUR ? self->m_pos : whence == SEEK_END ? self->m_size : 0;
    const uint64_t target = base + offset;
    // A sum that wraps around 64 bits is refused and the position stays put. A target beyond the
    // end is accepted; the next Read there gives 0.
    if (target < base)
        return static_cast<toff_t>(-1);
    self->m_pos = target;
    return target;
}

int CTiffMemoryReader::Close(thandle_t) { return 0; }
toff_t CTiffMemoryReader::Size(thandle_t h) { return static_cast<CTiffMemoryReader*>(h)->m_size; }
// 0 means no mapping is offered, so libtiff fetches everything through Read.
int CTiffMemoryReader::Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void CTiffMemoryReader::Unmap(thandle_t, tdata_t, toff_t) {}

} // namespace QvImage
