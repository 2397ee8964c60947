#pragma once
// What a reader makes of a document: paragraphs in one position stream. A paragraph's text takes
// the positions offset, offset + 1, ...; the next paragraph starts one position after its last
// character (the break counts as one position), so the paragraphs are contiguous.
#include <cstdint>
#include <string>
#include <vector>

namespace docfilter {

// A tagged stretch's start or end inside a paragraph, before the character at index `at` of its
// text (at == the text's length: after the last one). Types: "hyperlink", "bookmark", and the
// e-mail header names.
struct FilterTag {
    uint32_t at;
    bool begin;
    std::string type;
    std::string value;  // at a begin: a link's target, a bookmark's name
};

// The character format of a stretch of text, as a styled reader (RTF) gives it: sizes in
// half-points, 0 and an empty face for "the reader's default", the colour as 0x00BBGGRR.
struct FilterCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    std::string face;
    bool autoColour = true;
    uint32_t colour = 0;
    bool operator==(const FilterCharFormat&) const = default;
};

// A format from character `at` of the paragraph's text up to the next run's start.
struct FilterRun {
    uint32_t at;
    FilterCharFormat format;
};

// The paragraph's layout: indents in twips (the first line's relative to the left one).
struct FilterParagraphFormat {
    enum Alignment { eLeft, eCentre, eRight, eJustify };
    Alignment alignment = eLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

// A document nested in another (an e-mail's attachment) follows the paragraph that holds it:
// that paragraph names the nested document's type, and the nested document's last paragraph (or
// the holder itself when it has none) counts it among the documents it closes. Positions run on
// through the nested paragraphs as through any others.
struct FilterParagraph {
    std::u32string text;
    std::vector<FilterTag> tags;  // in the order of `at`
    std::string opensDocument;    // the type of a nested document that follows
    int closesDocuments = 0;      // nested documents that end after this paragraph
    // Styled readers only: the runs in the order of `at`, the first at 0 (none: the default
    // format throughout), and the layout.
    std::vector<FilterRun> runs;
    FilterParagraphFormat format;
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
