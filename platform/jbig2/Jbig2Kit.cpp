#include "platform/jbig2/Jbig2Kit.h"

#include "platform/jbig2/Jbig2FileWriter.h"
#include "platform/jbig2/SegmentScanner.h"

extern "C" {
#include <jbig2.h>
}

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace jbig2 {

namespace {

// What jbig2dec may allocate for one page: the page itself at the largest size is 32 MB; the
// rest is headroom for regions and dictionaries. Streams asking for more fail to decode.
constexpr size_t kDecoderMemoryCap = size_t(256) << 20;

// The record's storage comes from the caller's allocator when one is given.
struct SAllocator {
    AllocFn alloc = nullptr;
    void* allocContext = nullptr;
    FreeFn release = nullptr;
    void* releaseContext = nullptr;

    void* Allocate(size_t size) const { return alloc ? alloc(size, allocContext) : std::malloc(size); }
    void Release(void* p) const
    {
        if (release)
            release(p, releaseContext);
        else
            std::free(p);
    }
};

template <typename T, typename... Args>
T* Make(const SAllocator& allocator, Args&&... args)
{
    void* storage = allocator.Allocate(sizeof(T));
    if (!storage)
        return nullptr;
    try {
        return new (storage) T(allocator, std::forward<Args>(args)...);
    } catch (...) {
        allocator.Release(storage);
        return nullptr;
    }
}

template <typename T>
void Unmake(T* object)
{
    if (!object)
        return;
    const SAllocator allocator = object->allocator;
    object->~T();
    allocator.Release(object);
}

// jbig2dec's allocator with a ceiling; every block carries its size in front of it.
struct SCappedAllocator {
    Jbig2Allocator base;
    size_t used = 0;
};

constexpr size_t kPrefix = 16;

void* CappedAlloc(Jbig2Allocator* a, size_t size)
{
    auto* self = reinterpret_cast<SCappedAllocator*>(a);
    if (size > kDecoderMemoryCap || self->used + size > kDecoderMemoryCap)
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(size + kPrefix));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    self->used += size;
    return block + kPrefix;
}

void CappedFree(Jbig2Allocator* a, void* p)
{
    if (!p)
        return;
    auto* self = reinterpret_cast<SCappedAllocator*>(a);
    uint8_t* block = static_cast<uint8_t*>(p) - kPrefix;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    self->used -= size;
    std::free(block);
}

void* CappedRealloc(Jbig2Allocator* a, void* p, size_t size)
{
    if (!p)
        return CappedAlloc(a, size);
    auto* self = reinterpret_cast<SCappedAllocator*>(a);
    uint8_t* block = static_cast<uint8_t*>(p) - kPrefix;
    size_t old;
    std::memcpy(&old, block, sizeof old);
    if (size > kDecoderMemoryCap || self->used - old + size > kDecoderMemoryCap)
        return nullptr;
    auto* grown = static_cast<uint8_t*>(std::realloc(block, size + kPrefix));
    if (!grown)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    self->used = self->used - old + size;
    return grown + kPrefix;
}

// Segments that begin with region segment information (T.88 7.4.1): text, halftone, generic and
// refinement regions, intermediate and immediate.
bool IsRegion(uint8_t type)
{
    switch (type) {
    case 4: case 6: case 7: case 20: case 22: case 23: case 36: case 38: case 39: case 40: case 42: case 43:
        return true;
    default:
        return false;
    }
}

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct SDecoderMessages {
    MessageFn message;
    void* context;
    bool fatal = false;
};

void DecoderMessage(void* data, const char* text, Jbig2Severity severity, uint32_t)
{
    auto* messages = static_cast<SDecoderMessages*>(data);
    if (severity == JBIG2_SEVERITY_FATAL)
        messages->fatal = true;
    if (messages->message && severity != JBIG2_SEVERITY_DEBUG)
        messages->message(text ? text : "",
                          severity == JBIG2_SEVERITY_FATAL ? 2 : severity == JBIG2_SEVERITY_WARNING ? 1 : 0,
                          messages->context);
}

// Owns one jbig2dec context and its allocator.
class CDecoder {
public:
    explicit CDecoder(SDecoderMessages* messages)
    {
        m_allocator.base = {CappedAlloc, CappedFree, CappedRealloc};
        m_ctx = jbig2_ctx_new(&m_allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, DecoderMessage, messages);
    }
    ~CDecoder()
    {
        if (m_ctx)
            jbig2_ctx_free(m_ctx);
    }
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;
    Jbig2Ctx* Get() const { return m_ctx; }

private:
    SCappedAllocator m_allocator;
    Jbig2Ctx* m_ctx = nullptr;
};

class CPageImage {
public:
    CPageImage(Jbig2Ctx* ctx, Jbig2Image* image) : m_ctx(ctx), m_image(image) {}
    ~CPageImage()
    {
        if (m_image)
            jbig2_release_page(m_ctx, m_image);
    }
    CPageImage(const CPageImage&) = delete;
    CPageImage& operator=(const CPageImage&) = delete;
    Jbig2Image* Get() const { return m_image; }

private:
    Jbig2Ctx* m_ctx;
    Jbig2Image* m_image;
};

} // namespace

