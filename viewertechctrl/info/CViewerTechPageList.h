#pragma once
// A document's page information (PageML) as every page's position ranges: those of its first
// three child elements (the first is the body), kept apart rather than merged. The list holds a
// reference on the document-filter binding for its whole life, a copy one of its own.
#include "fileutil/xml/XMLDoc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SPositionRange {
    uint32_t start = 0;
    uint32_t end = 0;
    bool Contains(uint32_t position) const { return start <= position && position <= end; }
};

using PositionRanges = std::vector<SPositionRange>;

struct SPageBlocks {
    int32_t ordinal = -1;
    int32_t nameNumber = -1;
    PositionRanges first, second, third;

    bool InFirst(uint32_t position) const;
    bool InSecond(uint32_t position) const;
    bool InThird(uint32_t position) const;
    PositionRanges::const_iterator FirstBegin() const { return first.begin(); }
    PositionRanges::const_iterator FirstEnd() const { return first.end(); }
};

class CViewerTechPageList {
public:
    using iterator = PositionRanges::const_iterator;

    CViewerTechPageList();
    ~CViewerTechPageList();
    CViewerTechPageList(const CViewerTechPageList& other);
    CViewerTechPageList& operator=(const CViewerTechPageList& other);

    // Loads the file (white space preserved; a failed load leaves the list as it was) and parses.
    void Load(const std::string& path);
    // Appends the records of the loaded document. A page without "ordinal" or "name", or a block
    // without "startoffset" or "endoffset", raises CXmlDomError (E_POINTER); records appended
    // before stay. A range past the bound of the file's size raises it too (E_FAIL).
    void Parse();

    unsigned GetCount() const { return static_cast<unsigned>(m_records.size()); }
    const SPageBlocks& GetRecord(unsigned index) const { return m_records.at(index); }
    // The first record with a range holding the position; the shared empty record otherwise.
    const SPageBlocks& FindPage(uint32_t position) const;
    int64_t GetFirstPosition(int ordinal) const;
    int64_t GetLastPosition(int ordinal) const;
    bool GetFirstRange(int ordinal, iterator& it) const;
    int64_t GetNextRangeStart(int ordinal, iterator& it, bool& last) const;

    XMLDoc& GetXmlDoc() { return *m_pDoc; }
    const XMLDoc& GetXmlDoc() const { return *m_pDoc; }
    // The shared read-only record of a missing page (ordinal -1, name number -1, no ranges).
    static const SPageBlocks& EmptyRecord();

private:
    const SPageBlocks* FindOrdinal(int ordinal) const;

    std::vector<SPageBlocks> m_records;
    std::unique_ptr<XMLDoc> m_pDoc;
};
