#pragma once
// Whether a text is ASCII only, eight bytes at a time: ASCII reads the same in Windows-1252 and
// UTF-8, so most texts (a load file's fields, a transcript's lines) need neither a conversion
// nor a UTF-8 check.
#include <cstdint>
#include <cstring>
#include <string_view>

inline bool IsAsciiText(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}
