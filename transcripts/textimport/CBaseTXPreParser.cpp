/*
 * Turns a tokenized text transcript into numbered pages and hands out their lines one by one.
 * GetNextLine serves lines from m_output and, when that queue is empty, drops the finished page,
 * has ReadPage find the next one and BuildPageOutput fill the queue again. ReadPage fills a ring
 * of raw lines, looks for line numbers and a page number, and decides where the page ends; raw
 * lines past that point stay in the ring and open the next page. Examine drives the same ReadPage
 * over the first pages to work out the settings. Doubtful cases go to a question callback, which
 * can abort the run.
 */
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "fileutil/files/XErrHandler.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <utility>

namespace {
// Relies on the order of the token kinds: from TK_NEWLINE upwards a token ends a line, below it a
// token is text or blanks. The same comparison recurs throughout this code, so a new text kind
// must sort below TK_NEWLINE.
bool IsBlankOrEnd(const STextToken& t)
{
    return t.kind == TK_BLANKS || t.kind >= TK_NEWLINE;
}

// Numbers of ten digits or more are no page or line numbers; holding them below a billion
// keeps the page arithmetic (next page, 26 pages ahead) from overflowing.
int IntValue(const STextToken& t)
{
    // strtoll stops at the limits of long long when there are too many digits, so a run of thirty
    // digits still ends up as 999999999 instead of wrapping. Text without digits gives 0.
    long long v = std::strtoll(t.text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, -999999999, 999999999));
}

// The first token that is not blank, or the token count.
int FirstText(const SRawLine& line)
{
    int i = 0;
    while (i < line.TokenCount() && line.tokens[i].kind == TK_BLANKS)
        ++i;
    return i;
}

// Checks the letters only, not their order, so "iiii" passes too. Numerals that need l, c, d or m
// do not pass, and neither does an empty string.
bool IsRoman(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("ivxIVX") == std::string::npos;
}

STextToken Blanks(int width)
{
    STextToken t;
    t.kind = TK_BLANKS;
    t.text.assign(static_cast<size_t>(std::max(width, 0)), ' ');
    return t;
}
} // namespace

CBaseTXPreParser::CBaseTXPreParser(bool assumeDosAscii) : m_assumeDos(assumeDosAscii)
{
    m_ring.Create();
}

CBaseTXPreParser::~CBaseTXPreParser()
{
    m_ring.Destroy();
}

bool CBaseTXPreParser::Attach(XFile* source)
{
    return m_tokenizer.Attach(source, m_assumeDos);
}

// The return value says whether to go on, and the reply itself comes back in answer. Without a
// callback the reply is PA_IGNORE and the run continues. A callback that returns false sets
// m_aborted, and callers must pass that false straight up. Several callers ignore the reply and
// care only about the abort.
bool CBaseTXPreParser::Ask(int kind, uint32_t flags, int value1, int value2, int& answer)
{
    answer = PA_IGNORE;
    if (!m_question)
        return true;
    if (!m_question(kind, flags, value1, value2, m_user, answer)) {
        m_aborted = true;
        return false;
    }
    return true;
}

// Collects tokens up to a newline, a page break, the end of the input or the width limit. False
// means a tokenizer failure or a refused line-length report; reaching the end of the input is no
// failure and shows in m_endMark.
bool CBaseTXPreParser::TokenizeLine(SRawLine& line)
{
    line.Reset();
    int width = 0;
    // Tokens move into the line: only the kind of a token added is read after it.
    auto add = [&](STextToken&& t) {
        width += static_cast<int>(t.text.size());
        if (t.kind != TK_BLANKS && t.kind < TK_NEWLINE)
            ++line.wordCount;
        line.tokens.push_back(std::move(t));
    };
    // The token that did not fit on the previous line opens this one. It is added without a width
    // check, so a single token wider than m_lineWidth still gets onto a line and the reading moves
    // forward.
    if (m_havePending) {
        add(std::move(m_pendingToken));
        m_havePending = false;
    }
    STextToken t;
    bool longReported = false;
    for (;;) {
        if (!m_tokenizer.NextToken(t)) {
            if (m_tokenizer.HasFailed())
                return false;
            m_endMark = true;
            break;
        }
        if (t.kind == TK_END) {
            m_endMark = true;
            break;
        }
        // The page break is not stored in the line. Text directly before a form feed therefore
        // gives a line without a newline token, and a form feed on its own gives an empty token
        // list, which ReadRawLines tells apart from an empty text line by m_pageBreakMark.
        if (t.kind == TK_PAGE_BREAK) {
            m_pageBreakMark = true;
            ++m_pageBreaks;
            break;
        }
        // Matters only when m_lineWidth has been set above kLineWidth. The line is then reported
        // once, at the first token that crosses kLineWidth, and goes on growing until it reaches
        // m_lineWidth, where it is cut.
        if (t.kind != TK_NEWLINE && m_lineWidth > kLineWidth && !longReported &&
            width + static_cast<int>(t.text.size()) > kLineWidth) {
            longReported = true;
            if (!ReportLineLength(0))
                return false;
        }
        if (t.kind != TK_NEWLINE && width + static_cast<int>(t.text.size()) > m_lineWidth) {
            if (m_lineWidth > kLineWidth && !ReportLineLength(1))
                return false;
            // Cut the line: clause and sentence marks stay, blanks go, anything else starts the next line.
            if (t.kind == TK_PUNCT && t.text.size() == 1 && (t.flags & (PF_CLAUSE | PF_SENTENCE_END)))
                add(std::move(t));
            else if (t.kind != TK_BLANKS) {
                m_pendingToken = std::move(t);
                m_havePending = true;
            }
            // The cut line gets a newline token of its own, so it ends like a line that was broken
            // in the source.
            STextToken nl;
            nl.kind = TK_NEWLINE;
            nl.text = "\n";
            line.tokens.push_back(nl);
            break;
        }
        const bool lineEnd = t.kind == TK_NEWLINE;
        add(std::move(t));
        if (lineEnd)
            break;
    }
    return true;
}

