#pragma once
// The JBIG2 codec wrappers: a decompressor that turns one page of a JBIG2 stream from a byte
// source into lines for a page destination, and a compressor that turns the lines of a one-bit
// source into a JBIG2 stream for a byte sink, with file-based sources and sinks. They call the
// codec kit (platform/jbig2) through a table, so that tests can watch the calls; every failure
// is raised as a CCXException with the text "JBIG2 <operation> error[ <code>]<step><detail>.".
#include "platform/jbig2/Jbig2Kit.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace JBIG2 {

// The kit's calls.
struct SKit {
    int32_t (*DocumentStart)(jbig2::Document**, jbig2::AllocFn, void*, jbig2::FreeFn, void*, jbig2::ReadFn, void*,
                             jbig2::MessageFn, void*);
    int32_t (*DocumentSetPage)(jbig2::Document*, uint32_t);
    int32_t (*DocumentDecompressPage)(jbig2::Document*, int32_t, int32_t, const uint32_t[4], jbig2::LineFn, void*);
    int32_t (*DocumentGetProperty)(jbig2::Document*, int32_t, int32_t*);
    int32_t (*DocumentExport)(jbig2::Document*, jbig2::ExportFn, void*, int32_t);
    int32_t (*DocumentEnd)(jbig2::Document**);
    int32_t (*CompressStart)(jbig2::Compression**, jbig2::AllocFn, void*, jbig2::FreeFn, void*, jbig2::MessageFn,
                             void*);
    int32_t (*CompressSetProperty)(jbig2::Compression*, int32_t, int32_t);
    int32_t (*CompressLine)(jbig2::Compression*, const uint8_t*);
    int32_t (*CompressEnd)(jbig2::Compression**, jbig2::Document**);
};
// platform/jbig2's calls.
const SKit& RealKit();

// The kit's callbacks.
void* AllocMemory(size_t size, void* context);
int32_t FreeMemory(void* pointer, void* context);
size_t ReadCallback(uint8_t* buffer, size_t offset, size_t length, void* context);
int32_t WriteLineCallback(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t fourth, void* context);
size_t ExportCallback(const uint8_t* bytes, size_t offset, size_t length, void* context);
void MessageCallback(const char* text, int32_t kind, void* context);

// No code: the failure was not a kit call's answer.
constexpr int32_t kNoCode = 0;
// "JBIG2 %s error%s%s%s." of the operation word, the code (when not kNoCode), step and detail.
std::string ErrorText(const char* operation, int32_t code, const char* step, const char* detail);
[[noreturn]] void ThrowError(const char* operation, int32_t code, const char* step, const char* detail = "");

class CDocument;

class CDecompressorSource {
public:
    // Bytes read from the offset; 0 on failure.
    virtual size_t Read(uint8_t* buffer, size_t offset, size_t length) = 0;

protected:
    ~CDecompressorSource() = default;
};

class CFileDecompressorSource : public CDecompressorSource {
public:
    explicit CFileDecompressorSource(const char* path);
    size_t Read(uint8_t* buffer, size_t offset, size_t length) override;
    virtual ~CFileDecompressorSource();
    CFileDecompressorSource(const CFileDecompressorSource&) = delete;
    CFileDecompressorSource& operator=(const CFileDecompressorSource&) = delete;

private:
    FILE* m_file;
};

class CDecompressorDestination {
public:
    // Reads the page's properties from the document and prepares the page.
    virtual void BeginPage(CDocument& document) = 0;
    virtual void WriteLine(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t fourth) = 0;

protected:
    ~CDecompressorDestination() = default;
};

// One kit document; ended by End or the destructor.
class CDocument {
public:
    explicit CDocument(const SKit& kit = RealKit()) : m_kit(kit) {}
    ~CDocument() { End(); }
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    void Start(CDecompressorSource& source);
    void DecompressPage(uint32_t page, CDecompressorDestination& destination);
    int32_t GetNumberOfPages();
    int32_t GetPageWidth();
    int32_t GetPageHeight();
    int32_t GetPageXResolution();
    int32_t GetPageYResolution();
    void End();

    // Takes a document the compressor made; the one held is ended first.
    void Adopt(jbig2::Document* document);
    jbig2::Document* Handle() const { return m_handle; }
    const SKit& Kit() const { return m_kit; }

private:
    int32_t Property(int32_t id, const char* detail);

    const SKit& m_kit;
    jbig2::Document* m_handle = nullptr;
};

class CDecompressor {
public:
    explicit CDecompressor(const SKit& kit = RealKit()) : m_kit(kit) {}
    virtual ~CDecompressor() = default;
    virtual void Decompress(CDecompressorSource& source, uint32_t page, CDecompressorDestination& destination);

private:
    const SKit& m_kit;
};

class CCompressorSource {
public:
    virtual ~CCompressorSource() = default;
    // One bit per pixel, at most two colours, min-is-white (0) or min-is-black (1); raises the
    // wrapper's error otherwise.
    virtual void CheckFormat();
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual uint32_t GetBytesPerLine() = 0;
    virtual uint32_t GetXResolution() = 0; // dots per metre
    virtual uint32_t GetYResolution() = 0;
    virtual uint32_t GetBitsPerPixel() = 0;
    virtual uint32_t GetColorsUsed() = 0;
    virtual int GetColorType() = 0;
    // The line (from the top) into the buffer of length bytes.
    virtual void GetLine(uint8_t* buffer, uint32_t length, uint32_t index) = 0;
};

class CCompressorDestination {
public:
    virtual ~CCompressorDestination() = default;
    // Bytes written at the offset; 0 on failure.
    virtual size_t Write(const uint8_t* data, size_t offset, size_t length) = 0;
};

class CFileCompressorDestination : public CCompressorDestination {
public:
    explicit CFileCompressorDestination(const char* path);
    ~CFileCompressorDestination() override;
    CFileCompressorDestination(const CFileCompressorDestination&) = delete;
    CFileCompressorDestination& operator=(const CFileCompressorDestination&) = delete;
    size_t Write(const uint8_t* data, size_t offset, size_t length) override;

private:
    FILE* m_file;
};

class CCompressor {
public:
    explicit CCompressor(const SKit& kit = RealKit()) : m_kit(kit) {}
    // Ends a compression still open.
    virtual ~CCompressor();
    CCompressor(const CCompressor&) = delete;
    CCompressor& operator=(const CCompressor&) = delete;

    virtual void Compress(CCompressorSource& source, CCompressorDestination& destination);
    virtual void SetProperties(CCompressorSource& source);
    virtual void CompressLines(CCompressorSource& source);

    int32_t m_nGenericDecoder = 20;
    int32_t m_nGenericTemplate = 0;
    int32_t m_nSymbolMatching = 1;
    int32_t m_nSymbolTemplate = 0;
    int32_t m_nSymbolMatchingQuality = 5;
    int32_t m_nEncodingMode = 0;
    int32_t m_nExportMode = 10;

private:
    void SetProperty(int32_t id, int32_t value, const char* detail);

    const SKit& m_kit;
    jbig2::Compression* m_hCompression = nullptr;
};

} // namespace JBIG2
