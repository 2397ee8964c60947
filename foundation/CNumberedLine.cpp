/*
 * Links numbered lines into a chain and flattens each into a little-endian byte record. PackedSize
 * checks the field widths and gives the size, Pack allocates that much for PackInto to fill, and
 * FreePacked releases it.
 */
#include "foundation/CNumberedLine.h"

#include <cstdlib>
#include <cstring>

namespace QVFC {

CNumberedLine::CNumberedLine(int number, const char* text, const char* extra, CNumberedLine* previous)
    : m_number(number), m_text(text ? text : "")
{
    if (extra)
        m_extra = extra;
    // The previous line will delete this one, so a line given a previous one must come from new.
    if (previous)
        previous->m_next.reset(this);
}

uint32_t CNumberedLine::PackedSize() const
{
    const size_t extra = m_extra ? m_extra->size() : 0;
    if (m_number < 0 || m_number > 0xFFFF || m_text.size() > 0xFFFF || extra > 0xFF)
        return 0;
    // The fixed bytes are 2 + 2 + 1, so an empty line gives 5 and 0 can only mean a misfit.
    return static_cast<uint32_t>(m_text.size() + extra + 5);
}

// Checks nothing itself: PackedSize must have returned non-zero first.
void CNumberedLine::PackInto(unsigned char* p) const
{
    const size_t n = m_text.size();
    const size_t m = m_extra ? m_extra->size() : 0;
    p[0] = static_cast<unsigned char>(m_number);
    p[1] = static_cast<unsigned char>(m_number >> 8);
    p[2] = static_cast<unsigned char>(n);
    p[3] = static_cast<unsigned char>(n >> 8);
    std::memcpy(p + 4, m_text.data(), n);
    p[4 + n] = static_cast<unsigned char>(m);
    if (m)
        std::memcpy(p + 5 + n, m_extra->data(), m);
}

unsigned char* CNumberedLine::Pack(uint32_t* size) const
{
    *size = 0;
    const uint32_t needed = PackedSize();
    if (needed == 0)
        return nullptr;
    auto* p = static_cast<unsigned char*>(std::malloc(needed));
    if (!p)
        return nullptr;
    PackInto(p);
    *size = needed;
    return p;
}

void CNumberedLine::FreePacked(unsigned char* record) { std::free(record); }

} // namespace QVFC
