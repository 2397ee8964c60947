#pragma once
// A fresh temporary folder set as TAVREL_HOME for one test, removed afterwards, so every test
// that touches the registry store (or files) starts from nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

class TempHome {
public:
    TempHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        const char* old = std::getenv("TAVREL_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TAVREL_HOME", m_path.c_str(), 1);
    }
    ~TempHome()
    {
        if (m_had)
            ::setenv("TAVREL_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("TAVREL_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_old;
    bool m_had = false;
};

// A fresh folder set as TMPDIR for one test, removed afterwards: files kept under fixed names in
// the user's temporary folder (the case import's transaction log) then belong to this test
// alone, even while other test programs run at the same time.
class TempTmpDir {
public:
    TempTmpDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-tmp-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~TempTmpDir()
    {
        if (m_had)
            ::setenv("TMPDIR", m_old.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempTmpDir(const TempTmpDir&) = delete;
    TempTmpDir& operator=(const TempTmpDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_old;
    bool m_had = false;
};

// The whole content of a file; empty when it cannot be read.
inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
