/*
 * Opens JBIG2 documents and decodes their pages through jbig2dec, and codes one bitmap into a new
 * JBIG2 document. An opened document reads through the caller's callback, while one made by
 * compression holds its file in memory, and both go through the same segment scan before they are
 * handed out. Decoding first weighs the selected page's segments from their headers, then feeds
 * the same segments to a fresh decoder whose memory is capped, and hands the rows to a callback.
 * Compression takes its properties first, opens its page at the first line, and becomes a document
 * when it is ended. Results are codes; running out of memory while scanning, decoding or coding a
 * line is caught and answered as one.
 */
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
#include <unordered_map>
#include <vector>

namespace jbig2 {

namespace {

// What jbig2dec may allocate for one page: the page itself at the largest size is 32 MB; the
// rest is headroom for regions and dictionaries. Streams asking for more fail to decode.
constexpr size_t kDecoderMemoryCap = size_t(256) << 20;
// What jbig2dec may be asked to do for one page, counted from the segments' own headers before
// anything is decoded: the pixels of every region, the instances of every text region, the new
// symbols of every dictionary and the cells of every halftone grid. The decoder reads past the
// end of a segment's data as if it went on, so a header's counts, not its bytes, set the time a
// page takes; a page of the largest size decoded whole twice over stays within the bound.
constexpr uint64_t kDecoderWorkCap = uint64_t(2) * kMaxPageSide * kMaxPageSide;
// A symbol instance or a new symbol costs the decoder some integers of a few dozen coded
// decisions each, where a region's pixel costs one; a halftone cell one decision per bit plane.
constexpr uint64_t kSymbolWork = 64;
constexpr uint64_t kHalftoneCellWork = 8;

// The record's storage comes from the caller's allocator when one is given.
struct SAllocator {
    // The two functions are tested separately, so a caller gives both or neither: storage from a
    // custom alloc without a release would go to std::free.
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

// Builds a T in storage from the allocator, which T's constructor takes as its first argument and
// keeps, so that Unmake can find it again. Null stands for both failed storage and a constructor
// that threw.
template <typename T, typename... Args>
T* Make(const SAllocator& allocator, Args&&... args)
{
    void* storage = allocator.Allocate(sizeof(T));
    if (!storage)
        return nullptr;
    try {
        return new (storage) T(allocator, std::forward<Args>(args)...);
    } catch (...) {
        // The object never came to life here, so only its storage goes back and no destructor
        // runs.
        allocator.Release(storage);
        return nullptr;
    }
}

// Counterpart of Make; null is accepted and does nothing.
template <typename T>
void Unmake(T* object)
{
    if (!object)
        return;
    // The allocator lives inside the object, so it is copied out before the destructor ends that
    // object's life; the release needs it afterwards.
    const SAllocator allocator = object->allocator;
    object->~T();
    allocator.Release(object);
}

// jbig2dec's allocator with a ceiling; every block carries its size in front of it.
struct SCappedAllocator {
    // Must stay the first member: jbig2dec hands back a pointer to it, and the functions below
    // cast that pointer to the whole struct.
    Jbig2Allocator base;
    // Bytes asked for by live blocks, without their prefixes; it never exceeds kDecoderMemoryCap.
    size_t used = 0;
};

// Room for the block's size. A full 16 bytes, rather than sizeof(size_t), keeps the pointer handed
// out on the 16-byte alignment malloc commonly gives.
constexpr size_t kPrefix = 16;

void* CappedAlloc(Jbig2Allocator* a, size_t size)
{
    auto* self = reinterpret_cast<SCappedAllocator*>(a);
    // The size is tested alone first so that the sum cannot wrap. With 200 MB in use, a request
    // for 60 MB would reach 260 MB and gets null, which the decoder sees as an ordinary allocation
    // failure.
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
    // Steps back to the start of the real block, which holds the size to take off the count and is
    // the pointer std::free needs.
    uint8_t* block = static_cast<uint8_t*>(p) - kPrefix;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    self->used -= size;
    std::free(block);
}

// Resizes a block and its count together. On failure the old block stays valid and counted, as
// with std::realloc. A size of 0 does not free: the block shrinks to its prefix and is still the
// caller's to free.
void* CappedRealloc(Jbig2Allocator* a, void* p, size_t size)
{
    if (!p)
        return CappedAlloc(a, size);
    auto* self = reinterpret_cast<SCappedAllocator*>(a);
    uint8_t* block = static_cast<uint8_t*>(p) - kPrefix;
    size_t old;
    std::memcpy(&old, block, sizeof old);
    // The old size comes off before the new one is added, as the block replaces itself: with 200
    // MB in use, growing a block from 50 MB to 100 MB gives 250 MB and passes.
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

uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

constexpr uint8_t kSymbolDictionary = 0;
constexpr uint8_t kEndOfFileSegment = 51;

// A page decodes from its own segments and the global ones (page 0), the end of file aside.
bool OfPage(const SSegment& segment, const SPageInfo& page)
{
    return (segment.page == 0 || segment.page == page.association) && segment.type != kEndOfFileSegment;
}

bool IsTextRegion(uint8_t type) { return type == 4 || type == 6 || type == 7; }
bool IsHalftoneRegion(uint8_t type) { return type == 20 || type == 22 || type == 23; }

// Carries the caller's message function into the decoder's callback and brings back whether a
// fatal message was seen. It must outlive the decoder that reports to it.
struct SDecoderMessages {
    MessageFn message;
    void* context;
    bool fatal = false;
};

// Passes the decoder's messages on as level 2 for fatal, 1 for warning and 0 for the rest,
// dropping debug ones. A fatal one is noted even when the caller gave no message function, since
// DecodePage judges the result by it.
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
        // Filled in before the context is made, because making the context already allocates
        // through it.
        m_allocator.base = {CappedAlloc, CappedFree, CappedRealloc};
        // The embedded option makes the decoder expect bare segments with no file header. No
        // separate global context is given, since DecodePage feeds the global segments in the same
        // stream.
        m_ctx = jbig2_ctx_new(&m_allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, DecoderMessage, messages);
    }
    ~CDecoder()
    {
        if (m_ctx)
            jbig2_ctx_free(m_ctx);
    }
    // The context keeps the address of m_allocator, so a copy would free the context twice and
    // leave it pointing into another object.
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;
    Jbig2Ctx* Get() const { return m_ctx; }

private:
    SCappedAllocator m_allocator;
    Jbig2Ctx* m_ctx = nullptr;
};

// Holds a page taken from the decoder and gives it back on every way out. It must be destroyed
// before the decoder whose context it uses, so it is declared after it.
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
    // The scanner's reader captures this, so a Document has to stay at the address where it was
    // built; Make builds it in place and only pointers to it travel.
    Document(const SAllocator& a, ReadFn r, void* rc, MessageFn m, void* mc)
        : allocator(a), read(r), readContext(rc), message(m), messageContext(mc),
          scanner([this](uint8_t* buffer, uint64_t offset, size_t length) { return ReadAt(buffer, offset, length); })
    {
    }

