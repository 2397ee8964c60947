/*
 * Folds UTF-8 text to lower case and compares two texts without regard to case, using fixed ranges
 * and offsets instead of the locale. Both public string functions decode one code point at a time
 * with Next and map it through FoldCodePoint; FoldCase then re-encodes the result with Put, while
 * CompareCaseBlind compares the mapped numbers directly and builds no string. Nothing is shared
 * between calls.
 */
#include "platform/ado/sqlite/CaseFold.h"

namespace ado {
namespace {

// Reads one code point at p (advancing it). A byte that starts no valid sequence reads as a
// value above the Unicode range, so that it orders apart from every letter and stays distinct.
uint32_t Next(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p;
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 1) {
        ++p;
        return b;
    }
    // The length test comes before any continuation byte is read, so a sequence cut off by the end
    // is never read past it. Only one byte is consumed, and decoding resumes at the very next one.
    if (len == 0 || end - p < len) {
        ++p;
        return 0x110000u + b;
    }
    // The mask keeps the payload bits of the lead byte. For C3 89, len is 2, the mask is 0x1F and
    // c starts as 3; the loop then makes (3 << 6) | 9 = 0xC9.
    uint32_t c = b & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0x110000u + b;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += len;
    return c;
}

void Put(uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Ranges in which upper and lower case letters alternate, the upper one first.
bool EvenUpper(uint32_t c, uint32_t first, uint32_t last)
{
    // Parity counts from first, so a range may start on an odd value: with first 0x139, 0x139 is
    // upper and 0x13A is lower.
    return c >= first && c <= last && ((c - first) % 2 == 0);
}

} // namespace

uint32_t FoldCodePoint(uint32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c < 0x100)
        return c;
    // This result is shorter in UTF-8, one byte instead of two, so folded text can differ in
    // length from its source.
    if (c == 0x130)
        return 'i';
    if (c == 0x178)
        return 0xFF;
    if (EvenUpper(c, 0x100, 0x12F) || EvenUpper(c, 0x132, 0x137) || EvenUpper(c, 0x139, 0x148) ||
        EvenUpper(c, 0x14A, 0x177) || EvenUpper(c, 0x179, 0x17E) || EvenUpper(c, 0x1CD, 0x1DC) ||
        EvenUpper(c, 0x1DE, 0x1EF) || EvenUpper(c, 0x1F8, 0x21F) || EvenUpper(c, 0x222, 0x233) ||
        EvenUpper(c, 0x460, 0x481) || EvenUpper(c, 0x48A, 0x4BF) || EvenUpper(c, 0x4C1, 0x4CE) ||
        EvenUpper(c, 0x4D0, 0x52F) || EvenUpper(c, 0x1E00, 0x1E95) || EvenUpper(c, 0x1EA0, 0x1EFF))
        return c + 1;
    // These letters come as upper, title and lower case in a row: 0x1C4 and 0x1C5 both fold to
    // 0x1C6.
    if (c == 0x1C4 || c == 0x1C7 || c == 0x1CA || c == 0x1F1)
        return c + 2;
    if (c == 0x1C5 || c == 0x1C8 || c == 0x1CB || c == 0x1F2)
        return c + 1;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x531 && c <= 0x556)
        return c + 48;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 32;
    return c;
}

std::string FoldCase(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char* start = p;
        const uint32_t c = Next(p, end);
        // Put would turn the marker value into four bytes, so the original byte is copied instead.
        if (c >= 0x110000u)
            out += static_cast<char>(*start);
        else
            Put(FoldCodePoint(c), out);
    }
    return out;
}

int CompareCaseBlind(const char* a, size_t na, const char* b, size_t nb)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const auto* ea = pa + na;
    const auto* eb = pb + nb;
    while (pa < ea && pb < eb) {
        const uint32_t ca = FoldCodePoint(Next(pa, ea));
        const uint32_t cb = FoldCodePoint(Next(pb, eb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is now a folded prefix of the other, and the shorter sorts first; two empty texts
    // are equal.
    if (pa < ea)
        return 1;
    return pb < eb ? -1 : 0;
}

} // namespace ado
