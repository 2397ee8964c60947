#pragma once
// TIFFs opened for reading by libtiff, from a path or from a block in memory, with libtiff's
// warnings and errors going to the debug log instead of the standard error stream.
#include <tiffio.h>

#include <cstddef>
#include <cstdint>

namespace QvImage {

TIFF* TiffOpenQuiet(const char* path);

// Reads a TIFF held in memory; the block must outlive the TIFF Open gives.
class CTiffMemoryReader {
public:
    CTiffMemoryReader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
    CTiffMemoryReader(const CTiffMemoryReader&) = delete;
    CTiffMemoryReader& operator=(const CTiffMemoryReader&) = delete;

    // Null when libtiff refuses the data.
    TIFF* Open();

private:
    static tsize_t Read(thandle_t h, tdata_t buffer, tsize_t size);
    static tsize_t Write(thandle_t, tdata_t, tsize_t);
    static toff_t Seek(thandle_t h, toff_t offset, int whence);
    static int Close(thandle_t);
    static toff_t Size(thandle_t h);
    static int Map(thandle_t, tdata_t*, toff_t*);
    static void Unmap(thandle_t, tdata_t, toff_t);

    const uint8_t* m_data;
    size_t m_size;
    uint64_t m_pos = 0;
};

} // namespace QvImage
