/*
 * Encodes, checks and cuts UTF-8 text. Utf16LeToUtf8 joins surrogate pairs and gives each code
 * point to AppendUtf8. IsValidUtf8 is strict, while Utf8Length and Utf8Left take any bytes and
 * both step by CharacterBytes, so their counts agree.
 */
#include "platform/win/Utf8.h"

// The caller must pass a valid code point; surrogates are not filtered here. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// units counts 16-bit units, so data must hold twice as many bytes. The text is appended, and on
// false out keeps what was converted before the bad unit.
bool Utf16LeToUtf8(const unsigned char* data, size_t units, std::string& out, Utf16Zero zero)
{
    out.reserve(out.size() + units);
    for (size_t i = 0; i < units; ++i) {
        char32_t unit = data[2 * i] | (data[2 * i + 1] << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units)
                return false;
            char32_t low = data[2 * i + 2] | (data[2 * i + 3] << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        // Units behind the ending zero are not checked.
        if (unit == 0 && zero == Utf16Zero::Ends)
            break;
        AppendUtf8(out, unit);
    }
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t cp = 0, least = 0;
        if (b < 0x80) {
            ++i;
            // C0 and C1 are left out because they could only begin overlong forms of ASCII.
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // least catches longer overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80
        // gives 0x110000 and is over the top.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

namespace {
// The bytes of the character that starts at `at`, as Utf8Length counts characters.
size_t CharacterBytes(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // A stray continuation byte or an invalid lead counts as one character. E2 82 41 gives 2
    // bytes, and the 41 is a character of its own.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    size_t next = at + 1;
    // Only continuation bytes that are there make the character longer than its lead.
    while (next < at + length && next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
        ++next;
    return next - at;
}
} // namespace

size_t Utf8Length(std::string_view text)
{
    size_t characters = 0;
    // CharacterBytes returns at least 1 and never goes past the end, so the loop ends exactly at
    // the size.
    for (size_t at = 0; at < text.size(); at += CharacterBytes(text, at))
        ++characters;
    return characters;
}

std::string Utf8Left(std::string_view text, size_t characters)
{
    size_t at = 0;
    for (size_t counted = 0; at < text.size() && counted < characters; ++counted)
        at += CharacterBytes(text, at);
    return std::string(text.substr(0, at));
}

std::string Utf8LeftBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[cut] is the first byte left out. If it is a continuation byte, the cut splits a
    // character and moves back to its lead: 61 E2 82 AC with a limit of 3 is cut at 1 and keeps
    // only the 61.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}