void CBaseTXPreParser::RecordClipStart(const std::string& timeText)
{
    auto& table = m_tokenizer.GetVideoStartTable();
    SVideoStartPoint& p = table[m_clipName];
    p.clipName = m_clipName;
    p.fileName = m_clipName;
    p.timeText = timeText;
    // Parts that sscanf does not find stay 0, so "1:05" gives 1 hour, 5 minutes and 0 seconds.
    int parts[3] = {0, 0, 0};
    std::sscanf(timeText.c_str(), "%d:%d:%d", &parts[0], &parts[1], &parts[2]);
    p.hours = parts[0];
    p.minutes = parts[1];
    p.seconds = parts[2];
}

bool CBaseTXPreParser::ReadRawLines()
{
    // Slots 0 to m_leftover - 1 already hold raw lines left from the previous page, so reading
    // starts behind them. It goes on until a page break, the end of the input or a full ring.
    int n = m_leftover;
    m_pageBreakMark = false;
    m_clipTimePending = false;
    while (n < SLineRing<SRawLine>::kSize && !m_endOfInput) {
        SRawLine& line = m_ring[n];
        // Cleared for each line, so that after the loop the mark tells whether the last line read
        // was ended by a form feed. That value becomes m_formFed, which ReadPage uses to decide
        // whether the page boundary is already known.
        m_pageBreakMark = false;
        m_currentRaw = n;
        if (!TokenizeLine(line))
            return false;
        bool empty = line.tokens.empty();
        if (empty && m_pageBreakMark) {
            if (n == 0)
                continue; // a form feed before the first line of a page
            break;
        }
        if (empty && m_endMark) {
            m_endOfInput = true;
            break;
        }
        int first = FirstText(line);
        // A video marker at the very start of a line is not transcript text. Its name, without the
        // first and last character, is kept for the next time stamp, and since n does not move on,
        // the next raw line reuses the slot.
        if (first == 0 && line.TokenCount() > 0 && line.tokens[0].kind == TK_VIDEO_MARKER) {
            const std::string& marker = line.tokens[0].text;
            m_clipName = marker.substr(1, marker.size() - 2);
            m_clipTimePending = true;
            line.Reset();
        } else {
            int column = first > 0 ? static_cast<int>(line.tokens[0].text.size()) : 0;
            // A time stamp counts only at the start of the line, after at most one blank token of
            // up to 8 columns. On unnumbered pages exactly one space and an integer must follow as
            // well, because otherwise a time that is part of the text would be cut out.
            if (m_takeTimeStamps && first < line.TokenCount() && line.tokens[first].kind == TK_TIME && first <= 1 &&
                column <= 8) {
                bool integerAfter = first + 2 < line.TokenCount() && line.tokens[first + 1].text == " " &&
                                    line.tokens[first + 2].kind == TK_INTEGER;
                if (!m_unnumberedMode || integerAfter) {
                    if (m_clipTimePending) {
                        RecordClipStart(line.tokens[first].text);
                        m_clipTimePending = false;
                    }
                    line.timeText = line.tokens[first].text;
                    // The stamp and the blanks around it become one blank token of the same width,
                    // so the line number behind it keeps its column for the margin vote. Two
                    // blanks, "10:15:02" and one blank give 2 + 8 + 1 = 11 blanks, and the number
                    // still starts in column 11.
                    int width = column + static_cast<int>(line.tokens[first].text.size());
                    int end = first + 1;
                    if (end < line.TokenCount() && line.tokens[end].kind == TK_BLANKS)
                        width += static_cast<int>(line.tokens[end++].text.size());
                    line.tokens.erase(line.tokens.begin(), line.tokens.begin() + end);
                    line.tokens.insert(line.tokens.begin(), Blanks(width));
                    --line.wordCount;
                }
            }
            ++n;
            ++m_rawLinesRead;
        }
        if (m_pageBreakMark)
            break;
        if (m_endMark) {
            m_endOfInput = true;
            break;
        }
    }
    m_lineCount = n;
    m_formFed = m_pageBreakMark;
    return true;
}

// Collects the raw facts about each line before any decision is taken. Lines left over from the
// previous page are scanned again, since their flags were changed while that page was being worked
// out.
void CBaseTXPreParser::ScanLineNumbers()
{
    for (int i = 0; i < m_lineCount; ++i) {
        SRawLine& l = m_ring[i];
        l.numbered = l.hasNumber = l.inSequence = false;
        l.leadingNumber = l.trailingNumber = 0;
        int first = FirstText(l);
        bool words = first < l.TokenCount() && l.tokens[first].kind < TK_NEWLINE;
        l.textColumn = 0;
        for (int k = 0; k < first; ++k)
            l.textColumn += static_cast<int>(l.tokens[k].text.size());
        if (!words) {
            l.textColumn = kNoWords;
            continue;
        }
        m_allEmpty = false;
        const STextToken& f = l.tokens[first];
        if (f.kind == TK_INTEGER) {
            // A leading integer makes the line a candidate for a line number, except when it has
            // more than two digits and starts with 0: "01" qualifies, "001" does not. Both still
            // set hasNumber, so either can be a page number.
            l.numbered = !(f.text.size() > 2 && f.text[0] == '0');
            l.hasNumber = true;
            l.leadingNumber = IntValue(f);
        }
        // Looks for an integer at the end of the line, past trailing blanks and the newline. The
        // first token is not looked at again, so a line holding just "12" has a leading number of
        // 12 and a trailing number of 0.
        int j = l.TokenCount() - 1;
        while (j > first && IsBlankOrEnd(l.tokens[j]))
            --j;
        if (j > first && l.tokens[j].kind == TK_INTEGER) {
            l.hasNumber = true;
            l.trailingNumber = IntValue(l.tokens[j]);
        }
    }
}

