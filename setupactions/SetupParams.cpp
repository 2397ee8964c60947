/*
 * Splits the parameter texts and turns the paths in them into paths below the session's root.
 */
#include "setupactions/SetupParams.h"

#include "setupactions/SetupLog.h"

#include "platform/msi/CMsiSession.h"
#include "platform/msi/MsiQuery.h"
#include "platform/registry/PathMapRegistry.h"
#include "platform/win/PathMap.h"

#include <strings.h>

std::vector<std::string> SplitSetupParams(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('?', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsRemoveAll(const std::string& flag)
{
    return strcasecmp(flag.c_str(), "Remove=ALL") == 0;
}

std::string MapSetupPath(const std::string& path)
{
    if (!PathMap::IsWindowsForm(path))
        return path;
    PathMap& map = PathMap::Process();
    LoadPathMapFromRegistry(map);
    return map.MapOrEmpty(path);
}

std::string SetupRoot()
{
    DWORD size = 0;
    char none[1];
    // With no room offered, ERROR_MORE_DATA is the expected answer and brings the length; any
    // other answer means the root cannot be had.
    if (MsiStandInGetRoot(InstallHandle(), none, &size) != ERROR_MORE_DATA)
        return "/";
    std::string root(size_t(size) + 1, '\0');
    size = DWORD(root.size());
    if (MsiStandInGetRoot(InstallHandle(), root.data(), &size) != ERROR_SUCCESS)
        return "/";
    root.resize(size);
    return root;
}

std::string SetupPath(const std::string& path)
{
    std::string mapped = MapSetupPath(path);
    // The empty text must pass through unjoined, because callers test for it to recognise an
    // unmappable path.
    if (mapped.empty())
        return mapped;
    return MsiPathBelowRoot(SetupRoot(), mapped);
}
