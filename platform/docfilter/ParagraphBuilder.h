#pragma once
// Collects a reader's text into paragraphs: characters, breaks and tagged stretches. Flowing
// text (HTML) collapses white space as a browser shows it; kept text (plain text, RTF, <pre>)
// takes every character as it comes.
#include <string>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

class ParagraphBuilder {
public:
    explicit ParagraphBuilder(FilterDocument& document) : m_document(document) {}

    // Adds a character; with collapse set, a run of white space becomes one blank and none
    // stands at a paragraph's start.
    void Add(char32_t c, bool collapse = false);
    void AddUtf8(const std::string& text, bool collapse = false);
    void Tag(bool begin, const std::string& type, const std::string& value = std::string());
    // The character format from the next character on; it carries over into the paragraphs
    // that follow until it changes.
    void Format(const FilterCharFormat& format);
    // The layout of the paragraph being built.
    void SetParagraphFormat(const FilterParagraphFormat& format) { m_current.format = format; }
    // Ends the paragraph; with keepEmpty clear an empty one (no text, no tag) is dropped.
    void Break(bool keepEmpty = false);
    // Starts a new page at the next paragraph (readers with pages of their own).
    void PageBreak();
    size_t CharacterCount() const { return m_characters; }

private:
    FilterDocument& m_document;
    FilterParagraph m_current;
    size_t m_characters = 0;
    bool m_formatted = false;  // a format was given: each paragraph starts with a run
    FilterCharFormat m_format;
};

}  // namespace docfilter
