/*
 * Converts GUIDs to and from their text form and checks such text. Reading takes the first three
 * groups as numbers through ReadGroup and the last two as plain bytes; both ways collect digit
 * pairs with AppendLimited and let CBinData turn them into bytes.
 */
#include "fileutil/text/GuidText.h"

#include "fileutil/text/CBinData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// The little-endian number of the digit pairs at the positions, taken in reverse pair order.
uint64_t ReadGroup(const char* text, int first, int digits)
{
    char pairs[32] = {};
    // For "0A1B2C3D" the pairs are collected as "3D2C1B0A"; the loop below starts from the last
    // byte, 0A, and arrives at 0x0A1B2C3D.
    for (int pair = digits / 2 - 1; pair >= 0; --pair)
        AppendLimited(pairs, text + first + 2 * pair, 2);
    CBinData data(64);
    data.SetText(pairs);
    data.FromHex();
    uint64_t value = 0;
    for (uint32_t i = data.GetLength(); i-- > 0;)
        value = (value << 8) | data.GetData()[i];
    return value;
}
} // namespace

int GuidToText(const GUID* guid, char* out, bool lowerCase)
{
    // The precision pads with zeros, so a Data1 of 0x1A is written 0000001A and the length stays
    // 36.
    const char* format = lowerCase ? "%8.8x-%4.4x-%4.4x-%2.2x%2.2x-%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x"
                                   : "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X";
    return std::snprintf(out, 37, format, static_cast<unsigned>(guid->Data1), guid->Data2, guid->Data3, guid->Data4[0],
                         guid->Data4[1], guid->Data4[2], guid->Data4[3], guid->Data4[4], guid->Data4[5], guid->Data4[6],
                         guid->Data4[7]);
}

std::string GuidText(const GUID& guid, bool lowerCase)
{
    char text[37];
    GuidToText(&guid, text, lowerCase);
    return text;
}

bool TextToGuid(const char* text, GUID* out)
{
    if (!text || !out || std::strlen(text) != 36)
        return false;
    // The groups start at 0, 9 and 14, each just after a separator.
    out->Data1 = static_cast<uint32_t>(ReadGroup(text, 0, 8));
    out->Data2 = static_cast<uint16_t>(ReadGroup(text, 9, 4));
    out->Data3 = static_cast<uint16_t>(ReadGroup(text, 14, 4));
    char pairs[32] = {};
    // Data4 is an array of bytes, so its 4 and 12 digits keep their text order and give 8 bytes.
    AppendLimited(pairs, text + 19, 4);
    AppendLimited(pairs, text + 24, 12);
    CBinData data(64);
    data.SetText(pairs);
    data.FromHex();
    std::memcpy(out->Data4, data.GetData(), 8);
    return true;
}

void AppendLimited(char* buffer, const char* source, int count)
{
    if (!buffer || !source || count <= 0)
        return;
    size_t have = ::strnlen(buffer, 32);
    // 31 characters and the terminator fill the buffer; whatever exceeds that is dropped silently.
    if (have >= 31)
        return;
    // The source is examined for at most count characters, so it may point into the middle of a
    // longer text.
    size_t n = std::min<size_t>({static_cast<size_t>(count), ::strnlen(source, static_cast<size_t>(count)), 31 - have});
    std::memcpy(buffer + have, source, n);
    buffer[have + n] = '\0';
}

bool IsGuidText(const std::string& text)
{
    std::string core = text;
    // Braces count only as a pair; with just one the length is 37 and the check below fails.
    if (core.size() == 38 && core.front() == '{' && core.back() == '}')
        core = core.substr(1, 36);
    if (core.size() != 36)
        return false;
    for (size_t i = 0; i < core.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? core[i] != '-' : !std::isxdigit(static_cast<unsigned char>(core[i])))
            return false;
    }
    return true;
}