// Finds the column where the line numbers stand by letting each candidate line vote for its
// column. lastCandidate returns the last line with a candidate number up to 60, or -1, and bounds
// the search in FindNumberedLines.
bool CBaseTXPreParser::FindLeftMargin(int& margin, int& lastCandidate)
{
    // At most 30 distinct columns are counted; a 31st on one page gets no vote.
    int columns[30];
    int votes[30];
    int distinct = 0;
    int smallestOther = INT_MAX;
    lastCandidate = -1;
    for (int i = 0; i < m_lineCount; ++i) {
        const SRawLine& l = m_ring[i];
        if (l.numbered && l.leadingNumber <= 60) {
            int col = l.textColumn;
            // Right-aligned numbers start one column later when they have a single digit. Counting
            // those one column to the left brings them together: "9" in column 3 and "10" in
            // column 2 both vote for column 2.
            if (l.leadingNumber >= 1 && l.leadingNumber <= 9)
                col = std::max(col - 1, 0);
            int k = 0;
            while (k < distinct && columns[k] != col)
                ++k;
            if (k == distinct && distinct < 30) {
                columns[distinct] = col;
                votes[distinct++] = 0;
            }
            if (k < distinct)
                ++votes[k];
            lastCandidate = i;
        } else if (l.textColumn != kNoWords) {
            smallestOther = std::min(smallestOther, l.textColumn);
        }
    }
    // Where no line numbers are expected, or none were found, the margin is the leftmost column of
    // the lines that are not candidates, or 0 when there are none.
    bool before = m_firstNumberedPage == -1 || m_pagesRead < m_firstNumberedPage || m_stopped;
    if (before || distinct == 0) {
        margin = smallestOther == INT_MAX ? 0 : smallestOther;
        return true;
    }
    // On a tie the column seen first on the page wins, because only a strictly higher count
    // replaces it.
    int best = 0;
    for (int k = 1; k < distinct; ++k)
        if (votes[k] > votes[best])
            best = k;
    margin = columns[best];
    // Fewer than 21 votes lead to a question, but not during Examine or in unnumbered mode. With 4
    // votes or fewer the numbers are too few to fix the margin, so it comes from the leftmost
    // other line if there is one.
    if (votes[best] < 21) {
        if (!m_unnumberedMode && !m_examine) {
            int answer = PA_IGNORE;
            if (!Ask(1, 0x21, votes[best], m_linesPerPage, answer))
                return false;
        }
        if (votes[best] <= 4 && smallestOther != INT_MAX)
            margin = smallestOther;
    }
    return true;
}

// The line's text after its number starts with "exhibit ".
bool CBaseTXPreParser::IsExhibitLine(const SRawLine& line)
{
    // The tokens are joined until they make 8 characters, because the word and the blank after it
    // are separate tokens. "EXHIBIT A" after the line number matches, while a line that ends right
    // after "Exhibit" does not.
    int i = FirstText(line) + 1;
    while (i < line.TokenCount() && line.tokens[i].kind == TK_BLANKS)
        ++i;
    std::string rest;
    for (; i < line.TokenCount() && rest.size() < 8 && line.tokens[i].kind < TK_NEWLINE; ++i)
        rest += line.tokens[i].text;
    return rest.size() >= 8 && strncasecmp(rest.c_str(), "exhibit ", 8) == 0;
}

int CBaseTXPreParser::WordLinesBefore(int index) const
{
    int count = 0;
    for (int i = 0; i < index; ++i)
        if (m_ring[i].HasWords())
            ++count;
    return count;
}

bool CBaseTXPreParser::IsKept(int index) const
{
    // The numbered flag alone is not enough: lines behind the kept block may still carry it, since
    // SplitPage uses it to find where the next page starts.
    return m_firstNumbered >= 0 && index >= m_firstNumbered && index <= m_lastNumbered && m_ring[index].numbered;
}

