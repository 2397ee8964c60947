#pragma once
// Finds the structure of a deposition or trial transcript while its text is imported: witness
// introductions, examinations with their examining attorney, and section headings. Lines come
// in as tokens one page at a time; a page's items are reported only after the next page was
// analysed, because "sworn" on one page can mark a witness name at the foot of the page before.
#include "transcripts/textimport/CTranscriptTokenizer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum EStructureItemKind : int {
    SI_WITNESS = 1,
    SI_EXAMINATION = 2,
    SI_HEADING = 3,
};

// page, line, kind, level, text, second text (null when none), user value.
using StructureCallback = bool (*)(uint16_t page, uint8_t line, int kind, int level, const std::string& text,
                                   const std::string* text2, void* user);

struct SAnalysisLine {
    void Clear();

    std::vector<STextToken> tokens;
    int tokenCount = 0;
    int lineNumber = 0;
    int indent = 0;
    int endColumn = 0;
    bool letterSpaced = false;
    int gapCount = 0;
    bool allCapitals = true;
    bool capitalsStart = true;
    int capitalsEnd = -1;
    bool startsWithParen = false;
    bool endsWithParen = false;
    bool endsWithColon = false;
    bool endsWithDot = false;
    bool endsWithNumber = false;
    int colonIndex = -1;
    int commaIndex = -1;
    int openIndex = -1;
    int closeIndex = -1;
    int byIndex = -1;
    int examIndex = -1;
    int depositionIndex = -1;
    bool centered = false;
    bool inParenthesis = false;
    bool excerptWord = false;
    bool witnessCandidate = false;
    bool isWitness = false;
    std::string witnessText;
    bool isHeading = false;
    std::string headingText;
    bool isExamination = false;
    std::string examinationText;
    std::string examiner;
};

class CTranscriptStructureAnalyzer {
public:
    static constexpr int kMaxLines = 255;

    CTranscriptStructureAnalyzer(StructureCallback callback, void* user);

    // tokens[firstToken] is the first text token after the line number and the left margin.
    // A page keeps at most 255 lines; further ones are dropped (logged once a page).
    void AddLine(int lineNumber, const STextToken* tokens, int tokenCount, int firstToken, int indent);
    void EndPage(int pageNumber);
    void Finish();

    // A word as the structure texts show it: SMITH Smith, MCDONALD McDonald; abbreviations of
    // states and bodies, roman numerals, "to" and "of" and mixed-case words stay as they are.
    static std::string NormalizeWord(const std::string& word);

private:
    struct Page {
        std::vector<SAnalysisLine> lines;
        int count = 0;
        int number = 0;
    };

    void StoreToken(SAnalysisLine& line, const STextToken& token, bool& firstWordSeen);
    void StoreWord(SAnalysisLine& line, std::string_view word, bool& firstWordSeen);
    void AnalyseLine(int index);
    bool HeadingCheck(SAnalysisLine& line);
    bool SpeakerCheck(SAnalysisLine& line, int index);
    bool ExaminationCheck(SAnalysisLine& line, int index);
    bool WitnessCheck(SAnalysisLine& line);
    bool SwornCheck(SAnalysisLine& line, int index, int lookBack, bool fromExamination);
    void ReportPage(Page& page);
    std::string Normalized(const SAnalysisLine& line, int from, int to) const;

    StructureCallback m_callback;
    void* m_user;
    Page m_pages[2];
    int m_current = 0;
    int m_lastLineNumber = 0;
    int m_rightEdge = 52;
    bool m_droppedLogged = false;
    std::string m_lastHeading;
    int m_headingPage = -1;
    bool m_afterHeading = true;
    bool m_inParenthetical = false;
    int m_parentheticalBudget = 0;
    bool m_titlePage = false;
    bool m_textPageSeen = false;
    bool m_witnessSeen = false;
    bool m_pendingExamination = false;
    int m_pendingLine = -1;
    int m_pendingPage = -1; // 0 this page, -1 the page before
    bool m_havePrevious = false;
};
