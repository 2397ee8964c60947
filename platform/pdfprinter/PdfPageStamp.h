#pragma once
// The finishing pass of a printed PDF file: the document's title in its information, and the
// title with "Page N of M" at the foot of each page. The print operation that wrote the file knows
// neither (WebKit prints no header or footer of its own).
#include <string>

namespace PdfPrinter {

// Rewrites the file at path in place with the title and the page numbers; the pages are
// copied as they are (vector content stays vector). False with the reason in error, the file
// unchanged, when it is no PDF file that can be read or the new one cannot be written.
bool StampPages(const std::string& path, const std::string& title, std::string& error);

} // namespace PdfPrinter