struct Document {
    Document(const SAllocator& a, ReadFn r, void* rc, MessageFn m, void* mc)
        : allocator(a), read(r), readContext(rc), message(m), messageContext(mc),
          scanner([this](uint8_t* buffer, uint64_t offset, size_t length) { return ReadAt(buffer, offset, length); })
    {
    }

    size_t ReadAt(uint8_t* buffer, uint64_t offset, size_t length) const
    {
        if (!bytes.empty() || !read) {
            if (offset >= bytes.size())
                return 0;
            const size_t take = std::min<uint64_t>(length, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, take);
            return take;
        }
        if (offset > SIZE_MAX)
            return 0;
        return read(buffer, static_cast<size_t>(offset), length, readContext);
    }

    bool ReadExactly(uint64_t offset, uint8_t* buffer, size_t length) const
    {
        while (length > 0) {
            const size_t got = ReadAt(buffer, offset, length);
            if (got == 0 || got > length)
                return false;
            buffer += got;
            offset += got;
            length -= got;
        }
        return true;
    }

    SAllocator allocator;
    ReadFn read;
    void* readContext;
    MessageFn message;
    void* messageContext;
    std::vector<uint8_t> bytes; // a compressed document's own file
    CSegmentScanner scanner;
    uint32_t page = 0;
};

struct Compression {
    explicit Compression(const SAllocator& a) : allocator(a) {}

    SAllocator allocator;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    int32_t genericCoder = kGenericCoderArithmetic;
    int32_t genericTemplate = 0;
    int32_t symbolTemplate = 0;
    int32_t symbolMatching = 0;
    int32_t symbolMatchingQuality = 0;
    int32_t encodingMode = 0;
    CJbig2FileWriter writer;
};

int32_t StartDocument(Document** document, AllocFn alloc, void* allocContext, FreeFn release, void* releaseContext,
                      ReadFn read, void* readContext, MessageFn message, void* messageContext)
{
    if (!document || !read)
        return kErrArgument;
    *document = nullptr;
    Document* made = Make<Document>(SAllocator{alloc, allocContext, release, releaseContext}, read, readContext,
                                    message, messageContext);
    if (!made)
        return kErrMemory;
    try {
        if (!made->scanner.Scan()) {
            if (message)
                message(made->scanner.Error().c_str(), 2, messageContext);
            Unmake(made);
            return kErrRead;
        }
    } catch (const std::bad_alloc&) {
        Unmake(made);
        return kErrMemory;
    }
    *document = made;
    return kOk;
}

int32_t SelectPage(Document* document, uint32_t page)
{
    if (!document)
        return kErrArgument;
    if (page >= document->scanner.Pages().size())
        return kErrNoPage;
    document->page = page;
    return kOk;
}

