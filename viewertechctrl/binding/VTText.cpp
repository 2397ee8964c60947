/*
 * Converts between UTF-8 and the one-byte text layer, classifies its bytes, and reads and bounds
 * the numbers that name text positions.
 */
#include "viewertechctrl/binding/VTText.h"

#include "platform/win/Windows1252.h"
#include "platform/win/Windows1252Classes.h"

#include <algorithm>

uint32_t VTLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Stopping here keeps a long run of digits from wrapping the 64-bit value.
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

std::string VTNarrow(std::string_view utf8)
{
    // Text of ASCII alone is the same in both.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Utf8ToWindows1252(utf8);
    return std::string(utf8);
}

std::string VTWide(std::string_view narrow) { return Windows1252ToUtf8(narrow); }

bool VTIsAlnum(unsigned char byte) { return IsWindows1252Alnum(byte); }

bool VTIsSpace(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || byte == 0xA0;
}

void VTRemoveFiller(std::string& text) { text.erase(std::remove(text.begin(), text.end(), kVTFiller), text.end()); }

namespace {
uint32_t Bound(uint64_t fileSize, uint64_t factor)
{
    // A SearchML file of 1000 bytes gets 16000 + 1048576 = 1064576.
    uint64_t bound = fileSize * factor + (1u << 20);
    // The cap stays one below 0xFFFFFFFF, which VTLeadingNumber returns for a number that does not
    // fit, so such a number exceeds every bound.
    return static_cast<uint32_t>(std::min<uint64_t>(bound, 0xFFFFFFFEull));
}
} // namespace

uint32_t VTSearchMLPositionBound(uint64_t fileSize) { return Bound(fileSize, 16); }

uint32_t VTPageMLPositionBound(uint64_t fileSize) { return Bound(fileSize, 1024); }
