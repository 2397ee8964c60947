/*
 * Converts between strings and padded numbers, token lists, hexadecimal digits and escaped text,
 * with no shared state. The hexadecimal functions build on one another: HexToBytes goes through
 * HexPairToByte and HexDigitValue, BytesToHex through WriteHexByte and HexDigit.
 * EscapeControlChars rewrites its argument in place, and UnescapeControlChars turns the result
 * back.
 */
#include "fileutil/text/TextHelpers.h"

#include "platform/win/HexDigits.h"

#include <algorithm>

CString FormatZeroPadded(int64_t number, int width)
{
    CString out;
    FormatZeroPadded(out, number, width);
    return out;
}

void FormatZeroPadded(CString& out, int64_t number, int width)
{
    // Widths above 9 are honoured rather than garbling the format.
    out.Format("%0*lld", std::max(width, 0), static_cast<long long>(number));
}

void SplitToStringArray(const CString& text, const char* delimiters, std::vector<CString>& array)
{
    array.clear();
    int pos = 0;
    // Tokenize moves pos past each token and makes it negative once nothing is left, which ends
    // the loop.
    for (CString token = text.Tokenize(delimiters, pos); pos >= 0 && !token.IsEmpty();
         token = text.Tokenize(delimiters, pos))
        array.push_back(token);
}

int HexDigitValue(char ch)
{
    return HexNibbleValue(ch);
}

char HexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

int HexPairToByte(char high, char low)
{
    int h = HexDigitValue(high);
    int l = HexDigitValue(low);
    return (h < 0 || l < 0) ? -1 : (h << 4) | l;
}

void WriteHexByte(char* buffer, uint8_t byte)
{
    buffer[0] = HexDigit(byte >> 4);
    buffer[1] = HexDigit(byte);
}

CString BytesToHex(const void* bytes, int count)
{
    CString out;
    if (!bytes || count <= 0)
        return out;
    const auto* p = static_cast<const uint8_t*>(bytes);
    char* dst = out.GetBufferSetLength(2 * count);
    for (int i = 0; i < count; ++i)
        WriteHexByte(dst + 2 * i, p[i]);
    out.ReleaseBuffer(2 * count);
    return out;
}

bool HexToBytes(const char* text, void* buffer, int count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < count; ++i) {
        // The tests run left to right, so a terminating 0 in the first place stops the read before
        // the byte behind it.
        if (!text || !text[2 * i] || !text[2 * i + 1])
            return false;
        int b = HexPairToByte(text[2 * i], text[2 * i + 1]);
        if (b < 0)
            return false;
        out[i] = static_cast<uint8_t>(b);
    }
    return true;
}

void EscapeControlChars(CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Doubling the backslash keeps a literal backslash followed by n distinct from an escaped
        // line feed.
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    text = out;
}

void UnescapeControlChars(CString& text)
{
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 == n)
            break; // a lone backslash at the end
        char next = text[++i];
        switch (next) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    text = out;
}
