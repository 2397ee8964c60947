/*
 * Works out the folder and file name a chooser opens with, falling back step by step from the
 * start path to the last folder used and then to the documents folder. One string, guarded by one
 * mutex, keeps the last folder for the whole process; Remember sets it and StartFolder reads it
 * through LastFolder.
 */
#include "fileutil/files/ChooserFolder.h"

#include "foundation/files/ShellFolders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace ChooserFolder {
namespace {

// A static inside the function is made at first use, so callers running during static
// initialisation find it ready. Last() may be touched only while this is held.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::string& Last()
{
    static std::string last;
    return last;
}

// The leading slash rules out drive forms and relative paths; the error code turns a failed lookup
// into false instead of an exception.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && path.front() == '/' && std::filesystem::is_directory(path, error);
}

// The size test keeps the root: "/" stays "/", while "/home/a//" becomes "/home/a".
std::string Trimmed(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Documents()
{
    QVFC::LString folder;
    QVFC::GetMyDocumentsPath(folder);
    const std::string documents = Trimmed(folder);
    // A home without its documents folder: the home itself, never the working folder.
    if (!IsFolder(documents)) {
        const char* home = std::getenv("HOME");
        if (home && IsFolder(home))
            return Trimmed(home);
    }
    return documents;
}

} // namespace

std::string StartFolder(const std::string& startPath)
{
    if (IsFolder(startPath))
        return Trimmed(startPath);
    const std::string parent = std::filesystem::path(startPath).parent_path().string();
    if (IsFolder(parent))
        return Trimmed(parent);
    // Checked again because the folder may have gone since it was remembered. LastFolder returns a
    // copy, so the disk is asked without holding the lock.
    const std::string last = LastFolder();
    if (IsFolder(last))
        return last;
    return Documents();
}

std::string DefaultFolder()
{
    return Documents();
}

std::string StartName(const std::string& startPath)
{
    if (startPath.empty() || IsFolder(startPath))
        return std::string();
    // "C:\" and "C:" name a drive, not a file.
    if (startPath.size() <= 3 && startPath.size() >= 2 && startPath[1] == ':')
        return std::string();
    // Either separator ends the folder part: "C:\cases\a.qvs" gives "a.qvs".
    const std::string::size_type slash = startPath.find_last_of("/\\");
    return slash == std::string::npos ? startPath : startPath.substr(slash + 1);
}

void Remember(const std::string& chosenPath)
{
    std::string folder = IsFolder(chosenPath) ? chosenPath : std::filesystem::path(chosenPath).parent_path().string();
    // A choice whose folder does not exist leaves the earlier one remembered.
    if (!IsFolder(folder))
        return;
    std::lock_guard<std::mutex> guard(Lock());
    Last() = Trimmed(folder);
}

std::string LastFolder()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Last();
}

void Forget()
{
    std::lock_guard<std::mutex> guard(Lock());
    Last().clear();
}

} // namespace ChooserFolder
