#pragma once
// The OLE DECIMAL record: a 96-bit mantissa (Hi32 and Lo64) divided by 10 to the scale,
// negative when sign has DECIMAL_NEG.
#include "platform/win/WinTypes.h"

constexpr BYTE DECIMAL_NEG = 0x80;

struct DECIMAL {
    WORD wReserved = 0;
    BYTE scale = 0;
    BYTE sign = 0;
    ULONG Hi32 = 0;
    ULONGLONG Lo64 = 0;
};
