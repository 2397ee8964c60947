/*
 * Cuts paths into name, extension and base name by plain text search, tests two kinds of name, and
 * finds files on disk regardless of letter case. Only FindIgnoringCase touches the file system;
 * the rest work on the text alone. Extension and BaseName both split the result of FileName at its
 * last dot, so the two pieces joined give the name back.
 */
#include "contentfiles/ContentFileNames.h"

#include "fileutil/text/GuidText.h"
#include "foundation/text/TextHelpers.h"

#include <cctype>
#include <filesystem>
#include <strings.h>

namespace ContentFileNames {

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Extension(const std::string& path)
{
    const std::string name = FileName(path);
    // Searching the name, not the path, keeps a folder's dot out: "v1.2/scan" has no extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string BaseName(const std::string& path)
{
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsPexName(const std::string& path)
{
    return path.size() >= 4 && QVFC::LowerCase(path.substr(path.size() - 4)) == ".pex";
}

bool IsGuidText(const std::string& text)
{
    // The leading :: picks the global function; without it this one would call itself.
    return ::IsGuidText(text);
}

size_t FindFolderComponent(const std::string& path, const std::string& name)
{
    for (size_t at = path.find_first_of("/\\"); at != std::string::npos; at = path.find_first_of("/\\", at + 1)) {
        // For the path "a/X" and the name "X", end is 3, the path's length, so a last component
        // never matches.
        const size_t end = at + 1 + name.size();
        if (end < path.size() && path.compare(at + 1, name.size(), name) == 0 &&
            (path[end] == '/' || path[end] == '\\'))
            return at;
    }
    return std::string::npos;
}

std::string FindIgnoringCase(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty())
        return {};
    if (fs::exists(path, ec))
        return path;
    std::string found = path.front() == '/' ? "/" : "";
    size_t start = path.front() == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        const std::string here = found.empty() ? std::string(".") : found;
        std::string match;
        if (fs::exists(found + part, ec)) {
            match = part;
        } else {
            // A folder that cannot be opened gives no entries through ec, so match stays empty and
            // the search fails.
            for (const auto& entry : fs::directory_iterator(here, ec)) {
                const std::string name = entry.path().filename().string();
                if (strcasecmp(name.c_str(), part.c_str()) == 0) {
                    match = name;
                    break;
                }
            }
        }
        if (match.empty())
            return {};
        found += match;
        if (end < path.size())
            found += '/';
    }
    return fs::exists(found, ec) ? found : std::string();
}

} // namespace ContentFileNames
