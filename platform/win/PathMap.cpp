/*
 * Turns a Windows-form path into a POSIX one by splitting off its drive or share, looking up the
 * folder for it and joining the resolved components to that folder. SplitRoot makes the keys for
 * storing and for looking up, so "c:\" and "C:" meet in one entry. The table is a sorted vector
 * behind a shared mutex: lookups read side by side, changes run alone, and paths are parsed
 * outside the lock.
 */
#include "platform/win/PathMap.h"

#include <algorithm>

namespace {
bool IsSep(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Bytes outside A-Z stay as they are, so share names that differ in the case of an accented letter
// are two keys.
std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The root of a Windows form: its table key ("C:" or "\\server\share") and where the rest
// begins. Returns false when the path does not start with a drive or a share.
bool SplitRoot(const std::string& path, std::string& key, size_t& rest)
{
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        if (path.size() > 2 && !IsSep(path[2]))
            return false; // drive-relative "C:x": depends on that drive's current folder
        key.assign(1, static_cast<char>(path[0] & ~0x20)); // upper case
        key += ':';
        // "C:\x" gives 3, the index of "x"; a bare "C:" gives 2, its end.
        rest = std::min<size_t>(path.size(), 3);
        return true;
    }
    if (path.size() >= 2 && path[0] == '\\' && IsSep(path[1])) {
        size_t s0 = 2;
        size_t s1 = s0;
        while (s1 < path.size() && !IsSep(path[s1]))
            ++s1;
        // For "\\Srv\Docs\a.tif" the server is [2,5) and the share [6,10); the key becomes
        // "\\srv\docs" and rest 11, the index of "a".
        size_t h0 = s1 + 1;
        size_t h1 = h0;
        while (h1 < path.size() && !IsSep(path[h1]))
            ++h1;
        // "\\srv" and "\\srv\" name no share, and an empty server name is no root either.
        if (s1 == s0 || h0 >= path.size() || h1 == h0)
            return false;
        key = "\\\\" + AsciiLower(path.substr(s0, s1 - s0)) + "\\" + AsciiLower(path.substr(h0, h1 - h0));
        // Without a separator after the share, h1 + 1 would lie past the end.
        rest = std::min(h1 + 1, path.size());
        return true;
    }
    return false;
}

// Resolves "." and ".." of the components in path[from..]; false when ".." climbs above them.
bool Components(const std::string& path, size_t from, std::vector<std::string>& parts)
{
    size_t i = from;
    while (i < path.size()) {
        size_t j = i;
        while (j < path.size() && !IsSep(path[j]))
            ++j;
        std::string part = path.substr(i, j - i);
        // "a\b\\..\c" gives a and c: the empty part between the two separators is dropped, and
        // ".." takes b away. "a\..\..\b" fails at the second "..", when no part is left.
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    return true;
}

// The folder "/" gets no second slash, and an empty folder gets none in front, so a relative path
// stays relative.
std::string Join(const std::string& folder, const std::vector<std::string>& parts)
{
    std::string out = folder;
    for (const auto& p : parts) {
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += p;
    }
    return out;
}

// Long-path prefixes: "\\?\C:\x" is "C:\x" and "\\?\UNC\srv\share\x" is "\\srv\share\x".
std::string WithoutLongPrefix(const std::string& path)
{
    if (path.compare(0, 4, "\\\\?\\") != 0)
        return path;
    // The eight characters of "\\?\UNC\" go and two backslashes come back, which is the share form
    // SplitRoot reads.
    if (path.size() >= 8 && AsciiLower(path.substr(4, 4)) == "unc\\")
        return "\\\\" + path.substr(8);
    return path.substr(4);
}

// Has to be asked before SplitRoot, which would take the "." for a server name.
bool IsDevicePath(const std::string& path) { return path.compare(0, 4, "\\\\.\\") == 0; }
} // namespace

PathMap& PathMap::Process()
{
    // Never destroyed: a static's destructor may still turn a Windows path into ours at exit.
    static PathMap* const map = new PathMap;
    return *map;
}

namespace {
// The table key of a mapping's name and its folder in normal form; false when either is invalid.
bool NormalMapping(const std::string& name, const std::string& folder, std::string& key, std::string& normal)
{
    size_t rest = 0;
    // The name must be a root and nothing more: "C:\" ends at rest 3 and passes, "C:\x" has a
    // character left and fails.
    if (!SplitRoot(name, key, rest) || rest < name.size() || name.find('\0') != std::string::npos)
        return false;
    if (folder.empty() || folder[0] != '/' || folder.find('\0') != std::string::npos)
        return false;
    std::vector<std::string> parts;
    // Starts behind the leading slash: "/srv//data/." is stored as "/srv/data", and "/.." is
    // refused.
    if (!Components(folder, 1, parts))
        return false;
    normal = Join("/", parts);
    return true;
}

void Insert(std::vector<std::pair<std::string, std::string>>& table, const std::string& key, std::string folder)
{
    // Finds the entry with this key or the place where it belongs, so the table stays sorted and
    // holds a key once.
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const auto& entry, const std::string& k) { return entry.first < k; });
    if (it != table.end() && it->first == key)
        it->second = std::move(folder);
    else
        table.insert(it, {key, std::move(folder)});
}
} // namespace

