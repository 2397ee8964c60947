#pragma once
// The OLE DECIMAL value: a 96-bit magnitude, a power-of-ten scale (0 to 28) and a sign, in 16
// bytes; and its conversion from and to decimal text.
#include <cstdint>
#include <string>

struct DECIMAL {
    uint16_t wReserved = 0;
    uint8_t scale = 0;
    uint8_t sign = 0; // 0x80 when negative
    uint32_t Hi32 = 0;
    uint64_t Lo64 = 0;
};
static_assert(sizeof(DECIMAL) == 16);

constexpr uint8_t DECIMAL_NEG = 0x80;

// "-12.50" style text: digits with an optional sign and decimal point. False (value zeroed) for
// text that is no number or does not fit in 96 bits and 28 decimals.
bool DecimalFromText(const std::string& text, DECIMAL& out);
// The number in plain notation with as many decimals as the scale says ("-12.50", "0.001").
std::string DecimalToText(const DECIMAL& value);
