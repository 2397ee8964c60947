#pragma once
// The two exports of a read document. Neither writes a white-space or comment node: every child
// of body is a block with both offsets, a page's first child is its body, and a paragraph's text
// is exactly its characters (one per position; a character XML cannot carry is written as '*').
#include <string>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

// PageML: one page a page of the layout, ordinal and name from 1, one body block from its first
// to its last position.
std::string WritePageMl(const FilterDocument& document);

// SearchML: one p a paragraph at its offset, in one doc_content of the document.
std::string WriteSearchMl(const FilterDocument& document);

}  // namespace docfilter
