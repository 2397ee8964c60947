#pragma once
// The token source of plain-text transcript reading: cuts the characters of a CParseInput into
// words, numbers, times, dates, amounts, punctuation, blanks, line ends, page breaks and video
// clip markers. Character classes are the C locale's on the byte value, whatever locale the
// process runs in, so bytes above 127 are never letters or digits.
#include "transcripts/textimport/CParseInput.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class XFile;

enum ETokenKind : int32_t {
    TK_NUMBER_WITH_SUFFIX = 0,
    TK_INTEGER = 1,
    TK_DECIMAL = 2,
    TK_DIGIT_GROUPS = 3,
    TK_ORDINAL = 4,
    TK_TIME = 5,
    TK_DATE = 6,
    TK_MONEY = 7,
    TK_HASH_NUMBER = 8,
    TK_ABBREVIATION = 9,
    TK_WORD = 11,
    TK_ALNUM = 12,
    TK_PUNCT = 13,
    TK_BLANKS = 14,
    TK_SYMBOLS = 15,
    TK_OTHER = 16,
    TK_VIDEO_MARKER = 17,
    TK_NEWLINE = 19,
    TK_PAGE_BREAK = 20,
    TK_END = 21,
};

// Classes of punctuation tokens.
enum : uint32_t {
    PF_CLAUSE = 4,
    PF_SENTENCE_END = 8,
    PF_OPEN = 16,
    PF_CLOSE = 32,
    PF_QUOTE = 64,
    PF_DASH = 128,
    PF_SEMICOLON = 4096,
};

struct STextToken {
    std::string text;
    uint32_t flags = 0;
    int32_t kind = TK_END;
};

// Where a video clip starts: filled by the pre-parser from the clip markers and time stamps.
struct SVideoStartPoint {
    std::string clipName;
    std::string fileName;
    uint16_t page = 0;
    uint16_t line = 0;
    std::string timeText;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

namespace TxChar {
inline bool IsLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
inline bool IsLetterOrDigit(int c)
{
    return IsLetter(c) || IsDigit(c);
}
} // namespace TxChar

class CTranscriptTokenizer {
public:
    using VideoStartTable = std::map<std::string, SVideoStartPoint>;

    CTranscriptTokenizer() = default;
    CTranscriptTokenizer(const CTranscriptTokenizer&) = delete;
    CTranscriptTokenizer& operator=(const CTranscriptTokenizer&) = delete;
    ~CTranscriptTokenizer();

    bool Attach(XFile* source, bool assumeDosAscii);
    // True with the next token; false once TK_END was returned or when the input fails (a read
    // error or a token over 8192 bytes, left pending with the file error handler).
    bool NextToken(STextToken& token);
    uint16_t GetTime() const { return m_time; }
    uint32_t GetOffset() const { return m_input ? m_input->GetOffset() : 0; }
    bool IsEnded() const { return m_ended; }
    // True when the last false of NextToken came from a failed input, not the end of text.
    bool HasFailed() const { return m_failed; }

    VideoStartTable& GetVideoStartTable() { return m_videoStarts; }

private:
    // Each rule answers 1 when it emitted, 0 when it did not match (the input is rewound), -1
    // when the input failed.
    int Step(bool ok);
    int Emit(STextToken& token, int32_t kind, uint32_t flags = 0);
    int RuleEnd(STextToken& token, bool& restart);
    int RuleBlanks(STextToken& token);
    int RuleNewline(STextToken& token);
    int RulePunct(STextToken& token);
    int RuleHash(STextToken& token);
    int RuleMoney(STextToken& token);
    int RuleEllipsis(STextToken& token);
    int RuleOrdinal(STextToken& token);
    int RuleTime(STextToken& token);
    int RuleDate(STextToken& token);
    int RuleNumber(STextToken& token);
    int RuleDigitGroups(STextToken& token);
    int RuleAbbreviation(STextToken& token);
    int RuleWord(STextToken& token);
    int RuleAlnum(STextToken& token);
    int RuleVideo(STextToken& token);
    int RuleSymbols(STextToken& token);

    int Cur() const { return m_input->Current(); }
    int Nxt() const { return m_input->Next(); }
    int Prv() const { return m_input->Previous(); }
    bool Adv() { return m_input->Advance(); }
    bool WordHyphen() const;

    std::unique_ptr<CParseInput> m_input;
    bool m_ended = false;
    bool m_failed = false;
    uint16_t m_time = 0;
    VideoStartTable m_videoStarts;
};