// Decides which lines carry real line numbers and whether the page is numbered at all. Candidates
// out of column are removed first, then the sequence pass finds where the block ends, and the
// check pass accepts or drops each number in it. For an unnumbered page it clears all of that and
// sets the page length in m_unnumberedLength.
bool CBaseTXPreParser::FindNumberedLines(int margin, int lastCandidate, bool formFed)
{
    m_numberedCount = 0;
    m_firstNumbered = m_lastNumbered = -1;
    m_pageMinGap = 0x7fff;
    bool active = m_firstNumberedPage != -1 && m_pagesRead >= m_firstNumberedPage && !m_stopped;
    if (active) {
        // One column of slack to the left and up to three to the right of the margin are allowed.
        // With a margin of 4 and a text indent of 5, numbers in columns 3 to 7 remain candidates.
        const int high = margin + std::min(m_textIndent, 2) + 1;
        for (int i = 0; i < m_lineCount; ++i) {
            SRawLine& l = m_ring[i];
            if (l.numbered && (l.textColumn < margin - 1 || l.textColumn > high || l.leadingNumber == 0 ||
                               l.leadingNumber > 60))
                l.numbered = false;
        }
        // Sequence pass.
        int blockEnd = lastCandidate;
        int prev = -1;
        int first = 0;
        int seen = 0;
        for (int i = 0; i <= lastCandidate && i < m_lineCount; ++i) {
            SRawLine& l = m_ring[i];
            if (!l.numbered)
                continue;
            int v = l.leadingNumber;
            if (prev < 0) {
                prev = i;
                first = v;
                seen = 1;
                continue;
            }
            int pv = m_ring[prev].leadingNumber;
            if (v == pv + 1) {
                l.inSequence = true;
                m_ring[prev].inSequence = true;
                prev = i;
                ++seen;
            } else if ((v == 1 && pv == 1) || (seen == 1 && v < first)) {
                // The number before was a false start, so it is dropped and counting begins again
                // here. In 3, 1, 2, 3, 1 the first 3 goes because a lone start is followed by a
                // smaller number; 1, 2, 3 form the block, and the last 1 is below 3 and ends it.
                m_ring[prev].numbered = false;
                m_ring[prev].inSequence = false;
                prev = i;
                first = v;
                seen = 1;
            } else if (v < pv) {
                blockEnd = prev;
                break;
            } else {
                // A gap or a repeated number does not end the block. The line simply gets no
                // inSequence mark, and the check pass then tests it more strictly.
                prev = i;
                ++seen;
            }
        }
        // Check pass.
        int lastKeptNumber = 0;
        bool exhibit = false;
        const bool firstNumberedPage = m_examine && !m_numberedPageSeen && m_pagesRead == m_firstNumberedPage;
        const int limit = std::min(m_pageNumber, m_linesPerPage);
        for (int i = 0; i <= blockEnd && i < m_lineCount; ++i) {
            SRawLine& l = m_ring[i];
            if (!l.numbered)
                continue;
            int v = l.leadingNumber;
            bool drop = (!l.inSequence && v > limit) ||
                        (v == m_pageNumber + 1 && lastKeptNumber >= m_linesPerPage &&
                         !(v < m_linesPerPage && l.inSequence));
            if (drop) {
                l.numbered = false;
                break;
            }
            if (!l.inSequence && m_numberedCount > 0) {
                int answer = PA_IGNORE;
                if (!Ask(8, 0x01, v, lastKeptNumber + 1, answer))
                    return false;
            }
            ++m_numberedCount;
            if (m_firstNumbered < 0) {
                m_firstNumbered = i;
                // The page after an exhibit page, numbered on from it with nothing above: more of the exhibit.
                if (m_examine && m_pagesRead == m_exhibitPage + 1 && v > 1 && WordLinesBefore(i) == 0)
                    exhibit = true;
            }
            if (firstNumberedPage && IsExhibitLine(l))
                exhibit = true;
            m_lastNumbered = i;
            l.hasNumber = false;
            int f = FirstText(l);
            // Keeps the smallest gap between a line number and its text on this page. ReadPage
            // turns it into the text indent, and blanks beyond that indent count as the line's own
            // indentation in EmitLine.
            if (f + 1 < l.TokenCount() && l.tokens[f + 1].kind == TK_BLANKS && f + 2 < l.TokenCount() &&
                l.tokens[f + 2].kind < TK_NEWLINE)
                m_pageMinGap = std::min(m_pageMinGap, static_cast<int>(l.tokens[f + 1].text.size()));
            lastKeptNumber = v;
        }
        // Lines kept in the block stay numbered; those after it belong to the next page.
        if (m_numberedCount > 6)
            m_unnumberedMode = false;
        // An exhibit inserted in the transcript keeps its own line numbers but is no transcript page.
        if (exhibit) {
            m_unnumberedMode = true;
            m_exhibitPage = m_pagesRead;
        }
    }

    // Leaving unnumbered mode takes more than 6 kept numbers, but once in numbered mode a single
    // one is enough. The first of them must also stand within the first 29 raw lines.
    if (active && !m_unnumberedMode && m_numberedCount > 0 && m_firstNumbered < 29) {
        m_numberedPageSeen = true;
        return true;
    }

    // An unnumbered page.
    for (int i = 0; i < m_lineCount; ++i)
        m_ring[i].numbered = m_ring[i].inSequence = false;
    m_numberedCount = 0;
    m_firstNumbered = m_lastNumbered = -1;
    const int longPage = m_linesPerPage * 2 + 20;
    int length = std::min(m_linesPerPage, m_lineCount);
    // Text followed by more than 6 empty lines: the page runs over them to the next word line.
    if (length > 0 && length < m_lineCount && m_ring[length - 1].HasWords()) {
        int k = length;
        while (k < m_lineCount && k < longPage && !m_ring[k].HasWords())
            ++k;
        if (k - length > 6)
            length = k;
    }
    if (formFed || m_endOfInput) {
        // Normally a form feed or the end of the input ends the page, so it gets all the lines.
        // The page is cut to the usual length when it is very long (over 70 raw lines at 25 per
        // page) and the page before was unnumbered too, or when the input ends without a numbered
        // page seen and with too few form feeds for the pages read.
        bool cut = (m_lineCount > longPage && m_unnumberedMode) ||
                   (m_endOfInput && !m_numberedPageSeen && m_pageBreaks < m_pagesRead - 2);
        length = cut ? std::min(m_linesPerPage, m_lineCount) : m_lineCount;
    }
    m_unnumberedLength = length;
    // Must come after the cut decision above, which needs to know whether the mode was already on
    // before this page.
    m_unnumberedMode = true;
    m_pageEmpty = true;
    for (int i = 0; i < length; ++i)
        if (m_ring[i].HasWords())
            m_pageEmpty = false;
    // While examining, the expected first numbered page moves along with each unnumbered page, so
    // the next page is tried for line numbers in its turn.
    if (m_examine && m_firstNumberedPage != -1 && m_pagesRead >= m_firstNumberedPage && !m_numberedPageSeen)
        ++m_firstNumberedPage;
    return true;
}

bool CBaseTXPreParser::CheckLineCount(int count, bool& discard)
{
    discard = false;
    if (m_stopped)
        return true;
    if (m_unnumberedMode) {
        if (count == m_linesPerPage)
            return true;
        if (m_examine)
            return true;
        // What remains after the last numbered page, if it is no longer than a page or has no
        // words, is discarded without a question.
        if (m_endOfInput && m_leftover == 0 && m_numberedPageSeen && (count <= m_linesPerPage || m_pageEmpty)) {
            discard = true;
            return true;
        }
        if (m_numberedPageSeen) {
            int answer = PA_IGNORE;
            if (!Ask(2, count < m_linesPerPage ? 0x12 : 0x22, count, 0, answer))
                return false;
            discard = answer == PA_DISCARD;
        }
        return true;
    }
    if (count == m_linesPerPage)
        return true;
    if (m_examine) {
        m_linesPerPage = count;
        return true;
    }
    int answer = PA_IGNORE;
    // One line more or less is taken as the new page length after a question; a larger difference
    // leaves the length alone but lets the page be discarded. At 25 lines per page, a count of 24
    // asks question 4 and makes the length 24, while a count of 20 asks question 3 and keeps 25.
    if (count == m_linesPerPage - 1 || count == m_linesPerPage + 1) {
        if (!Ask(count < m_linesPerPage ? 4 : 5, 0x21, count, m_linesPerPage, answer))
            return false;
        m_linesPerPage = count;
        return true;
    }
    if (!Ask(count < m_linesPerPage ? 3 : 6, 0x22, count, m_linesPerPage, answer))
        return false;
    discard = answer == PA_DISCARD;
    return true;
}

