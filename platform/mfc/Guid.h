#pragma once
// The Windows GUID record and a fresh random (version 4) one from the system.
#include "platform/win/WinTypes.h"

#include <cstring>

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID& o) const
    {
        return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 && std::memcmp(Data4, o.Data4, 8) == 0;
    }
    bool operator!=(const GUID& o) const { return !(*this == o); }
};

inline const GUID GUID_NULL{};

// A random GUID of version 4 (RFC 4122 variant) from the system's strong random source.
HRESULT CoCreateGuid(GUID* guid);
