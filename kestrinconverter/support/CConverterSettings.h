#pragma once
// The converter's process-wide settings: the path of the project being converted, which the
// result table turns into the project's results folder.
#include <string>

namespace KestrinConv {

class CConverterSettings {
public:
    static CConverterSettings& Get();
    const std::string& GetProjectPath() const { return m_projectPath; }
    void SetProjectPath(const std::string& path) { m_projectPath = path; }
    // "<project without its extension>.dir/Results/"; empty without a project.
    std::string GetResultsFolder() const;

private:
    std::string m_projectPath;
};

} // namespace KestrinConv
