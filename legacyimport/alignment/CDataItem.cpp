/*
 * Delimiters do not advance the position either, so "a b" and "ab" get the same key.
 */
#include "legacyimport/alignment/CDataItem.h"

#include <cstring>

uint32_t ComputeTextKey(std::string_view text)
{
    textkey::SKeySum key;
    for (char ch : text)
        if (!IsTextKeyDelimiter(ch))
            key.Add(ch);
    return key.sum;
}

uint32_t ComputeTextKey(const char* text)
{
    return text ? ComputeTextKey(std::string_view(text, std::strlen(text))) : 0;
}
