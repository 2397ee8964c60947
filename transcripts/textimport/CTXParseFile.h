#pragma once
// An existing transcript file read as text for the structure import: each Read gives the
// current physical line with one "\n" and stays on it; NextLine moves on, page by page. The
// transcript comes from the process's session manager and goes back to it when destroyed.
#include "fileutil/files/XFile.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"

#include <cstdint>
#include <vector>

class CTXFile;
namespace QVFC {
class CNumberedLine;
class CTranscriptPage;
}

class CTXParseFile : public XFile {
public:
    CTXParseFile() = default;
    ~CTXParseFile() override;

    bool IsOpen() const override { return m_transcript != nullptr; }
    // Page 0, line 1; false (raised with the file error handler) when the transcript or its
    // first page cannot be had.
    bool Open(const char* path, unsigned flags) override;
    int Read(void* buffer, unsigned count) override;
    // The progress value: the line number (at most 25) plus 25 for each page before.
    int64_t GetPosition() const override;
    bool Close() override;

    // On to the next physical line, taking the next page after the last one; false once there
    // is no page.
    virtual bool NextLine();

    int GetLineNumber() const { return m_lineNumber; }
    int GetPageIndex() const { return m_pageIndex; }
    int GetUnnumberedPageCount() const { return m_unnumberedPages; }

private:
    void ReleaseCurrentPage();
    void TakePage(QVFC::CTranscriptPage* page);

    uint8_t m_lineNumber = 1;
    // Wider than the page's 8-bit line numbers, so a page of more than 255 wrapped lines ends.
    int m_lineIndex = 0;
    uint16_t m_pageIndex = 0;
    uint16_t m_unnumberedPages = 0;
    CTXFile* m_transcript = nullptr;
    QVFC::CTranscriptPage* m_page = nullptr;
    // Where the current physical line starts: its numbered line and the offset in that line's
    // text. Walking on from it keeps a page's reading linear in its text.
    const QVFC::CNumberedLine* m_cursorLine = nullptr;
    size_t m_cursorOffset = 0;
};

// Reads the tokens of one line: up to and with the line end (counted), or up to the end of the
// text (not stored) or a failed read. The word count leaves out blanks and the line end.
bool ReadTokenLine(CTranscriptTokenizer& tokenizer, std::vector<STextToken>& tokens, int& tokenCount,
                   int& wordCount);
