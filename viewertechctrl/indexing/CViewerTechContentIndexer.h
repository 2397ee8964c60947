#pragma once
// Hands the text of one document, stored as a PEX file, to the word index word by word, each word
// with its page, its position and its line on the page.
#include "viewertechctrl/info/CViewerTechLines.h"

#include <cstdint>
#include <string>

class CViewerTechContentIndexer {
public:
    CViewerTechContentIndexer();
    virtual ~CViewerTechContentIndexer();
    CViewerTechContentIndexer(const CViewerTechContentIndexer&) = delete;
    CViewerTechContentIndexer& operator=(const CViewerTechContentIndexer&) = delete;

    // Opens the PEX file and parses the whole document into lines. With create set the file's
    // page and word information are made anew first and stored in it; IsUpdated tells whether
    // that changed them. Exceptions of the PEX factory and the page information pass through.
    bool Open(std::string path, bool notRead, bool create);
    // The next word; false when the document has no more words or nothing is open.
    bool GetNextWord(std::string& word, uint16_t& page, uint32_t& position, uint8_t& lineOnPage);
    bool IsPositionIndexable(uint32_t position);
    uint16_t GetPageNum(uint32_t position);
    uint16_t GetNumPages();
    uint16_t GetMaxPage();
    bool Close();
    bool IsUpdated() const { return m_bUpdated; }

    CViewerTechLines& Lines() { return m_lines; }

    // The next token of the text from position on, cut at blank, tab, ";", ":", ".", ",", CR and
    // LF: position then stands one past the delimiter that ended it, or at -1 with none left.
    static std::string Tokenize(const std::string& text, int32_t& position);

private:
    CViewerTechLines m_lines;
    CViewerTechPageInfo m_secondPageInfo;
    bool m_bUpdated = false;
    uint16_t m_wCurrentPage = 0;
    uint32_t m_dwLineIndex = 0;
    uint32_t m_dwLinesOnPage = 0;
    int32_t m_nTokenPosition = 0;
};
