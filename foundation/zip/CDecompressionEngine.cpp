/*
 * Turns a coded bit stream back into bytes. The next 16 bits stand ready in m_bitbuf; table
 * lookups peek at them and FillBuf then drops the bits used. Decode has DecodeChunk fill m_out
 * piece by piece: DecodeC yields a literal or a match length, DecodeP the distance, and at the
 * start of a block DecodeC first reads new tables. m_out is both output buffer and dictionary, so
 * a match can reach back into the chunk before. Damage is collected in m_damage while decoding
 * goes on.
 */
#include "foundation/zip/CDecompressionEngine.h"

#include <algorithm>
#include <cstring>

CDecompressionEngine::CDecompressionEngine() { Reset(); }

void CDecompressionEngine::Reset()
{
    m_bitbuf = 0;
    m_subbitbuf = 0;
    m_bitcount = 0;
    m_inFill = 0;
    m_inPos = 0;
    m_bytesFetched = 0;
    m_bytesDelivered = 0;
    m_reader = nullptr;
    m_user = nullptr;
    std::memset(m_in, 0, sizeof m_in);
    std::memset(m_cLen, 0, sizeof m_cLen);
    std::memset(m_ptLen, 0, sizeof m_ptLen);
    std::memset(m_cTable, 0, sizeof m_cTable);
    std::memset(m_ptTable, 0, sizeof m_ptTable);
    std::memset(m_left, 0, sizeof m_left);
    std::memset(m_right, 0, sizeof m_right);
    std::memset(m_out, 0, sizeof m_out);
    m_blockSize = 0;
    m_copyFrom = 0;
    m_copyLeft = 0;
    m_damage = damageNone;
}

int CDecompressionEngine::NextByte()
{
    if (m_inPos >= m_inFill) {
        int got = m_reader ? m_reader(m_in, kInputChunk, m_user) : 0;
        if (got <= 0) {
            // The stream ran dry: go on with zero bytes so that the size asked for still comes out.
            std::memset(m_in, 0, sizeof m_in);
            got = 0;
            // A full chunk of zeros is served before the reader is asked again. Only
            // m_bytesFetched counts these bytes, and Decode compares it with m_bytesDelivered
            // afterwards.
            m_inFill = kInputChunk;
        } else {
            got = std::min(got, kInputChunk);
            m_inFill = got;
            m_bytesDelivered += static_cast<uint64_t>(got);
        }
        m_inPos = 0;
    }
    ++m_bytesFetched;
    return m_in[m_inPos++];
}

// Drops the top n bits of the window and shifts n new ones in from below. m_bitcount is the number
// of low bits of m_subbitbuf that have not entered the window yet.
void CDecompressionEngine::FillBuf(int n)
{
    m_bitbuf = (m_bitbuf << n) & 0xFFFFu;
    while (n > m_bitcount) {
        n -= m_bitcount;
        m_bitbuf |= (m_subbitbuf << n) & 0xFFFFu;
        m_subbitbuf = static_cast<uint32_t>(NextByte());
        m_bitcount = 8;
    }
    m_bitcount -= n;
    // The upper bits of the byte are already in the window at these same places, so the OR leaves
    // them alone, also when n is 0.
    m_bitbuf |= m_subbitbuf >> m_bitcount;
    m_bitbuf &= 0xFFFFu;
}

unsigned CDecompressionEngine::GetBits(int n)
{
    const unsigned x = m_bitbuf >> (16 - n);
    FillBuf(n);
    return x;
}

void CDecompressionEngine::InitBits()
{
    m_bitbuf = 0;
    m_subbitbuf = 0;
    m_bitcount = 0;
    FillBuf(16);
}

