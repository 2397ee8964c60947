#include "foundation/zip/CCompressionEngine.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Hash chains of three-byte prefixes over absolute positions (+1; 0 is none). They outlive one
// Encode: clearing their 160 KiB for every input cost more than coding a transcript page, so each
// input takes positions above all earlier ones and an entry below its first position is none.
struct CCompressionEngine::Chains {
    uint32_t head[HASHSIZE] = {};
    uint32_t prev[DICSIZ] = {};
    uint32_t nextBase = 0; // text[0]'s absolute position for the next input
};

// Kept from one Encode to the next as well (zeroing its ~40 KiB cost a fifth of coding a page):
// Encode clears only what a call reads before writing it.
struct CCompressionEngine::Work {
    // Dictionary and look-ahead: twice the dictionary, the longest match and one byte.
    unsigned char text[2 * DICSIZ + MAXMATCH + 1] = {};
    uint32_t base = 0;  // absolute position of text[0]
    uint32_t first = 0; // absolute position of this input's first byte
    int pos = 0;
    int remainder = 0;
    int matchlen = 0;
    int matchpos = 0;

    // Block buffer: one flag byte per eight symbols, a literal in one byte, a match in three.
    unsigned char buf[BLOCKSIZE] = {};
    int outputPos = 0;
    unsigned outputMask = 0;
    int cpos = 0;

    uint16_t cFreq[2 * NC - 1] = {};
    uint16_t pFreq[2 * NP - 1] = {};
    uint16_t tFreq[2 * NT - 1] = {};
    uint8_t cLen[NC] = {};
    uint16_t cCode[NC] = {};
    uint8_t ptLen[NT] = {};
    uint16_t ptCode[NT] = {};

    // Huffman tree construction.
    uint16_t left[2 * NC - 1] = {};
    uint16_t right[2 * NC - 1] = {};
    int heap[NC + 1] = {};
    int heapsize = 0;
    int n = 0;
    uint16_t* freq = nullptr;
    uint8_t* len = nullptr;
    uint16_t* sortptr = nullptr;
    unsigned lenCnt[17] = {};
};

CCompressionEngine::CCompressionEngine() { Reset(); }

CCompressionEngine::~CCompressionEngine() = default;

void CCompressionEngine::Reset()
{
    m_read = nullptr;
    m_write = nullptr;
    m_context = nullptr;
    m_bytesIn = 0;
    m_writeFailed = false;
    m_chunkFill = 0;
    m_subbitbuf = 0;
    m_bitcount = 8;
}

int CCompressionEngine::ReadInput(unsigned char* into, int wanted)
{
    // A source may give less than asked before its end; only 0 ends the input.
    int total = 0;
    while (total < wanted) {
        const int got = m_read(into + total, wanted - total, m_context);
        if (got <= 0)
            break;
        total += got > wanted - total ? wanted - total : got;
    }
    m_bytesIn += static_cast<uint64_t>(total);
    return total;
}

namespace {
// How many of the first kLongest bytes of a and b agree, eight at a time: the first differing
// byte of a word is its lowest set byte of the XOR on a little-endian machine. Both texts hold
// kLongest bytes from where they start (the look-ahead is the longest match past every position).
template <int kLongest> int MatchLength(const unsigned char* a, const unsigned char* b)
{
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(kLongest % 8 == 0);
        for (int l = 0; l < kLongest; l += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + l, 8);
            std::memcpy(&y, b + l, 8);
            if (const uint64_t diff = x ^ y)
                return l + std::countr_zero(diff) / 8;
        }
        return kLongest;
    } else {
        int l = 0;
        while (l < kLongest && a[l] == b[l])
            ++l;
        return l;
    }
}
} // namespace

void CCompressionEngine::InsertNode(bool search)
{
    Work& w = *m_work;
    Chains& c = *m_chains;
    const int pos = w.pos;
    const unsigned char* t = w.text;
    const unsigned h = ((unsigned(t[pos]) << 10) ^ (unsigned(t[pos + 1]) << 5) ^ t[pos + 2]) & (HASHSIZE - 1);
    const uint32_t here = w.base + static_cast<uint32_t>(pos);
    w.matchlen = 0;
    uint32_t cand = search ? c.head[h] : 0;
    for (int chain = 0; cand != 0 && chain < MAXCHAIN; ++chain) {
        const uint32_t at = cand - 1;
        const uint32_t dist = here - at;
        if (at < w.first || dist == 0 || dist > static_cast<uint32_t>(DICSIZ))
            break;
        const int bi = pos - static_cast<int>(dist);
        if (t[bi + w.matchlen] == t[pos + w.matchlen]) {
            const int l = MatchLength<MAXMATCH>(t + bi, t + pos);
            if (l > w.matchlen) {
                w.matchlen = l;
                w.matchpos = bi;
                if (l == MAXMATCH)
                    break;
            }
        }
        cand = c.prev[at & (DICSIZ - 1)];
    }
    c.prev[here & (DICSIZ - 1)] = c.head[h];
    c.head[h] = here + 1;
}

