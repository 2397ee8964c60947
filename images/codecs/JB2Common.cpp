/*
 * Decodes one page of a JBIG2 stream into lines, and encodes the lines of a one-bit image into a
 * stream, through a table of kit calls. For decoding, a document is started on a source, a page is
 * selected, and the destination gets BeginPage and then the lines. For encoding, the source is
 * checked, properties are set and lines are fed in; ending the compression yields a document,
 * which is then exported to the destination. The kit reaches sources and destinations through the
 * callbacks here, which get the object as their context pointer. Handles still open when an
 * exception passes are ended by destructors.
 */
#include "images/codecs/JB2Common.h"

#include "platform/devkitcx/CCXException.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace JBIG2 {

namespace {

constexpr const char* kDecompress = "Decompress";
constexpr const char* kCompress = "Compress";

// A document the compressor made, ended on every path.
class CDocumentGuard {
public:
    explicit CDocumentGuard(const SKit& kit) : m_kit(kit) {}
    ~CDocumentGuard()
    {
        if (m_handle)
            m_kit.DocumentEnd(&m_handle);
    }
    CDocumentGuard(const CDocumentGuard&) = delete;
    CDocumentGuard& operator=(const CDocumentGuard&) = delete;
    // The address for CompressEnd to write the new document to; the guard owns whatever is stored
    // there.
    jbig2::Document** Receive() { return &m_handle; }
    jbig2::Document* Get() const { return m_handle; }

private:
    const SKit& m_kit;
    jbig2::Document* m_handle = nullptr;
};

} // namespace

// The initialiser is positional, so its order must match the fields of SKit. The wrappers keep a
// reference to the table, which is why it is static.
const SKit& RealKit()
{
    static const SKit kit{jbig2::StartDocument,   jbig2::SelectPage,        jbig2::DecodePage,
                          jbig2::GetDocumentProperty, jbig2::ExportDocument, jbig2::EndDocument,
                          jbig2::StartCompression, jbig2::SetCompressionProperty, jbig2::CompressLine,
                          jbig2::EndCompression};
    return kit;
}

void* AllocMemory(size_t size, void*) { return std::malloc(size); }

// The counterpart of AllocMemory: both are handed to the kit together, so blocks from malloc go
// back to free. A null pointer is answered with -6.
int32_t FreeMemory(void* pointer, void*)
{
    if (!pointer)
        return -6;
    std::free(pointer);
    return 0;
}

// The context must have been passed as a CDecompressorSource pointer, as Start does; a cast back
// from void* cannot adjust a pointer to some derived class. The other callbacks rely on the same
// rule.
size_t ReadCallback(uint8_t* buffer, size_t offset, size_t length, void* context)
{
    if (!context)
        return 0;
    return static_cast<CDecompressorSource*>(context)->Read(buffer, offset, length);
}

int32_t WriteLineCallback(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t fourth, void* context)
{
    if (!context)
        return -23;
    static_cast<CDecompressorDestination*>(context)->WriteLine(line, index, bitLength, fourth);
    return 0;
}

size_t ExportCallback(const uint8_t* bytes, size_t offset, size_t length, void* context)
{
    if (!bytes || !context)
        return 0;
    return static_cast<CCompressorDestination*>(context)->Write(bytes, offset, length);
}

// The kit's informational, warning and error texts are not shown or logged.
void MessageCallback(const char*, int32_t, void*) {}

// Step and detail bring their own leading space or punctuation. "Decompress", -6 and " starting
// document" give "JBIG2 Decompress error -6 starting document."; with kNoCode the number and its
// space are left out.
std::string ErrorText(const char* operation, int32_t code, const char* step, const char* detail)
{
    std::string text = std::string("JBIG2 ") + operation + " error";
    if (code != kNoCode)
        text += " " + std::to_string(code);
    return text + step + detail + ".";
}

// The kit's code goes into the text alone; the exception's first argument stays 0. File and line
// name this function, not the caller, so the step text is what tells where it failed.
void ThrowError(const char* operation, int32_t code, const char* step, const char* detail)
{
    throw CCXException(0, ErrorText(operation, code, step, detail), "", __FILE__, __LINE__);
}

CFileDecompressorSource::CFileDecompressorSource(const char* path) : m_file(path ? std::fopen(path, "rb") : nullptr) {}

CFileDecompressorSource::~CFileDecompressorSource()
{
    if (m_file)
        std::fclose(m_file);
}