// Collects the numbers found outside the block of numbered lines and picks the most likely page
// number. It leaves the result in m_newPageNumber, and its line in m_pageNumberLine, or -1 if the
// number was only counted on. m_pageNumber itself changes only when ReadPage accepts the page.
bool CBaseTXPreParser::FindPageNumber(int firstNumbered, int lastNumbered)
{
    m_pageNumberLine = -1;
    m_nextPageNumberLine = -1;
    m_linesBefore = firstNumbered >= 0 ? firstNumbered : 0;
    int lastPage = m_pageNumber;
    const int scanEnd = std::min(m_lineCount - 1, (lastNumbered >= 0 ? lastNumbered : m_linesPerPage - 1) + 16);
    m_trailingLines = lastNumbered >= 0 ? std::max(0, m_lineCount - lastNumbered - 1) : 0;
    struct Candidate {
        int line;
        int value;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i <= scanEnd && candidates.size() < 20; ++i) {
        const SRawLine& l = m_ring[i];
        if (lastNumbered >= 0 && i >= firstNumbered && i <= lastNumbered)
            continue;
        if (lastNumbered >= 0 && i > lastNumbered && l.inSequence) {
            m_trailingLines = i - lastNumbered - 1;
            break;
        }
        if (!l.hasNumber)
            continue;
        // A number at the end of the line is preferred to one at its start.
        int value = l.trailingNumber != 0 ? l.trailingNumber : l.leadingNumber;
        // A page number set between dashes can read as a negative number followed by a dash: -12
        // with a closing "-" becomes 12.
        if (value < 0) {
            int j = l.TokenCount() - 1;
            while (j > 0 && IsBlankOrEnd(l.tokens[j]))
                --j;
            if (j >= 0 && l.tokens[j].text == "-")
                value = -value;
        }
        // This looks like the number of the page after this one. SplitPage uses the line to keep
        // that page's heading out of the current page.
        if (value == lastPage + 2)
            m_nextPageNumberLine = i;
        candidates.push_back({i, value});
    }

    const bool firstPage = m_pagesRead == 0 && (m_firstNumberedPage == -1 || !m_coverPagesUnnumbered);
    const bool firstNumberedWithCover = m_coverPagesUnnumbered && m_pagesRead == m_firstNumberedPage;
    int winner = -1;
    // A single candidate wins as it is. Among several, the first one with the expected number is
    // taken, and the tests further down apply only if none has it.
    if (candidates.size() == 1) {
        winner = 0;
    } else if (candidates.size() > 1) {
        if ((firstPage || firstNumberedWithCover) && m_firstPageNumber > 0)
            lastPage = m_firstPageNumber - 1;
        if (!(firstPage && m_firstPageNumber <= 0))
            for (size_t k = 0; k < candidates.size() && winner < 0; ++k)
                if (candidates[k].value == lastPage + 1)
                    winner = static_cast<int>(k);
        if (winner < 0) {
            // The first and the last candidate are tried before those between them, because page
            // numbers usually stand at the top or the bottom of a page.
            std::vector<size_t> order{0, candidates.size() - 1};
            for (size_t k = 1; k + 1 < candidates.size(); ++k)
                order.push_back(k);
            for (size_t k : order) {
                const SRawLine& l = m_ring[candidates[k].line];
                int n = l.TokenCount();
                // Counted from the end, newline included: in "Page 12" the tokens are the word, a
                // blank, the number and the newline, so the fourth from the end is "Page". Shorter
                // lines use their first token.
                const STextToken& fourth = l.tokens[n >= 4 ? n - 4 : 0];
                if (l.wordCount == 1 || strcasecmp(fourth.text.c_str(), "PAGE") == 0 || fourth.text == "-") {
                    winner = static_cast<int>(k);
                    break;
                }
            }
        }
        if (winner < 0 && !m_unnumberedMode) {
            for (size_t k = candidates.size(); k-- > 0 && winner < 0;)
                if (m_ring[candidates[k].line].trailingNumber != 0)
                    winner = static_cast<int>(k);
            if (winner < 0)
                winner = 0;
        }
    }

    const int expected = m_pagesRead == 0 ? std::max(m_firstPageNumber, 1) : m_pageNumber + 1;
    bool none = !m_pageNumbersPresent || (m_unnumberedMode && m_coverPagesUnnumbered) || winner < 0;
    int found = none ? 0 : candidates[static_cast<size_t>(winner)].value;
    if (!none && m_pagesRead == 0 && !m_examine && found != std::max(m_firstPageNumber, 1))
        none = true;
    // Without a usable number the page is simply counted on from the previous one.
    // m_pageNumberLine stays -1, so ReadPage does not question the sequence and EmitLine removes
    // nothing from the text.
    if (none) {
        if (m_examine && m_unnumberedMode && m_firstNumberedPage != -1)
            m_coverPagesUnnumbered = 1;
        if (m_firstNumberedPage == -1 && !(m_unnumberedMode && m_coverPagesUnnumbered) && !m_examine) {
            int answer = PA_IGNORE;
            if (!Ask(7, 0x21, 0, 0, answer))
                return false;
        }
        m_newPageNumber = expected;
        return true;
    }
    m_pageNumberLine = candidates[static_cast<size_t>(winner)].line;
    int number = found;
    const bool exempt = m_pagesRead == 0 || (m_examine && m_pagesRead < 2) ||
                        (firstNumberedWithCover && found == m_firstPageNumber);
    // Jumps of 26 or more are asked about here; smaller deviations are left to question 9 in
    // ReadPage. After page 12, a 38 is asked about here, while a 37 is asked about there.
    if (found >= m_pageNumber + 26 && !exempt) {
        bool ignoreDefault = m_pagesRead < 5 && m_pageNumber == m_pagesRead && found < 10000 &&
                             !(found >= 1995 && found <= 2001);
        int answer = ignoreDefault ? PA_IGNORE : PA_OVERRIDE;
        if (!Ask(10, ignoreDefault ? 0x24 : 0x44, found, m_pageNumber + 1, answer))
            return false;
        if (answer == PA_OVERRIDE)
            number = expected;
    }
    // From the next page on, no line numbers are looked for and CheckLineCount accepts each page
    // as it is.
    if (number >= m_lastPageNumberToCheck)
        m_stopped = true;
    if (m_examine && m_unnumberedMode)
        m_coverPagesUnnumbered = 0;
    m_newPageNumber = number;
    return true;
}

