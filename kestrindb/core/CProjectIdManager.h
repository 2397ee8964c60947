#pragma once
// The keeper of project identifiers and project paths below the current user's registry key
// "<key path>\Projects\<project id>", each with the texts "Project Path" and "Local Path".
// Project ids are GUIDs in lower-case text with dashes and no braces. The case database holds
// one over the program's key.
#include "platform/mfc/CString.h"
#include "platform/registry/WinReg.h"

#include <cstdint>
#include <string>

class CProjectIdManager {
public:
    explicit CProjectIdManager(const char* keyPath) : m_strKeyPath(keyPath ? keyPath : "") {}
    virtual ~CProjectIdManager() = default;
    const std::string& GetKeyPath() const { return m_strKeyPath; }

    // A new id; with store the project path is recorded under it as well.
    bool CreateProjectId(CString& id, const char* projectPath, bool store);
    // The first project whose "Project Path", then the first whose "Local Path", equals the
    // path without regard to case. Paths here have no short form of their own, so the search
    // with useShortPath compares the path itself. A project key that cannot be opened ends the
    // search with false.
    bool FindProjectId(const char* path, CString& id, bool useShortPath);
    bool GetProjectPath(const char* id, CString& path);
    // Creates the project's key when missing and writes "Project Path".
    bool SetProjectPath(const char* id, const char* path);

protected:
    // "<key path>\Projects", and the key of one project below it.
    std::string ProjectsKey() const { return m_strKeyPath + "\\Projects"; }
    std::string ProjectKey(const std::string& id) const { return ProjectsKey() + "\\" + id; }
    // A text value; present when it has at least one character before its terminating zero.
    static bool ReadText(HKEY key, const char* name, std::string& value);
    static bool ReadNumber(HKEY key, const char* name, uint32_t& value);
    // Texts are written with their terminating zero.
    static bool WriteText(HKEY key, const char* name, const std::string& value);
    static bool WriteNumber(HKEY key, const char* name, uint32_t value);

private:
    bool Search(const std::string& path, CString& id);

    std::string m_strKeyPath;
};