int32_t GetDocumentProperty(Document* document, int32_t property, int32_t* value)
{
    if (!document || !value)
        return kErrArgument;
    const auto& pages = document->scanner.Pages();
    if (property == kPropNumberOfPages) {
        *value = static_cast<int32_t>(pages.size());
        return kOk;
    }
    if (document->page >= pages.size())
        return kErrNoPage;
    const SPageInfo& info = pages[document->page];
    uint32_t v;
    switch (property) {
    case kPropPageWidth: v = info.width; break;
    case kPropPageHeight: v = info.height; break;
    case kPropPageXResolution: v = info.xResolution; break;
    case kPropPageYResolution: v = info.yResolution; break;
    default: return kErrProperty;
    }
    if (v > 0x7FFFFFFFu)
        return kErrProperty;
    *value = static_cast<int32_t>(v);
    return kOk;
}

int32_t DecodePage(Document* document, int32_t xReduction, int32_t yReduction, const uint32_t region[4], LineFn line,
                   void* lineContext)
{
    if (!document || !line)
        return kErrArgument;
    if (xReduction != 1 || yReduction != 1 || (region && (region[0] || region[1] || region[2] || region[3])))
        return kErrUnsupported;
    const auto& pages = document->scanner.Pages();
    if (document->page >= pages.size())
        return kErrNoPage;
    const SPageInfo& info = pages[document->page];
    if (info.width > kMaxPageSide || info.height > kMaxPageSide)
        return kErrPageTooLarge;
    if (info.width == 0 || info.height == 0)
        return kErrDecode;
    try {
        SDecoderMessages messages{document->message, document->messageContext};
        CDecoder decoder(&messages);
        if (!decoder.Get())
            return kErrMemory;
        // The page's own segments and the global ones, in stream order, as an embedded stream:
        // each header (with a length left open filled in) followed by its data.
        std::vector<uint8_t> piece;
        for (const SSegment& segment : document->scanner.Segments()) {
            if ((segment.page != 0 && segment.page != info.association) || segment.type == 51)
                continue;
            if (IsRegion(segment.type) && segment.dataLength >= 8) {
                uint8_t size[8];
                if (!document->ReadExactly(segment.dataOffset, size, sizeof size))
                    return kErrRead;
                const uint32_t regionWidth = Be32(size), regionHeight = Be32(size + 4);
                if (regionWidth > info.width || regionHeight > info.height)
                    return kErrDecode;
            }
            piece.resize(segment.headerLength);
            if (!document->ReadExactly(segment.headerOffset, piece.data(), piece.size()))
                return kErrRead;
            if (segment.lengthWasUnknown) {
                uint8_t* length = piece.data() + piece.size() - 4;
                length[0] = static_cast<uint8_t>(segment.dataLength >> 24);
                length[1] = static_cast<uint8_t>(segment.dataLength >> 16);
                length[2] = static_cast<uint8_t>(segment.dataLength >> 8);
                length[3] = static_cast<uint8_t>(segment.dataLength);
            }
            if (jbig2_data_in(decoder.Get(), piece.data(), piece.size()) < 0)
                return kErrDecode;
            uint64_t at = segment.dataOffset;
            uint64_t left = segment.dataLength;
            while (left > 0) {
                piece.resize(static_cast<size_t>(std::min<uint64_t>(left, 1 << 16)));
                if (!document->ReadExactly(at, piece.data(), piece.size()))
                    return kErrRead;
                if (jbig2_data_in(decoder.Get(), piece.data(), piece.size()) < 0)
                    return kErrDecode;
                at += piece.size();
                left -= piece.size();
            }
        }
        jbig2_complete_page(decoder.Get());
        CPageImage image(decoder.Get(), jbig2_page_out(decoder.Get()));
        if (!image.Get() || messages.fatal)
            return kErrDecode;
        const Jbig2Image* pixels = image.Get();
        for (uint32_t y = 0; y < pixels->height; ++y)
            if (line(pixels->data + size_t(y) * pixels->stride, y, pixels->width, pixels->stride, lineContext) != 0)
                return kErrLineCallback;
        return kOk;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}

int32_t ExportDocument(Document* document, ExportFn write, void* writeContext, int32_t mode)
{
    if (!document || !write)
        return kErrArgument;
    if (mode != kExportFile)
        return kErrUnsupported;
    std::vector<uint8_t> piece(1 << 16);
    uint64_t offset = 0;
    for (;;) {
        const size_t got = document->ReadAt(piece.data(), offset, piece.size());
        if (got == 0)
            return kOk;
        if (write(piece.data(), static_cast<size_t>(offset), got, writeContext) != got)
            return kErrExport;
        offset += got;
    }
}

int32_t EndDocument(Document** document)
{
    if (!document)
        return kErrArgument;
    Unmake(*document);
    *document = nullptr;
    return kOk;
}

int32_t StartCompression(Compression** compression, AllocFn alloc, void* allocContext, FreeFn release,
                         void* releaseContext, MessageFn, void*)
{
    if (!compression)
        return kErrArgument;
    *compression = Make<Compression>(SAllocator{alloc, allocContext, release, releaseContext});
    return *compression ? kOk : kErrMemory;
}

int32_t SetCompressionProperty(Compression* compression, int32_t property, int32_t value)
{
    if (!compression)
        return kErrArgument;
    if (compression->writer.PageOpen())
        return kErrState;
    switch (property) {
    case kPropPageWidth:
    case kPropPageHeight:
        if (value <= 0 || static_cast<uint32_t>(value) > kMaxPageSide)
            return kErrArgument;
        (property == kPropPageWidth ? compression->width : compression->height) = value;
        return kOk;
    case kPropPageXResolution:
    case kPropPageYResolution:
        if (value < 0)
            return kErrArgument;
        (property == kPropPageXResolution ? compression->xResolution : compression->yResolution) = value;
        return kOk;
    case kPropGenericCoder:
        if (value != kGenericCoderArithmetic)
            return kErrUnsupported;
        compression->genericCoder = value;
        return kOk;
    case kPropGenericTemplate:
        if (value < 0 || value > 3)
            return kErrArgument;
        compression->genericTemplate = value;
        return kOk;
    case kPropSymbolTemplate: compression->symbolTemplate = value; return kOk;
    case kPropSymbolMatching: compression->symbolMatching = value; return kOk;
    case kPropSymbolMatchingQuality: compression->symbolMatchingQuality = value; return kOk;
    case kPropEncodingMode: compression->encodingMode = value; return kOk;
    default: return kErrProperty;
    }
}

int32_t CompressLine(Compression* compression, const uint8_t* line)
{
    if (!compression || !line)
        return kErrArgument;
    try {
        if (!compression->writer.PageOpen()) {
            if (compression->width == 0 || compression->height == 0 || compression->writer.Pages() > 0)
                return kErrState;
            if (!compression->writer.BeginPage(compression->width, compression->height, compression->xResolution,
                                               compression->yResolution, compression->genericTemplate))
                return kErrArgument;
        }
        return compression->writer.AddLine(line) ? kOk : kErrState;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}

int32_t EndCompression(Compression** compression, Document** document)
{
    if (!compression || !*compression)
        return kErrArgument;
    struct SRelease {
        Compression** held;
        ~SRelease()
        {
            Unmake(*held);
            *held = nullptr;
        }
    } release{compression};
    if (!document)
        return kOk;
    *document = nullptr;
    Compression& c = **compression;
    if (!c.writer.EndPage())
        return kErrState;
    try {
        Document* made = Make<Document>(c.allocator, nullptr, nullptr, nullptr, nullptr);
        if (!made)
            return kErrMemory;
        made->bytes = c.writer.Finish();
        if (!made->scanner.Scan()) {
            Unmake(made);
            return kErrState;
        }
        *document = made;
        return kOk;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}

} // namespace jbig2