void CCompressionEngine::GetNextMatch(bool search)
{
    Work& w = *m_work;
    --w.remainder;
    if (++w.pos == DICSIZ * 2) {
        std::memmove(&w.text[0], &w.text[DICSIZ], DICSIZ + MAXMATCH);
        w.remainder += ReadInput(&w.text[DICSIZ + MAXMATCH], DICSIZ);
        w.pos = DICSIZ;
        w.base += DICSIZ;
    }
    InsertNode(search);
}

void CCompressionEngine::FlushChunk()
{
    if (m_chunkFill == 0)
        return;
    const int taken = m_write(m_chunk, m_chunkFill, m_context);
    if (taken < m_chunkFill)
        m_writeFailed = true;
    m_chunkFill = 0;
}

void CCompressionEngine::PutBits(int n, unsigned x)
{
    x &= (1u << n) - 1;
    auto put = [this](unsigned byte) {
        m_chunk[m_chunkFill++] = static_cast<unsigned char>(byte);
        if (m_chunkFill == kOutputChunk)
            FlushChunk();
    };
    if (n < m_bitcount) {
        m_bitcount -= n;
        m_subbitbuf |= x << m_bitcount;
    } else {
        n -= m_bitcount;
        put((m_subbitbuf | (x >> n)) & 0xFF);
        if (n < 8) {
            m_bitcount = 8 - n;
        } else {
            put((x >> (n - 8)) & 0xFF);
            m_bitcount = 16 - n;
        }
        m_subbitbuf = (x << m_bitcount) & 0xFF;
    }
}

void CCompressionEngine::DownHeap(int i)
{
    Work& w = *m_work;
    const int k = w.heap[i];
    int j;
    while ((j = 2 * i) <= w.heapsize) {
        if (j < w.heapsize && w.freq[w.heap[j]] > w.freq[w.heap[j + 1]])
            ++j;
        if (w.freq[k] <= w.freq[w.heap[j]])
            break;
        w.heap[i] = w.heap[j];
        i = j;
    }
    w.heap[i] = k;
}

void CCompressionEngine::CountLen(int i, int depth)
{
    Work& w = *m_work;
    if (i < w.n)
        w.lenCnt[depth < 16 ? depth : 16]++;
    else {
        CountLen(w.left[i], depth + 1);
        CountLen(w.right[i], depth + 1);
    }
}

void CCompressionEngine::MakeLen(int root)
{
    Work& w = *m_work;
    for (unsigned& c : w.lenCnt)
        c = 0;
    CountLen(root, 0);
    // Codes deeper than 16 bits were counted at 16; shorten the tree until the code is complete.
    uint32_t cum = 0;
    for (int i = 16; i > 0; --i)
        cum += w.lenCnt[i] << (16 - i);
    while (cum != (1u << 16)) {
        w.lenCnt[16]--;
        for (int i = 15; i > 0; --i) {
            if (w.lenCnt[i] != 0) {
                w.lenCnt[i]--;
                w.lenCnt[i + 1] += 2;
                break;
            }
        }
        --cum;
    }
    for (int i = 16; i > 0; --i) {
        for (unsigned k = w.lenCnt[i]; k > 0; --k)
            w.len[*w.sortptr++] = static_cast<uint8_t>(i);
    }
}

void CCompressionEngine::MakeCode(int n, const uint8_t* len, uint16_t* code)
{
    Work& w = *m_work;
    uint32_t start[18];
    start[1] = 0;
    for (int i = 1; i <= 16; ++i)
        start[i + 1] = (start[i] + w.lenCnt[i]) << 1;
    for (int i = 0; i < n; ++i)
        code[i] = static_cast<uint16_t>(start[len[i]]++);
}

