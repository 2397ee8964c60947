#pragma once
// What the report browser decides, without a window: the page it shows (the report's XML
// through its display style sheet), whether it offers Save, the save dialog's title, name and
// filter, the save itself by type, and the places of its controls when it is resized.
#include "foundation/text/LDate.h"

#include <string>
#include <utility>
#include <vector>

class CAdminRptSaveAsFilter {
public:
    enum EFilterType { eInvalid = 0, eRtf = 1, eCsv = 2, eXml = 3, eHtml = 4 };
    // "CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html|" and, with RTF,
    // "Rich Text File(*.rtf) | *.rtf |" after it.
    static std::string GetFilter(bool withRtf);
    // One-based: 1 CSV, 2 XML, 3 HTML, 4 RTF; any other index logs "Invalid Index: <n>" and
    // gives eInvalid.
    static EFilterType FilterIndexToType(int index);
    // The filter as a wildcard of the toolkit's file dialog: blanks around the bars trimmed,
    // trailing empty entries dropped.
    static std::string ToWildcard(const std::string& filter);
};

class CBrowserDlgLogic {
public:
    static constexpr const char* kSaveFailed = "An error occurred while attempting to save the report:\r\n\r\n";
    struct SRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const SRect& o) const
        {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    struct SLayout {
        SRect print, save, cancel, browser;
    };

    // kind: 0 case and offline reports, 1 audit, 2 user tracking.
    // The report file is xmlPath, or "<reportName>.xml" in the user's report folder when empty.
    CBrowserDlgLogic(std::string reportName, int kind, std::string xmlPath = {});

    const std::string& ReportName() const { return m_strName; }
    int Kind() const { return m_nKind; }
    bool ShowsSave() const { return m_nKind == 1 || m_nKind == 2; }
    // "Audit Report", "User Tracking Report" or "Report".
    std::string SaveTitle() const;
    // The window's title: the page's own title (its <title>), else the save title.
    std::string WindowTitle(const std::string& html) const;
    // "<title> YYYY-MM-DD": the date in the order that sorts.
    std::string DefaultFileName(const QVFC::LDate& today) const;
    // Where the print dialog's "Print to File" starts: the default name as a PDF in the last
    // folder a chooser used, else the documents folder.
    std::string PrintFilePath(const QVFC::LDate& today) const;
    std::string SaveFilter() const { return CAdminRptSaveAsFilter::GetFilter(m_nKind != 2); }
    // The print dialog's page ranges (from the first page, counted from 0, both ends included)
    // as a printer's "page-ranges" option: "1-3,5"; a range that ends before it starts, or
    // starts before the first page, is left out.
    static std::string PageRangesOption(const std::vector<std::pair<int, int>>& ranges);
    static constexpr const char* kDefaultExtension = "html";

    // The page: the report transformed with its display style sheet; false (the page stays
    // empty) when the report or the style sheet cannot be read or transformed.
    bool RenderPage(std::string& html) const;
    // The save by the chosen type; false with the error's text. An unknown type logs the
    // unimplemented section and leaves the text empty.
    bool SaveAs(const std::string& target, int type, std::string& error) const;
    // The save of a one-based filter index, answering the message to show on failure (empty
    // on success).
    std::string SaveByIndex(const std::string& target, int filterIndex) const;

    // The report's file: the given one, else the one in the user's report folder.
    std::string ReportPath() const;

    // Client size cx by cy, each button keeping its size (width, height); the view above the
    // row of buttons, however tall they are.
    static SLayout Layout(int cx, int cy, SRect print, SRect save, SRect cancel);
    // The client size at which Layout gives the view the page's size, and at least the width the
    // row of buttons needs (width and height of the result).
    static SRect ClientSizeFor(int pageWidth, int pageHeight, SRect print, SRect save, SRect cancel);
    // The page the browser starts showing: a printed page of the report (US Letter) in the
    // pixels WebKit lays it out in at 96 an inch.
    static constexpr int kPageWidth = 816, kPageHeight = 1056;

private:
    std::string m_strName;
    int m_nKind;
    std::string m_strXmlPath;
};
