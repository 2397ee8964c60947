/*
 * Feeds an imported transcript to a parser line by line, from a session shared through the session
 * manager. After Open, Read returns the current line without moving on and NextLine steps ahead,
 * fetching the next page when one is used up. Only one page is held at a time. ReadTokenLine
 * gathers a tokenizer's output up to the end of a line.
 */
#include "transcripts/CTXParseFile.h"

#include "fileutil/XErrHandler.h"
#include "transcripts/CTXFile.h"
#include "transcripts/CTXSessionMgr.h"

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
    m_page = m_transcript->GetPage(0);
    if (!m_page) {
        XSetError("TPF_OPENERR", "Could not retrieve first page of imported transcript.");
        // The session stays held after this failure; the next Open, Close or the destructor gives
        // it back.
        return false;
    }
    return true;
}

int CTXParseFile::Read(void* buffer, unsigned count)
{
    if (!m_page || count < 2)
        return 0;
    auto* out = static_cast<char*>(buffer);
    // One byte stays free for the line end that takes the terminator's place.
    const int room = static_cast<int>(std::min<unsigned>(count, 0x7FFFFFFF));
    int offset = 0;
    int lineNumber = m_lineNumber;
    int32_t kind = 0;
    m_page->GetPhysicalLine(m_lineIndex, out, room, &offset, &lineNumber, &kind);
    m_lineNumber = static_cast<uint8_t>(lineNumber);
    const int length = static_cast<int>(strnlen(out, static_cast<size_t>(room - 1)));
    out[length] = '\n';
    return length + 1;
}

int64_t CTXParseFile::GetPosition() const
{
    return std::min<int64_t>(m_lineNumber, 25) + 25 * static_cast<int64_t>(m_pageIndex);
}

bool CTXParseFile::NextLine()
{
    if (!m_page)
        return false;
    if (++m_lineIndex < m_page->GetPhysicalLineCount())
        return true;
    ReleaseCurrentPage();
    if (m_pageIndex == 0xFFFF)
        return false;
    ++m_pageIndex;
    m_page = m_transcript->GetPage(m_pageIndex);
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
    // The page must go back first, because it is released through the transcript.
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
}

// Reuses the slots of tokens and never shrinks it, so only the first tokenCount entries belong to
// this line. A word, blanks, a word and a newline give tokenCount 4 and wordCount 2. At the end of
// the input both can be 0, and the result is still true.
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
