#pragma once
// Reads the structure of a JBIG2 stream without decoding it (ITU-T T.88 7.2 and Annex D): the
// file header, every segment's header with where its data lies, and the page information
// segments with each page's size and resolution. Bytes are read through a callback, so a
// stream need not be in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jbig2 {

struct SSegment {
    uint32_t number = 0;
    uint8_t type = 0;
    uint32_t page = 0;         // page association, 0 for none
    uint64_t headerOffset = 0; // where its header starts
    uint32_t headerLength = 0;
    uint64_t dataOffset = 0;
    uint32_t dataLength = 0;   // after an unknown length was found by its end marker
    bool lengthWasUnknown = false;
    uint64_t referredOffset = 0; // the numbers of the segments it refers to, each referredSize bytes
    uint32_t referredCount = 0;
    uint8_t referredSize = 1;
};

struct SPageInfo {
    uint32_t association = 0; // the page number its segments carry
    uint32_t width = 0;
    uint32_t height = 0;      // from the end-of-stripe rows when the page announces 0xFFFFFFFF
    uint32_t xResolution = 0; // pixels per metre, 0 when unknown
    uint32_t yResolution = 0;
};

// Returns the number of bytes read into buffer from offset, fewer at the end of the stream.
using ByteReader = std::function<size_t(uint8_t* buffer, uint64_t offset, size_t length)>;

class CSegmentScanner {
public:
    explicit CSegmentScanner(ByteReader reader);

    // Scans the whole stream. False, with Error() saying why, when it is not a JBIG2 file, a
    // segment header is cut short or malformed, or two page information segments name one page.
    bool Scan();
    const std::string& Error() const { return m_error; }

    bool Sequential() const { return m_sequential; }
    // The count the file header announces, -1 when it says "unknown".
    int64_t AnnouncedPages() const { return m_announcedPages; }
    const std::vector<SSegment>& Segments() const { return m_segments; }
    const std::vector<SPageInfo>& Pages() const { return m_pages; }

    // The longest stream the scanner accepts segment counts and lengths for.
    static constexpr size_t kMaxSegments = 1u << 20;

private:
    bool Read(uint64_t offset, void* buffer, size_t length);
    bool ReadU32(uint64_t offset, uint32_t& value);
    bool ReadHeader(uint64_t offset, SSegment& segment);
    bool FindUnknownLength(SSegment& segment);
    bool ReadPageInfo(const SSegment& segment);
    bool Fail(const char* why);

    ByteReader m_reader;
    std::string m_error;
    bool m_sequential = true;
    int64_t m_announcedPages = -1;
    std::vector<SSegment> m_segments;
    std::vector<SPageInfo> m_pages;
    // A small read-ahead window: segment headers are read a few bytes at a time.
    std::vector<uint8_t> m_window;
    uint64_t m_windowOffset = 0;
};

} // namespace jbig2
