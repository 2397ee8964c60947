#pragma once
// The FreeImage plug-in "JBIG2" and the adapters that bind the codec wrappers to FreeImage: a
// bitmap as compressor source, a FreeImage I/O handle as compressor sink and as decompressor
// source, and a page destination that builds a one-bit bitmap (white at palette index 0).
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/JB2Common.h"

// Registers the plug-in's entries (FreeImage's plug-in initialiser).
void DLL_CALLCONV JBig2Init(Plugin* plugin, int format_id);

class CFIJB2DecompressorSource : public JBIG2::CDecompressorSource {
public:
    CFIJB2DecompressorSource(FreeImageIO* io, fi_handle handle) : m_io(io), m_handle(handle) {}
    size_t Read(uint8_t* buffer, size_t offset, size_t length) override;

private:
    FreeImageIO* m_io;
    fi_handle m_handle;
};

class CFIBitmapJB2DecompressorDestination : public JBIG2::CDecompressorDestination {
public:
    CFIBitmapJB2DecompressorDestination() = default;
    ~CFIBitmapJB2DecompressorDestination();
    CFIBitmapJB2DecompressorDestination(const CFIBitmapJB2DecompressorDestination&) = delete;
    CFIBitmapJB2DecompressorDestination& operator=(const CFIBitmapJB2DecompressorDestination&) = delete;

    // Refuses a page wider or higher than the library's bound before allocating it.
    void BeginPage(JBIG2::CDocument& document) override;
    // Copies the line's bits, the last partial byte with the bits past the width cleared; a line
    // outside the page is dropped.
    void WriteLine(const uint8_t* line, uint32_t index, uint32_t bitLength, uint32_t fourth) override;
    FIBITMAP* DetachBitmap();

private:
    FIBITMAP* m_pBitmap = nullptr;
};

class CFIBitmapJB2CompressorSource : public JBIG2::CCompressorSource {
public:
    explicit CFIBitmapJB2CompressorSource(FIBITMAP* bitmap) : m_pBitmap(bitmap) {}
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    uint32_t GetBytesPerLine() override;
    uint32_t GetXResolution() override;
    uint32_t GetYResolution() override;
    uint32_t GetBitsPerPixel() override;
    uint32_t GetColorsUsed() override;
    int GetColorType() override;
    void GetLine(uint8_t* buffer, uint32_t length, uint32_t index) override;

private:
    FIBITMAP* m_pBitmap;
};

class CFIJB2CompressorDestination : public JBIG2::CCompressorDestination {
public:
    CFIJB2CompressorDestination(FreeImageIO* io, fi_handle handle) : m_io(io), m_handle(handle) {}
    size_t Write(const uint8_t* data, size_t offset, size_t length) override;

private:
    FreeImageIO* m_io;
    fi_handle m_handle;
};
