/*
 * Turns a run of binary decisions into arithmetic-coded bytes, with a probability estimate per
 * context that adapts as bits arrive. Encode compares each bit with the context's more probable
 * symbol and takes the MPS or the LPS path; both narrow the interval kept in m_a and m_c, and
 * renormalising moves finished bytes into m_out. Finish flushes, returns the bytes and resets
 * everything, so one object can code several regions in turn.
 */
#include "platform/jbig2/MqEncoder.h"

namespace jbig2 {

namespace {

struct SQe {
    uint16_t qe;
    uint8_t nmps;
    uint8_t nlps;
    uint8_t switchMps;
};

// Table E.1: probability estimates and the state transitions after an MPS or an LPS.
constexpr SQe kQe[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// Shares a byte with the table index, which stays at 46 or below and so never reaches this bit.
constexpr uint8_t kMpsBit = 0x80;

} // namespace

CMqEncoder::CMqEncoder(uint32_t contexts) : m_states(contexts, 0)
{
    Reset();
}

void CMqEncoder::Reset()
{
    // INITENC; the byte before the data is not 0xFF, so CT starts at 12.
    m_a = 0x8000;
    m_c = 0;
    m_ct = 12;
    m_out.clear();
    m_out.push_back(0);
}

void CMqEncoder::Encode(uint32_t context, int bit)
{
    uint8_t& state = m_states[context];
    const int mps = (state & kMpsBit) ? 1 : 0;
    if ((bit ? 1 : 0) == mps)
        CodeMps(state);
    else
        CodeLps(state);
}

void CMqEncoder::CodeMps(uint8_t& state)
{
    const SQe& q = kQe[state & 0x7F];
    m_a -= q.qe;
    if ((m_a & 0x8000) == 0) {
        // The larger part goes to the MPS: from 0x8000 in state 0, 0x29FF is left, less than
        // 0x5601, so m_a becomes 0x5601.
        if (m_a < q.qe)
            m_a = q.qe;
        else
            m_c += q.qe;
        state = static_cast<uint8_t>((state & kMpsBit) | q.nmps);
        Renormalise();
    } else {
        m_c += q.qe;
    }
}

void CMqEncoder::CodeLps(uint8_t& state)
{
    const SQe& q = kQe[state & 0x7F];
    m_a -= q.qe;
    if (m_a < q.qe)
        m_c += q.qe;
    else
        m_a = q.qe;
    uint8_t mps = state & kMpsBit;
    if (q.switchMps)
        mps ^= kMpsBit;
    state = static_cast<uint8_t>(mps | q.nlps);
    Renormalise();
}

void CMqEncoder::Renormalise()
{
    do {
        m_a <<= 1;
        m_c <<= 1;
        if (--m_ct == 0)
            ByteOut();
    } while ((m_a & 0x8000) == 0);
}

void CMqEncoder::ByteOut()
{
    uint8_t& b = m_out.back();
    // After 0xFF only bits from 20 up go out, so the new byte has a spare top bit for a carry and
    // the 0xFF is never incremented.
    if (b == 0xFF) {
        m_out.push_back(static_cast<uint8_t>(m_c >> 20));
        m_c &= 0xFFFFF;
        m_ct = 7;
        return;
    }
    if (m_c < 0x8000000) {
        m_out.push_back(static_cast<uint8_t>(m_c >> 19));
        m_c &= 0x7FFFF;
        m_ct = 8;
        return;
    }
    // Bit 27 is a carry into the previous byte. The reference b must not be used after a
    // push_back, which may move the storage.
    ++b;
    if (b == 0xFF) {
        m_c &= 0x7FFFFFF;
        m_out.push_back(static_cast<uint8_t>(m_c >> 20));
        m_c &= 0xFFFFF;
        m_ct = 7;
    } else {
        m_out.push_back(static_cast<uint8_t>(m_c >> 19));
        m_c &= 0x7FFFF;
        m_ct = 8;
    }
}

std::vector<uint8_t> CMqEncoder::Finish()
{
    // SETBITS, then two bytes out, then the 0xFF 0xAC marker.
    const uint32_t tempC = m_c + m_a;
    // Picks the value in the interval ending in most ones: m_c 0 and m_a 0x8000 give 0xFFFF, then
    // 0x7FFF.
    m_c |= 0xFFFF;
    if (m_c >= tempC)
        m_c -= 0x8000;
    m_c <<= m_ct;
    ByteOut();
    m_c <<= m_ct;
    ByteOut();
    if (m_out.back() != 0xFF)
        m_out.push_back(0xFF);
    m_out.push_back(0xAC);
    std::vector<uint8_t> data(m_out.begin() + 1, m_out.end());
    std::fill(m_states.begin(), m_states.end(), 0);
    Reset();
    return data;
}

} // namespace jbig2
