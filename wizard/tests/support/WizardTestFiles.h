#pragma once
// A folder of its own for each test, removed afterwards, and files written into it.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class WizardTestDir {
public:
    WizardTestDir()
    {
        std::random_device device;
        m_path = std::filesystem::temp_directory_path() / ("wizard-test-" + std::to_string(device()));
        std::filesystem::create_directories(m_path);
    }
    ~WizardTestDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WizardTestDir(const WizardTestDir&) = delete;
    WizardTestDir& operator=(const WizardTestDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes the bytes as they stand and gives the file's full path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const auto path = m_path / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

private:
    std::filesystem::path m_path;
};