// Canonical code table of the given bit lengths. The lengths must make a complete code (their
// weights add up to exactly 2^16); otherwise nothing is changed and the result is false.
bool CDecompressionEngine::MakeTable(int nchar, const uint8_t* bitlen, int tablebits, uint16_t* table)
{
    uint32_t count[17] = {};
    uint32_t weight[17];
    uint32_t start[18];
    for (int i = 0; i < nchar; ++i) {
        if (bitlen[i] > 16)
            return false;
        count[bitlen[i]]++;
    }
    start[1] = 0;
    // start[i] is the first code of length i, left-aligned in 16 bits. Lengths 1, 2, 2 give
    // start[2] = 32768 and start[3] = 65536, which carries through to start[17]: a complete code.
    for (int i = 1; i <= 16; ++i)
        start[i + 1] = start[i] + (count[i] << (16 - i));
    if (start[17] != (1u << 16))
        return false;
    const int jutbits = 16 - tablebits;
    int i = 1;
    // Lengths that fit the table are rescaled to table indexes. With tablebits = 8, lengths 1, 2,
    // 2 take the entries 0 to 127, 128 to 191 and 192 to 255.
    for (; i <= tablebits; ++i) {
        start[i] >>= jutbits;
        weight[i] = 1u << (tablebits - i);
    }
    for (; i <= 16; ++i)
        weight[i] = 1u << (16 - i);
    // The entries from here on belong to longer codes and must be 0, which the loop below takes as
    // "no node yet".
    uint32_t fill = start[tablebits + 1] >> jutbits;
    const uint32_t size = 1u << tablebits;
    while (fill < size)
        table[fill++] = 0;
    // Nodes are numbered from nchar up, so the value of an entry tells a node from a symbol. The
    // large code's nodes start at 510 and those of the small codes stay far below, so both can
    // share m_left and m_right.
    uint32_t avail = static_cast<uint32_t>(nchar);
    const uint32_t mask = 1u << (15 - tablebits);
    for (int ch = 0; ch < nchar; ++ch) {
        const int len = bitlen[ch];
        if (len == 0)
            continue;
        const uint32_t nextcode = start[len] + weight[len];
        if (len <= tablebits) {
            for (uint32_t k = start[len]; k < nextcode && k < size; ++k)
                table[k] = static_cast<uint16_t>(ch);
        } else {
            uint32_t k = start[len];
            uint16_t* p = &table[(k >> jutbits) & (size - 1)];
            for (int n = len - tablebits; n != 0; --n) {
                if (*p == 0) {
                    if (avail >= 2 * NC - 1)
                        return false;
                    m_right[avail] = m_left[avail] = 0;
                    *p = static_cast<uint16_t>(avail++);
                }
                p = (k & mask) ? &m_right[*p] : &m_left[*p];
                k <<= 1;
            }
            *p = static_cast<uint16_t>(ch);
        }
        start[len] = nextcode;
    }
    return true;
}

// Lengths are gathered in a local array, so a set with too many entries or a length over 16 leaves
// the old table standing, while its bits are still read.
void CDecompressionEngine::ReadPtLen(int nn, int nbit, int special)
{
    uint8_t lens[NPT] = {};
    const int n = static_cast<int>(GetBits(nbit));
    if (n == 0) {
        // A count of 0 means a single symbol: it fills the whole table with length 0 and costs no
        // bits to decode.
        const unsigned c = GetBits(nbit);
        if (static_cast<int>(c) >= nn) {
            m_damage |= damageBadTable;
            return;
        }
        std::memset(m_ptLen, 0, sizeof m_ptLen);
        for (int i = 0; i < 256; ++i)
            m_ptTable[i] = static_cast<uint16_t>(c);
        return;
    }
    bool bad = n > nn;
    int i = 0;
    while (i < n) {
        // Three bits hold lengths 0 to 6. A 7 is extended by one for each 1 bit that follows, up
        // to a closing 0: length 8 is 11110, and 8 - 3 = 5 bits are dropped.
        unsigned c = m_bitbuf >> 13;
        if (c == 7) {
            unsigned mask = 1u << 12;
            while (mask & m_bitbuf) {
                mask >>= 1;
                ++c;
            }
        }
        FillBuf(c < 7 ? 3 : static_cast<int>(c) - 3);
        if (c > 16)
            bad = true;
        if (i < nn)
            lens[i] = static_cast<uint8_t>(std::min(c, 16u));
        ++i;
        if (i == special) {
            int zeros = static_cast<int>(GetBits(2));
            while (--zeros >= 0) {
                if (i < nn)
                    lens[i] = 0;
                ++i;
            }
        }
    }
    if (i > nn)
        bad = true;
    if (bad) {
        m_damage |= damageBadTable;
        return;
    }
    std::memcpy(m_ptLen, lens, sizeof lens);
    if (!MakeTable(nn, m_ptLen, 8, m_ptTable))
        m_damage |= damageBadTable;
}

void CDecompressionEngine::ReadCLen()
{
    const int n = static_cast<int>(GetBits(CBIT));
    if (n == 0) {
        const unsigned c = GetBits(CBIT);
        if (static_cast<int>(c) >= NC) {
            m_damage |= damageBadTable;
            return;
        }
        std::memset(m_cLen, 0, sizeof m_cLen);
        for (int i = 0; i < 4096; ++i)
            m_cTable[i] = static_cast<uint16_t>(c);
        return;
    }
    uint8_t lens[NC] = {};
    bool bad = n > NC;
    int i = 0;
    while (i < n) {
        unsigned c = m_ptTable[m_bitbuf >> 8];
        if (!WalkTree(c, NT, 1u << 7)) {
            c = 0;
            bad = true;
        }
        FillBuf(m_ptLen[c]);
        // Symbols 0, 1 and 2 are runs of one, 3 to 18 or 20 to 531 zero lengths. Higher symbols
        // are a length plus 2, so 18 means 16 bits. A run can pass NC, hence the bounds check on
        // each store.
        if (c <= 2) {
            int zeros;
            if (c == 0)
                zeros = 1;
            else if (c == 1)
                zeros = static_cast<int>(GetBits(4)) + 3;
            else
                zeros = static_cast<int>(GetBits(CBIT)) + 20;
            while (--zeros >= 0) {
                if (i < NC)
                    lens[i] = 0;
                ++i;
            }
        } else {
            if (i < NC)
                lens[i] = static_cast<uint8_t>(c - 2);
            ++i;
        }
    }
    if (i > NC)
        bad = true;
    if (bad) {
        m_damage |= damageBadTable;
        return;
    }
    std::memcpy(m_cLen, lens, sizeof lens);
    if (!MakeTable(NC, m_cLen, 12, m_cTable))
        m_damage |= damageBadTable;
}

