#include "platform/win/Windows1252.h"
#include "platform/win/AsciiText.h"
#include "platform/win/Utf8.h"

namespace {
// 0x80-0x9F; the undefined bytes carry their own value (C1 controls).
const char16_t k_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at text[i]. Returns the code point and sets length; for a
// malformed sequence returns -1 with length the bytes of its maximal invalid prefix (at least 1).
long DecodeUtf8(std::string_view text, size_t i, size_t& length)
{
    auto b0 = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b0 < 0x80)
        return b0;
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        if (i + k >= text.size())
            return -1;
        auto b = static_cast<unsigned char>(text[i + k]);
        unsigned char from = k == 1 ? lo : 0x80;
        unsigned char to = k == 1 ? hi : 0xBF;
        if (b < from || b > to)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
        length = static_cast<size_t>(k) + 1;
    }
    return static_cast<long>(cp);
}
} // namespace

char32_t Windows1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return k_high[byte - 0x80];
    return byte;
}

int CodePointToWindows1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (k_high[i] == codePoint)
            return 0x80 + i;
    return -1;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    // ASCII is the same bytes in both, and most texts are nothing else.
    if (IsAsciiText(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view text, size_t* replaced)
{
    std::string out;
    out.reserve(text.size());
    size_t bad = 0;
    for (size_t i = 0; i < text.size();) {
        // ASCII is the same byte in both: a run of it is copied whole.
        size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        if (ascii != i) {
            out.append(text.data() + i, ascii - i);
            i = ascii;
            continue;
        }
        size_t length;
        long cp = DecodeUtf8(text, i, length);
        int byte = cp < 0 ? -1 : CodePointToWindows1252(static_cast<char32_t>(cp));
        if (byte < 0) {
            out.push_back('?');
            ++bad;
        } else {
            out.push_back(static_cast<char>(byte));
        }
        i += length;
    }
    if (replaced)
        *replaced = bad;
    return out;
}
