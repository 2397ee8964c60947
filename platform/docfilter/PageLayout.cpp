#include "platform/docfilter/PageLayout.h"

namespace docfilter {

std::vector<uint32_t> ParagraphOffsets(const FilterDocument& document, uint32_t* length)
{
    std::vector<uint32_t> offsets;
    offsets.reserve(document.paragraphs.size());
    uint64_t position = 0;
    for (const FilterParagraph& p : document.paragraphs) {
        if (!offsets.empty())
            ++position;  // the break after the previous paragraph
        offsets.push_back(static_cast<uint32_t>(position));
        position += p.text.size();
    }
    if (length)
        *length = static_cast<uint32_t>(position);
    return offsets;
}

std::vector<uint32_t> LineStarts(const std::u32string& text)
{
    std::vector<uint32_t> starts{0};
    size_t start = 0;
    while (text.size() - start > PageLayout::kColumns) {
        size_t end = start + PageLayout::kColumns;  // first index past the line
        size_t cut = end;
        for (size_t i = end; i > start; --i)
            if (text[i - 1] == U' ' || text[i - 1] == U'\t') {
                cut = i;
                break;
            }
        start = cut;
        starts.push_back(static_cast<uint32_t>(start));
    }
    return starts;
}

std::vector<PageRange> LayOutPages(const FilterDocument& document)
{
    uint32_t length = 0;
    std::vector<uint32_t> offsets = ParagraphOffsets(document, &length);
    // The positions at which a new page starts, the first page's at 0.
    std::vector<uint32_t> starts{0};
    if (!document.pageStarts.empty()) {
        for (size_t k = 1; k < document.pageStarts.size(); ++k) {
            size_t index = document.pageStarts[k];
            starts.push_back(index < offsets.size() ? offsets[index] : length + 1);
        }
    } else {
        uint32_t lines = 0;
        for (size_t i = 0; i < document.paragraphs.size(); ++i) {
            for (uint32_t lineStart : LineStarts(document.paragraphs[i].text)) {
                if (lines == PageLayout::kLines) {
                    starts.push_back(offsets[i] + lineStart);
                    lines = 0;
                }
                ++lines;
            }
        }
    }
    std::vector<PageRange> pages;
    pages.reserve(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        uint32_t first = starts[k];
        uint32_t last;
        if (k + 1 < starts.size())
            last = starts[k + 1] > first ? starts[k + 1] - 1 : first;
        else
            last = length > first ? length - 1 : first;
        pages.push_back({first, last});
    }
    return pages;
}

}  // namespace docfilter
