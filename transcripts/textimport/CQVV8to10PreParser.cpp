/*
 * Lays out legacy pages by numbers looked up in two maps, keyed by page index and raw line index,
 * instead of numbers found in the text. The maps must be filled before Prepare, which closes gaps
 * in them once, ahead of the first page. For each page the line scan then drops what was
 * recognised as a number, the page number is looked up, and the output step pairs raw lines with
 * their mapped numbers. A number made up for a gap is stored back, so later look-ups agree with
 * what was put out. Without line entries the base class builds the page.
 */
#include "transcripts/textimport/CQVV8to10PreParser.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"

#include <vector>

CQVV8to10PreParser::CQVV8to10PreParser(bool assumeDosAscii) : CBaseTXPreParser(assumeDosAscii)
{
    m_lineWidth = kLegacyLineWidth;
    m_takeTimeStamps = false;
}

// Every call is logged, but the question goes out once per import: the flag is set before Ask, and
// later long lines return true at once. The answer itself is not used; only Ask's result decides
// whether reading goes on.
bool CQVV8to10PreParser::ReportLineLength(int kind)
{
    const int page = m_pagesRead + m_firstPageNumber;
    const int line = m_currentRaw + 1;
    if (CXLogEnabled(CXLOG_ERROR)) {
        if (kind == 0)
            CXLogPPErrorF("TRANSCRIPT IMPORT LINE LENGTH ISSUE: Line may not display properly Page: %d Line: %d", page,
                          line);
        else if (kind == 1)
            CXLogPPErrorF("TRANSCRIPT IMPORT LINE LENGTH ISSUE: Line exeeds %d characters Page: %d Line: %d", 254, page,
                          line);
        else
            CXLogPPError("TRANSCRIPT IMPORT Unknown Error");
    }
    if (m_question11Asked)
        return true;
    m_question11Asked = true;
    int answer = PA_IGNORE;
    return Ask(11, 0, 0, 0, answer);
}

// The base scan has to run first, because its findings are wiped here. Digits at either end of a
// line then stay part of the text that EmitLine puts out.
void CQVV8to10PreParser::ScanLineNumbers()
{
    CBaseTXPreParser::ScanLineNumbers();
    for (int i = 0; i < m_lineCount; ++i) {
        SRawLine& l = m_ring[i];
        l.numbered = l.hasNumber = l.inSequence = false;
        l.leadingNumber = l.trailingNumber = 0;
    }
    m_unnumberedMode = true;
}

bool CQVV8to10PreParser::FindPageNumber(int, int)
{
    m_pageNumberLine = -1;
    m_nextPageNumberLine = -1;
    // The first page takes the configured number but at least 1, so a setting of 0 starts at 1;
    // later pages count on from the page before.
    const int expected = m_pagesRead == 0 ? std::max(m_firstPageNumber, 1) : m_pageNumber + 1;
    // Fewer than two page entries are not taken as a numbering, and the pages are simply counted.
    // With two or more, an entry of 0 after page 12 becomes 13 and is stored.
    if (m_numbering.Pages().size() >= 2) {
        int number = m_numbering.PageNumber(m_pagesRead);
        if (number == 0) {
            number = m_pageNumber + 1;
            m_numbering.SetPageNumber(m_pagesRead, number);
        }
        m_newPageNumber = number;
    } else {
        m_newPageNumber = expected;
    }
    return true;
}

void CQVV8to10PreParser::EmitLine(int index, std::string& text, bool noNewline, bool keepIndent, int lineNumber)
{
    SRawLine& l = m_ring[index];
    if (!noNewline)
        text += '\n';
    // Drops the line end and whatever token kinds are ordered after it, so this depends on the
    // order of the token kinds.
    int to = l.TokenCount();
    while (to > 0 && l.tokens[to - 1].kind >= TK_NEWLINE)
        --to;
    int first = 0;
    int keep = 0;
    while (first < to && l.tokens[first].kind == TK_BLANKS)
        keep += static_cast<int>(l.tokens[first++].text.size());
    // Ten leading blanks with a left margin of 4 keep 6; a margin wider than the indent keeps
    // none.
    keep = std::max(0, keep - m_leftMargin);
    // A blank continuation line still leaves its line break in the text, since that was added
    // above.
    if (first >= to)
        return;
    if (m_analyzer && !m_examine)
        m_analyzer->AddLine(lineNumber, l.tokens.data(), to, first, keep);
    (void)keepIndent;
    text.append(static_cast<size_t>(keep), ' ');
    for (int i = first; i < to; ++i)
        text += l.tokens[i].text;
}

bool CQVV8to10PreParser::BuildPageOutput()
{
    if (m_numbering.Lines().empty())
        return CBaseTXPreParser::BuildPageOutput();
    m_output.clear();
    uint32_t base = 0;
    if (m_leftover == 0 && m_endOfInput)
        base |= PL_LAST_PAGE;
    if (!m_pageNumbersPresent)
        base |= PL_NO_PAGE_NUMBER;
    if (!m_hideUnnumbered)
        base |= PL_NO_LINE_NUMBERS;
    int previous = 0;
    for (int i = 0; i < m_pageLines;) {
        const int raw = m_rawBase + i;
        // A 0 repeats the number of the output line before it on this page, or counts on from the
        // last number used, even one from the page before. Raw numbers 3, 0, 0 give two output
        // lines numbered 3: the first holds two raw lines, the second one.
        int number = m_numbering.LineNumber(raw);
        if (number == 0) {
            number = previous != 0 ? previous : ++m_runningLine;
            m_numbering.SetLineNumber(raw, number);
        }
        m_runningLine = number;
        previous = number;
        SOutLine out;
        out.flags = base | PL_TEXT;
        out.lineNumber = number;
        EmitLine(i, out.text, true, false, number);
        ++i;
        // One continuation line at most: the next raw line the numbering left at 0.
        if (i < m_pageLines && m_numbering.LineNumber(m_rawBase + i) == 0) {
            m_numbering.SetLineNumber(m_rawBase + i, number);
            EmitLine(i, out.text, false, false, number);
            ++i;
        }
        m_output.push_back(std::move(out));
    }
    // A page without lines still needs one entry to carry the end-of-page flag, on which the
    // converter writes the page.
    if (m_output.empty()) {
        SOutLine out;
        out.flags = base | PL_FOOTER;
        m_output.push_back(out);
    }
    m_output.back().flags |= PL_END_OF_PAGE;
    return true;
}

bool CQVV8to10PreParser::Prepare()
{
    auto& lines = m_numbering.Lines();
    std::vector<std::pair<int32_t, int32_t>> entries(lines.begin(), lines.end());
    size_t i = 0;
    while (i < entries.size()) {
        if (entries[i].second != 1) {
            ++i;
            continue;
        }
        size_t next = i + 1;
        while (next < entries.size() && entries[next].second != 1)
            ++next;
        const size_t run = next - i;
        size_t zeros = 0;
        for (size_t k = i + 1; k < next; ++k)
            if (entries[k].second == 0)
                ++zeros;
        // Holds when at most two entries of the run, its leading 1 included, are not 0. Thus 1, 0,
        // 0, 25 (run 4, zeros 2) becomes 1, 2, 3, 4, while 1, 2, 3, 0 (zeros 1) stays as it is.
        if (zeros + 3 > run && static_cast<int>(run) <= m_linesPerPage)
            for (size_t k = i + 1; k < next; ++k)
                lines[entries[k].first] = static_cast<int32_t>(k - i + 1);
        i = next;
    }
    return true;
}