bool PathMap::SetMapping(const std::string& name, const std::string& folder)
{
    std::string key, normal;
    if (!NormalMapping(name, folder, key, normal))
        return false;
    std::unique_lock lock(m_mutex);
    Insert(m_mappings, key, std::move(normal));
    return true;
}

int PathMap::ReplaceMappings(const std::vector<std::pair<std::string, std::string>>& entries,
                             std::vector<std::string>* rejected)
{
    // Built aside and moved in under the lock, so a reader sees the old table or the new one,
    // never a mixture. The old mappings go even when no entry is valid.
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& [name, folder] : entries) {
        std::string key, normal;
        if (NormalMapping(name, folder, key, normal))
            Insert(table, key, std::move(normal));
        else if (rejected)
            rejected->push_back(name + ": not a drive or share with an absolute folder (\"" + folder + "\")");
    }
    std::unique_lock lock(m_mutex);
    m_mappings = std::move(table);
    return static_cast<int>(m_mappings.size());
}

// SplitRoot brings the name to its key, so a spelling other than the stored one finds the entry
// too. False when there is no such entry.
bool PathMap::RemoveMapping(const std::string& name)
{
    std::string key;
    size_t rest = 0;
    if (!SplitRoot(name, key, rest))
        return false;
    std::unique_lock lock(m_mutex);
    auto it = std::find_if(m_mappings.begin(), m_mappings.end(), [&](const auto& e) { return e.first == key; });
    if (it == m_mappings.end())
        return false;
    m_mappings.erase(it);
    return true;
}

void PathMap::Clear()
{
    std::unique_lock lock(m_mutex);
    m_mappings.clear();
}

// Returns a copy, which the caller can walk while others change the table.
std::vector<std::pair<std::string, std::string>> PathMap::Mappings() const
{
    std::shared_lock lock(m_mutex);
    return m_mappings;
}

bool PathMap::IsWindowsForm(const std::string& path)
{
    // A leading slash decides for POSIX, even when backslashes follow, as in "/data/a\b".
    if (path.empty() || path[0] == '/')
        return false;
    // Takes in "C:x" too, which Map then answers with NotMappable instead of letting it through as
    // a POSIX name.
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':')
        return true;
    return path.find('\\') != std::string::npos;
}

PathMapStatus PathMap::Map(const std::string& input, std::string& out) const
{
    out.clear();
    // A system call would end the path at the zero byte and so reach another file than the one
    // checked.
    if (input.find('\0') != std::string::npos)
        return PathMapStatus::Refused;
    if (!IsWindowsForm(input)) {
        out = input;
        return PathMapStatus::Posix;
    }
    if (IsDevicePath(input))
        return PathMapStatus::NotMappable;
    std::string path = WithoutLongPrefix(input);

    std::string key;
    size_t rest = 0;
    if (!SplitRoot(path, key, rest)) {
        // A share form without a share name, such as "\\srv", ends here as well.
        if (path[0] == '\\' || (path.size() >= 2 && path[1] == ':'))
            return PathMapStatus::NotMappable; // rooted on the current drive, or drive-relative
        // A relative path: the caller resolves it against its own folder, so it may not climb
        // out of that folder either.
        std::vector<std::string> parts;
        if (!Components(path, 0, parts))
            return PathMapStatus::Refused;
        out = Join("", parts);
        // "a\.." resolves to no component at all, which means the caller's folder itself.
        if (out.empty())
            out = ".";
        return PathMapStatus::Relative;
    }

    std::string folder;
    {
        std::shared_lock lock(m_mutex);
        auto it = std::find_if(m_mappings.begin(), m_mappings.end(), [&](const auto& e) { return e.first == key; });
        if (it == m_mappings.end())
            return PathMapStatus::NotMappable;
        // Copied while the lock is held, since a setter may replace the string afterwards.
        folder = it->second;
    }
    std::vector<std::string> parts;
    if (!Components(path, rest, parts))
        return PathMapStatus::Refused;
    // With "C:" mapped to "/data/c", "c:\Cases\..\Docs/a.tif" leaves the parts Docs and a.tif and
    // gives "/data/c/Docs/a.tif".
    out = Join(folder, parts);
    return PathMapStatus::Mapped;
}

// A relative input gives a relative result, so a non-empty answer need not be absolute.
std::string PathMap::MapOrEmpty(const std::string& path) const
{
    std::string out;
    PathMapStatus status = Map(path, out);
    if (status == PathMapStatus::NotMappable || status == PathMapStatus::Refused)
        out.clear();
    return out;
}
