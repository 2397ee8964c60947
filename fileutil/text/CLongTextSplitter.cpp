/*
 * Breaks long text at sentence ends or blanks, and writes text as JSON literals. Split asks
 * FindBreak for one break at a time and goes on with the remainder, and Wrap joins the pieces as
 * lines. QuoteJsonString stands apart from the class and decodes UTF-8 as it walks through the
 * bytes.
 */
#include "fileutil/text/CLongTextSplitter.h"

#include "platform/win/Utf8.h"

#include <cstdio>
#include <string_view>

int CLongTextSplitter::FindBreak(const CString& text) const
{
    if (text.GetLength() <= k_maxPiece)
        return -1;
    // Searching only this window puts a break at index 254 at most, so a piece that includes it
    // has at most 255 bytes.
    const std::string window = text.str().substr(0, k_maxPiece);
    size_t at = window.rfind(".  ");
    if (at == std::string::npos)
        at = window.rfind('.');
    if (at == std::string::npos)
        at = window.rfind(' ');
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::vector<CString> CLongTextSplitter::Split(const CString& text) const
{
    std::vector<CString> pieces;
    CString rest = text;
    while (!rest.IsEmpty()) {
        int at = FindBreak(rest);
        if (at < 0) {
            pieces.push_back(rest);
            break;
        }
        // The + 1 keeps the '.' with its sentence and takes at least one byte each time, so the
        // loop comes to an end.
        CString piece = rest.Left(at + 1);
        pieces.push_back(piece.Trim(' '));
        rest = rest.Mid(at + 1);
        rest.Trim(' ');
    }
    return pieces;
}

CString CLongTextSplitter::Wrap(const CString& text, bool replaceLineBreaks) const
{
    if (text.GetLength() <= k_maxPiece)
        return text;
    CString source = text;
    // A line end after a '.' turns into the ".  " that FindBreak prefers. Shorter texts have
    // already returned with their line breaks intact.
    if (replaceLineBreaks)
        source.Replace("\r\n", "  ");
    CString out;
    for (CString piece : Split(source)) {
        out += piece.Trim();
        out += "\r\n";
    }
    return out;
}

CString QuoteJsonString(const char* text)
{
    CString out("\"");
    const std::string_view all(text ? text : "");
    for (size_t i = 0; i < all.size(); ++i) {
        auto c = static_cast<unsigned char>(all[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out.AppendFormat("\\u%04x", c);
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // A character beyond ASCII by its code point (beyond U+FFFF as a surrogate
                // pair); a byte that starts no well-formed character by its own value, as the
                // Windows code page gave it.
                const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                // Near the end of the text this may be shorter than length, which the size test
                // catches before the further bytes are read.
                const std::string_view piece = all.substr(i, length);
                if (piece.size() == length && IsValidUtf8(piece)) {
                    // The mask removes the length bits of the first byte, and each further byte
                    // adds six bits: E2 82 AC gives 20ac.
                    char32_t cp = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
                    for (size_t k = 1; k < length; ++k)
                        cp = (cp << 6) | (static_cast<unsigned char>(piece[k]) & 0x3F);
                    if (cp > 0xFFFF) {
                        // For U+1F600 this leaves F600, whose upper bits give d83d and lower ten
                        // bits de00.
                        cp -= 0x10000;
                        out.AppendFormat("\\u%04x\\u%04x", 0xD800 + static_cast<unsigned>(cp >> 10),
                                         0xDC00 + static_cast<unsigned>(cp & 0x3FF));
                    } else {
                        out.AppendFormat("\\u%04x", static_cast<unsigned>(cp));
                    }
                    // The loop's own step accounts for the remaining byte.
                    i += length - 1;
                } else {
                    out.AppendFormat("\\u%04x", c);
                }
            }
        }
    }
    out += '"';
    return out;
}
