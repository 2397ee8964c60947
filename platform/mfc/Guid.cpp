/*
 * Fills a GUID from 16 random bytes, leaving the caller's record untouched on failure.
 */
#include "platform/mfc/Guid.h"

#include "platform/win/WinRandom.h"

#include <cstring>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes))
        return E_FAIL;
    // The top bits mark version and variant, the rest stay random: 0xAB becomes 0x4B here, 0xFF
    // becomes 0xBF below.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    guid->Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}