int CCompressionEngine::MakeTree(int nparm, uint16_t* freqparm, uint8_t* lenparm, uint16_t* codeparm)
{
    Work& w = *m_work;
    w.n = nparm;
    w.freq = freqparm;
    w.len = lenparm;
    int avail = nparm;
    w.heapsize = 0;
    w.heap[1] = 0;
    for (int i = 0; i < nparm; ++i) {
        lenparm[i] = 0;
        if (freqparm[i])
            w.heap[++w.heapsize] = i;
    }
    if (w.heapsize < 2) {
        codeparm[w.heap[1]] = 0;
        return w.heap[1];
    }
    for (int i = w.heapsize / 2; i >= 1; --i)
        DownHeap(i);
    w.sortptr = codeparm;
    int k;
    do {
        const int i = w.heap[1];
        if (i < nparm)
            *w.sortptr++ = static_cast<uint16_t>(i);
        w.heap[1] = w.heap[w.heapsize--];
        DownHeap(1);
        const int j = w.heap[1];
        if (j < nparm)
            *w.sortptr++ = static_cast<uint16_t>(j);
        k = avail++;
        freqparm[k] = static_cast<uint16_t>(freqparm[i] + freqparm[j]);
        w.heap[1] = k;
        DownHeap(1);
        w.left[k] = static_cast<uint16_t>(i);
        w.right[k] = static_cast<uint16_t>(j);
    } while (w.heapsize > 1);
    w.sortptr = codeparm;
    MakeLen(k);
    MakeCode(nparm, lenparm, codeparm);
    return k;
}

void CCompressionEngine::CountTFreq()
{
    Work& w = *m_work;
    for (int i = 0; i < NT; ++i)
        w.tFreq[i] = 0;
    int n = NC;
    while (n > 0 && w.cLen[n - 1] == 0)
        --n;
    int i = 0;
    while (i < n) {
        const int k = w.cLen[i++];
        if (k == 0) {
            int count = 1;
            while (i < n && w.cLen[i] == 0) {
                ++i;
                ++count;
            }
            if (count <= 2)
                w.tFreq[0] = static_cast<uint16_t>(w.tFreq[0] + count);
            else if (count <= 18)
                w.tFreq[1]++;
            else if (count == 19) {
                w.tFreq[0]++;
                w.tFreq[1]++;
            } else
                w.tFreq[2]++;
        } else
            w.tFreq[k + 2]++;
    }
}

void CCompressionEngine::WritePtLen(int n, int nbit, int special)
{
    Work& w = *m_work;
    while (n > 0 && w.ptLen[n - 1] == 0)
        --n;
    PutBits(nbit, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
        const int k = w.ptLen[i++];
        if (k <= 6)
            PutBits(3, static_cast<unsigned>(k));
        else
            PutBits(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && w.ptLen[i] == 0)
                ++i;
            PutBits(2, static_cast<unsigned>(i - 3) & 3);
        }
    }
}

void CCompressionEngine::WriteCLen()
{
    Work& w = *m_work;
    int n = NC;
    while (n > 0 && w.cLen[n - 1] == 0)
        --n;
    PutBits(CBIT, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
        const int k = w.cLen[i++];
        if (k == 0) {
            int count = 1;
            while (i < n && w.cLen[i] == 0) {
                ++i;
                ++count;
            }
            if (count <= 2) {
                for (int c = 0; c < count; ++c)
                    PutBits(w.ptLen[0], w.ptCode[0]);
            } else if (count <= 18) {
                PutBits(w.ptLen[1], w.ptCode[1]);
                PutBits(4, static_cast<unsigned>(count - 3));
            } else if (count == 19) {
                PutBits(w.ptLen[0], w.ptCode[0]);
                PutBits(w.ptLen[1], w.ptCode[1]);
                PutBits(4, 15);
            } else {
                PutBits(w.ptLen[2], w.ptCode[2]);
                PutBits(CBIT, static_cast<unsigned>(count - 20));
            }
        } else
            PutBits(w.ptLen[k + 2], w.ptCode[k + 2]);
    }
}

void CCompressionEngine::EncodeC(unsigned c)
{
    PutBits(m_work->cLen[c], m_work->cCode[c]);
}

void CCompressionEngine::EncodeP(unsigned p)
{
    unsigned c = 0;
    for (unsigned q = p; q; q >>= 1)
        ++c;
    PutBits(m_work->ptLen[c], m_work->ptCode[c]);
    if (c > 1)
        PutBits(static_cast<int>(c) - 1, p & (0xFFFFu >> (17 - c)));
}

