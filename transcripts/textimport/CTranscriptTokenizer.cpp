/*
 * Cuts a transcript's characters into typed tokens, one for each successful NextToken call after
 * Attach has set up the input. NextToken picks the candidate rules by the current character and
 * tries them from the most specific to the most general. A rule answers 1 when it filled the
 * token, 0 when the text is not its kind, and -1 when the input failed. A rule that gives up after
 * moving on rewinds first, so the next one starts at the same character. Taking the token's text
 * from the input marks where the following token begins.
 */
#include "transcripts/textimport/CTranscriptTokenizer.h"

#include <cstdio>
#include <cstring>

using TxChar::IsDigit;
using TxChar::IsLetter;
using TxChar::IsLetterOrDigit;

// Moves one character on inside a rule; a failed input ends the rule with -1.
#define TK_ADVANCE()                                                                             \
    do {                                                                                         \
        if (!Adv())                                                                              \
            return -1;                                                                           \
    } while (0)

namespace {
uint32_t PunctFlags(int c)
{
    switch (c) {
    case '!':
    case '.':
    case '?':
        return PF_SENTENCE_END;
    case '"':
    case '\'':
    case '`':
        return PF_QUOTE;
    case '(':
    case '[':
        return PF_OPEN;
    case ')':
    case ']':
        return PF_CLOSE;
    case ',':
    case ':':
        return PF_CLAUSE;
    case '-':
    case '/':
    case '\\':
        return PF_DASH;
    case ';':
        return PF_CLAUSE | PF_SEMICOLON;
    default:
        return 0;
    }
}

// The test for zero is needed because strchr also finds the string's terminating null, so a NUL
// character would otherwise count as a symbol.
bool IsSymbol(int c)
{
    return c > 127 || (c != 0 && std::strchr("#$%&*+-=@^_{|}~", c) != nullptr);
}
} // namespace

CTranscriptTokenizer::~CTranscriptTokenizer()
{
    m_videoStarts.clear();
}

// Builds a new input and clears both stop flags, so a tokenizer that has ended or failed can be
// attached again. If Begin fails, m_failed stays set and NextToken returns false.
bool CTranscriptTokenizer::Attach(XFile* source, bool assumeDosAscii)
{
    m_input = std::make_unique<CParseInput>(assumeDosAscii);
    m_ended = false;
    m_failed = false;
    if (!m_input->Begin(source)) {
        m_failed = true;
        return false;
    }
    return true;
}

// True for a hyphen with a letter or digit directly on both sides. "cross-examination" therefore
// stays one word, while in "yes--no" neither hyphen qualifies and the word ends at "yes".
bool CTranscriptTokenizer::WordHyphen() const
{
    return Cur() == '-' && IsLetterOrDigit(Prv()) && IsLetterOrDigit(Nxt());
}

// Always returns 1, so a rule can end with it directly. The text is whatever was passed since the
// last TakeToken or Rewind, so the rule must stand just behind its last character.
int CTranscriptTokenizer::Emit(STextToken& token, int32_t kind, uint32_t flags)
{
    // Into the token's own buffer, which a caller reusing one token keeps from token to token.
    const std::string_view text = m_input->TakeToken();
    token.text.assign(text.data(), text.size());
    token.kind = kind;
    token.flags = flags;
    return 1;
}

int CTranscriptTokenizer::Step(bool ok)
{
    return ok ? 1 : -1;
}

