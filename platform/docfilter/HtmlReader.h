#pragma once
// HTML through libxml2's HTML parser, nothing fetched: each block a paragraph, white space
// collapsed as a browser shows it, <pre> kept line by line; script and style dropped; links
// kept as hyperlink stretches and named anchors as bookmarks. Nesting below kMaxHtmlDepth is
// not read.
#include <cstdint>
#include <string_view>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

constexpr int kMaxHtmlDepth = 256;

// 0, or the result code of a document libxml2 cannot read.
uint32_t ReadHtml(std::string_view bytes, FilterDocument& document);

}  // namespace docfilter
