#pragma once
// An open archive's entries as extracting them to files reads them: their names and their data,
// a block at a time. ZlibEngineEx implements it; CZipTempDir extracts through it, so the
// engine's rewrite of an archive uses the temporary folder without the folder including the
// engine.
#include <cstdint>

namespace QVFC {

struct ZipHandle;

class IZipEntryReader {
public:
    virtual ~IZipEntryReader() = default;

    virtual const char* GetEntryName(const ZipHandle* zip, int index) const = 0;
    virtual ZipHandle* OpenEntry(ZipHandle* zip, int index) = 0;
    // Bytes read; 0 at the end of the entry or on an error (ReadError tells which).
    virtual int ReadEntry(void* buffer, int size, ZipHandle* zip) = 0;
    virtual int CloseEntry(ZipHandle* zip) = 0;
    // ZLIB_OK, or the error of the last read.
    virtual int ReadError() const = 0;
    // The bytes to read at a time: the "BlockSize" setting of the current user, read anew each
    // call.
    virtual uint32_t ReadBlockSize() const = 0;
};

} // namespace QVFC
