#include "foundation/crypto/TxCrc32.h"

#include <zlib.h>

#include <algorithm>

// The published CRC-32 is zlib's; its crc32 takes and answers the complemented value, this
// interface keeps the running value uncomplemented.
void Crc32Init(uint32_t* crc) { *crc = 0xFFFFFFFFu; }

void Crc32Update(uint32_t* crc, size_t length, const void* bytes)
{
    const auto* p = static_cast<const Bytef*>(bytes);
    uLong c = ~*crc & 0xFFFFFFFFu;
    while (length > 0) {
        const uInt n = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        c = crc32(c, p, n);
        p += n;
        length -= n;
    }
    *crc = ~static_cast<uint32_t>(c);
}

uint32_t Crc32Final(uint32_t crc) { return ~crc; }

uint32_t Crc32(const void* bytes, size_t length)
{
    uint32_t crc;
    Crc32Init(&crc);
    Crc32Update(&crc, length, bytes);
    return Crc32Final(crc);
}