// Returns the index of the last raw line that belongs to this page. It needs the results of
// FindNumberedLines and FindPageNumber for the same page.
int CBaseTXPreParser::SplitPage()
{
    if (m_unnumberedMode) {
        int length = m_unnumberedLength > 0 ? m_unnumberedLength : m_linesPerPage;
        return std::min(length, m_lineCount) - 1;
    }
    int next = -1;
    for (int i = m_lastNumbered + 1; i < m_lineCount; ++i)
        if (m_ring[i].numbered) {
            next = i;
            break;
        }
    if (next >= 0) {
        int between = next - m_lastNumbered - 1;
        int own;
        // The lines between this block and the next numbered line are shared out. Without a page
        // number each page gets half. Otherwise the next page is assumed to have as many lines
        // above its first number as this one, and this page keeps its own page number: with the
        // block ending at 27, the next number at 33, 3 lines above the block and the page number
        // at 30, own is max(5 - 3, 30 - 27) = 3 and the page ends at 30.
        if (m_pageNumberLine < 0) {
            own = between / 2;
        } else {
            own = std::max(between - m_linesBefore, m_pageNumberLine - m_lastNumbered);
            if (m_nextPageNumberLine > m_lastNumbered)
                own = std::min(own, m_nextPageNumberLine - m_lastNumbered - 1);
        }
        own = std::clamp(own, 0, between);
        return m_lastNumbered + own;
    }
    int lastWord = m_lastNumbered;
    for (int i = m_lineCount - 1; i > m_lastNumbered; --i)
        if (m_ring[i].HasWords()) {
            lastWord = i;
            break;
        }
    // No further numbered line is in the ring. Text that ends within 16 lines of the block belongs
    // to this page; if it runs on longer, the page ends at its page number or its last numbered
    // line, whichever comes later.
    if (lastWord - m_lastNumbered <= 16)
        return m_lineCount - 1;
    return std::max(m_pageNumberLine, m_lastNumbered);
}

// Each page is closed in the structure analysis once.
void CBaseTXPreParser::EndAnalyzedPage(int index)
{
    // GetNextLine can ask for the last page to be closed both at its last line and at the end of
    // the text, so an index already closed is ignored. Examine does not feed the analysis.
    if (!m_analyzer || m_examine || index < 0 || index <= m_pageEnded)
        return;
    m_analyzer->EndPage(index);
    m_pageEnded = index;
}

void CBaseTXPreParser::DropPage()
{
    // After the ring moves on, index 0 is the first leftover line, which is where ReadRawLines and
    // ReadPage expect it. Setting m_pageLines to 0 keeps a second call from dropping more lines.
    m_rawBase += m_pageLines;
    m_ring.Advance(m_pageLines);
    m_pageLines = 0;
}

// Finds one page and sets m_pageLines and m_leftover, going round again while pages are discarded.
// True with m_pageLines at 0 means there was no further page; false means an error or an abort.
bool CBaseTXPreParser::ReadPage()
{
    for (;;) {
        m_output.clear();
        m_pageLines = 0;
        // Lines left over from a page that ended with a form feed are worked through on their own.
        // Reading more would mix them with lines from behind the form feed.
        if (m_leftover > 0 && m_carryNext) {
            m_lineCount = m_leftover;
            m_formFed = true;
            m_carryNext = false;
        } else if (!m_endOfInput) {
            if (!ReadRawLines())
                return false;
        } else {
            m_lineCount = m_leftover;
            m_formFed = false;
        }
        m_leftover = 0;
        if (m_lineCount == 0)
            return true;

        ScanLineNumbers();
        int margin = 0;
        int lastCandidate = -1;
        // The order matters: the margin needs the scanned lines, the numbered block needs the
        // margin, and the page number is searched for around the block. FindNumberedLines may also
        // switch m_unnumberedMode, which decides the count used next.
        if (!FindLeftMargin(margin, lastCandidate) || !FindNumberedLines(margin, lastCandidate, m_formFed))
            return false;
        bool discard = false;
        int count = m_unnumberedMode ? m_unnumberedLength : m_numberedCount;
        if (!CheckLineCount(count, discard) || !FindPageNumber(m_firstNumbered, m_lastNumbered))
            return false;
        const bool firstNumberedWithCover = m_coverPagesUnnumbered && m_pagesRead == m_firstNumberedPage &&
                                            m_newPageNumber == m_firstPageNumber;
        if (m_pagesRead > 0 && m_pageNumberLine >= 0 && !discard && !firstNumberedWithCover && !m_examine &&
            m_newPageNumber != m_pageNumber + 1 && m_newPageNumber < m_pageNumber + 26) {
            int answer = PA_IGNORE;
            if (!Ask(9, 0x22, m_newPageNumber, m_pageNumber + 1, answer))
                return false;
            discard = answer == PA_DISCARD;
        }

        int last;
        // After a form feed the page takes all the lines unless more than 16 follow the last
        // numbered one, because then a second page may be hidden in them. An unnumbered page has
        // no last numbered line, so all its lines count here.
        int trailing = m_lastNumbered >= 0 ? m_lineCount - 1 - m_lastNumbered : m_lineCount;
        if (m_formFed && trailing <= 16)
            last = m_lineCount - 1;
        else
            last = SplitPage();
        int rest = m_lineCount - 1 - last;
        if (rest < 0 || last < 0) {
            XSetError("TXPRE_ERRUNKNOWN", "Error occurred during import.");
            return false;
        }
        m_pageLines = last + 1;
        m_leftover = rest;
        m_carryNext = rest > 0 && m_formFed;

        // A discarded page raises neither m_pagesRead nor m_pageNumber, so the next page is still
        // expected to carry the same number.
        if (discard) {
            DropPage();
            continue;
        }
        if (m_pagesRead > 0)
            EndAnalyzedPage(m_pagesRead - 1);

        // Unnumbered pages can only move the left margin further left, so a page that is indented
        // throughout keeps its indentation relative to earlier pages. A numbered page sets the
        // margin afresh.
        if (m_unnumberedMode) {
            if (!m_pageEmpty) {
                m_leftMargin = std::min(margin, m_minLeftMargin);
                m_minLeftMargin = m_leftMargin;
            }
        } else {
            m_leftMargin = margin;
            m_minLeftMargin = margin;
            if (m_pageMinGap != 0x7fff) {
                m_minTextIndent = std::min(m_minTextIndent, m_pageMinGap);
                m_textIndent = m_minTextIndent;
            }
        }
        ++m_pagesRead;
        m_pageNumber = m_newPageNumber;
        return true;
    }
}

