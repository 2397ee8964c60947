#pragma once
// Reads a SearchML file in one pass into paragraphs. A stack of read states follows the
// paragraphs, runs, tagged stretches, position markers and containers; every entry counts the
// text position it has reached and collects text. Text is held as Windows-1252 bytes, one a
// position, and the filler 0x06 keeps a text's length in line with the positions it spans.
#include "platform/msxml/SaxReader.h"
#include "viewertechctrl/info/ParagraphData.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

enum EReadState : int32_t {
    eDocument = 0,
    eParagraph = 1,
    eHiddenRun = 2,
    eSkip = 3,
    eTagRegion = 4,
    eTaggedText = 5,
    eMailText = 6,
    eTargetText = 7,
    eLinkedObjectText = 8,
};

struct SReadStackEntry {
    EReadState state;
    // For an entry that collects text, the position of its first character; for the others the
    // position the next character will have.
    uint32_t position;
    std::string text;
};

class CVTWordInfoSAXParser : public ISAXContentHandler {
public:
    // Empties the list and fills it as the parse goes. Positions beyond the bound (a paragraph's
    // offset, a marker's value) fail the parse: they would ask for that much padding.
    explicit CVTWordInfoSAXParser(ParagraphList& paragraphs, uint32_t positionBound = 0xFFFFFFFEu);

    HRESULT startElement(std::string_view namespaceUri, std::string_view localName, std::string_view qName,
                         const ISAXAttributes& attributes) override;
    HRESULT endElement(std::string_view namespaceUri, std::string_view localName, std::string_view qName) override;
    HRESULT characters(const char* text, int length) override;

    // True when every paragraph starts one position after the previous one's text, or none.
    bool AreParagraphsContiguous() const;
    const std::deque<SReadStackEntry>& Stack() const { return m_stack; }

private:
    bool IsContainer(std::string_view name) const;
    bool IsTagName(std::string_view name) const;
    SReadStackEntry& Top() { return m_stack.back(); }
    void Push(EReadState state);
    void PushAt(EReadState state, uint32_t position);
    // Pushes at the p element's "offset" when it has attributes; false when it lacks one or the
    // offset passes the bound.
    HRESULT PushParagraph(EReadState state, const ISAXAttributes& attributes);
    // Removes the nearest entry of that state from the top; false (nothing removed) for none.
    bool Extract(EReadState state, uint32_t& position, std::string& text);
    void Output(uint32_t position, const std::string& text);
    void MergeUp();
    void Pop();
    HRESULT RunRule(EReadState notHidden, const ISAXAttributes& attributes);
    HRESULT PaddingRule(const ISAXAttributes& attributes);
    HRESULT BeginTag(EReadState top, const ISAXAttributes& attributes);

    std::vector<std::string> m_ContainerNames;
    std::vector<std::string> m_TagNames;
    std::deque<SReadStackEntry> m_stack;
    ParagraphList* m_pParagraphs;
    uint32_t m_nPositionBound;
    uint64_t m_nPadded = 0;
};

// A named attribute of an element that has attributes but not that one: the read ends with this.
constexpr HRESULT kVTMissingAttribute = E_POINTER;