// The end of the text is itself delivered once, as a default token with the result true; the call
// after it returns false. A failure returns false at once and stays in force until the next
// Attach.
bool CTranscriptTokenizer::NextToken(STextToken& token)
{
    if (m_ended || m_failed || !m_input)
        return false;
    for (;;) {
        int c = Cur();
        int r = 0;
        // Zero has to be caught ahead of the strchr branch below, since strchr would match it with
        // the terminating null.
        if (c == 0 || c == 26) {
            bool restart = false;
            r = RuleEnd(token, restart);
            if (restart)
                continue;
        } else if (c == ' ' || c == '\t') {
            r = RuleBlanks(token);
        } else if (c == '\r' || c == '\n') {
            r = RuleNewline(token);
        } else if (c == 12) {
            // TK_ADVANCE cannot be used here: its return of -1 would turn into true in this bool
            // function.
            r = Step(Adv());
            if (r > 0)
                r = Emit(token, TK_PAGE_BREAK);
        } else if (std::strchr("!\"'(),/:;?\\]`", c)) {
            r = RulePunct(token);
        } else if (c == '#') {
            r = RuleHash(token);
        } else if (c == '$') {
            r = RuleMoney(token);
        } else if (c == '-') {
            // A minus directly before a digit belongs to the number, so "-5" is one integer;
            // otherwise the hyphen is a dash.
            r = RuleNumber(token);
            if (r == 0)
                r = RulePunct(token);
        } else if (c == '.') {
            r = RuleEllipsis(token);
            if (r == 0)
                r = RulePunct(token);
        } else if (IsDigit(c)) {
            // The order matters. RuleNumber would take "3rd" as a number with suffix and would cut
            // "10:30" or "3/14" after the first digits, so ordinals, times and dates go first.
            // "555-1234" fails in RuleNumber at the digit behind the hyphen and reaches
            // RuleDigitGroups; mixtures such as "4B2" are left to RuleAlnum.
            r = RuleOrdinal(token);
            if (r == 0)
                r = RuleTime(token);
            if (r == 0)
                r = RuleDate(token);
            if (r == 0)
                r = RuleNumber(token);
            if (r == 0)
                r = RuleDigitGroups(token);
            if (r == 0)
                r = RuleAlnum(token);
        } else if (c == '[') {
            r = RuleVideo(token);
            if (r == 0)
                r = RulePunct(token);
        } else {
            r = RuleAbbreviation(token);
            if (r == 0)
                r = RuleWord(token);
            if (r == 0)
                r = RuleAlnum(token);
        }
        // The last resort takes at least one character or fails, so r is not 0 afterwards and the
        // loop cannot stall.
        if (r == 0)
            r = RuleSymbols(token);
        if (r < 0) {
            m_failed = true;
            return false;
        }
        return true;
    }
}

int CTranscriptTokenizer::RuleEnd(STextToken& token, bool& restart)
{
    // Character 26 is the DOS end-of-file mark; whatever follows it is ignored.
    if (Cur() == 26) {
        TK_ADVANCE();
        m_input->TakeToken();
        m_ended = true;
        token = STextToken{};
        return 1;
    }
    while (Cur() == 0) {
        // A zero is the end only if the input is at its end and the next character is zero too.
        // Any other zero is a stray NUL in the text and is skipped.
        if (m_input->AtEnd() && m_input->Next() == 0) {
            m_input->TakeToken();
            m_ended = true;
            token = STextToken{};
            return 1;
        }
        TK_ADVANCE();
    }
    m_input->TakeToken(); // the skipped NULs are dropped
    // Without this flag the result 0 would send NextToken on to RuleSymbols instead of choosing a
    // rule for the new current character.
    restart = true;
    return 0;
}

// The token's text is not the source text but as many spaces as the run is wide. A tab counts as
// the full TabWidth wherever it stands, so the text length gives the width.
int CTranscriptTokenizer::RuleBlanks(STextToken& token)
{
    size_t width = 0;
    while (Cur() == ' ' || Cur() == '\t') {
        width += Cur() == '\t' ? static_cast<size_t>(m_input->TabWidth()) : 1;
        TK_ADVANCE();
    }
    m_input->TakeToken();
    token.text.assign(width, ' ');
    token.kind = TK_BLANKS;
    token.flags = 0;
    return 1;
}

// Takes "\r\n", "\n\r" and "\r\r\n" as one line break. At most one "\n" is taken, so "\n\n" gives
// two tokens and an empty line is kept.
int CTranscriptTokenizer::RuleNewline(STextToken& token)
{
    while (Cur() == '\r')
        TK_ADVANCE();
    if (Cur() == '\n')
        TK_ADVANCE();
    while (Cur() == '\r')
        TK_ADVANCE();
    return Emit(token, TK_NEWLINE);
}

