#pragma once
// The keeper of project identifiers and project paths below the current user's registry key
// "<key path>\Projects\<project id>". The case database holds one over the program's key.
#include <string>

class CProjectIdManager {
public:
    explicit CProjectIdManager(const char* keyPath) : m_strKeyPath(keyPath ? keyPath : "") {}
    virtual ~CProjectIdManager() = default;
    const std::string& GetKeyPath() const { return m_strKeyPath; }

private:
    std::string m_strKeyPath;
};
