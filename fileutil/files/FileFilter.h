#pragma once
// File choosers' filters in the form the program writes them: "CSV File (*.csv)|*.csv|Text
// File (*.txt)|*.TXT||", pairs of a description and patterns separated by ';'. On Windows the
// patterns match without regard to case and a new file takes the chosen pair's extension; the
// toolkit here matches patterns as written and adds no extension, so both are done here.
#include <string>
#include <vector>

namespace FileFilter {

struct SPair {
    std::string description;
    std::vector<std::string> patterns;
};

// The pairs in order; the empty pairs at the end ("||") go.
std::vector<SPair> Parse(const std::string& filter);

// The filter as the toolkit takes it: no trailing bars, and each letter of a pattern given in both
// cases ("*.csv" becomes "*.[cC][sS][vV]") so that "users.CSV" shows beside "users.csv".
std::string ForToolkit(const std::string& filter);

// The extension of the pair's first pattern as the filter writes it, without the dot ("csv" for
// "*.csv", "TXT" for "*.TXT"); empty for "*.*", "*" or an index out of range.
std::string Extension(const std::string& filter, int index);

// The name as the chooser shows it: an extension the toolkit made of the pair's pattern
// ("Roe v Acme.[qQ][vV][sS]") becomes the pair's own ("Roe v Acme.qvs"), or goes when the pair
// has none; any other name stays as it is.
std::string PlainName(const std::string& path, const std::string& filter, int index);

// A new file's path as the chooser answers it: without an extension, or with one the toolkit
// added in its case-blind form, it takes the chosen pair's extension (else the fallback).
std::string WithExtension(const std::string& path, const std::string& filter, int index,
                          const std::string& fallback = std::string());

// The path with its extension replaced by the pair's (the name the chooser shows when the person
// picks another pair); unchanged when the pair has no extension or the path has no file name.
std::string SwitchExtension(const std::string& path, const std::string& filter, int index);

} // namespace FileFilter
