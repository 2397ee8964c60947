/*
 * Hashes a byte range with RIPEMD-160 in one call and keeps no state between calls. Ripemd160 sets
 * the five chaining words, runs Compress over the whole 64-byte blocks in place, then over a
 * padded copy of the remainder. Compress mixes one block into those words, so the blocks must pass
 * through it in order.
 */
#include "fileutil/text/Ripemd160.h"

#include <cstring>
#include <vector>

namespace {
const int kR[80] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8,
                    3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12, 1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2,
                    4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13};
const int kRp[80] = {5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12, 6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2,
                     15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13, 8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14,
                     12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11};
const int kS[80] = {11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8, 7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12,
                    11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5, 11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12,
                    9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6};
const int kSp[80] = {8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6, 9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11,
                     9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5, 15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8,
                     8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11};
const uint32_t kK[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
const uint32_t kKp[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// n must be 1 to 31, since n = 0 would shift by 32, which is undefined. The shift tables and the
// fixed 10 stay within that range.
uint32_t Rol(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

uint32_t F(int j, uint32_t x, uint32_t y, uint32_t z)
{
    switch (j / 16) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
    }
}

void Compress(uint32_t h[5], const unsigned char* block)
{
    uint32_t x[16];
    // Building each word byte by byte, low byte first, makes the result independent of the host's
    // byte order and of the block's alignment.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    uint32_t ap = a, bp = b, cp = c, dp = d, ep = e;
    for (int j = 0; j < 80; ++j) {
        uint32_t t = Rol(a + F(j, b, c, d) + x[kR[j]] + kK[j / 16], kS[j]) + e;
        a = e;
        e = d;
        d = Rol(c, 10);
        c = b;
        b = t;
        // The second line takes the functions in reverse: at j = 0 it asks for F(79), the default
        // case, while the first line uses case 0.
        t = Rol(ap + F(79 - j, bp, cp, dp) + x[kRp[j]] + kKp[j / 16], kSp[j]) + ep;
        ap = ep;
        ep = dp;
        dp = Rol(cp, 10);
        cp = bp;
        bp = t;
    }
    // The old h[0] is still needed for h[4], so its replacement waits in t.
    uint32_t t = h[1] + c + dp;
    h[1] = h[2] + d + ep;
    h[2] = h[3] + e + ap;
    h[3] = h[4] + a + bp;
    h[4] = h[0] + b + cp;
    h[0] = t;
}
} // namespace

void Ripemd160(const unsigned char* data, size_t length, uint32_t h[5])
{
    h[0] = 0x67452301;
    h[1] = 0xEFCDAB89;
    h[2] = 0x98BADCFE;
    h[3] = 0x10325476;
    h[4] = 0xC3D2E1F0;
    size_t whole = length / 64 * 64;
    for (size_t i = 0; i < whole; i += 64)
        Compress(h, data + i);
    // Zeros run up to 56 mod 64, which leaves 8 bytes for the bit count. Length 3 gives 3 + 1 + 52
    // + 8 = 64, one block; length 56 gives 56 + 1 + 63 + 8 = 128, two blocks.
    std::vector<unsigned char> tail(data + whole, data + length);
    tail.push_back(0x80);
    while (tail.size() % 64 != 56)
        tail.push_back(0);
    uint64_t bits = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i)
        tail.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    for (size_t i = 0; i < tail.size(); i += 64)
        Compress(h, tail.data() + i);
}
