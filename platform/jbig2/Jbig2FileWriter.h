#pragma once
// Writes JBIG2 files (ITU-T T.88 with the file header of Annex D, sequential organisation):
// each page is a page information segment, one immediate lossless generic region covering the
// page (MQ coded, TPGDON off, the nominal adaptive pixels of its template) and an end-of-page
// segment; the file ends with an end-of-file segment. Lines arrive top to bottom, packed most
// significant bit first, 1 = black, and are coded as they arrive.
#include "platform/jbig2/MqEncoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jbig2 {

// The file header's identification string (T.88 D.4.1).
extern const uint8_t kFileHeaderId[8];

class CGenericRegionCoder;

class CJbig2FileWriter {
public:
    CJbig2FileWriter();
    ~CJbig2FileWriter();

    // Starts a page; resolutions in pixels per metre (0 = unknown); genericTemplate 0 to 3.
    // False when a page is open already or the values are out of range.
    bool BeginPage(uint32_t width, uint32_t height, uint32_t xResolution, uint32_t yResolution, int genericTemplate);
    // One line of (width + 7) / 8 bytes; bits past the width are ignored. False when no page is
    // open or all its lines were given.
    bool AddLine(const uint8_t* line);
    // Ends the page; false when lines are missing.
    bool EndPage();
    uint32_t LinesGiven() const { return m_linesGiven; }
    bool PageOpen() const { return m_coder != nullptr; }
    uint32_t Pages() const { return m_pages; }
    // The whole file: header with the page count, the pages, the end-of-file segment. Empty
    // while a page is open.
    std::vector<uint8_t> Finish();

private:
    void AppendSegment(uint8_t type, uint32_t page, const std::vector<uint8_t>& data);

    std::vector<uint8_t> m_segments;
    uint32_t m_nextSegment = 0;
    uint32_t m_pages = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_linesGiven = 0;
    int m_template = 0;
    std::unique_ptr<CGenericRegionCoder> m_coder;
};

} // namespace jbig2
