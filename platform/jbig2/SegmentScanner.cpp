/*
 * Walks a JBIG2 stream from its file header through its segment headers, noting where each
 * segment's data lies, and takes page sizes and resolutions from the page information segments.
 * Scan drives the work: it places the segments in sequential or random-access order, then reads
 * the pages, refuses duplicates and settles unknown heights. All bytes pass through Read and its
 * window. Failures go through Fail, which stores the text and returns false for the caller to pass
 * on.
 */
#include "platform/jbig2/SegmentScanner.h"

#include "platform/jbig2/Jbig2FileWriter.h"

#include <algorithm>
#include <cstring>

namespace jbig2 {

namespace {

constexpr uint8_t kImmediateGenericRegion = 38;
constexpr uint8_t kImmediateLosslessGenericRegion = 39;
constexpr uint8_t kPageInformation = 48;
constexpr uint8_t kEndOfStripe = 50;
constexpr uint8_t kEndOfFile = 51;
constexpr size_t kWindow = 4096;

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

CSegmentScanner::CSegmentScanner(ByteReader reader) : m_reader(std::move(reader)) {}

bool CSegmentScanner::Fail(const char* why)
{
    m_error = why;
    return false;
}

// Copies out of the window and refills it at the current offset whenever that lies outside, so a
// request across the window's end takes several passes. It fails once the reader gives nothing, by
// which time part of the buffer may already be written.
bool CSegmentScanner::Read(uint64_t offset, void* buffer, size_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        if (offset < m_windowOffset || offset >= m_windowOffset + m_window.size()) {
            m_window.resize(kWindow);
            const size_t got = m_reader(m_window.data(), offset, kWindow);
            // Shrinking to what was really read keeps the zero filler of a short read from passing
            // as stream data.
            m_window.resize(std::min(got, kWindow));
            m_windowOffset = offset;
            if (m_window.empty())
                return false;
        }
        const size_t at = static_cast<size_t>(offset - m_windowOffset);
        const size_t take = std::min(length, m_window.size() - at);
        std::memcpy(out, m_window.data() + at, take);
        out += take;
        offset += take;
        length -= take;
    }
    return true;
}

bool CSegmentScanner::ReadU32(uint64_t offset, uint32_t& value)
{
    uint8_t b[4];
    if (!Read(offset, b, 4))
        return false;
    value = Be32(b);
    return true;
}

// Fills everything but dataOffset, which Scan sets: in a random-access file it depends on the
// headers still to come.
bool CSegmentScanner::ReadHeader(uint64_t offset, SSegment& segment)
{
    uint64_t at = offset;
    uint8_t b[4];
    if (!ReadU32(at, segment.number))
        return Fail("segment header cut short");
    at += 4;
    if (!Read(at++, b, 1))
        return Fail("segment header cut short");
    segment.type = b[0] & 0x3F;
    const bool longPage = (b[0] & 0x40) != 0;
    if (!Read(at++, b, 1))
        return Fail("segment header cut short");
    uint32_t referred = b[0] >> 5;
    // Counts up to 4 fit in the top three bits. The value 7 means a four-byte count that starts at
    // this same byte, hence the read at at - 1.
    if (referred == 7) {
        uint32_t count = 0;
        if (!ReadU32(at - 1, count))
            return Fail("segment header cut short");
        referred = count & 0x1FFFFFFF;
        // Three count bytes remain, then one bit per referred segment and one for this segment,
        // rounded up to bytes: 7 referred segments take 1 byte, 8 take 2.
        at += 3 + (referred + 8) / 8;
    } else if (referred > 4) {
        return Fail("invalid referred-to segment count");
    }
    if (referred > kMaxSegments)
        return Fail("too many referred-to segments");
    // The width of the referred numbers follows from this segment's own number: 256 still means
    // one byte each, 257 two, 65537 four.
    const uint8_t referredSize = segment.number <= 256 ? 1 : segment.number <= 65536 ? 2 : 4;
    segment.referredOffset = at;
    segment.referredCount = referred;
    segment.referredSize = referredSize;
    at += uint64_t(referred) * referredSize;
    if (longPage) {
        if (!ReadU32(at, segment.page))
            return Fail("segment header cut short");
        at += 4;
    } else {
        if (!Read(at, b, 1))
            return Fail("segment header cut short");
        segment.page = b[0];
        at += 1;
    }
    if (!ReadU32(at, segment.dataLength))
        return Fail("segment header cut short");
    at += 4;
    segment.headerOffset = offset;
    segment.headerLength = static_cast<uint32_t>(at - offset);
    return true;
}

// An immediate generic region may leave its length open (0xFFFFFFFF): its data then ends with
// the marker of its coding (0xFF 0xAC arithmetic, 0x00 0x00 MMR) and a four-byte row count.
bool CSegmentScanner::FindUnknownLength(SSegment& segment)
{
    if (segment.type != kImmediateGenericRegion && segment.type != kImmediateLosslessGenericRegion)
        return Fail("unknown data length outside an immediate generic region");
    uint8_t flags = 0;
    // The region information takes 17 bytes, so the generic region's flags come next; bit 0
    // chooses MMR and with it the marker to look for.
    if (!Read(segment.dataOffset + 17, &flags, 1))
        return Fail("generic region cut short");
    const uint8_t first = (flags & 1) ? 0x00 : 0xFF;
    const uint8_t second = (flags & 1) ? 0x00 : 0xAC;
    uint64_t at = segment.dataOffset + 18;
    uint8_t previous = 0;
    // Without this, the initial 0 in previous would count as the first half of an MMR marker.
    bool havePrevious = false;
    for (;;) {
        uint8_t b;
        if (!Read(at, &b, 1))
            return Fail("generic region of unknown length has no end marker");
        if (havePrevious && previous == first && b == second) {
            // Here at is the marker's second byte. With data from 100 and that byte at 140, end is
            // 145 and the length 45, row count included.
            const uint64_t end = at + 1 + 4;
            // Keeps the length found from reaching 0xFFFFFFFF, the value that stands for an
            // unknown one.
            if (end - segment.dataOffset > 0xFFFFFFFEu)
                return Fail("generic region too long");
            uint8_t rows[4];
            if (!Read(at + 1, rows, 4))
                return Fail("generic region cut short");
            segment.dataLength = static_cast<uint32_t>(end - segment.dataOffset);
            segment.lengthWasUnknown = true;
            return true;
        }
        previous = b;
        havePrevious = true;
        ++at;
    }
}

bool CSegmentScanner::ReadPageInfo(const SSegment& segment)
{
    // Four 32-bit fields, a flags byte and two striping bytes make 19; only the first 16 are used.
    if (segment.dataLength < 19)
        return Fail("page information segment too short");
    uint8_t data[19];
    if (!Read(segment.dataOffset, data, sizeof data))
        return Fail("page information segment cut short");
    SPageInfo page;
    page.association = segment.page;
    page.width = Be32(data);
    page.height = Be32(data + 4);
    page.xResolution = Be32(data + 8);
    page.yResolution = Be32(data + 12);
    m_pages.push_back(page);
    return true;
}

bool CSegmentScanner::Scan()
{
    m_segments.clear();
    m_pages.clear();
    m_error.clear();
    uint8_t header[9];
    if (!Read(0, header, sizeof header) || std::memcmp(header, kFileHeaderId, 8) != 0)
        return Fail("no JBIG2 file header");
    m_sequential = (header[8] & 0x01) != 0;
    uint64_t at = 9;
    // Bit 1 set means the page count is unknown and its four bytes are absent, so the segments
    // start at 9 instead of 13.
    if ((header[8] & 0x02) == 0) {
        uint32_t pages = 0;
        if (!ReadU32(at, pages))
            return Fail("file header cut short");
        m_announcedPages = pages;
        at += 4;
    }
    uint8_t probe;
    if (m_sequential) {
        // Probing one byte lets a stream end between two segments without an end-of-file segment,
        // while an end inside a header is an error.
        while (Read(at, &probe, 1)) {
            if (m_segments.size() >= kMaxSegments)
                return Fail("too many segments");
            SSegment segment;
            if (!ReadHeader(at, segment))
                return false;
            segment.dataOffset = at + segment.headerLength;
            if (segment.dataLength == 0xFFFFFFFFu && !FindUnknownLength(segment))
                return false;
            at = segment.dataOffset + segment.dataLength;
            m_segments.push_back(segment);
            if (segment.type == kEndOfFile)
                break;
        }
    } else {
        // Random access: all headers, up to the end-of-file segment, then the data in order.
        for (;;) {
            if (!Read(at, &probe, 1))
                break;
            if (m_segments.size() >= kMaxSegments)
                return Fail("too many segments");
            SSegment segment;
            if (!ReadHeader(at, segment))
                return false;
            // The marker search needs the data's offset, which is not known until all headers have
            // been read.
            if (segment.dataLength == 0xFFFFFFFFu)
                return Fail("unknown data length in a random-access file");
            at += segment.headerLength;
            m_segments.push_back(segment);
            if (segment.type == kEndOfFile)
                break;
        }
        for (SSegment& segment : m_segments) {
            segment.dataOffset = at;
            at += segment.dataLength;
        }
    }
    for (const SSegment& segment : m_segments)
        if (segment.type == kPageInformation && !ReadPageInfo(segment))
            return false;
    // A second page information of one page would make it two pages to us and one to the
    // decoder, which takes every segment of that number for the page.
    std::vector<uint32_t> associations;
    associations.reserve(m_pages.size());
    for (const SPageInfo& page : m_pages)
        associations.push_back(page.association);
    // Sorting brings equal page numbers side by side, which adjacent_find needs; m_pages keeps its
    // stream order.
    std::sort(associations.begin(), associations.end());
    if (std::adjacent_find(associations.begin(), associations.end()) != associations.end())
        return Fail("two page information segments for one page");
    // A page of unknown height is as high as its last stripe.
    for (SPageInfo& page : m_pages) {
        if (page.height != 0xFFFFFFFFu)
            continue;
        // Stripe rows count from 0, so a last row of 41 gives a height of 42. A page without an
        // end-of-stripe segment ends up with height 0.
        uint32_t height = 0;
        for (const SSegment& segment : m_segments) {
            uint32_t row = 0;
            if (segment.type == kEndOfStripe && segment.page == page.association && segment.dataLength >= 4 &&
                ReadU32(segment.dataOffset, row))
                height = std::max(height, row + 1);
        }
        page.height = height;
    }
    return true;
}

} // namespace jbig2