bool CDecompressionEngine::WalkTree(unsigned& code, unsigned symbols, unsigned mask) const
{
    // A table entry at or past the symbol count is a tree node: the bits after the table's own
    // choose the way down. A damaged table could loop, so a walk longer than a code can be fails.
    int steps = 0;
    while (code >= symbols && steps++ < 16) {
        code = (m_bitbuf & mask) ? m_right[code] : m_left[code];
        mask >>= 1;
    }
    return code < symbols;
}

unsigned CDecompressionEngine::DecodeC()
{
    if (m_blockSize == 0) {
        m_blockSize = GetBits(16);
        // The order is fixed: ReadCLen decodes with the table of the first call, and the last call
        // replaces that table with the one DecodeP needs for the block.
        ReadPtLen(NT, TBIT, 3);
        ReadCLen();
        ReadPtLen(NP, PBIT, -1);
    }
    --m_blockSize;
    unsigned j = m_cTable[m_bitbuf >> 4];
    if (!WalkTree(j, NC, 1u << 3)) {
        j = 0;
        m_damage |= damageBadTable;
    }
    FillBuf(m_cLen[j]);
    return j;
}

unsigned CDecompressionEngine::DecodeP()
{
    unsigned j = m_ptTable[m_bitbuf >> 8];
    if (!WalkTree(j, NP, 1u << 7)) {
        j = 0;
        m_damage |= damageBadTable;
    }
    FillBuf(m_ptLen[j]);
    // j is the bit length of the distance, its leading 1 left out of the stream: j = 5 gives 16
    // plus four bits, so 16 to 31. For j = 1, GetBits(0) returns 0.
    if (j != 0)
        j = (1u << (j - 1)) + GetBits(static_cast<int>(j) - 1);
    return j;
}

// count must be from 1 to kDicSize, as the end is tested only after a byte is stored. A match cut
// off there is finished first by the next call. Starting again at r = 0 keeps the dictionary in
// step because only the last chunk of a Decode is shorter than kDicSize.
void CDecompressionEngine::DecodeChunk(int count)
{
    int r = 0;
    while (m_copyLeft > 0) {
        --m_copyLeft;
        m_out[r] = m_out[m_copyFrom];
        m_copyFrom = (m_copyFrom + 1) & (kDicSize - 1);
        if (++r == count)
            return;
    }
    for (;;) {
        const unsigned c = DecodeC();
        if (c <= 0xFF) {
            m_out[r] = static_cast<unsigned char>(c);
            if (++r == count)
                return;
        } else {
            // Codes 256 to 509 mean lengths 3 to 256. Distance 0 is the byte just before r; at r =
            // 0 the mask turns -1 into 8191, the end of the previous chunk.
            m_copyLeft = static_cast<int>(c) - 253;
            m_copyFrom = (r - static_cast<int>(DecodeP()) - 1) & (kDicSize - 1);
            while (m_copyLeft > 0) {
                --m_copyLeft;
                // Copied singly because source and target may overlap: distance 0 repeats one byte
                // for the whole length.
                m_out[r] = m_out[m_copyFrom];
                m_copyFrom = (m_copyFrom + 1) & (kDicSize - 1);
                if (++r == count)
                    return;
            }
        }
    }
}

bool CDecompressionEngine::Decode(uint32_t totalSize, TxReadFn reader, TxWriteFn writer, void* user)
{
    m_damage = damageNone;
    if (totalSize == 0)
        return true;
    m_reader = reader;
    m_user = user;
    m_inFill = 0;
    m_inPos = 0;
    m_bytesFetched = 0;
    m_bytesDelivered = 0;
    m_blockSize = 0;
    m_copyLeft = 0;
    m_copyFrom = 0;
    InitBits();
    uint32_t left = totalSize;
    while (left > 0) {
        const int n = static_cast<int>(std::min<uint32_t>(left, kDicSize));
        DecodeChunk(n);
        if (writer)
            writer(m_out, n, user);
        left -= static_cast<uint32_t>(n);
    }
    // Bits taken from the stream: what was shifted in, less the 16 of the look-ahead and what is
    // still waiting in the byte being shifted.
    const uint64_t fetchedBits = m_bytesFetched * 8;
    // The look-ahead may fetch zero bytes that are never used, which is no damage. With 10 bytes
    // fetched and m_bitcount = 3, 80 - 19 = 61 bits were used: 8 delivered bytes cover them, 7 do
    // not.
    const uint64_t held = 16 + static_cast<uint64_t>(m_bitcount);
    const uint64_t consumed = fetchedBits > held ? fetchedBits - held : 0;
    if (consumed > m_bytesDelivered * 8)
        m_damage |= damageInputExhausted;
    m_reader = nullptr;
    m_user = nullptr;
    return true;
}
