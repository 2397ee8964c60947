#pragma once
// The transcript pre-parser: reads a printed transcript as text through the tokenizer, finds on
// every page the numbered lines, the page number, header and footer lines and the left margin,
// checks the layout against the expected lines per page and page numbering, asks its owner about
// doubtful pages, and hands out clean lines with page number, line number, time text and flags.
// Each text line also goes to the structure analysis, and each page is closed there.
#include "transcripts/textimport/CTranscriptTokenizer.h"
#include "transcripts/textimport/SLineRing.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CTranscriptStructureAnalyzer;
class XFile;

// Output line flags.
enum : uint32_t {
    PL_TEXT = 0x0001,
    PL_HEADER = 0x0002,
    PL_FOOTER = 0x0004,
    PL_END_OF_TEXT = 0x0008,
    PL_END_OF_PAGE = 0x0010,
    PL_LAST_PAGE = 0x0020,
    PL_NO_LINE_NUMBERS = 0x0040,
    PL_NO_PAGE_NUMBER = 0x0100,
};

// Question flags: what the second answer is and which answer is the default.
enum : uint32_t {
    PQ_INFO = 0x01,
    PQ_DISCARD = 0x02,
    PQ_OVERRIDE = 0x04,
    PQ_DEFAULT_DISCARD = 0x10,
    PQ_DEFAULT_IGNORE = 0x20,
    PQ_DEFAULT_OVERRIDE = 0x40,
};

// Answers.
enum : int {
    PA_IGNORE = 1,
    PA_DISCARD = 2,
    PA_CANCEL_IMPORT = 3,
    PA_OVERRIDE = 4,
};

// kind, flags, value1, value2, user value, answer (comes in as 1) → false aborts.
using PreParserQuestion = bool (*)(int kind, uint32_t flags, int value1, int value2, void* user, int& answer);

struct SRawLine {
    void Reset()
    {
        numbered = hasNumber = inSequence = false;
        leadingNumber = trailingNumber = 0;
        textColumn = 0;
        wordCount = 0;
        tokens.clear();
        timeText.clear();
    }
    int TokenCount() const { return static_cast<int>(tokens.size()); }
    bool HasWords() const { return wordCount > 0; }

    bool numbered = false;
    bool hasNumber = false;
    bool inSequence = false;
    int leadingNumber = 0;
    int trailingNumber = 0;
    int textColumn = 0;
    int wordCount = 0;
    std::vector<STextToken> tokens;
    std::string timeText;
};

class CBaseTXPreParser {
public:
    static constexpr int kLineWidth = 87;
    static constexpr int kNoWords = 0x7fff;

    explicit CBaseTXPreParser(bool assumeDosAscii);
    CBaseTXPreParser(const CBaseTXPreParser&) = delete;
    CBaseTXPreParser& operator=(const CBaseTXPreParser&) = delete;
    virtual ~CBaseTXPreParser();

    // Attaches the tokenizer to the text; false when the input cannot be read.
    bool Attach(XFile* source);
    CTranscriptTokenizer& Tokenizer() { return m_tokenizer; }
    bool AssumeDosAscii() const { return m_assumeDos; }

    void SetLinesPerPage(int v) { m_linesPerPage = v; }
    // Held below a billion, as the page numbers read are.
    void SetFirstPageNumber(int v) { m_firstPageNumber = v > 999999999 ? 999999999 : v < -999999999 ? -999999999 : v; }
    void SetFirstNumberedPage(int v) { m_firstNumberedPage = v; }
    void SetHideUnnumberedFlag(int v) { m_hideUnnumbered = v; }
    void SetLastPageNumber(int v) { m_lastPageNumberToCheck = v; }
    void SetCoverPagesUnnumbered(int v) { m_coverPagesUnnumbered = v; }
    void SetPageNumbersPresent(int v) { m_pageNumbersPresent = v; }
    void SetJoinTrailingLines(int v) { m_joinTrailingLines = v; }
    void SetQuestion(PreParserQuestion question, void* user)
    {
        m_question = question;
        m_user = user;
    }
    // Not owned.
    void SetStructureAnalyzer(CTranscriptStructureAnalyzer* analyzer) { m_analyzer = analyzer; }
    int LinesPerPage() const { return m_linesPerPage; }

