/*
 * Turns a report's XML file into the page shown, the saved files and the browser window's titles
 * and layout. RenderPage and SaveAs both start from ReportPath and choose a style sheet by report
 * name, SaveAs adding a suffix for RTF and CSV. SaveByIndex leads from the save dialog's filter
 * index through FilterIndexToType to SaveAs. ClientSizeFor is the reverse of Layout, so the two
 * must keep the same margins.
 */
#include "qvadmin/reports/CBrowserDlgLogic.h"

#include "fileutil/files/ChooserFolder.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/reports/ReportFiles.h"

#include <algorithm>
#include <utility>

std::string CAdminRptSaveAsFilter::GetFilter(bool withRtf)
{
    return std::string("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html|") +
           (withRtf ? "Rich Text File(*.rtf) | *.rtf |" : "");
}

CAdminRptSaveAsFilter::EFilterType CAdminRptSaveAsFilter::FilterIndexToType(int index)
{
    // The indexes follow the order of the entries in GetFilter, not the enum's values: index 1 is
    // CSV although eCsv is 2. A change of order there must be made here too.
    switch (index) {
    case 1:
        return eCsv;
    case 2:
        return eXml;
    case 3:
        return eHtml;
    case 4:
        return eRtf;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Invalid Index: " + std::to_string(index));
        return eInvalid;
    }
}

std::string CAdminRptSaveAsFilter::ToWildcard(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    // The added bar closes the last part, which would otherwise be lost when the filter does not
    // end in one. "Rich Text File(*.rtf) | *.rtf |" becomes "Rich Text File(*.rtf)|*.rtf".
    for (char c : filter + "|") {
        if (c != '|') {
            part += c;
            continue;
        }
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
        part.clear();
    }
    // Only empty parts at the end go; one in the middle stays, so descriptions and patterns keep
    // their pairing.
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "|" : "") + parts[i];
    return out;
}

CBrowserDlgLogic::CBrowserDlgLogic(std::string reportName, int kind, std::string xmlPath)
    : m_strName(std::move(reportName)), m_nKind(kind), m_strXmlPath(std::move(xmlPath))
{
}

std::string CBrowserDlgLogic::SaveTitle() const
{
    return m_nKind == 1 ? "Audit Report" : m_nKind == 2 ? "User Tracking Report" : "Report";
}

std::string CBrowserDlgLogic::WindowTitle(const std::string& html) const
{
    const size_t open = html.find("<title>");
    const size_t close = open == std::string::npos ? open : html.find("</title>", open);
    // 7 is the length of "<title>". A missing opening or closing tag gives an empty title, which
    // ends in the save title below.
    std::string title = close == std::string::npos ? std::string() : html.substr(open + 7, close - open - 7);
    // The style sheets write plain titles; the few entities XSLT may leave are undone.
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (size_t at = title.find(entity); at != std::string::npos; at = title.find(entity, at + 1))
            title.replace(at, std::char_traits<char>::length(entity), character);
    const size_t first = title.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return SaveTitle();
    return title.substr(first, title.find_last_not_of(" \t\r\n") - first + 1);
}

std::string CBrowserDlgLogic::DefaultFileName(const QVFC::LDate& today) const
{
    return SaveTitle() + " " + std::string(today.Format("%Y-%m-%d"));
}

std::string CBrowserDlgLogic::PrintFilePath(const QVFC::LDate& today) const
{
    std::string folder = ChooserFolder::StartFolder("");
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + DefaultFileName(today) + ".pdf";
}

std::string CBrowserDlgLogic::PageRangesOption(const std::vector<std::pair<int, int>>& ranges)
{
    std::string option;
    for (const auto& [first, last] : ranges) {
        // Skipped before the comma is written, so a dropped range leaves no gap: {0,2}, {3,1},
        // {4,4} gives "1-3,5". If no range is left the option is empty.
        if (first < 0 || last < first)
            continue;
        if (!option.empty())
            option += ',';
        option += std::to_string(first + 1);
        if (last > first)
            option += '-' + std::to_string(last + 1);
    }
    return option;
}

