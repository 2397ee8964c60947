/*
 * Finds an existing file whose path may differ in letter case. The path as given wins; otherwise
 * it is walked component by component, and a directory is listed only where the exact name is
 * missing.
 */
#include "platform/win/CaseBlindPath.h"

#include <filesystem>
#include <set>
#include <strings.h>

namespace fs = std::filesystem;

bool FindPathCaseBlind(const std::string& path, std::string& found)
{
    std::error_code ec;
    if (path.empty())
        return false;
    // symlink_status does not follow a final link, so a dangling one counts as found.
    if (fs::exists(fs::symlink_status(path, ec))) {
        found = path;
        return true;
    }
    const fs::path wanted(path);
    fs::path current = wanted.has_root_path() ? wanted.root_path() : fs::path(".");
    bool relative = !wanted.has_root_path();
    for (const auto& component : wanted.relative_path()) {
        const std::string name = component.string();
        if (name.empty())
            continue;
        fs::path exact = current / component;
        if (name == "." || name == ".." || fs::exists(fs::symlink_status(exact, ec))) {
            current = exact;
            continue;
        }
        // Sorted, so the choice does not depend on directory order: README comes before Readme.
        std::set<std::string> matches;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            if (strcasecmp(entry.c_str(), name.c_str()) == 0)
                matches.insert(entry);
        }
        if (matches.empty())
            return false;
        current /= *matches.begin();
    }
    found = current.string();
    // Takes off the "." the walk began with: ./Docs/a becomes Docs/a.
    if (relative && found.rfind("./", 0) == 0)
        found.erase(0, 2);
    return true;
}
