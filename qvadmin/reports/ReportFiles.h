#pragma once
// The files of the reports: the document written whole or not at all, and the save-as
// outputs made through a style sheet. Every write goes to a new file beside the target, which
// is renamed over the target only once it is complete: a failed or killed write leaves the
// target as it was (and at most a stray "~rpt*.tmp" beside it).
#include <string>

namespace ReportFiles {

// The text written to the path, each line feed as a carriage return and a line feed when asked.
// False with the system's text in error when the file cannot be made, written or renamed.
bool WriteReplacing(const std::string& path, const std::string& text, bool lineFeedsAsCrLf, std::string& error);

// The file copied byte for byte over the target.
bool CopyReplacing(const std::string& source, const std::string& target, std::string& error);

// The XML file transformed with the style sheet into the target. The error texts name what
// failed: "Failed to open the xml document: %s", "Failed to open the xsl document: %s",
// "An error occurred while transforming the data: %s" (the style sheet), "Unable to open
// file: %s" (the target); each is also logged at error level with the caller's source name.
bool Transform(const std::string& xmlPath, const std::string& xslPath, const std::string& target,
               const char* sourceName, std::string& error);

// The style sheet "<name><suffix>.xsl" in the program's folder; empty when the program's
// folder is unknown.
std::string StyleSheetPath(const std::string& reportName, const std::string& suffix);

} // namespace ReportFiles
