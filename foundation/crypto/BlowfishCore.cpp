/*
 * Implements Blowfish's key schedule and block functions on tables owned by the caller.
 * BlowfishSchedule must fill p and s before either block function is used, and it runs the
 * encryption itself to do so.
 */
#include "foundation/crypto/BlowfishCore.h"

#include <cstring>
#include <utility>

namespace QVFC {

namespace {
// Each byte of x indexes its own box: 0x01020304 picks s[0][1], s[1][2], s[2][3] and s[3][4]. The
// sums wrap at 32 bits, as the cipher requires.
uint32_t F(const uint32_t (*s)[256], uint32_t x)
{
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}
} // namespace

void BlowfishEncryptBlock(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= p[i];
        r ^= F(s, l);
        std::swap(l, r);
    }
    // Undoes the last round's swap, which the cipher does not have.
    std::swap(l, r);
    r ^= p[16];
    l ^= p[17];
    left = l;
    right = r;
}

void BlowfishDecryptBlock(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; --i) {
        l ^= p[i];
        r ^= F(s, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= p[1];
    l ^= p[0];
    left = l;
    right = r;
}

void BlowfishSchedule(uint32_t* p, uint32_t (*s)[256], const unsigned char* key, size_t length)
{
    size_t j = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            // A three-byte key A, B, C gives the words ABCA, BCAB and so on. The 18 words take 72
            // bytes; later key bytes have no effect.
            word = (word << 8) | (length ? key[j] : 0u);
            if (length)
                j = (j + 1) % length;
        }
        p[i] = kBlowfishInitialP[i] ^ word;
    }
    std::memcpy(s, kBlowfishInitialS, sizeof kBlowfishInitialS);
    // l and r carry over from one encryption to the next, and each result changes the tables used
    // for the following one, so the order of these loops is fixed.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        BlowfishEncryptBlock(p, s, l, r);
        p[i] = l;
        p[i + 1] = r;
    }
    for (int box = 0; box < 4; ++box)
        for (int i = 0; i < 256; i += 2) {
            BlowfishEncryptBlock(p, s, l, r);
            s[box][i] = l;
            s[box][i + 1] = r;
        }
}

} // namespace QVFC
