/*
 * Serves the pages of a stored transcript as lines of text. One page at a time is borrowed from
 * the transcript, and a cursor of numbered line plus text offset marks the current physical line.
 * Open takes the first page, Read copies the line without moving, and NextLine moves the cursor or
 * exchanges the page. The page must go back before its transcript does, which Close sees to. A
 * separate helper gathers the tokens of one line into a vector that can be reused.
 */
#include "transcripts/textimport/CTXParseFile.h"

#include "fileutil/files/XErrHandler.h"
#include "foundation/transcript/CNumberedLine.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <algorithm>
#include <cstring>

CTXParseFile::~CTXParseFile()
{
    CTXParseFile::Close();
}

bool CTXParseFile::Open(const char* path, unsigned /*flags*/)
{
    Close();
    m_pageIndex = 0;
    m_lineNumber = 1;
    m_lineIndex = 0;
    m_unnumberedPages = 0;
    SetName(path ? path : "");
    CTXSessionMgr* manager = ZelGetSessionMgr();
    m_transcript = manager && path ? manager->FindOrOpen(path, nullptr) : nullptr;
    if (!m_transcript) {
        XSetError("TPF_SESSIONERR", "Could not get transcript file session.");
        return false;
    }
    TakePage(m_transcript->GetPage(0));
    if (!m_page) {
        XSetError("TPF_OPENERR", "Could not retrieve first page of imported transcript.");
        return false;
    }
    return true;
}

int CTXParseFile::Read(void* buffer, unsigned count)
{
    // Two bytes are the least that can hold a character and the line break, so 0 means no page or
    // no room, not an empty line.
    if (!m_page || count < 2)
        return 0;
    auto* out = static_cast<char*>(buffer);
    // The page's physical line at the cursor, as the page itself gives it by index: the text up
    // to its line break, at most count - 1 bytes, and the numbered line's number; an index past
    // the page's lines reads as an empty line.
    size_t length = 0;
    if (m_cursorLine) {
        const char* text = m_cursorLine->GetText();
        if (*text) {
            const char* start = text + m_cursorOffset;
            const char* lf = std::strchr(start, '\n');
            // One byte is kept for the line break: with a count of 10, a line of 12 characters
            // gives 9 of them and "\n". No terminating zero is written.
            length = std::min(lf ? static_cast<size_t>(lf - start) : std::strlen(start), static_cast<size_t>(count) - 1);
            std::memcpy(out, start, length);
            // Set by reading a line, not by moving to it; a numbered line with empty text leaves
            // the former number in place.
            m_lineNumber = static_cast<uint8_t>(m_cursorLine->GetLineNumber());
        }
    }
    out[length] = '\n';
    return static_cast<int>(length) + 1;
}

int64_t CTXParseFile::GetPosition() const
{
    return std::min<int64_t>(m_lineNumber, 25) + 25 * static_cast<int64_t>(m_pageIndex);
}

bool CTXParseFile::NextLine()
{
    if (!m_page)
        return false;
    // The page's physical line count decides where the page ends, not the cursor. If the numbered
    // lines run out first, the remaining lines read as empty.
    if (++m_lineIndex < m_page->GetPhysicalLineCount()) {
        if (m_cursorLine) {
            const char* text = m_cursorLine->GetText();
            // A numbered line can hold several physical lines. In "ab\ncd" the first step moves
            // the offset to 3; the second finds no further break and goes to the next numbered
            // line.
            const char* lf = std::strchr(text + m_cursorOffset, '\n');
            if (lf) {
                m_cursorOffset = static_cast<size_t>(lf - text) + 1;
            } else {
                m_cursorLine = m_cursorLine->GetNext();
                m_cursorOffset = 0;
            }
        }
        return true;
    }
    ReleaseCurrentPage();
    // The index has 16 bits, and one more step would wrap round to page 0 and start the transcript
    // again.
    if (m_pageIndex == 0xFFFF)
        return false;
    ++m_pageIndex;
    TakePage(m_transcript->GetPage(m_pageIndex));
    m_lineIndex = 0;
    m_lineNumber = 1;
    if (!m_page)
        return false;
    if (m_page->GetFlags() & QVFC::CTranscriptPage::flagNoLineNumbers)
        ++m_unnumberedPages;
    return true;
}

bool CTXParseFile::Close()
{
    ReleaseCurrentPage();
    if (m_transcript) {
        if (CTXSessionMgr* manager = ZelGetSessionMgr())
            manager->Release(m_transcript);
        m_transcript = nullptr;
    }
    return true;
}

void CTXParseFile::ReleaseCurrentPage()
{
    if (m_page && m_transcript)
        m_transcript->ReleasePage(m_page);
    m_page = nullptr;
    // The cursor points into the page just given back, so it must not outlive it.
    m_cursorLine = nullptr;
    m_cursorOffset = 0;
}

void CTXParseFile::TakePage(QVFC::CTranscriptPage* page)
{
    m_page = page;
    m_cursorLine = page ? page->GetFirstLine() : nullptr;
    m_cursorOffset = 0;
}

// The vector grows but never shrinks, so entries past tokenCount are left over from longer lines;
// go by the count, not the size. A word, a blank run, a word and the line end give 4 tokens and 2
// words. An empty line gives 1 token, and 0 tokens mean that nothing was left or the read failed.
// The result is true in each case.
bool ReadTokenLine(CTranscriptTokenizer& tokenizer, std::vector<STextToken>& tokens, int& tokenCount,
                   int& wordCount)
{
    tokenCount = 0;
    wordCount = 0;
    STextToken token;
    while (tokenizer.NextToken(token)) {
        if (token.kind == TK_END)
            break;
        if (static_cast<size_t>(tokenCount) < tokens.size())
            tokens[static_cast<size_t>(tokenCount)] = token;
        else
            tokens.push_back(token);
        ++tokenCount;
        if (token.kind == TK_NEWLINE)
            break;
        if (token.kind != TK_BLANKS)
            ++wordCount;
    }
    return true;
}