void CCompressionEngine::SendBlock()
{
    Work& w = *m_work;
    int root = MakeTree(NC, w.cFreq, w.cLen, w.cCode);
    const unsigned size = w.cFreq[root];
    PutBits(16, size);
    if (root >= NC) {
        CountTFreq();
        root = MakeTree(NT, w.tFreq, w.ptLen, w.ptCode);
        if (root >= NT)
            WritePtLen(NT, TBIT, 3);
        else {
            PutBits(TBIT, 0);
            PutBits(TBIT, static_cast<unsigned>(root));
        }
        WriteCLen();
    } else {
        PutBits(TBIT, 0);
        PutBits(TBIT, 0);
        PutBits(CBIT, 0);
        PutBits(CBIT, static_cast<unsigned>(root));
    }
    root = MakeTree(NP, w.pFreq, w.ptLen, w.ptCode);
    if (root >= NP)
        WritePtLen(NP, PBIT, -1);
    else {
        PutBits(PBIT, 0);
        PutBits(PBIT, static_cast<unsigned>(root));
    }
    int pos = 0;
    unsigned flags = 0;
    for (unsigned i = 0; i < size; ++i) {
        if (i % 8 == 0)
            flags = w.buf[pos++];
        else
            flags <<= 1;
        if (flags & 0x80) {
            EncodeC(w.buf[pos++] + 256u);
            unsigned k = unsigned(w.buf[pos++]) << 8;
            k += w.buf[pos++];
            EncodeP(k);
        } else
            EncodeC(w.buf[pos++]);
    }
    for (int i = 0; i < NC; ++i)
        w.cFreq[i] = 0;
    for (int i = 0; i < NP; ++i)
        w.pFreq[i] = 0;
}

void CCompressionEngine::Output(unsigned c, unsigned p)
{
    Work& w = *m_work;
    if ((w.outputMask >>= 1) == 0) {
        w.outputMask = 0x80;
        if (w.outputPos >= BLOCKSIZE - 24) {
            SendBlock();
            w.outputPos = 0;
        }
        w.cpos = w.outputPos++;
        w.buf[w.cpos] = 0;
    }
    w.buf[w.outputPos++] = static_cast<unsigned char>(c);
    w.cFreq[c]++;
    if (c >= 256) {
        w.buf[w.cpos] = static_cast<unsigned char>(w.buf[w.cpos] | w.outputMask);
        w.buf[w.outputPos++] = static_cast<unsigned char>(p >> 8);
        w.buf[w.outputPos++] = static_cast<unsigned char>(p);
        unsigned bits = 0;
        for (; p; p >>= 1)
            ++bits;
        w.pFreq[bits]++;
    }
}

bool CCompressionEngine::Encode(TxReadFn read, TxWriteFn write, void* context)
{
    Reset();
    m_read = read;
    m_write = write;
    m_context = context;
    if (!m_chains)
        m_chains = std::make_unique<Chains>();
    // Far from the wrap of the 32-bit positions: an input of up to 2 GiB codes as it would alone.
    if (m_chains->nextBase >= 0x80000000u)
        *m_chains = Chains();
    if (!m_work)
        m_work = std::make_unique<Work>();
    Work& w = *m_work;
    w.base = m_chains->nextBase;
    w.first = w.base + DICSIZ;
    w.pos = w.matchlen = w.matchpos = 0;
    w.outputPos = w.cpos = 0;
    w.outputMask = 0;
    // The counts add up from zero; every other table is written before it is read (a code whose
    // length is zero puts no bits whatever it holds), and the block buffer below each symbol.
    std::memset(w.cFreq, 0, sizeof w.cFreq);
    std::memset(w.pFreq, 0, sizeof w.pFreq);

    w.remainder = ReadInput(&w.text[DICSIZ], DICSIZ + MAXMATCH);
    // Matching looks past the input's end, where a fresh buffer holds zeros: so must this one, or
    // an earlier input's bytes could pick another of two equal matches. Below text[DICSIZ] only
    // this input's own bytes are ever read (they are moved there).
    std::memset(&w.text[DICSIZ + w.remainder], 0, sizeof w.text - static_cast<size_t>(DICSIZ + w.remainder));
    w.pos = DICSIZ;
    InsertNode();
    if (w.matchlen > w.remainder)
        w.matchlen = w.remainder;
    while (w.remainder > 0) {
        int lastmatchlen = w.matchlen;
        const int lastmatchpos = w.matchpos;
        GetNextMatch();
        if (w.matchlen > w.remainder)
            w.matchlen = w.remainder;
        if (w.matchlen > lastmatchlen || lastmatchlen < THRESHOLD)
            Output(w.text[w.pos - 1], 0);
        else {
            Output(static_cast<unsigned>(lastmatchlen + 256 - THRESHOLD),
                   static_cast<unsigned>(w.pos - lastmatchpos - 2) & (DICSIZ - 1));
            // Inside the match only the last position's match is looked at again.
            while (--lastmatchlen > 0)
                GetNextMatch(lastmatchlen == 1);
            if (w.matchlen > w.remainder)
                w.matchlen = w.remainder;
        }
    }
    SendBlock();
    PutBits(7, 0);
    FlushChunk();
    // Above every position this input stored: each lies below text[0] + 2 * DICSIZ.
    m_chains->nextBase = w.base + 2 * DICSIZ;
    return !m_writeFailed;
}