    // Reads up to length bytes and answers how many it got, 0 at the end. A document with bytes of
    // its own, or without a read function, is served from memory; for example 10 bytes asked at
    // offset 95 of 100 give 5.
    size_t ReadAt(uint8_t* buffer, uint64_t offset, size_t length) const
    {
        if (!bytes.empty() || !read) {
            if (offset >= bytes.size())
                return 0;
            const size_t take = std::min<uint64_t>(length, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, take);
            return take;
        }
        // The callback takes its offset as a size_t, so where that is 32 bits wide a larger offset
        // counts as past the end instead of being cut to a wrong position.
        if (offset > SIZE_MAX)
            return 0;
        return read(buffer, static_cast<size_t>(offset), length, readContext);
    }

    // Fills the whole buffer or fails, repeating the read because a callback may give fewer bytes
    // than asked.
    bool ReadExactly(uint64_t offset, uint8_t* buffer, size_t length) const
    {
        while (length > 0) {
            const size_t got = ReadAt(buffer, offset, length);
            // An answer of 0 would loop forever, and one above the request would make the
            // remaining length wrap below zero.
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
    // Index into the scanner's pages counted from 0, not the page number the segments carry.
    uint32_t page = 0;
};

namespace {

// The page's segments as jbig2dec would be given them: a text region must draw on the symbols of
// at least one dictionary and place no more instances than its pixels, and the page's whole work
// stays within kDecoderWorkCap. Answers kOk or the code to refuse the page with, its reason
// through the document's messages.
class CPageWorkCheck {
public:
    // Keeps references to both arguments, so it must not outlive them.
    CPageWorkCheck(const Document& document, const SPageInfo& page) : m_document(document), m_page(page) {}

    int32_t Run()
    {
        // Goes in stream order: a text region is weighed against the dictionaries already met, so
        // one that comes after the region does not count for it.
        for (const SSegment& segment : m_document.scanner.Segments()) {
            if (!OfPage(segment, m_page))
                continue;
            const int32_t code = Check(segment);
            if (code != kOk)
                return code;
        }
        return kOk;
    }

private:
    int32_t Check(const SSegment& segment)
    {
        if (segment.type == kSymbolDictionary)
            return CheckDictionary(segment);
        if (!IsRegion(segment.type))
            return kOk;
        // Width and height are the first two fields of the region segment information, four bytes
        // each.
        uint8_t info[8];
        if (segment.dataLength < sizeof info || !m_document.ReadExactly(segment.dataOffset, info, sizeof info))
            return Refuse(kErrDecode, "a region segment is cut short");
        const uint64_t width = Be32(info), height = Be32(info + 4);
        if (width > m_page.width || height > m_page.height)
            return Refuse(kErrDecode, "a region is larger than its page");
        if (!Add(width * height))
            return TooMuch();
        if (IsTextRegion(segment.type))
            return CheckText(segment, width * height);
        if (IsHalftoneRegion(segment.type)) {
            uint8_t grid[8];
            // The grid's size follows 17 bytes of region information and one byte of halftone
            // flags, so it starts at 18, and its two four-byte fields end at 26.
            if (segment.dataLength < 26 || !m_document.ReadExactly(segment.dataOffset + 18, grid, sizeof grid))
                return Refuse(kErrDecode, "a halftone region is cut short");
            const uint64_t columns = Be32(grid), rows = Be32(grid + 4);
            // Each side is also tested alone, because a grid of 0 columns and a huge number of
            // rows has a product of 0 and would pass as no work.
            if (columns > kDecoderWorkCap || rows > kDecoderWorkCap || !Add(columns * rows, kHalftoneCellWork))
                return TooMuch();
        }
        return kOk;
    }

    // Its exported symbols, for the text regions that refer to it, and its new ones, each of
    // which the decoder codes.
    int32_t CheckDictionary(const SSegment& segment)
    {
        uint8_t flags[2];
        if (segment.dataLength < sizeof flags || !m_document.ReadExactly(segment.dataOffset, flags, sizeof flags))
            return Refuse(kErrDecode, "a symbol dictionary is cut short");
        const uint16_t f = Be16(flags);
        const bool huffman = f & 0x0001, refineAggregate = f & 0x0002;
        const uint32_t symbolTemplate = (f >> 10) & 3, refinementTemplate = (f >> 12) & 1;
        // The counts come after fields that the flags make optional. Arithmetic coding with
        // template 0 and no refinement puts them at 2 + 8 = 10, so 18 bytes are needed; refinement
        // with its template 0 moves them to 14; Huffman coding without refinement leaves them at
        // 2.
        uint64_t at = 2;
        if (!huffman)
            at += symbolTemplate == 0 ? 8 : 2;
        if (refineAggregate && refinementTemplate == 0)
            at += 4;
        uint8_t counts[8];
        if (segment.dataLength < at + sizeof counts ||
            !m_document.ReadExactly(segment.dataOffset + at, counts, sizeof counts))
            return Refuse(kErrDecode, "a symbol dictionary is cut short");
        // The exported count is stored first and the new count second. Only new symbols are
        // charged as work, while the exported ones are kept for CheckText.
        m_exported[segment.number] = Be32(counts);
        return Add(Be32(counts + 4), kSymbolWork) ? kOk : TooMuch();
    }

    int32_t CheckText(const SSegment& segment, uint64_t pixels)
    {
        uint64_t symbols = 0;
        bool dictionary = false;
        // Each referred-to number is referredSize bytes, most significant first, and is put
        // together below.
        std::vector<uint8_t> referred(segment.referredSize);
        for (uint32_t i = 0; i < segment.referredCount; ++i) {
            if (!m_document.ReadExactly(segment.referredOffset + uint64_t(i) * segment.referredSize, referred.data(),
                                        referred.size()))
                return Refuse(kErrRead, "a segment header cannot be read");
            uint32_t number = 0;
            for (uint8_t b : referred)
                number = (number << 8) | b;
            const auto found = m_exported.find(number);
            // A region may also refer to segments that are not dictionaries, such as code tables;
            // these add no symbols and are passed over.
            if (found == m_exported.end())
                continue;
            dictionary = true;
            symbols += found->second;
        }
        if (!dictionary)
            return Refuse(kErrDecode, "a text region refers to no symbol dictionary");
        uint8_t flags[2];
        if (segment.dataLength < 19 || !m_document.ReadExactly(segment.dataOffset + 17, flags, sizeof flags))
            return Refuse(kErrDecode, "a text region is cut short");
        const uint16_t f = Be16(flags);
        const bool huffman = f & 0x0001, refine = f & 0x0002;
        const uint32_t refinementTemplate = (f >> 15) & 1;
        // Region information takes 17 bytes and the text flags 2. With Huffman flags and
        // refinement pixels both present the instance count sits at 19 + 2 + 4 = 25, so the
        // segment needs at least 29 bytes.
        uint64_t at = 19;
        if (huffman)
            at += 2;
        if (refine && refinementTemplate == 0)
            at += 4;
        uint8_t count[4];
        if (segment.dataLength < at + sizeof count || !m_document.ReadExactly(segment.dataOffset + at, count, sizeof count))
            return Refuse(kErrDecode, "a text region is cut short");
        const uint64_t instances = Be32(count);
        // For a region of 10 by 10 pixels 101 instances are refused, and even a single one is when
        // the dictionaries export nothing. A region with no instances passes.
        if (instances > pixels || (instances > 0 && symbols == 0))
            return Refuse(kErrDecode, "a text region announces more symbol instances than it can hold");
        return Add(instances, kSymbolWork) ? kOk : TooMuch();
    }

    // Charges work to the page, or leaves the total alone and answers false when it would pass the
    // cap.
    bool Add(uint64_t count, uint64_t weight = 1)
    {
        // Dividing what is left avoids a product that could overflow. With 100 units left and a
        // weight of 64, 100 / 64 = 1, so one symbol fits and two do not.
        if (count > (kDecoderWorkCap - m_work) / weight)
            return false;
        m_work += count * weight;
        return true;
    }

    int32_t TooMuch() { return Refuse(kErrDecode, "the page asks more work of the decoder than a page can take"); }

    // Reports the reason at the fatal level, when there is a message function, and hands the code
    // back so that callers can return it directly.
    int32_t Refuse(int32_t code, const char* why) const
    {
        if (m_document.message)
            m_document.message(why, 2, m_document.messageContext);
        return code;
    }

    // Work so far and the exported counts below belong to one run over one page, so each decode
    // makes a new check.
    const Document& m_document;
    const SPageInfo& m_page;
    uint64_t m_work = 0;
    std::unordered_map<uint32_t, uint32_t> m_exported; // dictionary number -> exported symbols
};

} // namespace

// Settings gathered before the page opens, and the writer that codes it. A width or height of 0
// means not set yet, and CompressLine refuses to start with either.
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

// On success the caller owns *document until EndDocument; on a failure after the argument check it
// is null.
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
            // The message goes out before Unmake, since the scanner that holds the error text dies
            // with the document.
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

// Takes a page index counted from 0. A refused index leaves the earlier selection in place.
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
    // Answered before the selected page is looked up, so that it also works for a document without
    // pages.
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
    // A value above the signed range is refused, as the cast would otherwise turn it negative.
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
    // Only the whole page at full size is offered: the region is either null or four zeros.
    if (xReduction != 1 || yReduction != 1 || (region && (region[0] || region[1] || region[2] || region[3])))
        return kErrUnsupported;
    const auto& pages = document->scanner.Pages();
    if (document->page >= pages.size())
        return kErrNoPage;
    const SPageInfo& info = pages[document->page];
    // Tested before any decoding, and also what keeps the pixel counts in CPageWorkCheck small
    // enough for its cap to make sense.
    if (info.width > kMaxPageSide || info.height > kMaxPageSide)
        return kErrPageTooLarge;
    if (info.width == 0 || info.height == 0)
        return kErrDecode;
    try {
        if (const int32_t code = CPageWorkCheck(*document, info).Run(); code != kOk)
            return code;
        // Declared ahead of the decoder, which may still report through it while being destroyed.
        SDecoderMessages messages{document->message, document->messageContext};
        CDecoder decoder(&messages);
        if (!decoder.Get())
            return kErrMemory;
        // The page's own segments and the global ones, in stream order, as an embedded stream:
        // each header (with a length left open filled in) followed by its data.
        std::vector<uint8_t> piece;
        for (const SSegment& segment : document->scanner.Segments()) {
            if (!OfPage(segment, info))
                continue;
            piece.resize(segment.headerLength);
            if (!document->ReadExactly(segment.headerOffset, piece.data(), piece.size()))
                return kErrRead;
            if (segment.lengthWasUnknown) {
                // The data length is the last four bytes of a segment header. The scanner found
                // the real one, and it is written in most significant byte first: 300 becomes 00
                // 00 01 2C.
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
                // Data goes over in pieces of at most 64 KB, so the length a segment claims never
                // sets the size of this buffer.
                piece.resize(static_cast<size_t>(std::min<uint64_t>(left, 1 << 16)));
                if (!document->ReadExactly(at, piece.data(), piece.size()))
                    return kErrRead;
                if (jbig2_data_in(decoder.Get(), piece.data(), piece.size()) < 0)
                    return kErrDecode;
                at += piece.size();
                left -= piece.size();
            }
        }
        // An embedded stream may leave out its end-of-page segment; this finishes the page so that
        // it can be taken out.
        jbig2_complete_page(decoder.Get());
        CPageImage image(decoder.Get(), jbig2_page_out(decoder.Get()));
        // An image can exist even after a fatal error, so its presence alone does not count as
        // success.
        if (!image.Get() || messages.fatal)
            return kErrDecode;
        const Jbig2Image* pixels = image.Get();
        // Size and stride are those of the decoded image. Any answer but 0 from the callback stops
        // the page.
        for (uint32_t y = 0; y < pixels->height; ++y)
            if (line(pixels->data + size_t(y) * pixels->stride, y, pixels->width, pixels->stride, lineContext) != 0)
                return kErrLineCallback;
        return kOk;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}

// Copies the document's bytes as they are, in order from offset 0, whether they come from the
// callback or from memory.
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
        // The callback must take the whole piece; a short write ends the export.
        if (write(piece.data(), static_cast<size_t>(offset), got, writeContext) != got)
            return kErrExport;
        offset += got;
    }
}

int32_t EndDocument(Document** document)
{
    if (!document)
        return kErrArgument;
    // A handle that is already null passes through, and setting it to null afterwards makes a
    // second call harmless.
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
    // BeginPage has already taken the settings by the time a page is open, so later changes would
    // have no effect and are refused.
    if (compression->writer.PageOpen())
        return kErrState;
    switch (property) {
    case kPropPageWidth:
    case kPropPageHeight:
        // The test for 0 and below comes first, which makes the cast to unsigned exact.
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

// Codes one row; the first call opens the page with the properties set so far. Rows beyond the
// page's height answer kErrState.
int32_t CompressLine(Compression* compression, const uint8_t* line)
{
    if (!compression || !line)
        return kErrArgument;
    try {
        if (!compression->writer.PageOpen()) {
            // One page per compression. The writer counts a page before it allocates the coder, so
            // if that allocation fails the next line finds no open page but a count of 1 and gets
            // kErrState instead of a second page.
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

// Ends the compression whatever the outcome. With a null document the work is simply dropped;
// otherwise the coded file becomes a document that is read from memory.
int32_t EndCompression(Compression** compression, Document** document)
{
    if (!compression || !*compression)
        return kErrArgument;
    // Destroys the compression and clears the caller's handle on each return below, so c stays
    // valid until then and no second EndCompression can use it.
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
    // Fails when no page was opened or rows are missing. It has to precede Finish, which gives an
    // empty file while a page is open.
    if (!c.writer.EndPage())
        return kErrState;
    try {
        // The document copies the allocator, so it can release itself after the compression is
        // gone. With no read function it reads from bytes.
        Document* made = Make<Document>(c.allocator, nullptr, nullptr, nullptr, nullptr);
        if (!made)
            return kErrMemory;
        // The bytes must be in place before the scan, which reads them through ReadAt.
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
