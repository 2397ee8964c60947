#pragma once
// One installer session: its properties, its log, the target paths of its directories and the
// root folder every path it forms lies below. Reached from the installer calls through its
// handle (MsiQuery.h); tests and the driver also read and prime it here.
#include "platform/msi/MsiTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CMsiSession {
public:
    explicit CMsiSession(std::string root);

    // The session a handle names; null for 0, a closed handle or a record.
    static std::shared_ptr<CMsiSession> FromHandle(MSIHANDLE handle);

    const std::string& Root() const { return m_root; }

    std::optional<std::string> Property(const std::string& name) const;
    // An empty value removes the property.
    void SetProperty(const std::string& name, const std::string& value);
    // Sets a property as the session starts with it: not reported as changed.
    void Prime(const std::string& name, const std::string& value);

    void Log(const std::string& line);
    std::vector<std::string> LogLines() const;

    std::optional<std::string> TargetPath(const std::string& folder) const;
    void SetTargetPath(const std::string& folder, const std::string& path);

    struct Change {
        std::string name;
        std::optional<std::string> value; // none: removed
    };
    // Each property changed since the session opened, in the order first changed, with its value
    // now; a property set back to its starting value is not listed.
    std::vector<Change> Changes() const;
    std::vector<std::pair<std::string, std::string>> TargetPaths() const;

private:
    mutable std::mutex m_mutex;
    std::string m_root;
    std::map<std::string, std::string> m_properties;
    std::map<std::string, std::string> m_initial;
    std::vector<std::string> m_changed;
    std::vector<std::string> m_log;
    std::vector<std::pair<std::string, std::string>> m_targets;
};

// Joins a path below a root ("." dropped, ".." never above the root, a trailing "/" kept):
// "/" + "etc/x" gives "/etc/x", "/tmp/r" + "/etc/x" gives "/tmp/r/etc/x", "/tmp/r" + "../x"
// gives "/tmp/r/x".
std::string MsiPathBelowRoot(const std::string& root, const std::string& path);
