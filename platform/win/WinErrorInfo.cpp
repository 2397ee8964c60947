/*
 * Holds an optional error record per thread and converts text between UTF-8 and UTF-16. Both
 * converters always finish: malformed input is replaced, not reported.
 */
#include "platform/win/WinErrorInfo.h"

#include "platform/win/Utf8.h"

namespace win {
namespace {

thread_local std::optional<ErrorInfoRecord> t_record;

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
        // 0x200, give 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

void SetThreadErrorInfo(ErrorInfoRecord record) { t_record = std::move(record); }

std::optional<ErrorInfoRecord> TakeThreadErrorInfo()
{
    std::optional<ErrorInfoRecord> taken = std::move(t_record);
    // Moving from an optional leaves it engaged with an emptied value, so without the reset the
    // next take would return a hollow record.
    t_record.reset();
    return taken;
}

void ClearThreadErrorInfo() { t_record.reset(); }

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t cp = 0, least = 0;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // Bytes 0x80 to 0xC1 and 0xF5 upwards match no branch and keep length 0, which marks them
        // as bad.
        if (b >= 0xC2 && b <= 0xDF)
            length = 2, cp = b & 0x1F, least = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, cp = b & 0x0F, least = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, cp = b & 0x07, least = 0x10000;
        bool ok = length != 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses overlong forms: E0 80 80 decodes to 0, below the least value 0x800 for three
        // bytes.
        if (ok && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += u'\xFFFD';
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still read. A lone E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

} // namespace win
