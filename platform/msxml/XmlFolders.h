#pragma once
// The folders beside the program that hold the XML documents' DTD files ("xml", "XML", "data",
// "html", "OCR"), found without regard to case as Windows finds them: one installed "xml"
// answers both "xml" and "XML". An installed program keeps them in share/tavrel-admin of its
// prefix. Tests point the program folder at a layout of their own.
#include <initializer_list>
#include <string>
#include <vector>

namespace XmlFolders {

// The folder below an installation's share/ that holds the programs' data files.
constexpr const char* kInstalledDataFolder = "tavrel-admin";

// The folder of the running program, ending in '/' (or the one a test set).
std::string ProgramFolder();
// A test's own program folder; an empty text goes back to the program's own. Process-wide.
void SetProgramFolder(const std::string& folder);

// The sub-folder of the program folder whose name equals the name without regard to case,
// ending in '/'; empty when there is none.
std::string FindBesideProgram(const std::string& name);
// FindBesideProgram of the first of the names it finds, the program folder listed once.
std::string FindFirstBesideProgram(std::initializer_list<const char*> names);
// The same in the installation's data folder (<program>/../share/tavrel-admin/<name>).
std::string FindInstalled(const std::string& name);
// The folder of the name beside the program, else the installation's, else the program folder's
// sub-folder of the name as written (which need not exist); ending in '/'.
std::string FindOrProgramSub(const std::string& name);

// The folders every DTD-reading load may read DTD files from: those of FindBesideProgram and
// FindInstalled for "xml", "data", "html" and "OCR" that exist.
std::vector<std::string> DtdFolders();

} // namespace XmlFolders
