#pragma once
// A document's text by character position, from its word information: the text between two
// positions, the word that starts at a position, a word with words of context around it.
// Lookups on a closed object throw CCXException.
#include "viewertechctrl/info/CViewerTechWordInfoParser.h"

#include <cstdint>
#include <string>

class IViewerTechWordInfo {
public:
    virtual ~IViewerTechWordInfo() = default;
    virtual void GetWord(uint32_t start, uint32_t end, std::string& text, const int& hint, bool lineBreaks,
                         bool clean) = 0;
    virtual void GetWord(uint32_t position, std::string& word) = 0;
    virtual void GetWord(uint32_t position, uint32_t length, std::string& word) = 0;
    virtual void GetWord(uint32_t position, std::string sample, std::string& word) = 0;
};

class CViewerTechWordInfo : public IViewerTechWordInfo, public CViewerTechWordInfoParser {
public:
    bool Open(std::string path, bool deleteAfterLoad);
    // Opening goes through Open.
    bool OpenAndParseOffsetXML(std::string, bool) override { return false; }
    void Close() override { CViewerTechWordInfoParser::Close(); }

    // The text from start up to end (end not included); clean turns line ends and the no-break
    // space into blanks and the opening typographic quotes into plain ones.
    void GetWord(uint32_t start, uint32_t end, std::string& text, const int& hint, bool lineBreaks,
                 bool clean) override;
    void GetWord(uint32_t position, std::string& word) override;
    // The word that begins at the position; the length only chooses the paragraphs searched.
    void GetWord(uint32_t position, uint32_t length, std::string& word) override;
    void GetWord(uint32_t position, std::string sample, std::string& word) override;
    virtual void GetWordWithContext(uint32_t position, int words, std::string& before, std::string& word,
                                    std::string& after);

    // The texts of the paragraphs from the one holding start to the one holding end, without
    // fillers; paragraphStart the first one's position.
    void GetLineWords(uint32_t start, uint32_t end, uint32_t& paragraphStart, std::string& text, const int& hint,
                      bool lineBreaks);

private:
    void RequireOpen(const char* call) const;
    static std::string ScanWord(const std::string& text, size_t from);
};

// The texts of the nodes, as the layer's narrow text, joined with nothing between them.
void JoinNodeTexts(const IXMLDOMNodeListPtr& nodes, std::string& text);
