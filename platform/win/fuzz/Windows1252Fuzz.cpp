// Text of the Windows code page in stored files and UTF-8 from everywhere else: every byte
// string survives a round trip through UTF-8, and any UTF-8 (malformed or not) converts to the
// code page with each character it cannot hold counted once.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Windows1252.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
using fuzzsupport::Check;

// Strict UTF-8 validity, written apart from the codec.
bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n;
        char32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Code page bytes to UTF-8 and back.
    const std::string utf8 = Windows1252ToUtf8(bytes);
    Check(IsUtf8(utf8), "the code page's text does not become valid UTF-8");
    size_t replaced = 99;
    const std::string back = Utf8ToWindows1252(utf8, &replaced);
    Check(back == bytes && replaced == 0, "code page bytes do not survive a round trip through UTF-8");

    // The input as UTF-8.
    const std::string narrow = Utf8ToWindows1252(bytes, &replaced);
    Check(narrow.size() <= bytes.size(), "conversion to the code page makes the text longer");
    Check(replaced <= narrow.size(), "more characters replaced than written");
    if (IsUtf8(bytes)) {
        // Each code point the code page holds converts back to itself.
        const std::string wide = Windows1252ToUtf8(narrow);
        size_t again = 99;
        Check(Utf8ToWindows1252(wide, &again) == narrow && again == 0, "converted text does not convert again to itself");
        if (replaced == 0)
            Check(wide == bytes, "UTF-8 that the code page holds does not survive a round trip");
    }
    for (size_t i = 0; i < size; ++i) {
        const char32_t cp = Windows1252ToCodePoint(data[i]);
        Check(CodePointToWindows1252(cp) == data[i], "a byte's code point does not map back to the byte");
    }
    return 0;
}
