/*
 * Turns text and numbers into XML form and hands the result to a byte stream, either a C file or a
 * string in memory. Escaping goes in three steps: input that is not valid UTF-8 is converted from
 * Windows-1252, the UTF-8 is split into code points, and AppendEscaped writes each of them.
 * WriteEscaped puts the finished text on the stream in one call.
 */
#include "fileutil/text/CWriterExXml.h"

#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <cstring>

bool CXmlFileStream::WriteString(const char* text)
{
    // Without a file the result is false, even for an empty string.
    const size_t length = std::strlen(text);
    return m_file && std::fwrite(text, 1, length, m_file) == length;
}

void CXmlFileStream::WriteChar(char c)
{
    if (m_file)
        std::fputc(static_cast<unsigned char>(c), m_file);
}

namespace {

// The code points of UTF-8 text; called for valid text only.
template <class Fn>
void ForEachCodePoint(std::string_view text, Fn fn)
{
    // The lead byte gives the length and the top bits, and each following byte adds six more: E2
    // 82 AC starts as 2, becomes 0x82 and then 0x20AC. Continuation bytes are read without a
    // bounds check, which is why the text must be valid.
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        fn(cp);
        i += n;
    }
}

} // namespace

std::string CWriterExXml::Escaped(std::string_view input)
{
    std::string converted;
    if (!IsValidUtf8(input)) {
        // The converted text has to outlive the view that now points into it, so it is declared
        // outside this block.
        converted = Windows1252ToUtf8(input);
        input = converted;
    }
    std::string out;
    out.reserve(input.size() + 8);
    ForEachCodePoint(input, [&out](char32_t cp) { AppendEscaped(out, cp, Whitespace::References); });
    return out;
}

void CWriterExXml::AppendEscaped(std::string& out, char32_t cp, Whitespace whitespace, bool keepLatin1)
{
    switch (cp) {
    case '"': out += "&quot;"; return;
    case '&': out += "&amp;"; return;
    case '\'': out += "&apos;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '\t': case '\n': case '\r':
        if (whitespace == Whitespace::Kept)
            out += static_cast<char>(cp);
        else
            out += cp == '\t' ? "&#x9;" : cp == '\n' ? "&#xA;" : "&#xD;";
        return;
    default: break;
    }
    if (cp < 0x20 || cp == 0xFFFE || cp == 0xFFFF) {
        // Not characters XML can carry, not even as references.
        out += ' ';
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (keepLatin1 && cp <= 0xFF && CodePointToWindows1252(cp) == static_cast<int>(cp)) {
        // A code point is kept only if Windows-1252 gives it the same number.
        AppendUtf8(out, cp);
    } else {
        // The longest reference, "&#x10FFFF;", takes 11 bytes with its terminator.
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%lX;", static_cast<unsigned long>(cp));
        out += reference;
    }
}

bool CWriterExXml::WriteEscaped(CXmlStream* stream, const char* text, int length) const
{
    if (!stream || !text)
        return false;
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (length == 0 || n == 0)
        return false;
    stream->WriteString(Escaped(std::string_view(text, n)).c_str());
    return true;
}

void CWriterExXml::WriteNumber(CXmlStream* stream, int32_t value) const
{
    char text[16];
    // The cast through 32 bits matters where long has 64: without it -1 would print as a 20-digit
    // number.
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(value)));
    stream->WriteString(text);
}

void CWriterExXml::WriteNumber3(CXmlStream* stream, int32_t value) const
{
    char text[16];
    // Three is a minimum width: 7 gives "007", -5 gives "-05" and 1234 stays whole.
    std::snprintf(text, sizeof text, "%03d", value);
    stream->WriteString(text);
}