// Seeks on each call, so reads may come in any order. Offsets above LONG_MAX are refused because
// fseek takes a long. Near the end of the file the result can be less than length.
size_t CFileDecompressorSource::Read(uint8_t* buffer, size_t offset, size_t length)
{
    if (!m_file || !buffer || offset > static_cast<size_t>(LONG_MAX) || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, length, m_file);
}

// Ends a document held from before, so the object can be started again. The kit receives the
// address of the source, so the source should outlive the open document.
void CDocument::Start(CDecompressorSource& source)
{
    End();
    const int32_t code = m_kit.DocumentStart(&m_handle, AllocMemory, nullptr, FreeMemory, nullptr, ReadCallback,
                                             &source, MessageCallback, nullptr);
    if (code != 0)
        ThrowError(kDecompress, code, " starting document");
    // A success code without a handle is also an error, reported without a number.
    if (!m_handle)
        ThrowError(kDecompress, kNoCode, " starting document");
}

// The page is selected before BeginPage, so that the properties the destination asks for there are
// those of this page, and BeginPage runs before the first line so that it can prepare for the
// size.
void CDocument::DecompressPage(uint32_t page, CDecompressorDestination& destination)
{
    int32_t code = m_kit.DocumentSetPage(m_handle, page);
    if (code != 0)
        ThrowError(kDecompress, code, " setting document page");
    destination.BeginPage(*this);
    const uint32_t region[4] = {0, 0, 0, 0};
    code = m_kit.DocumentDecompressPage(m_handle, 1, 1, region, WriteLineCallback, &destination);
    if (code != 0)
        ThrowError(kDecompress, code, " decompressing page");
}

// The detail is the property's name as it appears in the error text; a value is returned only when
// the kit answered 0.
int32_t CDocument::Property(int32_t id, const char* detail)
{
    int32_t value = 0;
    const int32_t code = m_kit.DocumentGetProperty(m_handle, id, &value);
    if (code != 0)
        ThrowError(kDecompress, code, " retrieving property", detail);
    return value;
}

int32_t CDocument::GetNumberOfPages() { return Property(jbig2::kPropNumberOfPages, " 'Number Of Pages'"); }
int32_t CDocument::GetPageWidth() { return Property(jbig2::kPropPageWidth, " 'Page Width'"); }
int32_t CDocument::GetPageHeight() { return Property(jbig2::kPropPageHeight, " 'Page Height'"); }
int32_t CDocument::GetPageXResolution() { return Property(jbig2::kPropPageXResolution, " Page X resolution'"); }
int32_t CDocument::GetPageYResolution() { return Property(jbig2::kPropPageYResolution, " Page Y resolution'"); }

void CDocument::End()
{
    if (m_handle)
        m_kit.DocumentEnd(&m_handle);
    m_handle = nullptr;
}

// Ownership passes to this object, which ends the document in End or its destructor.
void CDocument::Adopt(jbig2::Document* document)
{
    End();
    m_handle = document;
}

// If a step throws, the local document's destructor does what End does here.
void CDecompressor::Decompress(CDecompressorSource& source, uint32_t page, CDecompressorDestination& destination)
{
    CDocument document(m_kit);
    document.Start(source);
    document.DecompressPage(page, destination);
    document.End();
}

// The first step starts with a full stop because no code precedes it: 8 bits per pixel gives
// "JBIG2 Compress error. Only bitonal images are supported."
void CCompressorSource::CheckFormat()
{
    if (GetBitsPerPixel() != 1)
        ThrowError(kCompress, kNoCode, ". Only bitonal images are supported");
    const int type = GetColorType();
    if (GetColorsUsed() > 2 || (type != 0 && type != 1))
        ThrowError(kCompress, kNoCode, " unsupported colourspace");
}

CFileCompressorDestination::CFileCompressorDestination(const char* path) : m_file(path ? std::fopen(path, "wb") : nullptr) {}

CFileCompressorDestination::~CFileCompressorDestination()
{
    if (m_file)
        std::fclose(m_file);
}

