#pragma once
// The finishing pass of a printed PDF file: the document's title in its information, and the
// title with "Page N of M" at the foot of each page. The print operation that wrote the file knows
// neither (WebKit prints no header or footer of its own).
#include <string>

namespace PdfPrinter {

// The margins of the printed pages, in points, as the paper and the printer give them: the foot
// line stands in a band of kFootBand points just above the bottom margin, between the left and
// right margins. The print job lays the report out with its bottom margin raised by the band
// (ReportBottomMargin), so that the foot line lies on no part of it, whatever the paper.
struct SPageMargins {
    double left = 0;
    double right = 0;
    double bottom = 0;
};
constexpr double kFootBand = 24.0;
inline double ReportBottomMargin(const SPageMargins& margins) { return margins.bottom + kFootBand; }

// Rewrites the file at path in place with the title and the page numbers; the pages are
// copied as they are (vector content stays vector). False with the reason in error, the file
// unchanged, when it is no PDF file that can be read or the new one cannot be written.
bool StampPages(const std::string& path, const std::string& title, const SPageMargins& margins, std::string& error);

} // namespace PdfPrinter
