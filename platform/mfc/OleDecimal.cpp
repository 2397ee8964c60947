/*
 * Text and DECIMAL meet in one 128-bit integer that holds all the digits without the point, while
 * the scale says how many of them are decimals. Trailing zeros count in the scale, so "12.50" is
 * 1250 with scale 2 and comes back as "12.50".
 */
#include "platform/mfc/OleDecimal.h"

#include <algorithm>

namespace {
using u128 = unsigned __int128;
constexpr u128 kMax96 = (static_cast<u128>(1) << 96) - 1;
} // namespace

bool DecimalFromText(const std::string& text, DECIMAL& out)
{
    out = DECIMAL{};
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    u128 magnitude = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        ++digits;
        if (point)
            ++scale;
        // Tested after each digit, so the next step of times 10 plus a digit cannot overflow 128
        // bits.
        if (magnitude > kMax96 || scale > 28)
            return false;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // "." has no digit and "12 3" stops before the 3, so both fail; "5." and ".5" pass.
    if (digits == 0 || i != text.size())
        return false;
    out.scale = static_cast<uint8_t>(scale);
    // Zero gets no sign: "-0.00" reads as 0.00.
    out.sign = negative && magnitude != 0 ? DECIMAL_NEG : 0;
    out.Hi32 = static_cast<uint32_t>(magnitude >> 64);
    out.Lo64 = static_cast<uint64_t>(magnitude);
    return true;
}

std::string DecimalToText(const DECIMAL& value)
{
    u128 magnitude = (static_cast<u128>(value.Hi32) << 64) | value.Lo64;
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude);
    // Leaves a digit before the point: 1 with scale 3 is padded to four digits and becomes
    // "0.001".
    while (digits.size() <= value.scale)
        digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (value.scale)
        digits.insert(digits.size() - value.scale, 1, '.');
    if (value.sign & DECIMAL_NEG)
        digits.insert(0, 1, '-');
    return digits;
}