// Appends one raw line to text without its line number, page number and trailing blanks. If no
// words remain it adds nothing, not even the newline, and BuildPageOutput relies on this to see
// whether a header or footer line contributed anything.
void CBaseTXPreParser::EmitLine(int index, std::string& text, bool noNewline, bool keepIndent, int lineNumber)
{
    SRawLine& l = m_ring[index];
    int from = FirstText(l);
    int to = l.TokenCount();
    while (to > from && IsBlankOrEnd(l.tokens[to - 1]))
        --to;
    if (index == m_pageNumberLine && to > from) {
        // Works backwards from the number at the end of the line: first the number, then a dash
        // before it, then the word "page" or a roman numeral, and last the blank in front. "Smith
        // Page 12" leaves "Smith". A number that is the whole line falls to the other branch.
        if (l.tokens[to - 1].kind == TK_INTEGER && to - 1 > from) {
            --to; // the number, then what belongs to it
            if (to > from && l.tokens[to - 1].text == "-")
                --to;
            else if (to - 2 >= from && l.tokens[to - 2].text == "-" && l.tokens[to - 1].kind == TK_BLANKS)
                to -= 2;
            if (to - 2 >= from && l.tokens[to - 1].kind == TK_BLANKS &&
                (strcasecmp(l.tokens[to - 2].text.c_str(), "page") == 0 || IsRoman(l.tokens[to - 2].text)))
                to -= 2;
            if (to > from && l.tokens[to - 1].kind == TK_BLANKS)
                --to;
        } else if (l.tokens[from].kind == TK_INTEGER) {
            ++from; // a page number at the line start
            if (from < to && l.tokens[from].text == "-")
                ++from;
            if (from < to && l.tokens[from].kind == TK_BLANKS)
                ++from;
        }
    }
    bool words = false;
    for (int i = from; i < to; ++i)
        if (l.tokens[i].kind != TK_BLANKS)
            words = true;
    if (!words)
        return;
    if (!noNewline)
        text += '\n';
    int keep = 0;
    int firstText = from;
    if (IsKept(index)) {
        firstText = from + 1;
        // Blanks up to the text indent are the normal gap after a line number, and the rest is
        // real indentation: a gap of 8 with a text indent of 3 keeps 5 blanks. While the indent is
        // still 0x7fff, meaning unknown, none are kept.
        if (firstText < to && l.tokens[firstText].kind == TK_BLANKS) {
            int gap = static_cast<int>(l.tokens[firstText].text.size());
            keep = std::max(0, gap - (m_textIndent == 0x7fff ? gap : m_textIndent));
            ++firstText;
        }
    } else if (keepIndent || m_unnumberedMode) {
        keep = l.textColumn == kNoWords ? 0 : l.textColumn;
        if (!m_unnumberedMode)
            keep -= (m_textIndent == 0x7fff ? 0 : m_textIndent) + 2;
        keep = std::max(0, keep - m_leftMargin);
    }
    if (m_analyzer && !m_examine && (IsKept(index) || keepIndent || m_unnumberedMode))
        m_analyzer->AddLine(lineNumber, l.tokens.data(), to, firstText, keep);
    text.append(static_cast<size_t>(keep), ' ');
    for (int i = firstText; i < to; ++i)
        if (l.tokens[i].kind < TK_NEWLINE)
            text += l.tokens[i].text;
}

bool CBaseTXPreParser::BuildPageOutput()
{
    m_output.clear();
    uint32_t base = 0;
    if (m_leftover == 0 && m_endOfInput)
        base |= PL_LAST_PAGE;
    if (m_pageNumberLine < 0 && m_pageNumbersPresent && (m_firstNumberedPage != -1 || !m_coverPagesUnnumbered))
        base |= PL_NO_PAGE_NUMBER;
    if (m_unnumberedMode && !m_hideUnnumbered)
        base |= PL_NO_LINE_NUMBERS;

    const int n = m_pageLines;
    // Finds the end of the last line with words, so that empty lines at the bottom do not make the
    // page look overfull when lines are joined below.
    int contentEnd = n;
    while (contentEnd > 0 && !m_ring[contentEnd - 1].HasWords())
        --contentEnd;
    int counted = 0;
    int i = 0;
    while (i < n) {
        SOutLine out;
        out.flags = base;
        if (IsKept(i)) {
            out.lineNumber = m_ring[i].leadingNumber;
            out.flags |= PL_TEXT;
            out.timeText = m_ring[i].timeText;
            EmitLine(i, out.text, true, false, out.lineNumber);
            int j = i + 1;
            // Raw lines without a number of their own are continuations and join the numbered line
            // above, separated by newlines. Behind the last numbered line this happens only with
            // m_joinTrailingLines; otherwise they go to the footer.
            int end = i == m_lastNumbered ? (m_joinTrailingLines ? n : i + 1) : n;
            while (j < end && !IsKept(j) && j != m_pageNumberLine && (j <= m_lastNumbered || m_joinTrailingLines))
                EmitLine(j++, out.text, false, false, out.lineNumber);
            i = j;
        } else if (m_unnumberedMode) {
            // Before the first line of an overlong page, empty lines and a line holding only the
            // page number are skipped, until the remaining raw lines fit the page.
            if (counted == 0)
                while (i < n - 1 && n - i > m_linesPerPage &&
                       (!m_ring[i].HasWords() || (i == m_pageNumberLine && m_ring[i].wordCount == 1)))
                    ++i;
            out.lineNumber = ++counted;
            out.flags |= PL_TEXT;
            out.timeText = m_ring[i].timeText;
            EmitLine(i, out.text, true, false, out.lineNumber);
            ++i;
            // One more raw line joins this one while the raw lines left exceed the lines the page has room
            // for. The empty lines that end the page are the last line's and do not count: counting them
            // would merge lines of text only for the empty ones to get numbers of their own.
            int slots = m_linesPerPage - counted;
            // With 25 lines per page and 30 raw lines of text, the first five output lines take
            // two raw lines each, which leaves 20 raw lines for the other 20.
            if (i < contentEnd && slots >= 0 && contentEnd - i > slots) {
                EmitLine(i, out.text, false, false, out.lineNumber);
                ++i;
            }
            // Past half the page, empty lines give way so the page fills exactly.
            const int surplus = n - i - slots;
            if (counted * 2 > m_linesPerPage && surplus > 0) {
                int run = 0;
                while (i + run < n && !m_ring[i + run].HasWords())
                    ++run;
                // With more than one line still to fill, only runs of over 6 empty lines shrink,
                // by half the run but no more than the surplus: a run of 10 loses 3 lines at a
                // surplus of 3, and 5 at a surplus of 8.
                if (slots <= 0)
                    i += run; // the last line takes the empty lines after it
                else if (slots == 1 && i + run < n)
                    i += run; // the last line is the next word line
                else if (slots > 1 && run > 6)
                    i += std::min(run / 2, surplus);
            }
        } else {
            // Everything above the first numbered line becomes one header line and what follows
            // the block one footer line, with the raw lines inside them separated by newlines.
            bool header = m_firstNumbered >= 0 && i < m_firstNumbered;
            int end = header ? m_firstNumbered : n;
            out.flags |= header ? PL_HEADER : PL_FOOTER;
            bool firstPart = true;
            for (; i < end; ++i) {
                size_t before = out.text.size();
                EmitLine(i, out.text, firstPart, false, 0);
                if (out.text.size() != before)
                    firstPart = false;
            }
        }
        m_output.push_back(std::move(out));
    }
    // Empty header and footer lines are left out, but the page's last line always comes out.
    for (size_t k = 0; k + 1 < m_output.size();) {
        const SOutLine& o = m_output[k];
        if ((o.flags & (PL_HEADER | PL_FOOTER)) && o.text.empty())
            m_output.erase(m_output.begin() + static_cast<long>(k));
        else
            ++k;
    }
    if (m_output.empty()) {
        SOutLine out;
        out.flags = base | PL_FOOTER;
        m_output.push_back(out);
    }
    m_output.back().flags |= PL_END_OF_PAGE;
    return true;
}

