#pragma once
// Temporary folders of one test's own, set in the environment while the test runs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// A fresh temporary folder named by an environment variable while it lives, removed afterwards.
class TempEnvFolder {
public:
    TempEnvFolder(const char* variable, const char* prefix) : m_variable(variable)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        const char* old = std::getenv(variable);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv(variable, m_path.c_str(), 1);
    }
    ~TempEnvFolder()
    {
        if (m_had)
            ::setenv(m_variable, m_old.c_str(), 1);
        else
            ::unsetenv(m_variable);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempEnvFolder(const TempEnvFolder&) = delete;
    TempEnvFolder& operator=(const TempEnvFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    const char* m_variable;
    std::string m_path;
    std::string m_old;
    bool m_had = false;
};

// TAVREL_HOME for one test, so every test that touches the registry store (or files) starts
// from nothing.
class TempHome : public TempEnvFolder {
public:
    TempHome() : TempEnvFolder("TAVREL_HOME", "tavrel-test-") {}
};

// TMPDIR for one test: files kept under fixed names in the user's temporary folder (the case
// import's transaction log) then belong to this test alone, even while other test programs run
// at the same time.
class TempTmpDir : public TempEnvFolder {
public:
    TempTmpDir() : TempEnvFolder("TMPDIR", "tavrel-tmp-") {}
};

// The whole content of a file; empty when it cannot be read.
inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
