#pragma once
// Text lines and line regions (blocks of lines that belong together) built from the words and
// punctuation marks of one page of OCR data, cached per page, and the questions a page viewer
// asks of them: the lines and words a selection covers, the rectangles to highlight, its text,
// the text inside a rectangle, and the text of the whole document as an RTF file.
#include "images/ocr/COCRData.h"
#include "images/ocr/CRangeContainer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A page item whose range is its horizontal extent.
class COCRObjectWithXRange : public SOCRObject, public IRange<int> {
public:
    explicit COCRObjectWithXRange(const SOCRObject& item) : SOCRObject(item) {}
    int GetLow() const override { return m_rect.left; }
    int GetHigh() const override { return m_rect.right; }
};

using OCRWords = CRangeContainer<COCRObjectWithXRange>;

// One text line; its range is its vertical extent.
class COCRLine : public IRange<int> {
public:
    int GetLow() const override { return m_rect.top; }
    int GetHigh() const override { return m_rect.bottom; }
    void AddWord(const SOCRObject& item);
    bool IsEmpty() const { return !m_pWords || m_pWords->Empty(); }

    RECT m_rect {};
    std::shared_ptr<OCRWords> m_pWords;
};

using OCRLines = CRangeContainer<COCRLine>;

class COCRLineRegion {
public:
    void AddLine(const std::shared_ptr<COCRLine>& line);
    bool HasLines() const { return m_pLines && !m_pLines->Empty(); }
    // Whether the line fits below the region's last line.
    bool Fits(const COCRLine& line) const;
    std::vector<std::shared_ptr<COCRLine>> GetLinesInRect(const RECT& selection) const;
    // Null when either anchor has no line.
    std::shared_ptr<std::vector<std::shared_ptr<COCRLine>>> GetLinesAtAnchors(const RECT& selection) const;

    RECT m_rect {};
    std::shared_ptr<OCRLines> m_pLines;
};

using OCRRegions = std::vector<std::shared_ptr<COCRLineRegion>>;

class COCRLineBuilder {
public:
    COCRLineBuilder(std::shared_ptr<COCRData> data, uint32_t maxCachedPages);
    virtual ~COCRLineBuilder() = default;

    // Never null; empty for a page outside the list.
    std::shared_ptr<OCRRegions> GetPageRegions(uint16_t page);
    // Null without a current page in the data.
    std::shared_ptr<OCRRegions> GetCurrentPageRegions();

    // The lines a selection covers; the selection may be reordered (see the operations).
    std::shared_ptr<OCRLines> GetSelectionLines(int page, RECT& selection, bool byAnchors);
    bool GetSelectionRects(std::vector<RECT>& rects, int page, RECT& selection, bool byAnchors);
    std::string GetSelectionText(int page, int left, int top, int right, int bottom, bool byAnchors, bool withPunctuation);
    std::string GetRectText(int page, const RECT& rectangle);
    bool CreateRtfFile(const std::string& path);

    std::shared_ptr<COCRLineRegion> GetRegionAtPoint(int page, const POINT& point);
    std::shared_ptr<COCRLineRegion> GetRegionAtAnchor(int page, const POINT& point);
    std::shared_ptr<OCRRegions> GetRegionsAtAnchor(int page, const RECT& selection);
    std::shared_ptr<OCRRegions> GetRegionsInRect(int page, const RECT& selection);
    std::shared_ptr<COCRLineRegion> GetRegionInRect(int page, const RECT& rectangle);

    static void AppendItemText(std::string& text, const SOCRObject& item);

    const std::shared_ptr<COCRData>& GetData() const { return m_pData; }

private:
    void BuildRegions(uint16_t page, OCRRegions& regions);
    std::shared_ptr<COCRLineRegion> FindRegionAt(int page, const POINT& point, bool wordAtCorner);
    // The selected lines in low order with the start and end words; false when either is missing.
    bool FindStartAndEnd(const OCRLines& lines, const RECT& selection, bool byAnchors,
                         std::vector<std::shared_ptr<COCRLine>>& selected,
                         std::shared_ptr<COCRObjectWithXRange>& start, std::shared_ptr<COCRObjectWithXRange>& end);

    std::shared_ptr<COCRData> m_pData;
    std::unordered_map<uint16_t, std::shared_ptr<OCRRegions>> m_regionCache;
    uint32_t m_nMaxCachedPages;
};

// RTF text: a backslash before each backslash and brace; unless keepLineFeeds, each LF becomes
// CR and "\par ".
std::string EscapeRtfText(const std::string& text, bool keepLineFeeds);
