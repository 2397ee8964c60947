#pragma once
// Maps the Windows-form paths that arrive in stored data and legacy files to POSIX paths.
//
// A table maps a drive ("C:") or a share ("\\server\share") to a POSIX folder; names match
// without regard to ASCII case, as on Windows. Both separators are accepted after a drive or a
// share, "." components are dropped and ".." components are resolved, but never above the
// mapped folder. A Windows form that the table does not cover (an unknown drive or share, a
// path rooted on the current drive, a drive-relative "C:x", a device path) is not mappable and
// never reaches the OS as it stands. POSIX paths pass through unchanged.
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

enum class PathMapStatus {
    Posix,       // not a Windows form: out is the path unchanged
    Mapped,      // out is the POSIX path under the mapped folder
    Relative,    // a relative path with backslashes: out has them turned into '/'
    NotMappable, // a Windows form without a mapping; out is empty
    Refused,     // ".." would climb above the mapped folder, or the path holds a 0 byte
};

class PathMap {
public:
    // The map every part of the process uses; empty until it is configured.
    static PathMap& Process();

    // Adds or replaces a mapping. name is a drive "C:" (or "C:\") or a share "\\server\share"
    // (a trailing backslash allowed); folder is an absolute POSIX path. False for anything else.
    bool SetMapping(const std::string& name, const std::string& folder);
    bool RemoveMapping(const std::string& name);
    void Clear();
    // The mappings as (normalised name, folder), ordered by name: drives as "C:", shares as
    // "\\server\share" in lower case.
    std::vector<std::pair<std::string, std::string>> Mappings() const;

    // Replaces the whole table at once by the (name, folder) entries, each as SetMapping takes
    // it; of two entries for one drive or share the later wins. Entries that are no valid
    // mapping are skipped and described in rejected. Returns the number of mappings in the table.
    // (The configured table is read from the registry store by LoadPathMapFromRegistry.)
    int ReplaceMappings(const std::vector<std::pair<std::string, std::string>>& entries,
                        std::vector<std::string>* rejected = nullptr);

    PathMapStatus Map(const std::string& path, std::string& out) const;
    // The mapped or unchanged path; empty when the path is not mappable or refused.
    std::string MapOrEmpty(const std::string& path) const;

    // Drive-letter, UNC, rooted-backslash and backslash-relative forms.
    static bool IsWindowsForm(const std::string& path);

private:
    mutable std::shared_mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_mappings; // sorted by key
};
