#pragma once
// RTF, our own reader: groups, control words, \'hh by the document's code page (\ansicpg;
// Windows-1252 unless it names UTF-8 or Latin-1, bytes of any other page giving '*'), \uN with
// its \ucN fallback skipped, destinations skipped, bookmarks as bookmark stretches and HYPERLINK
// fields as hyperlink stretches. Groups deeper than kMaxRtfDepth make the file damaged.
#include <cstdint>
#include <string_view>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

constexpr int kMaxRtfDepth = 256;

// 0, or the result code of a damaged file.
uint32_t ReadRtf(std::string_view bytes, FilterDocument& document);

}  // namespace docfilter