bool CBaseTXPreParser::GetNextLine(std::string& text, std::string& timeText, int& pageNumber, int& lineNumber,
                                   uint32_t& flags)
{
    m_aborted = false;
    // The opening question is asked once, before any input is read. On later calls the previous
    // page's raw lines are released only when its last output line has been handed out.
    if (!m_started) {
        m_started = true;
        int answer = PA_IGNORE;
        if (!Ask(0, 0x21, 0, 0, answer))
            return false;
        if (!ReadPage())
            return false;
        if (m_pageLines > 0 && !BuildPageOutput())
            return false;
    } else if (m_output.empty()) {
        DropPage();
        if (!ReadPage())
            return false;
        if (m_pageLines > 0 && !BuildPageOutput())
            return false;
    }
    if (m_output.empty()) {
        text.clear();
        timeText.clear();
        pageNumber = 0;
        lineNumber = 0;
        flags = PL_END_OF_TEXT | PL_END_OF_PAGE | PL_LAST_PAGE;
        // A text that ends with a form feed learns of its end only here: its last page still needs closing.
        EndAnalyzedPage(m_pagesRead - 1);
        return true;
    }
    SOutLine out = std::move(m_output.front());
    m_output.pop_front();
    text = std::move(out.text);
    timeText = std::move(out.timeText);
    // m_output never holds lines of more than one page, so the current page number fits each line
    // taken from it.
    pageNumber = m_pageNumber;
    lineNumber = out.lineNumber;
    flags = out.flags;
    if ((flags & PL_END_OF_PAGE) && (flags & PL_LAST_PAGE))
        EndAnalyzedPage(m_pagesRead - 1);
    return true;
}

bool CBaseTXPreParser::Examine(int& firstPage, int& secondPage, int& linesPerPage, int& firstNumberedPage,
                               int& coverPagesUnnumbered, int& pageNumbersPresent)
{
    // Runs the page finder in examine mode, where a differing line count changes the page length
    // instead of raising a question. At most 8 pages are read, and they are used up: reading on
    // with the same object would continue after them. The old mode is put back on failure as well.
    const bool examine = m_examine;
    m_examine = true;
    firstPage = std::max(m_firstPageNumber, 1);
    secondPage = 0;
    int foundLines = m_linesPerPage;
    int numberedIndex = -1;
    int numberedPages = 0;
    bool pageNumberLineFound = false;
    bool ok = true;
    for (int page = 0; page < 8; ++page) {
        if (!ReadPage()) {
            XShowError();
            ok = false;
            break;
        }
        if (m_pageLines == 0)
            break;
        const int index = m_pagesRead - 1;
        if (!m_unnumberedMode) {
            ++numberedPages;
            if (numberedPages == 1) {
                firstPage = m_pageNumber;
                foundLines = m_numberedCount;
                numberedIndex = index;
                pageNumberLineFound = m_pageNumberLine >= 0;
            } else {
                secondPage = m_pageNumber;
                // If the first numbered page gave 1 but the second a number above 2, the second is
                // trusted and the first set to one less: 1 and 15 become 14 and 15.
                if (firstPage == 1 && secondPage > 2)
                    firstPage = secondPage - 1;
                if (firstPage == secondPage && firstPage > 9999) {
                    firstPage = 1;
                    secondPage = 2;
                }
                foundLines = m_numberedCount;
                pageNumberLineFound = pageNumberLineFound || m_pageNumberLine >= 0;
                if (m_pageNumberLine >= 0) {
                    DropPage();
                    break;
                }
            }
        } else if (numberedPages == 0 && m_pageNumberLine >= 0 &&
                   (m_pageNumber < 1995 || (m_pageNumber >= 2002 && m_pageNumber <= 19998))) {
            firstPage = m_pageNumber - index;
        }
        DropPage();
        if (m_endOfInput && m_leftover == 0)
            break;
    }
    m_examine = examine;
    if (!ok)
        return false;
    firstNumberedPage = m_firstNumberedPage;
    coverPagesUnnumbered = m_coverPagesUnnumbered;
    linesPerPage = foundLines;
    // The numbers found belong to the first numbered page, so they are shifted back to the start
    // of the text. If the third page (index 2) is the first numbered one and carries number 5, the
    // text starts at page 3.
    if (numberedIndex >= 0) {
        firstPage -= numberedIndex;
        if (secondPage != 0)
            secondPage -= numberedIndex;
        else
            secondPage = firstPage + 1;
        if (numberedIndex > 0)
            coverPagesUnnumbered = 0;
        firstNumberedPage = numberedIndex;
        pageNumbersPresent = pageNumberLineFound ? 1 : 0;
    } else {
        // The value -1 tells the other methods that no page has line numbers, so FindNumberedLines
        // treats each page as unnumbered.
        firstNumberedPage = -1;
        secondPage = firstPage + 1;
        pageNumbersPresent = coverPagesUnnumbered ? 0 : 1;
    }
    return true;
}
