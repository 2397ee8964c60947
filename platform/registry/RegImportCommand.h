#pragma once
// The store's stand-in for double-clicking a registration file on Windows: imports ".reg" files
// into the registry store and says what it wrote, or why it refused.
#include <ostream>
#include <string>
#include <vector>

// Imports each file in turn; answers 0 when every file was imported, 1 otherwise (a refused
// file changes nothing). A file without a byte-order mark that is not UTF-8 is read as
// Windows-1252 text, as the registry editor reads a file in the system's code page.
// "--help" prints the usage text and answers 0.
int RunRegImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
