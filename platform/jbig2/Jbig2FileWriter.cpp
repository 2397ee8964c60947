#include "platform/jbig2/Jbig2FileWriter.h"

#include <algorithm>
#include <array>

namespace jbig2 {

const uint8_t kFileHeaderId[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

constexpr uint8_t kPageInformation = 48;
constexpr uint8_t kEndOfPage = 49;
constexpr uint8_t kEndOfFile = 51;
constexpr uint8_t kImmediateLosslessGenericRegion = 39;

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The pixels of a generic region template with its nominal adaptive pixels, as one window of
// consecutive pixels per row above and on the coded row: row y-2, y-1 and y (which ends just
// before the pixel coded). A context is the concatenation of the windows; any one-to-one
// numbering of the neighbourhoods codes the same way, since each context has its own state.
struct STemplateRows {
    int lo[3]; // first x offset of rows y-2, y-1, y
    int hi[3]; // last x offset, lo > hi for a row not used
};

constexpr STemplateRows kTemplates[4] = {
    // 0: A1 (3,-1), A2 (-3,-1), A3 (2,-2), A4 (-2,-2)
    {{-2, -3, -4}, {2, 3, -1}},
    // 1: A1 (3,-1)
    {{-1, -2, -3}, {2, 3, -1}},
    // 2: A1 (2,-1)
    {{-1, -2, -2}, {1, 2, -1}},
    // 3: A1 (2,-1); no row y-2
    {{1, -3, -4}, {0, 2, -1}},
};

} // namespace

// Codes the rows of one region as they arrive, keeping the two rows above. Rows are held one
// byte a pixel with zero margins, so that the template's windows read no bounds.
class CGenericRegionCoder {
public:
    CGenericRegionCoder(uint32_t width, int genericTemplate)
        : m_width(width), m_rows(kTemplates[genericTemplate]), m_coder(1u << Bits())
    {
        for (auto& row : m_lines)
            row.assign(width + 2 * kMargin, 0);
    }