std::string CBrowserDlgLogic::ReportPath() const
{
    if (!m_strXmlPath.empty())
        return m_strXmlPath;
    return Util::GetUserPath(m_strName, "xml");
}

bool CBrowserDlgLogic::RenderPage(std::string& html) const
{
    // Cleared first and filled only after the transformation succeeded, so a failure never leaves
    // an earlier page behind.
    html.clear();
    XMLDoc xml(3, true);
    if (!xml.Load(ReportPath().c_str()))
        return false;
    XMLDoc xsl(3, true);
    const std::string sheet = ReportFiles::StyleSheetPath(m_strName, "");
    if (sheet.empty() || !xsl.Load(sheet.c_str()))
        return false;
    CString text;
    if (!xsl.TransformToString(&xml, text, CXslParamList()))
        return false;
    html = text.str();
    return true;
}

bool CBrowserDlgLogic::SaveAs(const std::string& target, int type, std::string& error) const
{
    const std::string source = ReportPath();
    switch (type) {
    case CAdminRptSaveAsFilter::eRtf:
        return ReportFiles::Transform(source, ReportFiles::StyleSheetPath(m_strName, "-rtf"), target, "BrowserView",
                                      error);
    case CAdminRptSaveAsFilter::eCsv:
        return ReportFiles::Transform(source, ReportFiles::StyleSheetPath(m_strName, "-csv"), target, "BrowserView",
                                      error);
    case CAdminRptSaveAsFilter::eHtml:
        return ReportFiles::Transform(source, ReportFiles::StyleSheetPath(m_strName, ""), target, "BrowserView",
                                      error);
    case CAdminRptSaveAsFilter::eXml:
        // XML is the report's own format, so the file is copied without a style sheet.
        return ReportFiles::CopyReplacing(source, target, error);
    default:
        CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "BrowserView", __LINE__);
        return false;
    }
}

std::string CBrowserDlgLogic::SaveByIndex(const std::string& target, int filterIndex) const
{
    std::string error;
    if (SaveAs(target, CAdminRptSaveAsFilter::FilterIndexToType(filterIndex), error))
        return {};
    // The prefix keeps the answer from being empty even when SaveAs gave no error text, as with an
    // invalid index; an empty answer means success.
    const std::string text = kSaveFailed + error;
    CXLOG_REPORT(CXLOG_ERROR, text);
    return text;
}

namespace {
// The view's top margin, the gap above the buttons and their bottom margin.
constexpr int kBelowView = 5 + 5 + 12;
} // namespace

CBrowserDlgLogic::SLayout CBrowserDlgLogic::Layout(int cx, int cy, SRect print, SRect save, SRect cancel)
{
    SLayout layout;
    // Print ends 12 from the right edge and Save ends 6 before Print. Each button is set from the
    // bottom by its own height, so buttons of different heights share a bottom line.
    layout.print = {cx - 12 - print.width, cy - 12 - print.height, print.width, print.height};
    layout.save = {cx - 18 - print.width - save.width, cy - 12 - save.height, save.width, save.height};
    layout.cancel = {12, cy - 12 - cancel.height, cancel.width, cancel.height};
    // The tallest button sets the view's height. With a client height of 1103 and buttons 25 high,
    // the view gets 1103 - 22 - 25 = 1056 and ends at 1061, 5 above the buttons at 1066.
    layout.browser = {7, 5, cx - 18, cy - kBelowView - std::max({print.height, save.height, cancel.height})};
    return layout;
}

CBrowserDlgLogic::SRect CBrowserDlgLogic::ClientSizeFor(int pageWidth, int pageHeight, SRect print, SRect save,
                                                       SRect cancel)
{
    // Cancel at the left, Save and Print at the right, a gap as wide as the margins between.
    const int row = 12 + cancel.width + 12 + save.width + 6 + print.width + 12;
    const int height = pageHeight + kBelowView + std::max({print.height, save.height, cancel.height});
    // 18 is the width Layout takes off for the view, so a page 816 wide needs 834. With three
    // buttons 75 wide the row needs only 267 and the page decides; for a narrower page the row
    // wins and the view becomes wider than the page.
    return {0, 0, std::max(pageWidth + 18, row), height};
}
