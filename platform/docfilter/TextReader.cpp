/*
 * Decodes bytes of a given or detected character set into code points and splits decoded text into
 * paragraphs. DecodeText settles the set first and then hands the bytes, without their byte-order
 * mark, to one decoder per encoding. The decoders pass the code points they form through Checked,
 * so controls and lone surrogates come out as asterisks whatever the encoding. SplitParagraphs is
 * a separate step, so DecodeText also serves callers that build their own paragraphs, as the RTF
 * reader does with single characters.
 */
#include "platform/docfilter/TextReader.h"

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/win/Windows1252.h"

namespace docfilter {

namespace {

constexpr char32_t kUndecodable = U'*';

// Control characters other than tab and the line and page breaks are no text.
char32_t Checked(char32_t c)
{
    if (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f')
        return kUndecodable;
    // Surrogates that reach this point had no partner, since DecodeUtf16 joins valid pairs before
    // it checks them.
    if (c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF)
        return kUndecodable;
    return c;
}

void DecodeCp1252(std::string_view bytes, std::u32string& out)
{
    for (unsigned char b : bytes) {
        // The five bytes the code page leaves undefined come back as C1 controls: no text.
        char32_t c = Windows1252ToCodePoint(b);
        out.push_back(c >= 0x80 && c < 0xA0 ? kUndecodable : Checked(c));
    }
}

// Decodes UTF-8; answers whether every sequence was valid.
bool DecodeUtf8(std::string_view bytes, std::u32string& out)
{
    // Only malformed sequences clear this. A well-formed control character becomes an asterisk in
    // Checked, yet the bytes still count as UTF-8 for detection.
    bool valid = true;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = bytes[i];
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3
                                : (b & 0xF8) == 0xF0 ? 4 : 0;
        // The lead byte gives its low bits and each further byte six more: E2 82 AC goes 0x2,
        // 0x82, 0x20AC.
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n != 0 && i + n <= bytes.size();
        for (size_t k = 1; ok && k < n; ++k) {
            unsigned char t = bytes[i + k];
            if ((t & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms are as invalid as bad bytes.
        if (ok && ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000)))
            ok = false;
        if (!ok) {
            valid = false;
            out.push_back(kUndecodable);
            // Moves on by one byte, not by the expected length, so that a good character after a
            // broken lead byte survives: C3 41 gives an asterisk and then A.
            ++i;
            continue;
        }
        out.push_back(Checked(c));
        i += n;
    }
    return valid;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u32string& out)
{
    auto unit = [&](size_t i) -> char32_t {
        unsigned char a = bytes[i], b = bytes[i + 1];
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step below,
                // added to the loop's own, passes over both units.
                out.push_back(Checked(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        out.push_back(Checked(u));
    }
    // An odd last byte is half a unit and gives one asterisk.
    if (i < bytes.size())
        out.push_back(kUndecodable);
}

void DecodeUtf32Le(std::string_view bytes, std::u32string& out)
{
    size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        // The cast through unsigned char prevents sign extension, and char32_t makes the shift by
        // 24 an unsigned one.
        auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])); };
        out.push_back(Checked(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
    }
    for (; i < bytes.size(); ++i)
        out.push_back(kUndecodable);
}

std::string_view SkipMark(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark ? bytes.substr(mark.size()) : bytes;
}

const std::string_view kMarkUtf8("\xEF\xBB\xBF", 3);
const std::string_view kMarkUtf16Le("\xFF\xFE", 2);
const std::string_view kMarkUtf16Be("\xFE\xFF", 2);
// The explicit length is needed because of the NUL bytes: without it the view would end after FF
// FE and equal the UTF-16 mark.
const std::string_view kMarkUtf32Le("\xFF\xFE\x00\x00", 4);

}  // namespace

bool DecodeText(std::string_view bytes, uint32_t charset, std::u32string& text)
{
    text.clear();
    text.reserve(bytes.size());
    if (charset == VT_CHARSET_DETECT) {
        // Tested before UTF-16LE, whose mark FF FE is also the beginning of this one.
        if (bytes.substr(0, 4) == kMarkUtf32Le)
            charset = VT_CHARSET_UTF32LE;
        else if (bytes.substr(0, 3) == kMarkUtf8)
            charset = VT_CHARSET_UTF8;
        else if (bytes.substr(0, 2) == kMarkUtf16Le)
            charset = VT_CHARSET_UTF16LE;
        else if (bytes.substr(0, 2) == kMarkUtf16Be)
            charset = VT_CHARSET_UTF16BE;
        else if (bytes.find('\0') != std::string_view::npos) {
            // NUL is valid in UTF-8, so this test has to come before the trial decoding below,
            // which would accept such bytes.
            text.assign(bytes.size(), kUndecodable);
            return true;
        } else {
            // A buffer of its own, because a failed attempt leaves asterisks behind. For 63 61 66
            // E9 the E9 lacks its two further bytes, so the text is decoded again as Windows-1252
            // and ends in U+00E9.
            std::u32string utf8;
            if (DecodeUtf8(bytes, utf8)) {
                text = std::move(utf8);
                return true;
            }
            DecodeCp1252(bytes, text);
            return true;
        }
    }
    // A set found by its mark arrives here too and has the mark removed. Undecodable bytes do not
    // make the result false; only an unknown set does, and the text is then empty.
    switch (charset) {
    case VT_CHARSET_UTF8:
        DecodeUtf8(SkipMark(bytes, kMarkUtf8), text);
        return true;
    case VT_CHARSET_UTF16LE:
        DecodeUtf16(SkipMark(bytes, kMarkUtf16Le), false, text);
        return true;
    case VT_CHARSET_UTF16BE:
        DecodeUtf16(SkipMark(bytes, kMarkUtf16Be), true, text);
        return true;
    case VT_CHARSET_WINDOWS1252:
        DecodeCp1252(bytes, text);
        return true;
    case VT_CHARSET_UTF32LE:
        DecodeUtf32Le(SkipMark(bytes, kMarkUtf32Le), text);
        return true;
    default:
        return false;
    }
}

void SplitParagraphs(const std::u32string& text, FilterDocument& document)
{
    std::u32string line;
    // Tells empty input, which gives one empty paragraph, from text that ends in a break, which
    // gives no extra one.
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\r' || c == U'\n' || c == U'\f') {
            // CR LF is one break, so the LF is passed over; otherwise each such line would be
            // followed by an empty paragraph.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            document.paragraphs.emplace_back().text = std::move(line);
            // A moved-from string has no specified content, so it is cleared before the next line
            // is gathered.
            line.clear();
            any = true;
            continue;
        }
        line.push_back(c);
    }
    // A last line without a break is a paragraph; a break at the very end starts none.
    if (!line.empty() || !any)
        document.paragraphs.emplace_back().text = std::move(line);
}

}  // namespace docfilter