    // Pre-scan of up to 8 pages; all six are results. False when reading fails or is aborted.
    bool Examine(int& firstPage, int& secondPage, int& linesPerPage, int& firstNumberedPage, int& coverPagesUnnumbered,
                 int& pageNumbersPresent);
    virtual bool Prepare() { return true; }
    // The next output line. False on failure or abort: a pending file error (a token over 8192
    // bytes, a read error, a page split the layout cannot give) or the owner's abort. The end of
    // the text is a true answer with PL_END_OF_TEXT.
    bool GetNextLine(std::string& text, std::string& timeText, int& pageNumber, int& lineNumber, uint32_t& flags);
    uint32_t GetOffset() const { return m_tokenizer.GetOffset(); }
    // True when the last false answer was the owner's abort.
    bool WasAborted() const { return m_aborted; }

protected:
    struct SOutLine {
        std::string text;
        std::string timeText;
        int lineNumber = 0;
        uint32_t flags = 0;
    };

    virtual bool ReadPage();
    virtual bool ReadRawLines();
    virtual void ScanLineNumbers();
    virtual bool FindPageNumber(int firstNumbered, int lastNumbered);
    virtual bool TokenizeLine(SRawLine& line);
    virtual bool BuildPageOutput();
    virtual void EmitLine(int index, std::string& text, bool noNewline, bool keepIndent, int lineNumber);
    // A raw line passed 87 characters (kind 0) or was cut (kind 1); false aborts.
    virtual bool ReportLineLength(int kind)
    {
        (void)kind;
        return true;
    }

    bool Ask(int kind, uint32_t flags, int value1, int value2, int& answer);
    bool FindLeftMargin(int& margin, int& lastCandidate);
    bool FindNumberedLines(int margin, int lastCandidate, bool formFed);
    bool CheckLineCount(int count, bool& discard);
    int SplitPage();
    void DropPage();
    void EndAnalyzedPage(int index);
    bool IsKept(int index) const;
    static bool IsExhibitLine(const SRawLine& line);
    int WordLinesBefore(int index) const;
    void RecordClipStart(const std::string& timeText);

    CTranscriptTokenizer m_tokenizer;
    bool m_assumeDos;
    PreParserQuestion m_question = nullptr;
    void* m_user = nullptr;
    CTranscriptStructureAnalyzer* m_analyzer = nullptr;
    SLineRing<SRawLine> m_ring;

    // settings
    int m_linesPerPage = 25;
    int m_firstPageNumber = 0;
    int m_firstNumberedPage = 0;
    int m_hideUnnumbered = 0;
    int m_lastPageNumberToCheck = 0x7fffffff;
    int m_coverPagesUnnumbered = 0;
    int m_pageNumbersPresent = 1;
    int m_joinTrailingLines = 1;

    // state
    bool m_examine = false;
    bool m_started = false;
    bool m_aborted = false;
    bool m_endOfInput = false;
    bool m_endMark = false;
    bool m_pageBreakMark = false;
    bool m_unnumberedMode = false;
    bool m_numberedPageSeen = false;
    bool m_carryNext = false; // the leftover lines are a page of their own (form-fed)
    bool m_formFed = false;
    bool m_pageEmpty = false;
    bool m_stopped = false;
    bool m_allEmpty = true;
    int m_leftMargin = 0;
    int m_minLeftMargin = 0x7fff;
    int m_textIndent = 0x7fff;
    int m_minTextIndent = 0x7fff;
    int m_numberedCount = 0;
    int m_pagesRead = 0;
    int m_pageNumber = 0;     // of the last page taken
    int m_newPageNumber = 0;  // of the page being read
    int m_lineCount = 0;      // raw lines read for the page
    int m_pageLines = 0;      // raw lines that belong to it
    int m_linesBefore = 0;
    int m_trailingLines = 0;
    int m_pageNumberLine = -1;
    int m_nextPageNumberLine = -1;
    int m_leftover = 0;
    int m_pageBreaks = 0;
    int m_firstNumbered = -1;
    int m_lastNumbered = -1;
    int m_unnumberedLength = 0;
    int m_pageEnded = -1;   // the last page closed in the structure analysis
    int m_exhibitPage = -2; // index of the last page taken for an exhibit during examination
    int m_pageMinGap = 0x7fff;
    bool m_lineLengthReported = false;
    bool m_havePending = false;
    STextToken m_pendingToken;
    std::string m_clipName;
    bool m_clipTimePending = false;
    int m_lineWidth = kLineWidth;
    int m_rawLinesRead = 0;
    int m_rawBase = 0;      // index in the file of the ring's first raw line
    int m_currentRaw = 0;   // ring index of the raw line being read
    bool m_takeTimeStamps = true;
    std::deque<SOutLine> m_output;
};

// The pre-parser of plain-text transcripts.
class CTXPreParser : public CBaseTXPreParser {
public:
    explicit CTXPreParser(bool assumeDosAscii) : CBaseTXPreParser(assumeDosAscii) {}
};