    void AddLine(const uint8_t* line)
    {
        // m_lines[0] is y-2, [1] is y-1, [2] is y; rows above the region are 0.
        std::rotate(m_lines.begin(), m_lines.begin() + 1, m_lines.end());
        uint8_t* current = m_lines[2].data() + kMargin;
        for (uint32_t x = 0; x < m_width; ++x)
            current[x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
        const int width[3] = {Width(0), Width(1), Width(2)};
        const uint8_t* rows[3] = {m_lines[0].data() + kMargin, m_lines[1].data() + kMargin, current};
        uint32_t window[3];
        for (int r = 0; r < 3; ++r) {
            window[r] = 0;
            for (int dx = m_rows.lo[r]; dx <= m_rows.hi[r]; ++dx)
                window[r] = (window[r] << 1) | rows[r][dx];
        }
        const uint32_t mask[3] = {Mask(width[0]), Mask(width[1]), Mask(width[2])};
        const int shift0 = width[1] + width[2];
        const int shift1 = width[2];
        const int next[3] = {1 + m_rows.hi[0], 1 + m_rows.hi[1], 1 + m_rows.hi[2]};
        for (uint32_t x = 0; x < m_width; ++x) {
            m_coder.Encode((window[0] << shift0) | (window[1] << shift1) | window[2], current[x]);
            window[0] = ((window[0] << 1) | rows[0][x + next[0]]) & mask[0];
            window[1] = ((window[1] << 1) | rows[1][x + next[1]]) & mask[1];
            window[2] = ((window[2] << 1) | rows[2][x + next[2]]) & mask[2];
        }
    }

    std::vector<uint8_t> Finish() { return m_coder.Finish(); }

private:
    // Wider than any template reaches either side of a pixel.
    static constexpr int kMargin = 8;

    int Width(int r) const { return m_rows.hi[r] >= m_rows.lo[r] ? m_rows.hi[r] - m_rows.lo[r] + 1 : 0; }
    static uint32_t Mask(int bits) { return bits > 0 ? (1u << bits) - 1 : 0; }
    int Bits() const { return Width(0) + Width(1) + Width(2); }

    uint32_t m_width;
    STemplateRows m_rows;
    CMqEncoder m_coder;
    std::array<std::vector<uint8_t>, 3> m_lines;
};

CJbig2FileWriter::CJbig2FileWriter() = default;
CJbig2FileWriter::~CJbig2FileWriter() = default;

void CJbig2FileWriter::AppendSegment(uint8_t type, uint32_t page, const std::vector<uint8_t>& data)
{
    Put32(m_segments, m_nextSegment++);
    // Segment header flags: the type, and a four-byte page association when one byte is short.
    const bool longPage = page > 255;
    m_segments.push_back(static_cast<uint8_t>(type | (longPage ? 0x40 : 0)));
    m_segments.push_back(0); // no referred-to segments
    if (longPage)
        Put32(m_segments, page);
    else
        m_segments.push_back(static_cast<uint8_t>(page));
    Put32(m_segments, static_cast<uint32_t>(data.size()));
    m_segments.insert(m_segments.end(), data.begin(), data.end());
}

bool CJbig2FileWriter::BeginPage(uint32_t width, uint32_t height, uint32_t xResolution, uint32_t yResolution,
                                 int genericTemplate)
{
    if (m_coder || width == 0 || height == 0 || width >= 0x80000000u || height >= 0x80000000u || genericTemplate < 0 ||
        genericTemplate > 3)
        return false;
    ++m_pages;
    std::vector<uint8_t> info;
    Put32(info, width);
    Put32(info, height);
    Put32(info, xResolution);
    Put32(info, yResolution);
    info.push_back(0x01); // eventually lossless; default pixel 0, combination operator OR
    info.push_back(0);    // not striped
    info.push_back(0);
    AppendSegment(kPageInformation, m_pages, info);
    m_width = width;
    m_height = height;
    m_linesGiven = 0;
    m_template = genericTemplate;
    m_coder = std::make_unique<CGenericRegionCoder>(width, genericTemplate);
    return true;
}

bool CJbig2FileWriter::AddLine(const uint8_t* line)
{
    if (!m_coder || m_linesGiven >= m_height)
        return false;
    m_coder->AddLine(line);
    ++m_linesGiven;
    return true;
}

bool CJbig2FileWriter::EndPage()
{
    if (!m_coder || m_linesGiven != m_height)
        return false;
    std::vector<uint8_t> region;
    // Region segment information: the whole page at (0, 0), combination operator OR.
    Put32(region, m_width);
    Put32(region, m_height);
    Put32(region, 0);
    Put32(region, 0);
    region.push_back(0);
    // Generic region flags: arithmetic coding, the template, TPGDON off.
    region.push_back(static_cast<uint8_t>(m_template << 1));
    // The nominal adaptive template pixels.
    static const int8_t kAt0[8] = {3, -1, -3, -1, 2, -2, -2, -2};
    static const int8_t kAt1[2] = {3, -1};
    static const int8_t kAt23[2] = {2, -1};
    const int8_t* at = m_template == 0 ? kAt0 : m_template == 1 ? kAt1 : kAt23;
    region.insert(region.end(), reinterpret_cast<const uint8_t*>(at),
                  reinterpret_cast<const uint8_t*>(at) + (m_template == 0 ? 8 : 2));
    const std::vector<uint8_t> coded = m_coder->Finish();
    region.insert(region.end(), coded.begin(), coded.end());
    AppendSegment(kImmediateLosslessGenericRegion, m_pages, region);
    AppendSegment(kEndOfPage, m_pages, {});
    m_coder.reset();
    return true;
}

std::vector<uint8_t> CJbig2FileWriter::Finish()
{
    if (m_coder)
        return {};
    std::vector<uint8_t> file(kFileHeaderId, kFileHeaderId + 8);
    file.push_back(0x01); // sequential organisation, number of pages known
    Put32(file, m_pages);
    file.insert(file.end(), m_segments.begin(), m_segments.end());
    Put32(file, m_nextSegment);
    file.push_back(kEndOfFile);
    file.push_back(0);
    file.push_back(0);
    Put32(file, 0);
    return file;
}

} // namespace jbig2