int CTranscriptTokenizer::RulePunct(STextToken& token)
{
    uint32_t flags = PunctFlags(Cur());
    TK_ADVANCE();
    return Emit(token, TK_PUNCT, flags);
}

int CTranscriptTokenizer::RuleHash(STextToken& token)
{
    TK_ADVANCE();
    int digits = 0;
    while (IsDigit(Cur())) {
        TK_ADVANCE();
        ++digits;
    }
    // "#12" is a token, but for "#12a" or a lone "#" the rule backs out and RuleSymbols takes the
    // sign alone.
    if (digits == 0 || IsLetterOrDigit(Cur())) {
        m_input->Rewind();
        return 0;
    }
    return Emit(token, TK_HASH_NUMBER);
}

int CTranscriptTokenizer::RuleMoney(STextToken& token)
{
    TK_ADVANCE();
    int digits = 0;
    while (IsDigit(Cur())) {
        TK_ADVANCE();
        ++digits;
    }
    // The separator is taken only with a digit behind it, so the period in "$5." remains a
    // sentence end.
    if (digits > 0 && (Cur() == '.' || Cur() == ',') && IsDigit(Nxt())) {
        TK_ADVANCE();
        while (IsDigit(Cur()))
            TK_ADVANCE();
    }
    if (digits == 0 || IsLetterOrDigit(Cur())) {
        m_input->Rewind();
        return 0;
    }
    return Emit(token, TK_MONEY);
}

// Needs three periods and flags them as a dash, not as a sentence end. With only two, each becomes
// its own punctuation token; a fourth period is left for the next token.
int CTranscriptTokenizer::RuleEllipsis(STextToken& token)
{
    if (Nxt() != '.')
        return 0;
    TK_ADVANCE();
    TK_ADVANCE();
    if (Cur() != '.') {
        m_input->Rewind();
        return 0;
    }
    TK_ADVANCE();
    return Emit(token, TK_PUNCT, PF_DASH);
}

int CTranscriptTokenizer::RuleOrdinal(STextToken& token)
{
    while (IsDigit(Cur()))
        TK_ADVANCE();
    int c = Cur();
    int n = Nxt();
    int take = 0;
    // A bare "d" counts as well, as in "2d". In "3days" the "d" is taken first, but the letter
    // behind it makes the rule back out.
    if (c == 'd')
        take = 1;
    else if ((c == 'n' && n == 'd') || (c == 'r' && n == 'd') || (c == 's' && n == 't') ||
             (c == 't' && n == 'h'))
        take = 2;
    for (int i = 0; i < take; ++i)
        TK_ADVANCE();
    if (take == 0 || IsLetterOrDigit(Cur())) {
        m_input->Rewind();
        return 0;
    }
    return Emit(token, TK_ORDINAL);
}

