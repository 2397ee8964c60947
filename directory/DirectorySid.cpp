/*
 * Checks SID octets before they go to LSid, which is handed no size.
 */
#include "directory/DirectorySid.h"

#include <cstdint>

namespace directory {

QVFC::LSid SidFromOctets(const void* data, size_t size)
{
    constexpr size_t kHeader = 8;
    constexpr unsigned kMaxSubAuthorities = 15;
    if (!data || size < kHeader)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    const unsigned count = bytes[1];
    // Two sub-authorities need exactly 8 + 4 * 2 = 16 bytes.
    if (bytes[0] != 1 || count > kMaxSubAuthorities || size != kHeader + 4u * count)
        return {};
    return QVFC::LSid(data);
}

} // namespace directory
