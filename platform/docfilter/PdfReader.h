#pragma once
// PDF through platform/pdf: a page of ours a page of the file, a paragraph a line of its text in
// reading order; a page without text is one empty paragraph, so the pages keep their numbers.
// Encrypted 11, no pages 10, damaged 9; more than kMaxPdfPages pages are refused as too large.
#include <cstdint>
#include <string_view>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

constexpr int kMaxPdfPages = 100000;

uint32_t ReadPdf(std::string_view bytes, FilterDocument& document);

}  // namespace docfilter
