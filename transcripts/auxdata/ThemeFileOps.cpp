/*
 * Reads, writes, copies, removes and tests files and makes folders, reporting a file system error
 * as false through the error_code overloads rather than by an exception. Paths that reach the disk
 * first go through Os, which turns them into the platform's form and refuses an empty one. The two
 * name helpers work on the text alone and accept both slash and backslash.
 */
#include "transcripts/auxdata/ThemeFileOps.h"

#include "platform/win/XOSPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace txfiles {
namespace {
bool Os(const std::string& path, std::string& os)
{
    return !path.empty() && XOSPath(path, os);
}
} // namespace

bool Exists(const std::string& path)
{
    std::string os;
    std::error_code ec;
    return Os(path, os) && fs::is_regular_file(os, ec);
}

bool ReadWhole(const std::string& path, std::string& out)
{
    std::string os;
    if (!Os(path, os))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(os, ec))
        return false;
    std::ifstream in(os, std::ios::binary);
    if (!in)
        return false;
    const auto size = fs::file_size(os, ec);
    if (ec)
        return false;
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size)
        return false;
    // Assigned only after a full read, so on failure the caller's string keeps its old content.
    out = std::move(data);
    return true;
}

bool WriteWhole(const std::string& path, const std::string& data)
{
    std::string os;
    if (!Os(path, os))
        return false;
    std::ofstream outFile(os, std::ios::binary | std::ios::trunc);
    if (!outFile)
        return false;
    outFile.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so a late write error is still seen by the test below.
    outFile.close();
    return static_cast<bool>(outFile);
}

bool CopyReplace(const std::string& source, const std::string& destination)
{
    std::string from, to;
    if (!Os(source, from) || !Os(destination, to))
        return false;
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

bool Remove(const std::string& path)
{
    std::string os;
    std::error_code ec;
    // Also false when there was nothing to remove.
    return Os(path, os) && fs::remove(os, ec) && !ec;
}

bool MakeParentFolder(const std::string& path)
{
    std::string os;
    if (!Os(path, os))
        return false;
    const fs::path parent = fs::path(os).parent_path();
    if (parent.empty())
        return true;
    std::error_code ec;
    if (fs::is_directory(parent, ec))
        return true;
    // Makes one level only: for "a/b/c.txt" it fails unless "a" exists.
    return fs::create_directory(parent, ec) && !ec;
}

bool MakeFolders(const std::string& path)
{
    std::string os;
    if (!Os(path, os))
        return false;
    std::error_code ec;
    fs::create_directories(os, ec);
    // create_directories returns false for a folder that already exists, so the outcome is tested
    // instead.
    return fs::is_directory(os, ec);
}

std::string NamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: "a.b/c" with ".rtf" gives "a.b/c.rtf",
    // not "a.rtf".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + extension;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    std::string osPath, osFolder;
    if (!Os(path, osPath) || !Os(folder, osFolder))
        return false;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(osPath, ec), ec);
    if (ec)
        return false;
    const fs::path f = fs::weakly_canonical(fs::absolute(osFolder, ec), ec);
    if (ec)
        return false;
    const fs::path rel = p.lexically_relative(f);
    // Compares whole path elements: from "/a/b", "/a/bc" is "../bc" and so outside. The folder
    // itself gives "." and does not count as inside.
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

} // namespace txfiles
