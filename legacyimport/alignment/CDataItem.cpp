#include "legacyimport/alignment/CDataItem.h"

#include <cstring>

uint32_t ComputeTextKey(std::string_view text)
{
    constexpr uint32_t kFactor = 6293815u;
    uint32_t sum = 0;
    uint32_t k = 0;
    uint32_t power = 1; // kFactor^k, wrapping
    for (char ch : text) {
        if (IsTextKeyDelimiter(ch))
            continue;
        ++k;
        power *= kFactor;
        const int32_t c = static_cast<signed char>(ch);
        sum += static_cast<uint32_t>(c) * k * power;
    }
    return sum;
}

uint32_t ComputeTextKey(const char* text)
{
    return text ? ComputeTextKey(std::string_view(text, std::strlen(text))) : 0;
}
