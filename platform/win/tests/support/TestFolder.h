/*
 * Makes a uniquely named folder below the system's temporary directory and deletes the tree when
 * the object goes; the static Write and Read move whole files as unchanged bytes.
 */
#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end (read-only
// entries too), for the tests of every area.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp replaces the six X characters in place, so the buffer must be writable and holds
        // the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    ~TestFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // The root comes first, because a folder must be readable and searchable before it can be
        // walked. The walk enters a subfolder only after the loop body has opened it in the same
        // way. Links are passed over, since changing permissions would follow them to their
        // targets.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& entry : fs::recursive_directory_iterator(m_path, ec))
            if (!entry.is_symlink(ec))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    static void Write(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
