#pragma once
// The one page flowing text is laid out on, by the exports and by the viewer: US Letter with a
// fixed-pitch face, kColumns characters a line and kLines lines a page. A paragraph wraps after
// its last blank within a line (mid-word when a word fills the line); every paragraph takes at
// least one line.
#include <cstdint>
#include <vector>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

struct PageLayout {
    static constexpr double kWidthInches = 8.5;
    static constexpr double kHeightInches = 11.0;
    static constexpr double kMarginInches = 1.0;
    static constexpr double kPointSize = 10.0;  // fixed pitch: 12 characters an inch
    static constexpr uint32_t kColumns = 78;    // 6.5 inches of 12 characters
    static constexpr uint32_t kLines = 60;      // 9 inches of 6 lines
};

// A page's positions, first to last inclusive; an empty page has first == last == its start.
struct PageRange {
    uint32_t first;
    uint32_t last;
};

// The pages of a document: those its reader gave, else its text laid out. Pages cover the
// stream without gaps (the break after a page's last paragraph is its last position), and there
// is always at least one.
std::vector<PageRange> LayOutPages(const FilterDocument& document);

// The lines of one paragraph of length n, as the layout breaks it: each line's first index.
std::vector<uint32_t> LineStarts(const std::u32string& text);

}  // namespace docfilter
