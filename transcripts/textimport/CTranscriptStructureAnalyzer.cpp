/*
 * Finds witnesses, headings and examinations in the tokenized lines of a transcript and reports
 * them through a callback. AddLine stores a line's tokens and gathers marks about it, such as
 * capitals, indent and the places of key words; EndPage then judges the page's layout, runs the
 * checks over its lines and only after that reports the page before. Two page buffers take turns,
 * so a check can still mark a line of the previous page. Finish has to follow the last EndPage, or
 * the last page is not reported.
 */
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

using namespace std::string_view_literals;

namespace {
// strcasecmp of the text's C string and the word, without a call for the words of another length
// (nearly all of them): the text still ends at its first NUL.
bool Is(std::string_view text, std::string_view word)
{
    if (text.size() < word.size() || (text.size() > word.size() && text[word.size()] != '\0'))
        return false;
    return strncasecmp(text.data(), word.data(), word.size()) == 0;
}

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (Is(text, w))
            return true;
    return false;
}

bool IsUpper(int c)
{
    // ASCII letters only: an accented letter counts as neither upper nor lower case.
    return c >= 'A' && c <= 'Z';
}

bool IsLower(int c)
{
    return c >= 'a' && c <= 'z';
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (IsUpper(static_cast<unsigned char>(c)))
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

std::string Trimmed(const std::string& s)
{
    // Only blanks are cut; a tab at either end stays.
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

bool IsBlank(const STextToken& t)
{
    return t.kind == TK_BLANKS;
}

bool Punct(const STextToken& t, char c)
{
    return t.kind == TK_PUNCT && t.text.size() == 1 && t.text[0] == c;
}

bool SentenceEnd(const STextToken& t)
{
    return (t.flags & PF_SENTENCE_END) != 0;
}
} // namespace

// Resets every mark of a reused line slot but saves the token vector's storage by swapping it out
// before the assignment and back after it, so that a new page need not allocate again.
void SAnalysisLine::Clear()
{
    std::vector<STextToken> keep;
    keep.swap(tokens);
    keep.clear();
    *this = SAnalysisLine{};
    tokens.swap(keep);
}

CTranscriptStructureAnalyzer::CTranscriptStructureAnalyzer(StructureCallback callback, void* user)
    : m_callback(callback), m_user(user)
{
    // Both page buffers get all their line slots at once; from then on Page::count alone tells how
    // many are in use, and slots beyond it hold old data.
    for (auto& p : m_pages) {
        p.lines.resize(kMaxLines);
        for (auto& l : p.lines)
            l.tokens.reserve(40);
    }
}

// Gives a word in capitals its usual spelling for the reported texts: "SMITH" becomes "Smith",
// "OF" becomes "of", while the listed short forms stay. A word with two or more characters that
// are no capitals, such as "Smith", is taken as already mixed and comes back unchanged.
std::string CTranscriptStructureAnalyzer::NormalizeWord(const std::string& word)
{
    static const char* const kKept[] = {"USA", "US", "GMC", "GEC", "IMF", "WHO", "NATO", "UN", "EU"};
    for (const char* k : kKept)
        if (word == k)
            return word;
    std::string lower = Lower(word);
    // Tested before any lowering, or "IV" would end as "Iv".
    if (!lower.empty() && lower.find_first_not_of("ivx") == std::string::npos)
        return word; // a roman numeral
    if (lower == "to" || lower == "of")
        return lower;
    int notUpper = 0;
    for (char c : word)
        if (!IsUpper(static_cast<unsigned char>(c)))
            ++notUpper;
    if (notUpper > 1)
        return word;
    if (!lower.empty())
        lower[0] = word[0];
    // Restores the third letter of such names: "MCDONALD" and "McDONALD" both give "McDonald".
    if (lower.size() > 2 && Lower(word).compare(0, 2, "mc") == 0)
        lower[2] = word[2];
    return lower;
}

// Joins the tokens from "from" up to but not including "to". The bound by tokenCount matters
// because SpeakerCheck shortens a line by lowering tokenCount while the tokens stay in the vector.
std::string CTranscriptStructureAnalyzer::Normalized(const SAnalysisLine& line, int from, int to) const
{
    std::string text;
    for (int i = from; i < to && i < line.tokenCount; ++i)
        text += line.tokens[i].kind == TK_WORD ? NormalizeWord(line.tokens[i].text) : line.tokens[i].text;
    return text;
}

// Appends a word and updates the line's marks. Key words met twice keep the last index, unlike the
// punctuation marks in StoreToken, which keep the first.
void CTranscriptStructureAnalyzer::StoreWord(SAnalysisLine& line, std::string_view word, bool& firstWordSeen)
{
    int index = static_cast<int>(line.tokens.size());
    // Made in its place, the word copied once (the word never lies in this line's tokens).
    STextToken& t = line.tokens.emplace_back();
    t.text.assign(word);
    t.kind = TK_WORD;
    bool first = !firstWordSeen;
    firstWordSeen = true;

    // K1: lower-case letters.
    int lower = 0;
    for (char c : word)
        if (IsLower(static_cast<unsigned char>(c)))
            ++lower;
    // Two lower-case letters mark a word as not in capitals, or one in a two-letter word, so
    // "McDONALD" with its single "c" still passes as capitals. A one-letter word needs none and
    // therefore meets the test in either case.
    int need = std::min(2, static_cast<int>(word.size()) - 1);
    if (lower >= need) {
        // Indexes count blanks too, so index 4 is the third word of a plainly spaced line. Lower
        // case before that means the line does not open in capitals.
        if (first || index < 4) {
            line.allCapitals = false;
            line.capitalsStart = false;
        } else if (line.allCapitals) {
            // Runs once for a line, at the first lower-case word: in "THE WITNESS: Yes" that is
            // token 5, which becomes capitalsEnd while capitalsStart keeps its value.
            line.allCapitals = false;
            line.capitalsEnd = index;
        }
    }
    // EXAMINATION and BY count in any case, the other key words only in capitals. m_titlePage is
    // still what the last EndPage left, since the present page is not judged until it ends.
    if (Is(word, "EXAMINATION"))
        line.examIndex = index;
    else if (word == "DEPOSITION"sv)
        line.depositionIndex = index;
    else if (!m_titlePage && (word == "EXCERPTS"sv || word == "TESTIMONY"sv || word == "PLAINTIFF"sv ||
                              word == "VIDEOTAPE"sv || word == "VIDEOTAPED"sv || word == "READING"sv ||
                              word == "READ"sv))
        line.excerptWord = true;
    else if (Is(word, "BY"))
        line.byIndex = index;
}

// Splits and joins hyphenated examination words so that EXAMINATION stands as a token of its own:
// "RE-CROSS-EXAMINATION" first becomes "RECROSS-EXAMINATION" and is then stored as "RECROSS", a
// blank and "EXAMINATION". One input token can thus give three, so every index in the line refers
// to the stored tokens.
void CTranscriptStructureAnalyzer::StoreToken(SAnalysisLine& line, const STextToken& token, bool& firstWordSeen)
{
    if (token.kind == TK_WORD) {
        // Both rewrites below need a hyphen before the key; a word without one is stored as it is.
        if (token.text.find('-') == std::string::npos) {
            StoreWord(line, token.text, firstWordSeen);
            return;
        }
        std::string word = token.text;
        // Views, not C strings: each of a transcript's words meets these, and the words below.
        for (std::string_view k : {"CROSS"sv, "cross"sv, "Cross"sv, "DIRECT"sv, "direct"sv, "Direct"sv}) {
            size_t at = word.find(k);
            if (at == std::string::npos)
                continue;
            if (at > 0 && word[at - 1] == '-')
                word.erase(at - 1, 1); // RE-CROSS is RECROSS
            break;
        }
        size_t exam = std::string::npos;
        for (std::string_view k : {"EXAMINATION"sv, "examination"sv}) {
            size_t at = word.find(k);
            if (at != std::string::npos && at > 0 && word[at - 1] == '-') {
                exam = at;
                break;
            }
        }
        if (exam == std::string::npos) {
            StoreWord(line, word, firstWordSeen);
        } else {
            StoreWord(line, word.substr(0, exam - 1), firstWordSeen);
            STextToken blank;
            blank.text = " ";
            blank.kind = TK_BLANKS;
            line.tokens.push_back(blank);
            StoreWord(line, word.substr(exam), firstWordSeen);
        }
        return;
    }
    int index = static_cast<int>(line.tokens.size());
    if (token.kind == TK_PUNCT && !token.text.empty()) {
        switch (token.text[0]) {
        case '(':
            if (line.openIndex < 0)
                line.openIndex = index;
            // A line that opens with a parenthesis starts a remark that may run over several
            // lines. The budget of 7 is counted down by AddLine, so at most the six lines after
            // this one still count as inside, and an unclosed parenthesis cannot swallow the rest
            // of the text.
            if (index == 0) {
                line.startsWithParen = true;
                m_inParenthetical = true;
                m_parentheticalBudget = 7;
            }
            break;
        case ')':
            if (line.closeIndex < 0)
                line.closeIndex = index;
            if (line.startsWithParen)
                m_inParenthetical = false;
            break;
        case ',':
            if (line.commaIndex < 0)
                line.commaIndex = index;
            break;
        case ':':
            if (line.colonIndex < 0)
                line.colonIndex = index;
            break;
        default:
            break;
        }
    } else if (token.kind == TK_BLANKS && token.text.size() > 1 && index > 0) {
        // Wide blanks within a line point to columns, and AnalyseLine skips a line with such a
        // gap. After ")", "." or ":" they are ordinary spacing and do not count.
        const STextToken& prev = line.tokens.back();
        char last = prev.text.empty() ? 0 : prev.text.back();
        if (!(prev.kind == TK_PUNCT && (last == ')' || last == '.' || last == ':')))
            ++line.gapCount;
    }
    line.tokens.push_back(token);
}

// Stores one line in the current page buffer. No check runs here, because the page number, the
// right edge and the kind of page are known only in EndPage.
void CTranscriptStructureAnalyzer::AddLine(int lineNumber, const STextToken* tokens, int tokenCount, int firstToken,
                                           int indent)
{
    Page& page = m_pages[m_current];
    if (page.count >= kMaxLines) {
        // Warned of once a page; EndPage clears the flag.
        if (!m_droppedLogged && CXLogEnabled(CXLOG_WARN))
            CXLogPPWarnF("Structure analysis keeps %d lines a page; further lines of this page are dropped", kMaxLines);
        m_droppedLogged = true;
        return;
    }
    SAnalysisLine& line = page.lines[page.count++];
    line.Clear();
    // A line without a number takes the number of the line before it, so its items still have a
    // place to point to.
    line.lineNumber = lineNumber != 0 ? lineNumber : m_lastLineNumber;
    m_lastLineNumber = line.lineNumber;
    line.indent = indent;
    line.endColumn = indent;

    if (firstToken < 0)
        firstToken = 0;
    int end = tokenCount;
    // Blanks and the kinds from TK_NEWLINE on are cut from the end, so the last stored token is
    // the last visible one, on which the endsWith marks rest.
    while (end > firstToken && (tokens[end - 1].kind == TK_BLANKS || tokens[end - 1].kind >= TK_NEWLINE))
        --end;
    int start = firstToken;
    if (end > start && tokens[end - 1].text == "+") {
        int plus = end - 1;
        end = plus;
        if (end > start && tokens[end - 1].kind == TK_BLANKS)
            --end;
        // Strips a "# ... +" frame around the text. With only "#", a blank and "+" the start ends
        // up behind the end; the loops below then do nothing and an empty line is stored.
        if (plus - start >= 2 && tokens[start].text == "#" && tokens[start + 1].kind == TK_BLANKS)
            start += 2;
    }
    if (m_inParenthetical) {
        // A line without text ends the remark as well as a spent budget does.
        if (--m_parentheticalBudget <= 0 || end <= start)
            m_inParenthetical = false;
    }

    // Letter-spaced: every word a single letter, and letter groups at least 0.44 of the tokens.
    int count = end - start;
    int groups = 0;
    bool singleLetters = count > 0;
    int prevBlanks = -1; // -1 line start, 0 after another token, n after n blanks
    for (int i = start; i < end && singleLetters; ++i) {
        const STextToken& t = tokens[i];
        if (t.kind == TK_WORD) {
            if (t.text.size() != 1) {
                singleLetters = false;
                break;
            }
            // For "I N D E X" there are 9 tokens and 5 counted letters; 5 is at least 0.44 * 9 =
            // 3.96, so the line is letter-spaced. A letter after exactly two blanks is not
            // counted.
            if (prevBlanks == -1 || prevBlanks == 1 || prevBlanks >= 3)
                ++groups;
            prevBlanks = 0;
        } else if (t.kind == TK_BLANKS) {
            prevBlanks = static_cast<int>(t.text.size());
        } else {
            prevBlanks = 0;
        }
    }
    line.letterSpaced = singleLetters && groups > 0 && groups >= 0.44 * count;

    bool spacing = line.letterSpaced;
    bool firstWordSeen = false;
    std::string pending;
    auto flush = [&] {
        if (!pending.empty()) {
            StoreWord(line, pending, firstWordSeen);
            pending.clear();
        }
    };
    // In a letter-spaced line the letters are gathered into whole words, so that the key words can
    // be recognised: "C L O S I N G   A R G U M E N T" is stored as "CLOSING", one blank and
    // "ARGUMENT".
    for (int i = start; i < end; ++i) {
        const STextToken& t = tokens[i];
        line.endColumn += static_cast<int>(t.text.size());
        if (spacing) {
            if (t.kind == TK_WORD && t.text.size() == 1) {
                pending += t.text;
                continue;
            }
            if (t.kind == TK_BLANKS) {
                if (t.text.size() == 1 && !pending.empty())
                    continue;
                if (t.text.size() >= 2) {
                    flush();
                    // Stored as a single blank, so the wide space between two spaced words is not
                    // taken for a column gap.
                    STextToken blank;
                    blank.text = " ";
                    blank.kind = TK_BLANKS;
                    StoreToken(line, blank, firstWordSeen);
                    continue;
                }
            }
            flush();
            if (t.kind == TK_WORD)
                spacing = false;
        }
        StoreToken(line, t, firstWordSeen);
    }
    flush();

    line.tokenCount = static_cast<int>(line.tokens.size());
    if (line.tokenCount > 0) {
        const STextToken& last = line.tokens.back();
        line.endsWithNumber = last.kind == TK_INTEGER;
        if (Punct(last, ')')) {
            line.endsWithParen = true;
            m_inParenthetical = false;
        }
        line.endsWithColon = Punct(last, ':');
        line.endsWithDot = Punct(last, '.');
    }
    // Read after the tokens are stored: a line that closes the remark is itself no longer marked
    // as inside it, nor is a line holding a whole remark.
    line.inParenthesis = m_inParenthetical;
    if (line.endColumn > m_rightEdge)
        m_rightEdge = line.endColumn;
}

// Closes the current page. The order is fixed: layout marks first, since the checks read them;
// then the checks; then the report of the previous page, which they may still have changed; and
// last the swap of the buffers.
void CTranscriptStructureAnalyzer::EndPage(int pageNumber)
{
    Page& page = m_pages[m_current];
    int empty = 0;
    int titleLike = 0;
    for (int i = 0; i < page.count; ++i) {
        SAnalysisLine& l = page.lines[i];
        if (l.tokenCount == 0) {
            ++empty;
        } else if (l.allCapitals || l.tokenCount <= 3 || (l.capitalsStart && l.capitalsEnd == l.tokenCount - 1)) {
            ++titleLike;
        }
        // Text starting this far right is treated like a column, which keeps the line out of
        // AnalyseLine.
        if (l.indent > 33)
            ++l.gapCount;
        // Centred means that the left and right margins nearly agree. With indent 20, end column
        // 33 and right edge 52 the difference is 1, below 20 / 3 = 6. This needs the widest line
        // of the whole page, hence not in AddLine.
        if (l.indent >= 6 && l.indent <= 33)
            l.centered = std::abs(l.endColumn + l.indent - m_rightEdge) < l.indent / 3;
    }
    // At least four lines of running text make a text page: of 25 lines, 21 empty or title-like
    // ones give 21 < 22. Failing that, more than six title-like lines make a title page; otherwise
    // m_titlePage keeps the value of the page before.
    if (empty + titleLike < page.count - 3) {
        m_textPageSeen = true;
        m_titlePage = false;
    } else if (titleLike > 6) {
        m_titlePage = true;
    }
    page.number = pageNumber;
    for (int i = 0; i < page.count; ++i)
        AnalyseLine(i);
    Page& previous = m_pages[1 - m_current];
    if (m_havePrevious)
        ReportPage(previous);
    m_havePrevious = true;
    // An examination near the foot of this page can still get its examiner from the first line of
    // the next; -1 says that its line now lies in the previous buffer.
    if (m_pendingExamination && m_pendingPage == 0)
        m_pendingPage = -1;
    else if (m_pendingExamination)
        m_pendingExamination = false; // two pages back: no longer reachable
    m_current = 1 - m_current;
    // The buffer reused here has just been reported, so nothing in it is still needed.
    m_pages[m_current].count = 0;
    // The least right edge assumed for a page; longer lines push it out in AddLine.
    m_rightEdge = 52;
    m_droppedLogged = false;
}

// Reports the page that still waits for a successor. EndPage has already swapped the buffers, so
// it is the other one; lines added since the last EndPage are not reported. A second call does
// nothing.
void CTranscriptStructureAnalyzer::Finish()
{
    if (m_havePrevious)
        ReportPage(m_pages[1 - m_current]);
    m_havePrevious = false;
}

// Runs the checks on one line in an order they depend on. "Handled" only means that the line is
// explained and WitnessCheck should leave it alone, not that an item was found.
void CTranscriptStructureAnalyzer::AnalyseLine(int index)
{
    SAnalysisLine& line = m_pages[m_current].lines[index];
    if (line.tokenCount == 0 || line.gapCount > 0)
        return;
    bool handled = false;
    // A closing colon fits both a heading and a speaker, so the heading key words are tried first;
    // otherwise "OPENING STATEMENT:" would pass as a speaker.
    if (line.colonIndex >= 0 && line.colonIndex == line.tokenCount - 1)
        handled = HeadingCheck(line);
    if (!handled) {
        handled = SpeakerCheck(line, index);
        if (!handled)
            handled = HeadingCheck(line);
    }
    // The call stands before the "||" so that it runs for handled lines too: SpeakerCheck has by
    // then taken the examiner out of "EXAMINATION BY ..." and this check needs the result.
    handled = ExaminationCheck(line, index) || handled;
    if (!handled)
        WitnessCheck(line);
    // Last, because it wants to know whether WitnessCheck has just made this line a candidate.
    SwornCheck(line, index, 5, false);
}

// Recognises a section heading by its layout first and a key word second. Returns true when no
// other check need explain the line, which can also happen without a heading.
bool CTranscriptStructureAnalyzer::HeadingCheck(SAnalysisLine& line)
{
    const int pageNumber = m_pages[m_current].number;
    bool parenthesised = line.startsWithParen && line.endsWithParen;
    if (line.endsWithNumber || (line.inParenthesis && !parenthesised))
        return false;
    // On text pages a line in capitals without parentheses, or one in parentheses that is not all
    // capitals, goes on to the key words. Others must open in capitals and be letter-spaced, or
    // centred with fewer than 8 tokens. Title pages also let through lines of up to 3 tokens.
    if (!m_titlePage) {
        if (line.allCapitals == parenthesised &&
            (!line.capitalsStart || (!line.letterSpaced && (!line.centered || line.tokenCount >= 8))))
            return false;
    } else if (!line.letterSpaced && !line.startsWithParen &&
               (!line.centered || line.indent < 7 || line.colonIndex >= 0) && line.tokenCount > 3) {
        return false;
    }
    bool heading = false;
    for (int i = 0; i < line.tokenCount && !heading; ++i) {
        const std::string& w = line.tokens[i].text;
        if (line.tokens[i].kind != TK_WORD)
            continue;
        if (IsOneOf(w, {"REPORTER'S", "REPORTERS'", "TRANSCRIPT", "CERTIFICATE", "CERTIFICATION", "WHEREUPON",
                        "WHEREAS"}))
            return true; // handled, and no heading
        bool keyword = (!parenthesised && Is(w, "TESTIMONY")) ||
                       IsOneOf(w, {"EXHIBIT", "EXHIBITS", "PROCEEDING", "PROCEEDINGS", "APPEARANCES", "ARGUMENT",
                                   "ARGUMENTS", "CLOSING", "CONFERENCE", "CONTENTS", "FINAL", "INDEX", "JUDGEMENT",
                                   "JUDGMENT", "MOTION", "OPENING", "RULING", "SENTENCE", "SIDEBAR", "SIDE-BAR",
                                   "STATEMENT", "STIPULATIONS", "SUMMATION", "UNDERTAKINGS"});
        if (!keyword)
            continue;
        // Before the first text page, key words are common in captions, so there only a short line
        // that does not end like a sentence is taken.
        if (!m_titlePage || m_textPageSeen || line.letterSpaced)
            heading = true;
        else if (line.tokenCount < 6 && !SentenceEnd(line.tokens[line.tokenCount - 1]))
            heading = true;
    }
    if (!heading)
        return false;

    // The heading's text stops at the first colon and loses its outer parentheses, even when only
    // one of the pair stands on this line.
    int end = line.colonIndex >= 0 ? line.colonIndex : line.tokenCount;
    int start = 0;
    bool opensUnclosed = line.startsWithParen && line.closeIndex < 0;
    if (start < end && Punct(line.tokens[start], '(') && (parenthesised || opensUnclosed))
        ++start;
    bool closesUnopened = line.closeIndex >= 0 && (line.openIndex < 0 || line.openIndex > line.closeIndex);
    if (end > start && Punct(line.tokens[end - 1], ')') && (parenthesised || closesUnopened))
        --end;
    // Skips a leading "OF" together with the blank after it.
    if (start < end && Is(line.tokens[start].text, "of"))
        start += 2;
    std::string text;
    for (int i = start; i < end; ++i) {
        const STextToken& t = line.tokens[i];
        // After the heading "Opening Statement", the line "OPENING STATEMENT CONTINUED" stops
        // here, as the text gathered so far begins with the last heading.
        if (t.kind == TK_WORD && StartsWithNoCase(t.text, "cont") && !m_lastHeading.empty() &&
            StartsWithNoCase(text, m_lastHeading))
            return false; // a continued section is no new heading
        text += t.kind == TK_WORD ? NormalizeWord(t.text) : t.text;
    }
    text = Trimmed(text);
    // A heading equal to the last one, as in a title repeated at the top of each page, gives no
    // second item.
    if (text.empty() || Is(text, m_lastHeading.c_str()))
        return false;
    line.isHeading = true;
    line.headingText = text;
    m_lastHeading = text;
    m_headingPage = pageNumber;
    m_afterHeading = true;
    // A line with both DEPOSITION and one of the excerpt words stays open for WitnessCheck, which
    // may find the witness in it.
    return !(line.depositionIndex >= 0 && line.excerptWord);
}

// Looks for the name of a speaker or examiner. The name matters only for examinations: it goes to
// the examination on this line or to one shortly before it.
bool CTranscriptStructureAnalyzer::SpeakerCheck(SAnalysisLine& line, int index)
{
    const STextToken& first = line.tokens[0];
    // Lines of questions and answers need no further look.
    if ((first.text == "Q" || first.text == "A") && line.byIndex < 0)
        return true;
    const int b = line.byIndex;
    bool byColon = b >= 0 && line.colonIndex > b + 2;
    bool byParen = b >= 0 && line.openIndex >= 0 && line.openIndex < b && line.closeIndex > b;
    std::string name;
    if (b >= 0 && line.examIndex >= 0 && line.examIndex < b) {
        // Starts at b + 2 to pass over BY and its blank. A dot is let through only as the first or
        // second token of the name, as after MR, and any later one ends it.
        for (int i = b + 2; i < line.tokenCount; ++i) {
            const STextToken& t = line.tokens[i];
            if (t.kind == TK_WORD || IsBlank(t) || (Punct(t, '.') && (i == b + 2 || i == b + 3)))
                name += t.kind == TK_WORD ? NormalizeWord(t.text) : t.text;
            else
                break;
        }
        // Cuts BY and the name off the line, so the examination's text holds only its kind.
        // "DIRECT EXAMINATION BY MS SMITH" has BY at token 4 and keeps 3 tokens. The marks still
        // hold their old indexes and may now lie beyond tokenCount.
        line.tokenCount = std::max(0, b - 1);
        name = Trimmed(name);
        if (name.empty())
            return false;
    } else if (line.examIndex >= 0) {
        // An examination with no BY after it names nobody yet; its examiner may follow on a later
        // line.
        return false;
    } else if (byColon) {
        name = Trimmed(Normalized(line, b + 2, line.colonIndex));
    } else if (byParen) {
        for (int i = b + 2; i < line.closeIndex; ++i) {
            const STextToken& t = line.tokens[i];
            if (t.kind != TK_WORD && !IsBlank(t) && !SentenceEnd(t))
                break;
            name += t.kind == TK_WORD ? NormalizeWord(t.text) : t.text;
        }
        name = Trimmed(name);
    } else {
        int colon = line.colonIndex;
        if (colon < 0)
            return false;
        // A colon in the midst of running text names no speaker: it must end the line or have only
        // capitals before it. "THE WITNESS: Yes" passes with the colon at 3 and capitalsEnd at 5.
        if (!(colon == line.tokenCount - 1 || line.allCapitals || (line.capitalsStart && line.capitalsEnd >= colon)))
            return false;
        for (int i = 0; i < colon; ++i) {
            const STextToken& t = line.tokens[i];
            name += t.kind == TK_WORD ? NormalizeWord(t.text) : t.text;
            if (t.kind != TK_WORD && !IsBlank(t) && !(Punct(t, '.') && i <= 2))
                break;
        }
        name = Trimmed(name);
    }
    if (name.empty())
        return false;

    // The second condition admits "DIRECT EXAMINATION (By Ms Smith)": the parenthesis is token 4
    // and "By", the first word not in capitals, is token 5.
    if ((line.allCapitals || (line.capitalsStart && line.capitalsEnd == line.openIndex + 1)) && line.examIndex >= 0)
        line.examiner = name;
    if (m_pendingExamination) {
        Page& cur = m_pages[m_current];
        Page& prev = m_pages[1 - m_current];
        SAnalysisLine* exam = nullptr;
        // The examination must be one or two lines up, or within the last two lines of the
        // previous page when this is the first line of the page. Empty lines count. Found or not,
        // the wait is over after this name.
        if (m_pendingPage == 0 && (m_pendingLine == index - 1 || m_pendingLine == index - 2))
            exam = &cur.lines[m_pendingLine];
        else if (m_pendingPage == -1 && index == 0 && m_pendingLine >= prev.count - 2 && m_pendingLine < prev.count)
            exam = &prev.lines[m_pendingLine];
        if (exam)
            exam->examiner = name;
        m_pendingExamination = false;
    }
    return true;
}

// Decides whether a line with the word EXAMINATION announces one. It runs after SpeakerCheck,
// whose shortened tokenCount and examiner it reads; a line with BY from which no examiner was
// taken is refused.
bool CTranscriptStructureAnalyzer::ExaminationCheck(SAnalysisLine& line, int index)
{
    if (line.examIndex < 0 || line.examIndex >= line.tokenCount)
        return false;
    if (line.byIndex >= 0 && line.examiner.empty())
        return false;
    bool accepted = (line.allCapitals && (!m_titlePage || (line.centered && !line.endsWithDot))) ||
                    line.letterSpaced ||
                    (!m_titlePage && line.capitalsStart && line.tokens[line.examIndex].text == "EXAMINATION");
    if (!accepted)
        return false;
    const int pageNumber = m_pages[m_current].number;
    // Below a heading such as "Index" these are entries of a table, not examinations; only the
    // first six lines of that page are held back. The search is for "Index" and not "INDEX"
    // because m_lastHeading has been through NormalizeWord.
    if (m_headingPage == pageNumber && index <= 5 &&
        (m_lastHeading.find("Index") != std::string::npos || m_lastHeading.find("Contents") != std::string::npos) &&
        m_lastHeading.find("Proceedings") == std::string::npos)
        return false;
    int n = line.tokenCount;
    // PAGE at the end, or followed by one more token, marks a line of a table of contents.
    if (Is(line.tokens[n - 1].text, "PAGE") || (n >= 2 && Is(line.tokens[n - 2].text, "PAGE")))
        return false;
    // The colon may lie in the part that SpeakerCheck cut off, hence the test against n.
    int end = line.colonIndex >= 0 && line.colonIndex < n ? line.colonIndex : n;
    line.isExamination = true;
    line.examinationText = Trimmed(Normalized(line, 0, end));
    // The first examination vouches for a witness even without the word "sworn": the nearest
    // candidate among the 10 lines above becomes the witness.
    if (!m_witnessSeen && m_headingPage != pageNumber)
        SwornCheck(line, index, 10, true);
    // Kept for the lines to come: a "BY ..." line soon after this one sets or replaces the
    // examiner.
    m_pendingExamination = true;
    m_pendingLine = index;
    m_pendingPage = 0;
    m_witnessSeen = true;
    return true;
}

// Looks for a name that could be a witness and stores it as a candidate. It becomes an item only
// when SwornCheck confirms it from this or a later line, or when the line also speaks of a
// deposition excerpt.
bool CTranscriptStructureAnalyzer::WitnessCheck(SAnalysisLine& line)
{
    const int n = line.tokenCount;
    int end = n;
    int start = 0;
    if (line.commaIndex >= 0) {
        end = line.commaIndex;
        if (line.closeIndex >= 0 && line.closeIndex < end)
            end = line.closeIndex;
    }
    if (line.commaIndex < 0) {
        // With no comma to mark off the name, the layout has to speak for it.
        bool accepted = (!m_titlePage && line.allCapitals && (line.centered || line.letterSpaced || line.excerptWord)) ||
                        (m_titlePage && line.centered && (n <= 5 || line.indent >= 13));
        if (!accepted) {
            if (!line.startsWithParen)
                return false;
            // A parenthetical naming the witness: two capitalised words in a row.
            int counted = 0;
            int nameStart = -1;
            int nameEnd = -1;
            // In "(Jane Doe resumes the stand.)" tokens 1 and 3 are the two capitalised words, so
            // the name runs from 1 up to 4. A capital among the first three letters is enough,
            // which admits "deWitt". A lower-case word of three or more letters starts the count
            // again, while a shorter one is passed over.
            for (int i = line.openIndex + 1; i < n; ++i) {
                const STextToken& t = line.tokens[i];
                bool capital = false;
                if (t.kind == TK_ABBREVIATION) {
                    capital = true;
                } else if (t.kind == TK_WORD) {
                    for (size_t k = 0; k < 3 && k < t.text.size(); ++k)
                        capital = capital || IsUpper(static_cast<unsigned char>(t.text[k]));
                    if (!capital && t.text.size() >= 3) {
                        counted = 0;
                        nameStart = -1;
                        continue;
                    }
                } else if (t.kind == TK_PUNCT && !SentenceEnd(t)) {
                    if (counted < 2) {
                        counted = 0;
                        nameStart = -1;
                        continue;
                    }
                    break;
                } else if (IsBlank(t)) {
                    if (nameStart >= 0)
                        nameEnd = i + 1;
                    continue;
                }
                if (capital) {
                    if (nameStart < 0)
                        nameStart = i;
                    nameEnd = i + 1;
                    if (++counted > 1)
                        break;
                }
            }
            if (counted < 2)
                return false;
            start = nameStart;
            end = nameEnd;
        }
    } else {
        // Such words before the comma belong to a sentence or a caption, not to a name.
        for (int i = 0; i < end; ++i) {
            const std::string& w = line.tokens[i].text;
            if (IsOneOf(w, {"AND", "FOR", "IN", "I", "THE", "TO"}) || (!line.excerptWord && Is(w, "OF")))
                return false;
        }
        bool accepted = false;
        // Nothing follows the comma, so the name stands alone: it must be centred with a capital,
        // letter-spaced, or open with a title before a word free of lower case, as in "Dr. DOE,".
        // If not, the general rules below still get their turn.
        if (line.commaIndex == n - 1) {
            const std::string& w0 = line.tokens[0].text;
            bool title = false;
            if (Is(w0, "Dr") || Is(w0, "Rev")) {
                int k = 1;
                if (k < n && Punct(line.tokens[k], '.'))
                    ++k;
                if (k + 1 < n && line.tokens[k].text == " " && line.tokens[k + 1].kind == TK_WORD) {
                    const std::string& w = line.tokens[k + 1].text;
                    title = std::none_of(w.begin(), w.end(), [](char c) { return IsLower(static_cast<unsigned char>(c)); });
                }
            }
            accepted = (line.centered && (line.capitalsStart || IsUpper(static_cast<unsigned char>(w0.empty() ? 0 : w0[0])))) ||
                       line.letterSpaced || title;
        }
        if (!accepted) {
            if (!m_titlePage) {
                // All words before the comma must be capitals; in "JOHN DOE, called" the comma is
                // token 3 and capitalsEnd is 5.
                accepted = line.allCapitals || (line.capitalsStart && line.capitalsEnd >= line.commaIndex);
            } else {
                // On a title page at most three tokens may follow the comma, unless the line opens
                // with a parenthesis or is centred and has no more than 5 tokens.
                accepted = !(!line.startsWithParen && n - 1 - line.commaIndex > 3 && !(line.centered && n <= 5));
            }
        }
        if (!accepted)
            return false;
    }

    std::string name;
    for (int i = start; i < end; ++i) {
        const STextToken& t = line.tokens[i];
        // Rests on the order of the token kinds: any kind outside the range from TK_ABBREVIATION
        // to TK_BLANKS ends the name.
        if (t.kind < TK_ABBREVIATION || t.kind > TK_BLANKS)
            break;
        if (t.kind == TK_PUNCT && !SentenceEnd(t))
            continue;
        name += t.kind == TK_WORD ? NormalizeWord(t.text) : t.text;
    }
    name = Trimmed(name);
    if (name.empty())
        return false;
    if (line.commaIndex >= 0 && end == line.commaIndex) {
        int k = end + 1;
        if (k < n && line.tokens[k].text == " ")
            ++k;
        if (k < n && (line.tokens[k].kind == TK_WORD || line.tokens[k].kind == TK_ABBREVIATION)) {
            const STextToken& t = line.tokens[k];
            bool capitals = line.allCapitals || (line.capitalsStart && line.capitalsEnd > k);
            // A short or dotted addition in capitals belongs to the name: "JOHN DOE, JR" gives
            // "John Doe, Jr". A longer word after the comma is left out.
            if (capitals && (t.text.size() < 4 || t.text.find('.') != std::string::npos))
                name += ", " + (t.kind == TK_WORD ? NormalizeWord(t.text) : t.text);
        }
    }
    line.witnessText = name;
    line.witnessCandidate = true;
    if (line.depositionIndex >= 0 && line.excerptWord)
        line.isWitness = true;
    return true;
}

// Turns a candidate into a witness, on the strength of a word such as "sworn" or, with
// fromExamination, of the examination itself. Returns false only when the line holds no such word;
// true does not promise that a candidate was found.
bool CTranscriptStructureAnalyzer::SwornCheck(SAnalysisLine& line, int index, int lookBack, bool fromExamination)
{
    bool walk = true;
    if (!fromExamination) {
        bool found = false;
        for (int i = 0; i < line.tokenCount && !found; ++i) {
            const std::string& w = line.tokens[i].text;
            if (line.tokens[i].kind != TK_WORD)
                continue;
            if (Is(w, "sworn")) {
                found = true;
            } else if (IsOneOf(w, {"recalled", "re-called", "resumed", "resumes", "affirmed"})) {
                found = true;
                // These words confirm only a name on their own line; the lines above are not
                // searched.
                walk = false;
            }
        }
        if (!found)
            return false;
    }
    if (line.witnessCandidate) {
        line.isWitness = true;
    } else if (walk) {
        Page& cur = m_pages[m_current];
        Page& prev = m_pages[1 - m_current];
        int i = index - 1;
        bool onPrevious = false;
        for (int step = 0; step < lookBack; ++step, --i) {
            if (i < 0 && !onPrevious) {
                if (!m_havePrevious)
                    break;
                onPrevious = true;
                i = prev.count - 1;
            }
            if (i < 0)
                break;
            SAnalysisLine& l = onPrevious ? prev.lines[i] : cur.lines[i];
            if (l.witnessCandidate) {
                l.isWitness = true;
                break;
            }
        }
    }
    // Set even if no candidate turned up, so later examinations no longer search for one.
    m_witnessSeen = true;
    return true;
}

// Gives the callback at most one item for a line, in line order. A witness goes before a heading
// and a heading before an examination when a line carries several marks. Line numbers are cut to 8
// bits and page numbers to 16.
void CTranscriptStructureAnalyzer::ReportPage(Page& page)
{
    if (!m_callback)
        return;
    const auto pageNo = static_cast<uint16_t>(page.number & 0xFFFF);
    for (int i = 0; i < page.count; ++i) {
        SAnalysisLine& l = page.lines[i];
        const auto lineNo = static_cast<uint8_t>(l.lineNumber & 0xFF);
        if (l.isWitness) {
            m_afterHeading = false;
            m_callback(pageNo, lineNo, SI_WITNESS, 0, l.witnessText, nullptr, m_user);
        } else if (l.isHeading) {
            m_afterHeading = true;
            m_callback(pageNo, lineNo, SI_HEADING, 0, l.headingText, nullptr, m_user);
        } else if (l.isExamination) {
            // An examination directly after a heading gets level 0 and those after it level 1. A
            // witness clears the mark, so the examinations that follow it are at level 1.
            int level = m_afterHeading ? 0 : 1;
            m_afterHeading = false;
            // The examiner is passed as a pointer into the line slot, which a later page reuses,
            // so a receiver has to copy the text during the call.
            m_callback(pageNo, lineNo, SI_EXAMINATION, level, l.examinationText + " by " + l.examiner, &l.examiner,
                       m_user);
        }
    }
}
