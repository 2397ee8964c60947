/*
 * Encrypts and decrypts byte buffers in place with Blowfish, reading each 8-byte block as two
 * little-endian words, and offers a 16-bit checksum. Each object owns its tables, so copies are
 * independent and rekeying one leaves the others alone.
 */
#include "foundation/crypto/LBlowfish.h"

#include "foundation/crypto/BlowfishCore.h"

#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace QVFC {

LBlowfish::LBlowfish() : m_ready(true), m_tables(std::make_unique<Tables>())
{
    std::memcpy(m_tables->p, kBlowfishInitialP, sizeof m_tables->p);
    std::memcpy(m_tables->s, kBlowfishInitialS, sizeof m_tables->s);
}

LBlowfish::LBlowfish(const void* key, int length) : LBlowfish()
{
    SetKey(key, length);
}

LBlowfish::LBlowfish(const LBlowfish& other) : m_ready(true), m_tables(std::make_unique<Tables>(*other.m_tables))
{
}

LBlowfish& LBlowfish::operator=(const LBlowfish& other)
{
    if (this != &other)
        *m_tables = *other.m_tables;
    return *this;
}

void LBlowfish::SetKey(const void* key, int length)
{
    // A null or empty key leaves the tables as they were, including any earlier key.
    if (!key || length < 1)
        return;
    BlowfishSchedule(m_tables->p, m_tables->s, static_cast<const unsigned char*>(key), static_cast<size_t>(length));
}

// Saves repeating the key schedule, which costs 521 block encryptions. The lock covers both search
// and insertion, and the copy returned is made while it is held. As callers get a copy, a later
// SetKey on it cannot alter the kept cipher.
LBlowfish LBlowfish::ForFixedKey(const void* key, int length)
{
    // The program has a handful of such keys; a few more are made afresh past the limit.
    constexpr size_t kKept = 8;
    static std::mutex lock;
    static std::vector<std::pair<std::string, LBlowfish>> made;
    const std::string bytes =
        key && length > 0 ? std::string(static_cast<const char*>(key), static_cast<size_t>(length)) : std::string();
    const std::lock_guard<std::mutex> hold(lock);
    for (const auto& [known, cipher] : made)
        if (known == bytes)
            return cipher;
    // With eight keys kept, a ninth is scheduled anew at each request.
    if (made.size() == kKept)
        return LBlowfish(key, length);
    made.emplace_back(bytes, LBlowfish(key, length));
    return made.back().second;
}

namespace {
uint32_t LoadLittle(const unsigned char* b)
{
    // Bytes 01 02 03 04 load as 0x04030201 on any machine. The casts come before the shifts so
    // that the top byte is not shifted into an int's sign bit.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
void StoreLittle(unsigned char* b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

void LBlowfish::Encrypt(void* buffer, unsigned length) const
{
    auto* b = static_cast<unsigned char*>(buffer);
    // Only whole blocks are changed: of 20 bytes the first 16 are encrypted and the last 4 stay as
    // they are. Blocks are not chained, so equal blocks give equal results.
    for (unsigned at = 0; at + 8 <= length; at += 8) {
        uint32_t l = LoadLittle(b + at), r = LoadLittle(b + at + 4);
        BlowfishEncryptBlock(m_tables->p, m_tables->s, l, r);
        StoreLittle(b + at, l);
        StoreLittle(b + at + 4, r);
    }
}

void LBlowfish::Decrypt(void* buffer, unsigned length) const
{
    auto* b = static_cast<unsigned char*>(buffer);
    for (unsigned at = 0; at + 8 <= length; at += 8) {
        uint32_t l = LoadLittle(b + at), r = LoadLittle(b + at + 4);
        BlowfishDecryptBlock(m_tables->p, m_tables->s, l, r);
        StoreLittle(b + at, l);
        StoreLittle(b + at + 4, r);
    }
}

// Bitwise reflected CRC-16, lowest bit first, starting from all ones and inverted at the end. No
// data gives 0.
int LBlowfish::Crc16(const unsigned char* data, int length)
{
    unsigned crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        unsigned byte = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            if ((crc ^ byte) & 1)
                crc = (crc >> 1) ^ 0x8408;
            else
                crc >>= 1;
            byte >>= 1;
        }
    }
    crc = ~crc & 0xFFFF;
    // The two bytes are swapped in the result: for "123456789" the CRC is 0x906E and 0x6E90 is
    // returned.
    return static_cast<int>(((crc & 0xFF) << 8) | (crc >> 8));
}

} // namespace QVFC
