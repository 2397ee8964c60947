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

void ParagraphBuilder::Format(const FilterCharFormat& format)
{
    if (m_formatted && format == m_format)
        return;
    m_formatted = true;
    m_format = format;
    const uint32_t at = static_cast<uint32_t>(m_current.text.size());
    if (!m_current.runs.empty() && m_current.runs.back().at == at)
        m_current.runs.back().format = format;  // nothing was written in the one before
    else
        m_current.runs.push_back({at, format});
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
    while (m_current.runs.size() > 1 && m_current.runs.back().at >= m_current.text.size())
        m_current.runs.pop_back();  // a format that took no character
    const FilterParagraphFormat layout = m_current.format;
    if (keepEmpty || !m_current.text.empty() || !m_current.tags.empty())
        m_document.paragraphs.push_back(std::move(m_current));
    m_current = FilterParagraph();
    // The layout holds until it is reset; the character format runs on.
    m_current.format = layout;
    if (m_formatted)
        m_current.runs.push_back({0, m_format});
}

void ParagraphBuilder::PageBreak()
{
    Break();
    if (m_document.pageStarts.empty() || m_document.pageStarts.back() != m_document.paragraphs.size())
        m_document.pageStarts.push_back(m_document.paragraphs.size());
}

}  // namespace docfilter
