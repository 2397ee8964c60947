// UTF-16 files from Windows (XML documents, resource texts, stored SQL) read as UTF-8: any units
// convert or are refused without fault, and what converts is the same text, unit for unit up
// to the first zero.
#include "fileutil/text/XUtf.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using fuzzsupport::Check;

// UTF-8 back to UTF-16 units, written apart from the converter; false for malformed UTF-8.
bool ToUtf16(const std::string& s, std::vector<uint16_t>& units)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
        if (n == 9 || i + n >= s.size())
            return false;
        char32_t cp = n == 0 ? b : b & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
        i += n + 1;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t count = size / 2;
    std::string text;
    if (!Utf16LeToUtf8(data, count, text))
        return 0;
    std::vector<uint16_t> units;
    Check(ToUtf16(text, units), "the converted text is not valid UTF-8");
    std::vector<uint16_t> given;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t unit = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit == 0)
            break;
        given.push_back(unit);
    }
    Check(units == given, "the converted text is not the same text");
    return 0;
}
