/*
 * Computes the common reflected CRC-32 with a table built at compile time. Call Crc32Init, then
 * Crc32Update for each piece in order, then Crc32Final; Crc32 does all three for one buffer.
 */
#include "foundation/TxCrc32.h"

#include <array>

namespace {
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        // Entry 128 shifts down to 1 in seven steps, and the eighth makes it 0xEDB88320.
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();
} // namespace

void Crc32Init(uint32_t* crc) { *crc = 0xFFFFFFFFu; }

void Crc32Update(uint32_t* crc, size_t length, const void* bytes)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint32_t c = *crc;
    for (size_t i = 0; i < length; ++i)
        c = (c >> 8) ^ kTable[(c ^ p[i]) & 0xFF];
    *crc = c;
}

// Leaves the running value alone, so updating may continue. Empty input gives 0.
uint32_t Crc32Final(uint32_t crc) { return ~crc; }

uint32_t Crc32(const void* bytes, size_t length)
{
    uint32_t crc;
    Crc32Init(&crc);
    Crc32Update(&crc, length, bytes);
    return Crc32Final(crc);
}
