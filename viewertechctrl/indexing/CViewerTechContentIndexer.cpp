/*
 * Walks the parsed lines of an opened PEX file and cuts them into words for the index. Open has
 * m_lines read the file and split its text into lines; GetNextWord then moves a cursor one word
 * further at each call. That cursor is a line index, an offset inside the line and a count of
 * lines on the current page, and it lives in the object between calls, so words come out in
 * document order. The questions about pages and positions go straight to the page information held
 * by m_lines.
 */
#include "viewertechctrl/indexing/CViewerTechContentIndexer.h"

#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstring>

namespace {
// Blank, tab, ";", ":", ".", ",", CR and LF.
struct SDelimiters {
    bool is[256] = {};
    SDelimiters()
    {
        for (unsigned char c : std::string(" \t;:.,\r\n"))
            is[c] = true;
    }
};
const SDelimiters kDelimiters;
// The cast keeps bytes of 0x80 and above from becoming a negative index where char is signed.
bool IsDelimiter(char c) { return kDelimiters.is[static_cast<unsigned char>(c)]; }
} // namespace

CViewerTechContentIndexer::CViewerTechContentIndexer() { CXLOG_REPORT(CXLOG_DEBUG, ""); }

CViewerTechContentIndexer::~CViewerTechContentIndexer()
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    Close();
}

bool CViewerTechContentIndexer::Open(std::string path, bool notRead, bool create)
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    if (m_lines.PageInfo().IsOpen() && m_lines.WordInfo().IsOpen())
        m_lines.Close();
    if (!m_lines.Open(path, notRead, create)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to open the PEX file " + path + ".");
        // One of the two halves can still be open after a failure, so each is tested and closed by
        // itself.
        if (m_lines.WordInfo().IsOpen())
            m_lines.WordInfo().Close();
        if (m_lines.PageInfo().IsOpen())
            m_lines.PageInfo().Close();
        return false;
    }
    m_bUpdated = m_lines.WasUpdated();
    uint32_t first = m_lines.PageInfo().GetFirstTextPosition();
    uint32_t last = m_lines.PageInfo().GetLastTextPosition();
    return m_lines.ParseParagraphs(first, last, false);
}

std::string CViewerTechContentIndexer::Tokenize(const std::string& text, int32_t& position)
{
    // A negative position means the text is used up; the cast below would turn it into a huge
    // index.
    if (position < 0)
        return std::string();
    size_t begin = static_cast<size_t>(position);
    while (begin < text.size() && IsDelimiter(text[begin]))
        ++begin;
    if (begin >= text.size()) {
        position = -1;
        return std::string();
    }
    size_t end = begin;
    while (end < text.size() && !IsDelimiter(text[end]))
        ++end;
    // For "ab cd" the first token ends at 2 and leaves 3, the second ends at 5 and leaves 6. As 6
    // lies past the text, the following call sets -1.
    position = static_cast<int32_t>(end + 1);
    return text.substr(begin, end - begin);
}

bool CViewerTechContentIndexer::GetNextWord(std::string& word, uint16_t& page, uint32_t& position,
                                            uint8_t& lineOnPage)
{
    if (!m_lines.PageInfo().IsOpen() || !m_lines.WordInfo().IsOpen())
        return false;
    try {
        // The loop has no end test of its own: the CCXException for a line index past the last
        // line ends it.
        for (;;) {
            const ParagraphLine& line = m_lines.LineAt(m_dwLineIndex);
            std::string token = Tokenize(line.text, m_nTokenPosition);
            // Done before the token is judged, so that a line without words also restarts the
            // count on a new page.
            if (line.page != m_wCurrentPage) {
                m_wCurrentPage = static_cast<uint16_t>(line.page);
                m_dwLinesOnPage = 0;
            }
            if (!token.empty() && m_nTokenPosition != -1) {
                word = token;
                page = static_cast<uint16_t>(line.page);
                // The offset stands one past the delimiter, hence the - 1. With line.start 100 and
                // the text "ab cd", the word "cd" leaves 6 and gets 100 - 1 + 6 - 2 = 103.
                position = line.start - 1 + static_cast<uint32_t>(m_nTokenPosition) - static_cast<uint32_t>(token.size());
                lineOnPage = static_cast<uint8_t>(m_dwLinesOnPage);
                return true;
            }
            // The line is used up. It counts on its page even if it held no word, and the offset
            // must leave -1 before the next line is cut.
            ++m_dwLinesOnPage;
            ++m_dwLineIndex;
            m_nTokenPosition = 0;
        }
    } catch (const CCXException&) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("The maximum line has been reached from PEX file %s at line number %d.",
                          m_lines.GetPath().c_str(), static_cast<int>(m_dwLinesOnPage));
        return false;
    }
}

bool CViewerTechContentIndexer::IsPositionIndexable(uint32_t position)
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    return m_lines.PageInfo().IsPositionInText(position, false);
}

uint16_t CViewerTechContentIndexer::GetPageNum(uint32_t position)
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    return m_lines.PageInfo().GetPage(position);
}

uint16_t CViewerTechContentIndexer::GetNumPages()
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    return static_cast<uint16_t>(m_lines.PageInfo().GetNumPages());
}

uint16_t CViewerTechContentIndexer::GetMaxPage()
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    return m_lines.PageInfo().GetMaxPage();
}

bool CViewerTechContentIndexer::Close()
{
    CXLOG_REPORT(CXLOG_DEBUG, "");
    if (m_lines.WordInfo().IsOpen())
        m_lines.WordInfo().Close();
    if (m_lines.PageInfo().IsOpen())
        m_lines.PageInfo().Close();
    m_lines.Close();
    m_bUpdated = false;
    return true;
}
