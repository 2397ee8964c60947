/*
 * Turns chooser filters into pairs and toolkit text, and mends the extensions of the names that
 * come back. Parse splits the filter and the other functions work on its pairs, with an index
 * counted from 0. ForToolkit writes the bracketed letters that PlainName and WithExtension later
 * take out of a name again. Everything here is work on text: no state is kept and the disk is not
 * asked.
 */
#include "fileutil/files/FileFilter.h"

#include <cctype>
#include <filesystem>

namespace FileFilter {
namespace {

// Empty parts are kept ("a||b" gives three), because Parse tells descriptions from patterns by
// position. Empty text gives one empty part, so the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string CaseBlind(const std::string& pattern)
{
    std::string result;
    for (const char c : pattern) {
        // The character functions need an unsigned value; a negative char would be undefined
        // behaviour.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            result += '[';
            result += static_cast<char>(std::tolower(u));
            result += static_cast<char>(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The toolkit puts the pattern's own text on a name without an extension ("[cC][sS][vV]"):
// that one is replaced by the extension given (or goes without one).
std::string WithoutPattern(const std::string& path, const std::string& extension)
{
    // "Roe.[qQ][vV][sS]" has the extension ".[qQ][vV][sS]", 13 characters that are cut off the
    // end; a name without '[' in its extension returns untouched.
    const std::string current = std::filesystem::path(path).extension().string();
    if (current.find('[') == std::string::npos)
        return path;
    const std::string stem = path.substr(0, path.size() - current.size());
    return extension.empty() ? stem : stem + "." + extension;
}

} // namespace

std::vector<SPair> Parse(const std::string& filter)
{
    std::string text = filter;
    // Without this, "CSV|*.csv||" would split into four parts and end with an empty pair.
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    std::vector<SPair> pairs;
    if (text.empty())
        return pairs;
    const std::vector<std::string> parts = Split(text, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        SPair pair;
        pair.description = parts[i];
        // A description without patterns stands for its own pattern, as the toolkit reads it.
        for (const std::string& pattern : Split(i + 1 < parts.size() ? parts[i + 1] : parts[i], ';'))
            if (!pattern.empty())
                pair.patterns.push_back(pattern);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// "CSV|*.csv;*.txt||" becomes "CSV|*.[cC][sS][vV];*.[tT][xX][tT]". The bar goes in front of each
// pair but the first, so none is left at the end.
std::string ForToolkit(const std::string& filter)
{
    std::string result;
    for (const SPair& pair : Parse(filter)) {
        if (!result.empty())
            result += '|';
        result += pair.description;
        result += '|';
        for (std::size_t i = 0; i < pair.patterns.size(); ++i)
            result += (i ? ";" : "") + CaseBlind(pair.patterns[i]);
    }
    return result;
}

std::string Extension(const std::string& filter, int index)
{
    const std::vector<SPair> pairs = Parse(filter);
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= pairs.size() || pairs[index].patterns.empty())
        return std::string();
    const std::string& pattern = pairs[index].patterns.front();
    const std::string::size_type dot = pattern.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    // Only what follows the last dot counts: "*.tar.gz" gives "gz". A wildcard there, as in "*.*"
    // or "*.c?", names no single extension.
    const std::string extension = pattern.substr(dot + 1);
    if (extension.empty() || extension.find_first_of("*?[") != std::string::npos)
        return std::string();
    return extension;
}

std::string PlainName(const std::string& path, const std::string& filter, int index)
{
    return WithoutPattern(path, Extension(filter, index));
}

std::string WithExtension(const std::string& path, const std::string& filter, int index, const std::string& fallback)
{
    if (path.empty())
        return path;
    std::string extension = Extension(filter, index);
    if (extension.empty())
        extension = fallback;
    // The fallback may come with or without its dot: ".csv" and "csv" act alike.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    if (extension.empty())
        return path;
    // A changed result means the toolkit's pattern text was there and has been replaced, so
    // nothing more is to be added.
    const std::string plain = WithoutPattern(path, extension);
    if (plain != path)
        return plain;
    // An extension the person typed stays: "a.txt" with a csv pair is still "a.txt".
    if (std::filesystem::path(path).extension().empty())
        return path + "." + extension;
    return path;
}

std::string SwitchExtension(const std::string& path, const std::string& filter, int index)
{
    const std::string extension = Extension(filter, index);
    const std::filesystem::path file(path);
    // The stem of "." and ".." is the name itself, so the empty-stem test does not catch them.
    if (extension.empty() || file.stem().empty() || file.filename() == "." || file.filename() == "..")
        return path;
    const std::string current = file.extension().string();
    // Compared without case, so "a.CSV" keeps its spelling under a csv pair.
    if (Lower(current) == "." + Lower(extension))
        return path;
    // Cutting by length leaves the folder part exactly as written: "/x/a.txt" becomes "/x/a.csv".
    // With no extension nothing is cut and the new one is added.
    return path.substr(0, path.size() - current.size()) + "." + extension;
}

} // namespace FileFilter