int CTranscriptTokenizer::RuleTime(STextToken& token)
{
    auto fail = [this] {
        m_input->Rewind();
        return 0;
    };
    int digits = 0;
    // Stopping at two digits leaves a third one as the current character, which the final check
    // rejects.
    while (IsDigit(Cur()) && digits < 2) {
        TK_ADVANCE();
        ++digits;
    }
    bool minutes = false;
    // ":" and exactly two digits: the minutes, then any seconds groups.
    while (Cur() == ':' && IsDigit(Nxt())) {
        TK_ADVANCE();
        TK_ADVANCE();
        if (!IsDigit(Cur()))
            return fail();
        TK_ADVANCE();
        minutes = true;
    }
    bool meridiem = false;
    // A capital A or P is taken alone, as in "9:30P"; the lower-case forms must be "am" or "a.m.",
    // and likewise for p.
    if (Cur() == 'A' || Cur() == 'P') {
        TK_ADVANCE();
        meridiem = true;
    } else if ((Cur() == 'a' || Cur() == 'p') && (Nxt() == 'm' || Nxt() == '.')) {
        TK_ADVANCE();
        if (Cur() == 'm') {
            TK_ADVANCE();
        } else {
            TK_ADVANCE(); // the period
            if (Cur() != 'm')
                return fail();
            TK_ADVANCE();
            if (Cur() != '.')
                return fail();
            TK_ADVANCE();
        }
        meridiem = true;
    }
    // Digits alone are no time: minutes or a day-half mark must be there, and nothing alphanumeric
    // may follow.
    if ((!minutes && !meridiem) || IsLetterOrDigit(Cur()))
        return fail();
    Emit(token, TK_TIME);
    int hour = 0;
    int minute = 0;
    // Reads the text that Emit just stored, so it must come after it. A time without minutes, such
    // as "9am", leaves m_time unchanged.
    if (std::sscanf(token.text.c_str(), "%d:%d", &hour, &minute) == 2) {
        // Hours 1 to 5 are moved to the afternoon. The hour goes in the high byte and the minute
        // in the low one: "2:15" gives 14 * 256 + 15 = 3599.
        if (hour >= 1 && hour <= 5)
            hour += 12;
        m_time = static_cast<uint16_t>(hour * 256 + minute);
    }
    return 1;
}

int CTranscriptTokenizer::RuleDate(STextToken& token)
{
    auto fail = [this] {
        m_input->Rewind();
        return 0;
    };
    int digits = 0;
    while (IsDigit(Cur()) && digits < 3) {
        TK_ADVANCE();
        ++digits;
    }
    if (digits > 2 || Cur() != '/')
        return fail();
    TK_ADVANCE();
    int n = 0;
    // Counting up to five is enough to tell that a group is longer than the four digits allowed.
    while (IsDigit(Cur()) && n < 5) {
        TK_ADVANCE();
        ++n;
    }
    if (n < 1 || n > 4)
        return fail();
    // Only a second group of one or two digits can be followed by more: "3/14/2021" is taken
    // whole, and "6/2021" is complete after its year.
    if (n <= 2) {
        while (Cur() == '/') {
            TK_ADVANCE();
            int m = 0;
            while (IsDigit(Cur()) && m < 5) {
                TK_ADVANCE();
                ++m;
            }
            if (m < 2 || m > 4)
                return fail();
        }
    }
    if (IsLetterOrDigit(Cur()))
        return fail();
    return Emit(token, TK_DATE);
}

int CTranscriptTokenizer::RuleNumber(STextToken& token)
{
    auto fail = [this] {
        m_input->Rewind();
        return 0;
    };
    if (Cur() == '-')
        TK_ADVANCE();
    if (!IsDigit(Cur()))
        return fail();
    // A comma belongs to the number only before a digit, so "1,250," yields "1,250" and leaves the
    // last comma. The decimal point below follows the same rule.
    while (IsDigit(Cur()) || (Cur() == ',' && IsDigit(Nxt())))
        TK_ADVANCE();
    bool decimal = false;
    if (Cur() == '.' && IsDigit(Nxt())) {
        TK_ADVANCE();
        while (IsDigit(Cur()))
            TK_ADVANCE();
        decimal = true;
    }
    bool suffix = false;
    // Takes in forms like "12-B" or "10-year-old". A suffix outranks a decimal part when the kind
    // is chosen.
    while (IsLetter(Cur()) || WordHyphen()) {
        TK_ADVANCE();
        suffix = true;
    }
    if (IsLetterOrDigit(Cur()))
        return fail();
    return Emit(token, suffix ? TK_NUMBER_WITH_SUFFIX : decimal ? TK_DECIMAL : TK_INTEGER);
}

int CTranscriptTokenizer::RuleDigitGroups(STextToken& token)
{
    while (IsDigit(Cur()))
        TK_ADVANCE();
    int groups = 0;
    while (Cur() == '-' && IsDigit(Nxt())) {
        TK_ADVANCE();
        while (IsDigit(Cur()))
            TK_ADVANCE();
        ++groups;
    }
    if (groups == 0 || IsLetterOrDigit(Cur())) {
        m_input->Rewind();
        return 0;
    }
    return Emit(token, TK_DIGIT_GROUPS);
}

