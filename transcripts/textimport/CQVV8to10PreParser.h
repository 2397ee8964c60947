#pragma once
// The pre-parser of legacy version 8 to 10 transcripts: their page and line numbers come from
// the numbering file beside the text (".lpx" or ".lpn"), not from the text. Raw lines are cut
// only past 253 characters, every page is read as one without line numbers, and no time stamps
// are taken out of the text.
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/textimport/LLPXFile.h"

class CQVV8to10PreParser : public CBaseTXPreParser {
public:
    static constexpr int kLegacyLineWidth = 253;

    explicit CQVV8to10PreParser(bool assumeDosAscii);

    // The numbering file's maps (SetPageNumber, SetLineNumber), keyed by page and raw line index.
    CNumberingMaps& Numbering() { return m_numbering; }
    // Numbers the lines of runs the numbering file left at 0: a run from a line numbered 1 to
    // the next, mostly 0 and not longer than a page, counts 2, 3, 4 after its 1.
    bool Prepare() override;

protected:
    bool ReportLineLength(int kind) override;
    void ScanLineNumbers() override;
    bool FindPageNumber(int firstNumbered, int lastNumbered) override;
    bool BuildPageOutput() override;
    void EmitLine(int index, std::string& text, bool noNewline, bool keepIndent, int lineNumber) override;

private:
    CNumberingMaps m_numbering;
    bool m_question11Asked = false;
    int m_runningLine = 0;
};
