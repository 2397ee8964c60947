#include "platform/docfilter/ParagraphBuilder.h"

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/TextReader.h"

namespace docfilter {

namespace {

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0;
}

}  // namespace

void ParagraphBuilder::Add(char32_t c, bool collapse)
{
    if (collapse && IsBlank(c) && c != 0xA0) {
        if (m_current.text.empty() || m_current.text.back() == U' ')
            return;
        c = U' ';
    }
    m_current.text.push_back(c);
    ++m_characters;
}

void ParagraphBuilder::AddUtf8(const std::string& text, bool collapse)
{
    std::u32string decoded;
    DecodeText(text, VT_CHARSET_UTF8, decoded);
    for (char32_t c : decoded)
        Add(c, collapse);
}

void ParagraphBuilder::Tag(bool begin, const std::string& type, const std::string& value)
{
    m_current.tags.push_back({static_cast<uint32_t>(m_current.text.size()), begin, type, value});
}

void ParagraphBuilder::Break(bool keepEmpty)
{
    // A blank left by collapsing at the end is no text of the paragraph.
    while (!m_current.text.empty() && m_current.text.back() == U' ' && !keepEmpty) {
        m_current.text.pop_back();
        --m_characters;
    }
    for (FilterTag& tag : m_current.tags)
        if (tag.at > m_current.text.size())
            tag.at = static_cast<uint32_t>(m_current.text.size());
    if (keepEmpty || !m_current.text.empty() || !m_current.tags.empty())
        m_document.paragraphs.push_back(std::move(m_current));
    m_current = FilterParagraph();
}

void ParagraphBuilder::PageBreak()
{
    Break();
    if (m_document.pageStarts.empty() || m_document.pageStarts.back() != m_document.paragraphs.size())
        m_document.pageStarts.push_back(m_document.paragraphs.size());
}

}  // namespace docfilter