int CTranscriptTokenizer::RuleAbbreviation(STextToken& token)
{
    auto fail = [this] {
        m_input->Rewind();
        return 0;
    };
    // A first group is one or two letters and a period: nearly every word shows it is none
    // before a step (where the character two ahead is unknown, the steps below decide).
    if (IsLetter(Cur()) && Nxt() != '.') {
        const int third = m_input->AfterNext();
        if (!IsLetter(Nxt()) || (third >= 0 && third != '.'))
            return fail();
    }
    int groups = 0;
    while (IsLetter(Cur())) {
        int letters = 0;
        while (IsLetter(Cur()) && letters < 3) {
            TK_ADVANCE();
            ++letters;
        }
        if (letters > 2 || Cur() != '.')
            return fail();
        TK_ADVANCE();
        ++groups;
    }
    // One group is not enough: "Mr." backs out and becomes a word and a period, while "U.S." and
    // "Ph.D." pass.
    if (groups < 2 || IsLetterOrDigit(Cur()))
        return fail();
    return Emit(token, TK_ABBREVIATION);
}

int CTranscriptTokenizer::RuleWord(STextToken& token)
{
    if (!IsLetter(Cur()))
        return 0;
    TK_ADVANCE();
    for (;;) {
        int c = Cur();
        if (IsLetter(c) || WordHyphen()) {
            TK_ADVANCE();
        } else if (c == '\'' && IsLetter(Nxt())) {
            TK_ADVANCE();
        } else if (c == '\'' && Prv() == 's' && !IsLetterOrDigit(Nxt())) {
            TK_ADVANCE(); // possessive plural
            break;
        } else {
            break;
        }
    }
    // A digit here means a mixed form: in "A-12" the hyphen was taken but the digit stops the
    // loop, so the word is given back and RuleAlnum takes it whole.
    if (IsLetterOrDigit(Cur())) {
        m_input->Rewind();
        return 0;
    }
    return Emit(token, TK_WORD);
}

int CTranscriptTokenizer::RuleAlnum(STextToken& token)
{
    int taken = 0;
    for (;;) {
        int c = Cur();
        if (IsLetterOrDigit(c) || (taken > 0 && WordHyphen()) ||
            (taken > 0 && c == '\'' && IsLetterOrDigit(Nxt()))) {
            TK_ADVANCE();
            ++taken;
        } else {
            break;
        }
    }
    // Nothing was passed yet, so no rewind is needed.
    if (taken == 0)
        return 0;
    return Emit(token, TK_ALNUM);
}

// Matches a bracketed file name such as "[smith-1.mpg]", with the extension in either case. On any
// mismatch the bracket is given back and becomes ordinary opening punctuation.
int CTranscriptTokenizer::RuleVideo(STextToken& token)
{
    auto fail = [this] {
        m_input->Rewind();
        return 0;
    };
    TK_ADVANCE();
    int name = 0;
    while (IsLetterOrDigit(Cur()) || (name > 0 && WordHyphen())) {
        TK_ADVANCE();
        ++name;
    }
    if (name == 0 || Cur() != '.')
        return fail();
    TK_ADVANCE();
    for (char expected : {'M', 'P', 'G'}) {
        if (Cur() != expected && Cur() != expected + ('a' - 'A'))
            return fail();
        TK_ADVANCE();
    }
    if (Cur() != ']')
        return fail();
    TK_ADVANCE();
    return Emit(token, TK_VIDEO_MARKER);
}

int CTranscriptTokenizer::RuleSymbols(STextToken& token)
{
    int taken = 0;
    while (IsSymbol(Cur())) {
        TK_ADVANCE();
        ++taken;
    }
    if (taken > 0)
        return Emit(token, TK_SYMBOLS);
    // Neither a symbol nor anything an earlier rule took, such as a control character: it is
    // passed singly so that the tokenizer moves on.
    TK_ADVANCE();
    return Emit(token, TK_OTHER);
}
