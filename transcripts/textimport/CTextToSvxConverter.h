#pragma once
// Turns one plain-text transcript into the body file of a transcript: drives a pre-parser over
// the text, builds numbered lines and pages from its lines, answers its questions (through the
// import dialogs when an owner is set, else with the preset answers), reports progress and
// writes the pages with CTXWriteFile. The raw transcript writer then makes the final file.
#include "foundation/settings/CZelSettings.h"
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/file/CTXWriteFile.h"
#include "transcripts/textimport/SWrittenLines.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IImportDialogs;
class XFile;
namespace QVFC {
class CNumberedLine;
}

class CTextToSvxConverter : public CZelSettings {
public:
    CTextToSvxConverter();
    ~CTextToSvxConverter() override;

    const char* GetSectionName() override { return "ImportWiz"; }

    void SetInputPath(const std::string& path) { m_inputPath = path; }
    void SetOutputPath(const std::string& path) { m_outputPath = path; }
    void SetOptions(bool keepHeaderFooter, int linesPerPage, int firstPageNumber, int firstNumberedPage,
                    int hideUnnumberedFlag, int coverPagesUnnumbered, int pageNumbersPresent, int lastPageNumber,
                    int joinTrailingLines);
    // None by default: no dialogs, the pre-parser's preset answers.
    void SetParentWindow(IImportDialogs* dialogs, bool interactive)
    {
        m_dialogs = dialogs;
        m_interactive = interactive;
    }
    void SetTranscriptName(const std::string& name) { m_transcriptName = name; }
    // Each Convert first empties what it is given and fills it with the pages it writes.
    void KeepWrittenLines(SWrittenLines* into) { m_keptLines = into; }

    // False when the options were never set, on any failure (a cut-off text included) and when
    // the person cancelled. What CheckInput says of the input is logged as warnings and kept
    // in GetWarnings; the conversion goes on.
    virtual bool Convert();
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }
    virtual bool WasAborted() const { return m_aborted; }

    const std::map<std::string, SVideoStartPoint>& GetVideoStarts() const { return m_videoStarts; }
    uint16_t GetFirstPageTime() const { return m_firstPageTime; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    int GetPagesFound() const { return m_pagesFound; }
    int GetPagesWithoutLineNumbers() const { return m_pagesWithoutLineNumbers; }
    int GetLastPageNumber() const { return m_lastPageNumber; }

    virtual std::unique_ptr<CBaseTXPreParser> InitConvert(XFile& input);
    // The legacy version 8 to 10 road: numbered through the ".lpx" (or else ".lpn") beside the text.
    virtual std::unique_ptr<CBaseTXPreParser> InitConvertQV8to10(XFile& input);
    virtual bool AddLine(const std::string& text, const std::string& timeText, int pageNumber, int lineNumber,
                         uint32_t flags);
    virtual bool Finish();
    virtual bool OnProblem(int kind, uint32_t flags, int value1, int value2, int& answer);
    virtual bool StartProgress(uint32_t length);
    virtual bool Progress(uint32_t offset, int lineNumber, int pageNumber);
    virtual void EndProgress();

    // The message of a question kind, from the string table; empty for kind 11 and unknown kinds.
    static std::string ProblemMessage(int kind, int value1, int value2, const std::string& inputPath);
    // Positions a ".pts" file after its block of video start points (at 0 without one).
    static bool SkipVideoStartPoints(XFile& input);
    // What a transcript text that is none looks like, each a message naming the path: an empty
    // file, one of blanks, line and page breaks only, binary data, or UTF-16 text without a
    // byte-order mark (one with a mark is read as UTF-16). Reads the whole input and puts it
    // back at 0; nothing when it is a text.
    static std::vector<std::string> CheckInput(XFile& input, const std::string& path);

    // "TextToPTxLogging" of the program's "Settings", read once (and written back so it exists).
    static bool DoExtraLogging();

protected:
    // The conversion; legacy takes the version 8 to 10 pre-parser and logs each step's failure.
    bool Run(bool legacy);
    int ReadDosOption();
    static bool Question(int kind, uint32_t flags, int value1, int value2, void* user, int& answer);
    void DropLines();
    const std::string& TranscriptName() const;

    std::map<std::string, SVideoStartPoint> m_videoStarts;
    uint16_t m_firstPageTime = 0;
    std::string m_inputPath;
    std::string m_outputPath;
    bool m_optionsSet = false;
    bool m_keepHeaderFooter = false;
    int m_linesPerPage = 25;
    int m_firstPageNumber = 0;
    int m_firstNumberedPage = 0;
    int m_hideUnnumberedFlag = 0;
    int m_coverPagesUnnumbered = 0;
    int m_pageNumbersPresent = 1;
    int m_lastPageNumberToCheck = 0x7fffffff;
    int m_joinTrailingLines = 0;
    IImportDialogs* m_dialogs = nullptr;
    bool m_interactive = false;
    bool m_progressShown = false;
    uint32_t m_progressTotal = 0;
    std::string m_header;
    std::string m_footer;
    QVFC::CNumberedLine* m_firstLine = nullptr;
    QVFC::CNumberedLine* m_lastLine = nullptr;
    CTXWriteFile m_writer;
    int m_lastPageNumber = -1;
    int m_pagesFound = 0;
    int m_pagesWithoutLineNumbers = 0;
    bool m_legacyLineMode = false;
    bool m_aborted = false;
    std::string m_transcriptName;
    std::vector<std::string> m_warnings;
    CBaseTXPreParser* m_preParser = nullptr; // while converting
    SWrittenLines* m_keptLines = nullptr;
};
