#pragma once
// The JBIG2 codec kit: documents started over a read callback, whose structure our segment
// scanner reads and whose pages jbig2dec decodes into lines, top to bottom, 1 = black; and
// compressions that take lines and make a document of our own encoder, exported through a write
// callback. Every call answers 0 on success or one of the non-zero codes below.
#include <cstddef>
#include <cstdint>

namespace jbig2 {

enum : int32_t {
    kOk = 0,
    kErrArgument = -1,      // a null handle or pointer, or a value out of range
    kErrMemory = -2,        // an allocation failed
    kErrRead = -3,          // the stream could not be read or is not JBIG2
    kErrNoPage = -4,        // the page does not exist
    kErrDecode = -5,        // the decoder refused the page's data
    kErrProperty = -6,      // an unknown property, or one not available here
    kErrPageTooLarge = -7,  // a page beyond kMaxPageSide, refused before decoding
    kErrState = -8,         // a call out of order (lines before the size, too many lines)
    kErrExport = -9,        // the write callback took fewer bytes than given
    kErrUnsupported = -10,  // a reduction, region or export mode the kit does not do
    kErrLineCallback = -11, // the line callback answered non-zero
};

// Property identifiers (32-bit): document properties read after a document starts, and
// compression properties set before the first line.
enum : int32_t {
    kPropNumberOfPages = 10,
    kPropPageWidth = 11,
    kPropPageHeight = 12,
    kPropPageXResolution = 13, // pixels per metre
    kPropPageYResolution = 14,
    kPropGenericCoder = 30,    // 20: arithmetic generic region coding (the only kind written)
    kPropGenericTemplate = 40, // 0 to 3
    kPropSymbolTemplate = 41,  // recorded; symbol coding is not written
    kPropSymbolMatching = 50,  // recorded
    kPropSymbolMatchingQuality = 51, // recorded
    kPropEncodingMode = 60,    // recorded
};

// The generic coder kind this kit writes.
constexpr int32_t kGenericCoderArithmetic = 20;
// Export mode: a JBIG2 file with its header, sequential organisation.
constexpr int32_t kExportFile = 10;
// The widest and highest page the kit decodes or encodes, so that a page information segment
// cannot make it allocate without bound.
constexpr uint32_t kMaxPageSide = 16384;

struct Document;
struct Compression;

using AllocFn = void* (*)(size_t size, void* context);
using FreeFn = int32_t (*)(void* pointer, void* context);
// Bytes read into buffer from the absolute offset; 0 at the end or on failure.
using ReadFn = size_t (*)(uint8_t* buffer, size_t offset, size_t length, void* context);
// One decoded line: its bytes, its index from the top, its width in bits and its length in
// bytes. A non-zero answer stops the decoding.
using LineFn = int32_t (*)(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t byteLength,
                           void* context);
// Bytes of the exported file at their offset; answers the number taken.
using ExportFn = size_t (*)(const uint8_t* bytes, size_t offset, size_t length, void* context);
// Informational (0), warning (1) and error (2) texts of the decoder.
using MessageFn = void (*)(const char* text, int32_t kind, void* context);

// Starts a document over a stream: reads its header and segment structure. The allocator (or
// malloc and free when null) holds the document record.
int32_t StartDocument(Document** document, AllocFn alloc, void* allocContext, FreeFn release, void* releaseContext,
                      ReadFn read, void* readContext, MessageFn message, void* messageContext);
// Selects the page (from 0) that the page properties and DecodePage refer to; page 0 at start.
int32_t SelectPage(Document* document, uint32_t page);
// Decodes the selected page. xReduction and yReduction must be 1 (full size) and the region
// all zeros (the whole page). Every line reaches the callback once, top to bottom.
int32_t DecodePage(Document* document, int32_t xReduction, int32_t yReduction, const uint32_t region[4],
                   LineFn line, void* lineContext);
int32_t GetDocumentProperty(Document* document, int32_t property, int32_t* value);
// Writes a document that a compression made through the callback, in pieces with their offsets.
int32_t ExportDocument(Document* document, ExportFn write, void* writeContext, int32_t mode);
// Ends the document and clears the handle; null handles are accepted.
int32_t EndDocument(Document** document);

int32_t StartCompression(Compression** compression, AllocFn alloc, void* allocContext, FreeFn release,
                         void* releaseContext, MessageFn message, void* messageContext);
int32_t SetCompressionProperty(Compression* compression, int32_t property, int32_t value);
// One line of (width + 7) / 8 bytes, 1 = black, top to bottom.
int32_t CompressLine(Compression* compression, const uint8_t* line);
// Ends the compression and clears its handle. With a document address, the page is finished and
// the document receives it (all lines must have been given); without, the work is dropped.
int32_t EndCompression(Compression** compression, Document** document);

} // namespace jbig2
