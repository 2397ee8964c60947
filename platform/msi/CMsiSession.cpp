#include "platform/msi/CMsiSession.h"

#include "platform/msi/CMsiHandleTable.h"

#include <algorithm>

CMsiSession::CMsiSession(std::string root) : m_root(std::move(root))
{
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
    if (m_root.empty())
        m_root = "/";
}

std::shared_ptr<CMsiSession> CMsiSession::FromHandle(MSIHANDLE handle)
{
    return CMsiHandleTable::Process().Session(handle);
}

std::optional<std::string> CMsiSession::Property(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_properties.find(name);
    if (it == m_properties.end())
        return std::nullopt;
    return it->second;
}

void CMsiSession::SetProperty(const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    if (value.empty())
        m_properties.erase(name);
    else
        m_properties[name] = value;
    if (std::find(m_changed.begin(), m_changed.end(), name) == m_changed.end())
        m_changed.push_back(name);
}

void CMsiSession::Prime(const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    if (value.empty()) {
        m_properties.erase(name);
        m_initial.erase(name);
    } else {
        m_properties[name] = value;
        m_initial[name] = value;
    }
}

void CMsiSession::Log(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_log.push_back(line);
}

std::vector<std::string> CMsiSession::LogLines() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::optional<std::string> CMsiSession::TargetPath(const std::string& folder) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [name, path] : m_targets)
        if (name == folder)
            return path;
    return std::nullopt;
}

void CMsiSession::SetTargetPath(const std::string& folder, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    for (auto& [name, existing] : m_targets)
        if (name == folder) {
            existing = path;
            return;
        }
    m_targets.emplace_back(folder, path);
}

std::vector<CMsiSession::Change> CMsiSession::Changes() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Change> changes;
    for (const auto& name : m_changed) {
        auto now = m_properties.find(name);
        auto before = m_initial.find(name);
        bool hadBefore = before != m_initial.end();
        bool hasNow = now != m_properties.end();
        if (hadBefore == hasNow && (!hasNow || now->second == before->second))
            continue;
        changes.push_back({name, hasNow ? std::optional<std::string>(now->second) : std::nullopt});
    }
    return changes;
}

std::vector<std::pair<std::string, std::string>> CMsiSession::TargetPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_targets;
}

std::string MsiPathBelowRoot(const std::string& root, const std::string& path)
{
    // "." parts are dropped and ".." parts climb no higher than the root.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined = root == "/" || root.empty() ? "" : root;
    for (const auto& part : parts)
        joined += "/" + part;
    if (joined.empty())
        joined = "/";
    if (path.size() > 1 && path.back() == '/' && joined.back() != '/')
        joined += '/';
    return joined;
}
