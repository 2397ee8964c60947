#pragma once
// A document's text as numbered lines: the paragraphs of its word information cut into lines of
// at most 81 characters, never across a page end, each with its first and last text position and
// its page, and the line at which each page begins. Read from a PEX file's PageML and OCR.xml;
// with create set, both are made anew from the document and stored in the PEX file.
#include "viewertechctrl/info/CViewerTechPageInfo.h"
#include "viewertechctrl/info/CViewerTechWordInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ParagraphLine {
    std::string text;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t page = 0;
};

class CViewerTechLines {
public:
    static constexpr size_t kLineLength = 81;

    CViewerTechLines() = default;
    ~CViewerTechLines();
    CViewerTechLines(const CViewerTechLines&) = delete;
    CViewerTechLines& operator=(const CViewerTechLines&) = delete;

    // False when the PEX file cannot be opened or lacks its PageML or OCR.xml, or either does not
    // open. An image PEX's exception passes through, as do a creator's failures.
    bool Open(const std::string& path, bool notRead, bool create);
    bool Close();
    // Appends the lines of the paragraphs between the positions; false when the page or word
    // information is not open. A line on a page without record raises CCXException.
    bool ParseParagraphs(uint32_t& first, uint32_t& last, bool trim);
    // Throws CCXException past the last line.
    ParagraphLine GetLine(size_t index) const;
    // The same without the copy, valid until the lines change.
    const ParagraphLine& LineAt(size_t index) const;
    std::string GetPath() const { return m_strPath; }
    size_t GetLineCount() const { return m_ParagraphLines.size(); }
    const std::map<uint32_t, uint32_t>& GetPageStarts() const { return m_pageStarts; }

    std::vector<ParagraphLine> GetTextPage(uint32_t start, uint32_t end, bool trim);
    std::vector<ParagraphLine> GetTextLines(uint32_t start, uint32_t end, int context);
    std::vector<ParagraphLine> GetTextLines(uint32_t start, uint32_t end, int before, int after);
    size_t GetIndexByWordPos(uint32_t position, size_t from) const;
    uint32_t GetIndexByPageNum(uint32_t page) const;
    // True when no line leaves a gap; with showMessage a gap is shown through IUIServices.
    bool VerifyParseParagraphs(bool showMessage, bool trim);

    CViewerTechPageInfo& PageInfo() { return m_pageInfo; }
    CViewerTechWordInfo& WordInfo() { return m_wordInfo; }
    // Whether the last Open with create stored a PageML or OCR.xml that differs from the old one.
    bool WasUpdated() const { return m_bUpdated; }

private:
    bool OpenFiles(const std::string& pageML, const std::string& ocr, bool deleteAfterLoad);
    // Makes new page and word information from the document and stores those that changed in
    // the PEX file; their temporary files in pageML and ocr.
    void Recreate(class IPEXFile& pex, const std::string& document, std::string& pageML, std::string& ocr);
    void NotePage(uint32_t page, uint32_t& highest);

    bool m_bRemoveFillers = true;
    CViewerTechPageInfo m_pageInfo;
    CViewerTechWordInfo m_wordInfo;
    std::vector<ParagraphLine> m_ParagraphLines;
    std::map<uint32_t, uint32_t> m_pageStarts;
    std::string m_strPath;
    bool m_bUpdated = false;
};
