#pragma once
// What a reader makes of a document: paragraphs in one position stream. A paragraph's text takes
// the positions offset, offset + 1, ...; the next paragraph starts one position after its last
// character (the break counts as one position), so the paragraphs are contiguous.
#include <cstdint>
#include <string>
#include <vector>

namespace docfilter {

struct FilterParagraph {
    std::u32string text;
};

struct FilterDocument {
    std::string typeName;  // document@type of both exports
    uint32_t formatId = 0;
    std::vector<FilterParagraph> paragraphs;
    // Readers with pages of their own (PDF) give the index of each page's first paragraph;
    // empty for flowing text, which PageLayout lays out.
    std::vector<size_t> pageStarts;
};

// The offset of every paragraph, in order; the stream's length after the last (0 for none).
std::vector<uint32_t> ParagraphOffsets(const FilterDocument& document, uint32_t* length);

}  // namespace docfilter
