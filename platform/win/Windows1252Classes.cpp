/*
 * Builds a table of class bits at compile time and answers both tests by masking the byte's entry,
 * so no locale is consulted.
 */
#include "platform/win/Windows1252Classes.h"

#include <array>

namespace {

enum : uint8_t { kAlpha = 1, kDigit = 2 };

constexpr std::array<uint8_t, 256> MakeClasses()
{
    // Zeroed first, so a byte that no loop below sets, such as 0x81 or the fraction 0xBC, belongs
    // to neither class.
    std::array<uint8_t, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = kAlpha;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = kAlpha;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kDigit;
    for (int c : {0x83, 0x88, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA})
        classes[c] = kAlpha;
    for (int c : {0xB2, 0xB3, 0xB9})
        classes[c] = kDigit;
    for (int c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            classes[c] = kAlpha;
    return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

} // namespace

bool IsWindows1252Alpha(unsigned char byte) { return (kClasses[byte] & kAlpha) != 0; }
bool IsWindows1252Digit(unsigned char byte) { return (kClasses[byte] & kDigit) != 0; }
