/*
 * Makes its folder with mkdtemp on construction and deletes the tree on destruction; Write and
 * Read take full paths, which operator/ builds from a name.
 */
#pragma once
// A fresh temporary folder per test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp replaces the six X's in place, hence a writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-fileutil-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TestFolder()
    {
        // Owner rights are added first: a folder that a test left without them would not give up
        // its entries.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    static void Write(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};