// Places the block at its offset, so blocks need not arrive in sequence. The result counts bytes,
// as the item size is 1, and is short when the write is.
size_t CFileCompressorDestination::Write(const uint8_t* data, size_t offset, size_t length)
{
    if (!m_file || !data || offset > static_cast<size_t>(LONG_MAX) || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    return std::fwrite(data, 1, length, m_file);
}

// Reached with an open handle when Compress threw midway; the null second argument means no
// document is taken.
CCompressor::~CCompressor()
{
    if (m_hCompression)
        m_kit.CompressEnd(&m_hCompression, nullptr);
}

void CCompressor::SetProperty(int32_t id, int32_t value, const char* detail)
{
    const int32_t code = m_kit.CompressSetProperty(m_hCompression, id, value);
    if (code != 0)
        ThrowError(kCompress, code, " setting property", detail);
}

void CCompressor::SetProperties(CCompressorSource& source)
{
    SetProperty(jbig2::kPropPageWidth, static_cast<int32_t>(source.GetWidth()), " 'Page Width'");
    SetProperty(jbig2::kPropPageHeight, static_cast<int32_t>(source.GetHeight()), " 'Page Height'");
    SetProperty(jbig2::kPropGenericCoder, m_nGenericDecoder, " 'Generic Decoder'");
    SetProperty(jbig2::kPropEncodingMode, m_nEncodingMode, " 'Encoding Mode'");
    SetProperty(jbig2::kPropSymbolMatching, m_nSymbolMatching, " 'Symbol Matching'");
    // A resolution of 0 counts as unknown, and the property is not set.
    if (const uint32_t x = source.GetXResolution())
        SetProperty(jbig2::kPropPageXResolution, static_cast<int32_t>(x), " 'Page X Resolution'");
    if (const uint32_t y = source.GetYResolution())
        SetProperty(jbig2::kPropPageYResolution, static_cast<int32_t>(y), " 'Page Y Resolution'");
    // The remaining properties depend on the chosen modes. The defaults (coder 20, matching 1) set
    // all three; matching 2 would set the symbol template but not the quality, and matching 0
    // neither.
    if (m_nGenericDecoder == 20)
        SetProperty(jbig2::kPropGenericTemplate, m_nGenericTemplate, " 'Generic Template'");
    if (m_nSymbolMatching != 0)
        SetProperty(jbig2::kPropSymbolTemplate, m_nSymbolTemplate, " 'Symbol Template'");
    if (m_nSymbolMatching == 1)
        SetProperty(jbig2::kPropSymbolMatchingQuality, m_nSymbolMatchingQuality, " 'Symbol Matching Quality'");
}

void CCompressor::CompressLines(CCompressorSource& source)
{
    const int type = source.GetColorType();
    // Checked again because CheckFormat is virtual and an override may let other types through.
    if (type > 1)
        ThrowError(kCompress, kNoCode, " unsupported colourspace");
    const bool invert = type == 1;
    const uint32_t bytes = source.GetBytesPerLine();
    std::vector<uint8_t> line(bytes, 0);
    const uint32_t height = source.GetHeight();
    for (uint32_t y = 0; y < height; ++y) {
        source.GetLine(line.data(), bytes, y);
        // Min-is-black lines are complemented, so both colour types reach the kit with the same
        // polarity: 0x0F becomes 0xF0.
        if (invert)
            for (uint8_t& b : line)
                b = static_cast<uint8_t>(255 - b);
        const int32_t code = m_kit.CompressLine(m_hCompression, line.data());
        if (code != 0)
            ThrowError(kCompress, code, " compressing line with API");
    }
}

// The source is checked first, so a rejected one leaves the object as it was. A compression left
// open by an earlier failed call is then ended before a new one starts.
void CCompressor::Compress(CCompressorSource& source, CCompressorDestination& destination)
{
    source.CheckFormat();
    if (m_hCompression)
        m_kit.CompressEnd(&m_hCompression, nullptr);
    int32_t code = m_kit.CompressStart(&m_hCompression, AllocMemory, nullptr, FreeMemory, nullptr, MessageCallback, nullptr);
    if (code != 0)
        ThrowError(kCompress, code, " starting compression");
    SetProperties(source);
    CompressLines(source);
    // Declared before the compression ends, so the document is ended even if the export throws.
    CDocumentGuard document(m_kit);
    code = m_kit.CompressEnd(&m_hCompression, document.Receive());
    // Cleared before the code is looked at, so that neither the destructor nor a later Compress
    // ends the same compression again.
    m_hCompression = nullptr;
    if (code != 0)
        ThrowError(kCompress, code, " ending compression");
    code = m_kit.DocumentExport(document.Get(), ExportCallback, &destination, m_nExportMode);
    if (code != 0)
        ThrowError(kDecompress, code, " exporting document");
}

} // namespace JBIG2
