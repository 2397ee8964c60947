#pragma once
// Small functions on single-byte transcript text shared by the transcript classes and imports.
#include <string>
#include <vector>

// True for null, empty, or a text of nothing but blanks and line feeds (a tab or carriage
// return is not blank).
bool IsBlankText(const char* text);
// Appends every non-empty run between separators to list; answers the list's size afterwards.
int SplitText(const char* text, std::vector<std::string>& list, char separator);
// Writes length bytes to the open descriptor, each backslash and brace preceded by a backslash.
void WriteRtfEscaped(int file, const char* data, int length);
